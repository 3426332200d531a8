#!/usr/bin/env bash
# Runs the shipped trelbick.exe under Wine and Xvfb on one scenario of trelbick-sim, as its user
# would: the tests' own UI Automation server (registered in the test prefix for the run) serves
# the scenario's page; the scenario's actions are made with real clicks and keys (a text box's
# text is put in with WM_SETTEXT once the box has the focus); message boxes are answered as the
# scenario says (else with their first button); End is clicked when the server says the
# scenario's moment has come. Writes a report in trelbick-sim's format: messages, the status
# text, processed and targets read from it, the items in the trash (from the server), the logs,
# the controls and the focus; of the status texts in between, those seen while polling.
# Usage: run_exe_scenario.sh SCENARIO.json REPORT.json [WINDOWS_BUILD_DIR] (after make windows)
# TRELBICK_DRIVER_POLL: seconds between looks at the window while the tool works (0.25).
set -uo pipefail
scenario=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
report=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${3:-$root/build/windows}" && pwd)
source "$root/tests/win32/wine_session.sh"
wine_prefix "$build"
# The tool writes its log in the ANSI code page: Japanese (932), as on the users' machines.
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
work=$(mktemp -d)
own_display_start
# The server is registered for the run, unless the caller registered it already.
registered=${TRELBICK_UIA_REGISTERED:-}
cleanup() {
  wineserver -k 2>/dev/null
  [ -z "$registered" ] && uia_server_unregister
  own_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
[ -z "$registered" ] && uia_server_register "$build"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d 'IPAPGothic' /f \
  >/dev/null 2>&1
docs=$WINEPREFIX/drive_c/users/$(whoami)/Documents
mkdir -p "$docs"
rm -f "$docs"/*.csv "$docs"/*.json

probe() { wine "$build/trelbick_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
export TRELBICK_UIA_SCENARIO=$(winepath -w "$scenario" 2>/dev/null)
export TRELBICK_UIA_STATE=$(winepath -w "$work/trashed" 2>/dev/null)
export TRELBICK_UIA_SIGNAL=$(winepath -w "$work/end" 2>/dev/null)
export TRELBICK_UIA_LOG=${TRELBICK_UIA_LOG:-$(winepath -w "$work/server.log" 2>/dev/null)}

# The scenario, a line each (fields apart by 0x1F).
probe scenario "$(winepath -w "$scenario")" > "$work/lines"
sep=$'\x1f'
declare -a answer_title answer_text answer_has_text answer_value answer_used
while IFS="$sep" read -r kind a b c d; do
  [ "$kind" == answer ] || continue
  answer_title+=("$a"); answer_text+=("$b"); answer_has_text+=("$c"); answer_value+=("$d")
  answer_used+=(0)
done < "$work/lines"

click_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
focus_window() {
  local xid; xid=$(xdotool search --name "zurivu vir Edavizavi" | head -1)
  [ -n "$xid" ] && xdotool windowfocus "$xid" 2>/dev/null
}
click() { local xy; xy=$(probe where "$1"); focus_window; click_at $xy; }
button_id() { case $1 in OK) echo 1 ;; Cancel) echo 2 ;; Retry) echo 4 ;; Yes) echo 6 ;; No) echo 7 ;; esac; }

# One look at the window: the controls' texts and states, in $state; false when the look failed.
look() { state=$(probe state) && grep -q '^txtMsg=' <<< "$state"; }
# Looks again until a look succeeds (for 5 s at most; $state is empty if none did).
look_patiently() {
  for _ in $(seq 1 20); do look && return 0; sleep 0.25; done
  state=""; return 1
}
checked() { local state; look_patiently; sed -n "s/^$1=\(.\) enabled=.*/\1/p" <<< "$state"; }

messages=()
statuses=()
# The status texts seen while polling: some of those the tool writes, in their order.
see_status() {
  local n=${#statuses[@]}
  if [ $n -eq 0 ] || [ "${statuses[$((n - 1))]}" != "$1" ]; then statuses+=("$1"); fi
}
end_at=""
# Answers the message box on the screen, if any; true when there was one.
answer_box() {
  local json title text i choice=""
  json=$(probe boxjson) || return 1
  [ -n "$json" ] || return 1
  title=$(probe box | sed -n 's/^title=//p')
  text=$(probe box | sed -n 's/^text=//p')
  for i in "${!answer_title[@]}"; do
    [ "${answer_used[$i]}" == 0 ] || continue
    [ "${answer_title[$i]}" == "$title" ] || continue
    if [ "${answer_has_text[$i]}" == 1 ] && [[ "$text" != *"${answer_text[$i]}"* ]]; then continue; fi
    choice=${answer_value[$i]}; answer_used[$i]=1; break
  done
  if [ -z "$choice" ]; then
    case $json in
      *'"buttons": "YesNo"'*) choice=Yes ;;
      *'"buttons": "RetryCancel"'*) choice=Retry ;;
      *) choice=OK ;;
    esac
  fi
  messages+=("$json, \"answer\": \"$choice\"}")
  press_box_button "$(button_id "$choice")"
  return 0
}
# Presses a button of the message box on the screen and waits for that box to go. A box that
# Wine lists as shown may not be on the X screen yet on a busy machine, and a click that lands
# before it is lost: while the same box (the same window) stays 2 s, it is pressed again, five
# times at most. A box shown again after it is a new window, never pressed for the first.
press_box_button() {
  local before xy; before=$(probe box | sed -n 's/^handle=//p')
  for _ in 1 2 3 4 5; do
    xy=$(probe button "$1"); [ -z "$xy" ] && return 0
    click_at $xy
    for _ in $(seq 1 10); do
      [ "$(probe box | sed -n 's/^handle=//p')" != "$before" ] && return 0
      sleep 0.2
    done
  done
}
# Lets the tool work until it is idle: no message box for a while and no run going on. A look that
# failed (the probe did not finish, or the window did not answer it in time) shows neither the
# status nor whether End is enabled: it is not taken for an empty status nor for an idle window,
# unless the looks keep failing (the tool hangs).
settle() {
  local quiet=0 failed=0 state
  while [ $quiet -lt 4 ]; do
    if [ -f "$work/end" ] && [ -n "$end_at" ]; then rm -f "$work/end"; click_at $end_at; fi
    if answer_box; then quiet=0; continue; fi
    probe running || return 0
    if look; then
      failed=0
      see_status "$(echo "$state" | sed -n 's/^txtMsg=\(.*\) enabled=.*/\1/p')"
      if echo "$state" | grep -q '^cmdEnd=.* enabled=1'; then quiet=0; else quiet=$((quiet + 1)); fi
    else
      failed=$((failed + 1))
      [ $failed -ge 20 ] && quiet=$((quiet + 1))
    fi
    sleep "${TRELBICK_DRIVER_POLL:-0.25}"
  done
}

