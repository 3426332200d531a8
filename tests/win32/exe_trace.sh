#!/usr/bin/env bash
# trelbick.exe /trace N under Wine on a scenario's page, served by the tests' own UI Automation
# server, against trelbick-sim SCENARIO --trace N: the two page transitions files must show the
# same timeline (each change within 25 ms, in the same order), the box must say where the file
# went, nothing may reach the trash and the server must refuse no call.
# Usage: exe_trace.sh SCENARIO.json N OUT_DIR [WINDOWS_BUILD_DIR] [LINUX_BUILD_DIR]
# (after make windows and the Linux build of trelbick-sim and trelbick-trace-diff). Prints
# "same" or what differs; exit 0 when they agree.
set -uo pipefail
scenario=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
presses=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
win=$(cd "${4:-$root/build/windows}" && pwd)
linux=$(cd "${5:-$root/build/debug}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$win/../wineprefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
own_display=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:97
  Xvfb $DISPLAY -screen 0 1024x768x24 >/dev/null 2>&1 &
  own_display=$!
  sleep 1
fi
clsids=('{e22ad333-b25f-460c-83d0-0581107395c9}' '{ff48dba4-60ef-4201-aa87-54103eef594e}')
registered=${TRELBICK_UIA_REGISTERED:-}
cleanup() {
  if [ -z "$registered" ]; then
    for clsid in "${clsids[@]}"; do
      wine reg delete "HKLM\\Software\\Classes\\CLSID\\$clsid" /f >/dev/null 2>&1
    done
    wineserver -k 2>/dev/null
  fi
  [ -n "$own_display" ] && kill "$own_display" 2>/dev/null
}
trap cleanup EXIT
dll=$(winepath -w "$win/uia_server.dll" 2>/dev/null)
[ -z "$registered" ] && for clsid in "${clsids[@]}"; do
  wine reg add "HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32" /ve /d "$dll" /f >/dev/null 2>&1
  wine reg add "HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel /d Both \
    /f >/dev/null 2>&1
done
docs=$WINEPREFIX/drive_c/users/$(whoami)/Documents
mkdir -p "$docs"
rm -f "$docs"/Googleフォトページ遷移_*.json "$out"/exe.json "$out"/sim.json
rm -rf "$out/sim-docs"

# The simulator's recording of the same page.
"$linux/trelbick-sim" "$scenario" --trace "$presses" --documents "$out/sim-docs" >/dev/null
cp "$out"/sim-docs/Googleフォトページ遷移_*.json "$out/sim.json"

probe() { wine "$win/trelbick_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
TRELBICK_UIA_SCENARIO=$(winepath -w "$scenario") \
  TRELBICK_UIA_STATE=$(winepath -w "$out/trashed") \
  TRELBICK_UIA_LOG=$(winepath -w "$out/exe-trace.server.log") \
  wine "$win/trelbick.exe" /trace "$presses" >/dev/null 2>&1 &
tool=$!
title=""
for _ in $(seq 1 150); do
  title=$(probe box | sed -n 's/^title=//p')
  [ -n "$title" ] && break
  sleep 0.2
done
text=$(probe box | sed -n 's/^text=//p')
xy=$(probe button 1)
[ -n "$xy" ] && xdotool mousemove $xy click 1
for _ in $(seq 1 50); do kill -0 $tool 2>/dev/null || break; sleep 0.2; done

problems=()
[ "$title" == "ページ遷移の記録" ] || problems+=("box: [$title]")
file=$(ls "$docs"/Googleフォトページ遷移_*.json 2>/dev/null | head -1)
if [ -z "$file" ]; then
  problems+=("no file in Documents")
else
  cp "$file" "$out/exe.json"
  [[ "$text" == *"$(basename "$file")"* ]] || problems+=("the box does not name the file: [$text]")
  diff=$("$linux/trelbick-trace-diff" "$out/sim.json" "$out/exe.json")
  [ "$diff" == same ] || problems+=("timeline: $diff")
fi
[ -s "$out/trashed" ] && problems+=("trashed: $(tr -d '\r' < "$out/trashed" | paste -sd, -)")
refused=$(grep -c '^refused' "$out/exe-trace.server.log" 2>/dev/null)
[ "${refused:-0}" == 0 ] || problems+=("refused calls: $refused")
if [ ${#problems[@]} -eq 0 ]; then
  echo same
  exit 0
fi
printf '%s\n' "${problems[@]}"
exit 1
