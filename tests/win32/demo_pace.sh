#!/usr/bin/env bash
# The pace of trelbick-demo.exe's test run on its built-in sample as its user sees it: the wall
# time from the click on the preparation box's OK to the moment the end-date box ("処理終了") is on
# the screen, measured from outside (the X server's window names, looked at with xdotool, which
# takes no time from Wine), against the run's own time on the simulated clock (trelbick-sim on
# the same sample). Beside it, from inside (TRELBICK_TIMING): when the preparation box returned
# and when the end-date box was asked for, and where the time between went; and what the same two
# steps (a click on a box's OK until the box returns, a box asked for until it is on the screen)
# take in a program that does nothing but show a box.
# Usage: demo_pace.sh [RUNS] [unmanaged] (after make windows and a build of trelbick-sim)
# "unmanaged": Wine's X11 driver is told for the measurement that no window manager manages the
# windows (there is none on Xvfb), so that it does not wait for one when a box closes.
set -uo pipefail
runs=${1:-3} mode=${2:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/windows
sim=$root/build/release/trelbick-sim
[ -x "$sim" ] || sim=$root/build/debug/trelbick-sim
work=$(mktemp -d)
source "$root/tests/win32/wine_session.sh"
wine_prefix "$build"
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
export DISPLAY=:94
Xvfb $DISPLAY -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
x11='HKCU\Software\Wine\X11 Driver'
cleanup() {
  [ "$mode" == unmanaged ] && wine reg delete "$x11" /v Managed /f >/dev/null 2>&1
  wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
sleep 1
[ "$mode" == unmanaged ] && wine reg add "$x11" /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d 'IPAPGothic' /f \
  >/dev/null 2>&1

probe() { wine "$build/trelbick_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# The script's clock. Wine's QueryPerformanceCounter reads the raw monotonic clock, which drifts
# from this one by a fraction of a second over hours: a time of the script's is held only against
# another of the script's, a time of the programs' only against another of theirs.
now() { cut -d' ' -f1 /proc/uptime; }
# Waits (30 s at most) until a window of that exact name is on the screen; prints when it came.
wait_name() {
  local until; until=$(($(date +%s) + 30))
  while [ "$(date +%s)" -lt "$until" ]; do
    if xdotool search --name "^$1\$" >/dev/null 2>&1; then now; return 0; fi
    sleep 0.01
  done
  return 1
}
wait_box() { for _ in $(seq 1 150); do [ -n "$(probe box)" ] && return 0; sleep 0.2; done; return 1; }
click_at() { xdotool mousemove "$1" "$2" click 1; }
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
# From the timing file: when the box of that title was shown, and when it was answered (s).
box_shown() { sed -n "s/^box \"$2\" shown at \([0-9.]*\) s.*/\1/p" "$1" | head -1; }
box_answered() {
  sed -n "s/^box \"$2\" shown at \([0-9.]*\) s, answered after \([0-9.]*\) ms.*/\1 \2/p" "$1" |
    head -1 | awk '{ printf "%.6f", $1 + $2 / 1000 }'
}

virtual=$("$sim" --documents "$work/sim-docs" | sed -n 's/^virtual time: \([0-9.]*\) s$/\1/p')
echo "trelbick-demo.exe, test run on the built-in sample; its virtual time ${virtual} s${mode:+ ($mode)}"
printf '  %-4s %9s %9s %9s %9s %9s\n' run outside ratio inside ratio "box steps"
sums="0 0 0"
for run in $(seq 1 "$runs"); do
  wineserver -k 2>/dev/null; sleep 0.5
  timing=$work/timing-$run.txt
  TRELBICK_TIMING=$(winepath -w "$timing" 2>/dev/null) wine "$build/trelbick-demo.exe" \
    >/dev/null 2>&1 &
  demo=$!
  for _ in $(seq 1 100); do probe running && break; sleep 0.2; done
  sleep 0.5
  xid=$(xdotool search --name "zurivu vir Edavizavi" | head -1)
  [ -n "$xid" ] && xdotool windowfocus "$xid" 2>/dev/null
  click_at $(probe where cmdTest)
  # The preparation box has no title: wait for a box, then find its OK before the click.
  wait_box
  ok=$(probe button 1)
  sleep 0.5  # the machine quiet before the measured part
  t0=$(now)  # taken before the click: xdotool takes a moment to make it
  click_at $ok
  t1=$(wait_name "処理終了") || { echo "  run $run: no end-date box"; continue; }
  # Answer the two boxes at the end, then close the window so that the demo writes its timing.
  sleep 0.3; click_at $(probe button 1); sleep 0.5
  wait_box && click_at $(probe button 1); sleep 0.5
  [ -n "$xid" ] && xdotool windowfocus "$xid" 2>/dev/null
  xdotool key alt+F4
  for _ in $(seq 1 50); do kill -0 $demo 2>/dev/null || break; sleep 0.2; done
  tr -d '\r' < "$timing" > "$timing.txt" 2>/dev/null
  answered=$(box_answered "$timing.txt" "")
  asked=$(box_shown "$timing.txt" "処理終了")
  outside=$(calc "$t1 - $t0")
  inside=$(calc "$asked - $answered")
  printf '  %-4s %8ss %9s %8ss %9s %8ss\n' "$run" "$outside" "$(calc "$outside / $virtual" 3)" \
    "$inside" "$(calc "$inside / $virtual" 3)" "$(calc "$outside - $inside")"
  sums=$(echo "$sums" | awk -v o="$outside" -v i="$inside" '{ print $1 + o, $2 + i, $3 + 1 }')
  cp "$timing.txt" "$work/last-timing.txt"
done
read -r so si n <<< "$sums"
if [ "$n" -gt 0 ]; then
  printf '  %-4s %8ss %9s %8ss %9s %8ss\n' mean "$(calc "$so / $n")" "$(calc "$so / $n / $virtual" 3)" \
    "$(calc "$si / $n")" "$(calc "$si / $n / $virtual" 3)" "$(calc "($so - $si) / $n")"
  echo "  outside: the click on OK to the end-date box on the screen; inside: the preparation box"
  echo "  returned to the end-date box asked for; box steps: the rest (Wine taking the click and"
  echo "  closing the box, making and showing the next). Inside, last run:"
  grep -E '^(sleeps|pump|window|log)|^  then' "$work/last-timing.txt" | sed 's/^ */    /'
fi

# The same two box steps in a program that only shows two boxes: a click on the first box's OK
# until it returns, the second box asked for until it is on the screen.
echo "two boxes in a program that does nothing else (box_latency.exe), three times${mode:+ ($mode)}:"
for _ in 1 2 3; do
  wineserver -k 2>/dev/null; sleep 0.5
  wine "$build/box_latency.exe" "準備" "処理終了" > "$work/box.txt" 2>/dev/null &
  box=$!
  wait_name "準備" >/dev/null || { echo "  no box"; continue; }
  ok=$(probe button 1)
  sleep 0.5
  clicked=$(now)
  click_at $ok
  seen=$(wait_name "処理終了") || { echo "  no second box"; continue; }
  sleep 0.3; click_at $(probe button 1)
  wait $box
  returned=$(tr -d '\r' < "$work/box.txt" | sed -n 's/^returned //p' | head -1)
  asked=$(tr -d '\r' < "$work/box.txt" | sed -n 's/^asked //p' | sed -n 2p)
  # (returned - asked) on the program's clock, (seen - clicked) on the script's.
  echo "  box steps $(calc "$returned - $asked + $seen - $clicked") s"
done
