#!/usr/bin/env bash
# The differential test of the COM UI Automation backend: each scenario runs once on trelbick-sim
# and once through the COM backend under Wine, against the tests' own automation server
# (registered in the test prefix as CUIAutomation8 and CUIAutomation); both reports must agree,
# and the server must have got back every object it handed out.
# Usage: com_diff.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -uo pipefail
win=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/win32/wine_session.sh"
wine_prefix "$win"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
out=$win/com-diff
rm -rf "$out"; mkdir -p "$out"

# The server is registered for this test only: other tests need a prefix without UI Automation.
trap 'uia_server_unregister; wineserver -k 2>/dev/null; rm -f "$win/trelbick-page.json"' EXIT
uia_server_register "$win"
docs=$WINEPREFIX/drive_c/users/$(whoami)/Documents

failures=0
passed=0
# run NAME SCENARIO [IDS] (SCENARIO "" for the built-in sample; IDS: a page identifiers file, given
# to the simulator and put beside trelbick.exe, which only the program reads)
run() {
  local name=$1 scenario=$2 ids=${3:-}
  local sim_ids=()
  # Under the name the program reads, which its status line shows.
  [ -n "$ids" ] && cp "$ids" "$out/trelbick-page.json" && sim_ids=(--page-ids "$out/trelbick-page.json")
  rm -f "$docs"/*.csv "$docs"/*.json
  export TRELBICK_UIA_LOG=$out/$name.server.log
  if [ -n "$scenario" ]; then
    "$linux/trelbick-sim" "$scenario" --documents "$out/$name.docs" --report "$out/$name.sim.json" \
      "${sim_ids[@]}" >/dev/null
    [ "$name" != end_pressed ] && [ -z "$ids" ] && wine "$win/trelbick_com_run.exe" "$(winepath -w "$scenario")" \
      "$(winepath -w "$out/$name.com.json")" 2>/dev/null
  else
    "$linux/trelbick-sim" --documents "$out/$name.docs" --report "$out/$name.sim.json" >/dev/null
    wine "$win/trelbick_com_run.exe" --sample "$(winepath -w "$out/$name.com.json")" 2>/dev/null
  fi
  local diff
  # End at a given item needs the page's moment, which only the driver of trelbick.exe waits for.
  if [ "$name" != end_pressed ] && [ -z "$ids" ]; then
    diff=$("$linux/trelbick-report-diff" "$out/$name.sim.json" "$out/$name.com.json" \
             --wine-prefix "$WINEPREFIX")
    verdict "$name (COM backend)" "$diff"
  fi
  # The shipped program itself, driven through its window.
  rm -f "$docs"/*.csv "$docs"/*.json
  export TRELBICK_UIA_LOG=$out/$name.exe-server.log
  local file=$scenario
  if [ -z "$file" ]; then
    file=$out/sample.json
    wine "$win/trelbick_probe.exe" sample 2>/dev/null > "$file"
  fi
  [ -n "$ids" ] && cp "$ids" "$win/trelbick-page.json"
  TRELBICK_UIA_LOG=$(winepath -w "$TRELBICK_UIA_LOG") TRELBICK_UIA_REGISTERED=1 \
    bash "$root/tests/win32/run_exe_scenario.sh" "$file" "$out/$name.exe.json" "$win" >/dev/null
  rm -f "$win/trelbick-page.json"
  # Of the status texts, the driver sees those it polls. After End the simulated window keeps
  # the focus on the End button, which the run then disables; the real window moves it on.
  local skip=(--seen statuses)
  [ "$name" == end_pressed ] && skip+=(--skip focus)
  diff=$("$linux/trelbick-report-diff" "$out/$name.sim.json" "$out/$name.exe.json" \
           --wine-prefix "$WINEPREFIX" "${skip[@]}")
  TRELBICK_UIA_LOG=$out/$name.exe-server.log verdict "$name (trelbick.exe)" "$diff"
}

verdict() {  # verdict NAME DIFF: the reports agree, and the server was used as the platform allows
  local name=$1 diff=$2 leaks refused
  leaks=$(tr -d '\r' < "$TRELBICK_UIA_LOG" | sed -n 's/.*never released: //p' | tail -1)
  refused=$(grep -c '^refused' "$TRELBICK_UIA_LOG")
  if [ "$diff" == "same" ] && [ "$leaks" == "0" ] && [ "$refused" == "0" ]; then
    passed=$((passed + 1)); echo "  ok   $name"
  else
    failures=$((failures + 1))
    echo "  FAIL $name: never released [$leaks], refused calls [$refused]"
    echo "$diff" | sed 's/^/       /'
    grep '^refused' "$TRELBICK_UIA_LOG" | head -5 | sed 's/^/       /'
  fi
}

echo "== the COM backend and trelbick.exe against the tests' automation server, compared with trelbick-sim =="
run sample ""
for scenario in "$root"/tests/tools/scenarios/*.json; do
  name=$(basename "$scenario" .json)
  run "$name" "$scenario"
  # A page whose accessibility wakes only after the tool's first question: trelbick.exe waits for
  # the page's document and runs as trelbick-sim does on the same page awake (compared before the
  # next run clears the log).
  if [ "$name" == waking_page ]; then
    TRELBICK_UIA_LOG=$out/waking_page.exe-server.log verdict "waking_page as real_run awake (trelbick.exe)" \
      "$("$linux/trelbick-report-diff" "$out/real_run.sim.json" "$out/waking_page.exe.json" \
           --wine-prefix "$WINEPREFIX" --seen statuses)"
  fi
done
run changed_page_with_ids "$root/tests/tools/scenarios/changed_page.json" \
  "$root/tests/tools/page_ids/changed_page.json"
# A server whose FindAll answers S_OK with no array when nothing matches, as older platforms and
# Wine do: the same run as with an empty array.
TRELBICK_UIA_EMPTY_FINDALL=null run real_run_no_array "$root/tests/tools/scenarios/real_run.json"
# trelbick.exe /dump: the structure of the page open now, written without a window or a run.
dump_check() {
  local scenario=$root/tests/tools/scenarios/real_run.json
  rm -f "$docs"/*.json
  export TRELBICK_UIA_LOG=$out/dump.server.log
  TRELBICK_UIA_SCENARIO=$(winepath -w "$scenario") TRELBICK_UIA_LOG=$(winepath -w "$TRELBICK_UIA_LOG") \
    wine "$win/trelbick.exe" /dump >/dev/null 2>&1 &
  local tool=$! title
  title=$(answer_first_box "$win/trelbick_probe.exe" "$tool" | sed -n 's/^title=//p')
  local file; file=$(ls "$docs"/Googleフォトページ構造_*.json 2>/dev/null | head -1)
  local diff="same"
  [ "$title" == "ページ構造" ] || diff="box: [$title]"
  if [ -z "$file" ]; then
    diff="$diff, no file"
  elif ! grep -q '"name": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00", "class": "ffq9nc Kd04rd"' "$file"; then
    diff="$diff, the first item's date row is not in $file"
  fi
  verdict "trelbick.exe /dump" "$diff"
}
# trelbick.exe /trace 5: the same timeline as trelbick-sim --trace 5 on a page with timing faults.
trace_check() {
  local diff
  diff=$(TRELBICK_UIA_REGISTERED=1 bash "$root/tests/win32/exe_trace.sh" \
           "$root/tests/tools/traces/faulty_page.json" 5 "$out/trace" "$win" "$linux")
  TRELBICK_UIA_LOG=$out/trace/exe-trace.server.log verdict "trelbick.exe /trace 5" "$diff"
}
# trelbick.exe /trace 0: refused with a box before anything is read.
trace_count_check() {
  rm -f "$docs"/*.json
  wine "$win/trelbick.exe" /trace 0 >/dev/null 2>&1 &
  local tool=$! title
  title=$(answer_first_box "$win/trelbick_probe.exe" "$tool" | sed -n 's/^title=//p')
  if [ "$title" == "起動オプションエラー" ] && ! ls "$docs"/*.json >/dev/null 2>&1; then
    passed=$((passed + 1)); echo "  ok   trelbick.exe /trace 0"
  else
    failures=$((failures + 1)); echo "  FAIL trelbick.exe /trace 0: box [$title]"
  fi
}
own_display_start
dump_check
trace_check
trace_count_check
own_display_stop

echo "COM differential: $passed passed, $failures failed"
[ $failures -eq 0 ]