wine "$build/trelbick.exe" >/dev/null 2>&1 &
tool=$!
# Wine can take long to start a program on a busy machine: a minute before the run counts as
# failed, and then it says so.
started=no
for _ in $(seq 1 300); do probe running && { started=yes; break; }; sleep 0.2; done
[ $started == yes ] || echo "trelbick.exe did not show its window within 60 s" >&2
sleep 0.5
end_at=$(probe where cmdEnd)
settle
while IFS="$sep" read -r kind a b rest; do
  case $kind in
    set) [ "$(checked "$a")" == "$b" ] || click "$a" ;;
    text) click "$a"; probe settext "$a" "$b" ;;
    press) click "$a" ;;
    close) focus_window; xdotool key alt+F4 ;;
    *) continue ;;
  esac
  settle
done < "$work/lines"

# What the window shows at the end, then the tool is closed as a user closes it.
controls=""; status=""; state=""
if probe running; then
  focus_window; sleep 0.3
  controls=$(probe controls)
  look_patiently
  status=$(echo "$state" | sed -n 's/^txtMsg=\(.*\) enabled=.*/\1/p')
  focus_window; xdotool key alt+F4
  for _ in $(seq 1 50); do kill -0 $tool 2>/dev/null || break; sleep 0.2; done
fi
processed=$(echo "$status" | sed -n 's/^処理件数：0*\([0-9][0-9]*\)件.*/\1/p')
targets=$(echo "$status" | sed -n 's/.*削除対象：0*\([0-9][0-9]*\)件$/\1/p')
quote() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }
{
  echo "{"
  echo "  \"messages\": ["
  for i in "${!messages[@]}"; do
    printf '    %s%s\n' "${messages[$i]}" "$([ $i -lt $((${#messages[@]} - 1)) ] && echo ,)"
  done
  echo "  ],"
  echo "  \"status\": $(quote "$status"),"
  seen=""
  for st in "${statuses[@]}"; do seen+="${seen:+, }$(quote "$st")"; done
  echo "  \"statuses\": [$seen],"
  echo "  \"processed\": ${processed:-0},"
  echo "  \"targets\": ${targets:-0},"
  trashed=$(tr -d '\r' < "$work/trashed" 2>/dev/null | sed 's/.*/"&"/' | paste -sd, -)
  echo "  \"trashed\": [${trashed}],"
  logs=""
  for f in $(ls -tr "$docs"/*.csv 2>/dev/null); do
    logs+="${logs:+, }$(quote "$(winepath -w "$f" 2>/dev/null)")"
  done
  echo "  \"logs\": [$logs],"
  dumps=""
  for f in $(ls -tr "$docs"/*.json 2>/dev/null); do
    dumps+="${dumps:+, }$(quote "$(winepath -w "$f" 2>/dev/null)")"
  done
  echo "  \"page_dumps\": [$dumps],"
  echo "  ${controls:-\"controls\": {\}, \"focus\": \"\"}"
  echo "}"
} > "$report"
grep -h '^refused\|never released' "$work/server.log" 2>/dev/null | tr -d '\r'
