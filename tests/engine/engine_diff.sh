#!/bin/bash
# The differential on a real browser engine: the built-in sample, every scenario of
# tests/tools/scenarios and those of tests/engine/scenarios (more of the page's faults) run on the
# simulated page and on the viewer page in headless Chromium
# (trelbick-sim --engine chromium); messages, status texts, counts, the trash, controls, focus,
# log rows (but the read-at column) and page structure files must agree (trelbick-report-diff),
# and so must the verdicts, the trash presses and the address checks (compare_reports.py).
#
#   engine_diff.sh BUILD_DIR [OUT_DIR] [NAME...]     (NAME: sample or a scenario's file name)
#
# A scenario listed in KNOWN differs for the reason given (README: "The differential on
# Chromium"); it is reported and does not fail the run. A scenario listed in TIMING has a page
# timer that races the walk's own pace in real time: it is compared exactly as every other, and
# only when it differs on both tries is the engine's run held to the safety invariants in its
# place (check_invariants.py); a machine slowed by other work can then take the page's other
# branch, rightly. Any other difference fails the run.
set -u
declare -A KNOWN=(
  [end_pressed]="the engine presses End after the walk's verdict of the item, not when the walk reads its date row, so that item is processed"
  [minimized_at_start]="headless Chromium has no window to minimise: the engine's Edge window always answers its visual state as normal"
  [minimized_in_walk]="headless Chromium has no window to minimise: the engine's Edge window always answers its visual state as normal"
  [withheld_dialog_no_address]="Chromium's document always gives its address: the page stands for one with no address by staying at the site's root, which names no item, and the page structure file written at the stop records it (verdicts, trash, boxes and log agree)"
)
declare -A TIMING=(
  [moves_on_by_itself]="the page moves on by itself 600 ms after its first item is shown: a walk slowed by other work is still judging the item then and withholds its press, where the simulated page's walk has long pressed"
)
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD=$(realpath "$1")
OUT=${2:-$(mktemp -d "${TMPDIR:-/tmp}/trelbick-engine-diff.XXXXXX")}
shift $(( $# >= 2 ? 2 : 1 ))
mkdir -p "$OUT"
FOLDERS=("$HERE/../tools/scenarios" "$HERE/scenarios")
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=(sample)
  for folder in "${FOLDERS[@]}"; do
    for f in "$folder"/*.json; do names+=("$(basename "$f" .json)"); done
  done
fi
# The automation calls per item processed that a report gives, "-" when it gives none.
calls_per_item() {
  /usr/bin/python3 -c 'import json, sys
c = json.load(open(sys.argv[1], encoding="utf-8")).get("automation_calls")
print(c["per_item"] if c else "-")' "$1" 2>/dev/null || echo -
}
failed=0
for name in "${names[@]}"; do
  args=()
  scenario=""
  for folder in "${FOLDERS[@]}"; do
    [ "$name" != sample ] && [ -f "$folder/$name.json" ] && args=("$folder/$name.json") && scenario="$folder/$name.json"
  done
  rm -rf "$OUT/$name"; mkdir -p "$OUT/$name"
  "$BUILD/trelbick-sim" "${args[@]}" --documents "$OUT/$name/sim.docs" --report "$OUT/$name/sim.json" \
    >"$OUT/$name/sim.txt" 2>&1
  # A real browser's timing varies from run to run, more so on a loaded machine: a difference
  # that is not known is run once more before it counts, and both runs are kept.
  for try in 1 2; do
    start=$(date +%s.%N)
    "$BUILD/trelbick-sim" "${args[@]}" --engine chromium --documents "$OUT/$name/engine.docs" \
      --report "$OUT/$name/engine.json" >"$OUT/$name/engine.txt" 2>&1
    rc=$?
    took=$(echo "$(date +%s.%N) - $start" | bc | cut -c1-5)
    diff=$("$BUILD/trelbick-report-diff" "$OUT/$name/sim.json" "$OUT/$name/engine.json" 2>&1)
    diff2=$(/usr/bin/python3 "$HERE/compare_reports.py" "$OUT/$name/sim.json" "$OUT/$name/engine.json" 2>&1)
    if [ $rc -eq 0 ] && [ "$diff" = same ] && [ -z "$diff2" ]; then break; fi
    [ -n "${KNOWN[$name]:-}" ] && break
    [ $try = 1 ] && { echo "differed once, run again: $name"; mv "$OUT/$name/engine.docs" "$OUT/$name/engine.docs.1"; cp "$OUT/$name/engine.json" "$OUT/$name/engine.1.json"; cp "$OUT/$name/engine.txt" "$OUT/$name/engine.1.txt"; }
  done
  took="${took} s; calls per item: simulated $(calls_per_item "$OUT/$name/sim.json"), engine $(calls_per_item "$OUT/$name/engine.json")"
  invariants=""
  if [ -n "${TIMING[$name]:-}" ] && [ $rc -eq 0 ] && { [ "$diff" != same ] || [ -n "$diff2" ]; }; then
    invariants=$(/usr/bin/python3 "$HERE/check_invariants.py" "$scenario" "$OUT/$name/engine.json" 2>&1) || invariants="${invariants:-check_invariants.py failed}"
  fi
  if [ $rc -eq 0 ] && [ "$diff" = same ] && [ -z "$diff2" ]; then
    echo "same: $name (${took})${KNOWN[$name]:+ (listed as known to differ: take it off the list)}"
  elif [ -n "${TIMING[$name]:-}" ] && [ $rc -eq 0 ] && [ -z "$invariants" ]; then
    echo "timing decided, the safety invariants hold: $name (${took}): ${TIMING[$name]}; the differences:"
    [ "$diff" != same ] && echo "$diff" | sed 's/^/  /'
    [ -n "$diff2" ] && echo "$diff2" | sed 's/^/  /'
  elif [ -n "${KNOWN[$name]:-}" ]; then
    echo "different, as known: $name (${took}): ${KNOWN[$name]}"
  else
    failed=1
    echo "DIFFERENT: $name (exit $rc, ${took})"
    [ "$diff" != same ] && echo "$diff" | sed 's/^/  /'
    [ -n "$diff2" ] && echo "$diff2" | sed 's/^/  /'
    [ -n "$invariants" ] && echo "$invariants" | sed 's/^/  safety: /'
  fi
done
echo "reports, transcripts and logs in $OUT"
exit $failed
