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
source "$root/tests/win32/wine_session.sh"
wine_prefix "$win"
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
own_display_start
# The server is registered for the run, unless the caller registered it already.
registered=${TRELBICK_UIA_REGISTERED:-}
cleanup() {
  if [ -z "$registered" ]; then
    uia_server_unregister
    wineserver -k 2>/dev/null
  fi
  own_display_stop
}
trap cleanup EXIT
[ -z "$registered" ] && uia_server_register "$win"
docs=$WINEPREFIX/drive_c/users/$(whoami)/Documents
mkdir -p "$docs"
rm -f "$docs"/Googleフォトページ遷移_*.json "$out"/exe.json "$out"/sim.json
rm -rf "$out/sim-docs"

# The simulator's recording of the same page.
"$linux/trelbick-sim" "$scenario" --trace "$presses" --documents "$out/sim-docs" >/dev/null
cp "$out"/sim-docs/Googleフォトページ遷移_*.json "$out/sim.json"

TRELBICK_UIA_SCENARIO=$(winepath -w "$scenario") \
  TRELBICK_UIA_STATE=$(winepath -w "$out/trashed") \
  TRELBICK_UIA_LOG=$(winepath -w "$out/exe-trace.server.log") \
  wine "$win/trelbick.exe" /trace "$presses" >/dev/null 2>&1 &
tool=$!
box=$(answer_first_box "$win/trelbick_probe.exe" "$tool" 30)
title=$(sed -n 's/^title=//p' <<< "$box")
text=$(sed -n 's/^text=//p' <<< "$box")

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
