#!/bin/bash
# The differential on a real browser engine: the built-in sample and every scenario of
# tests/tools/scenarios run on the simulated page and on the viewer page in headless Chromium
# (trelbick-sim --engine chromium); messages, status texts, counts, the trash, controls, focus,
# log rows (but the read-at column) and page structure files must agree (trelbick-report-diff),
# and so must the verdicts, the trash presses and the address checks (compare_reports.py).
#
#   engine_diff.sh BUILD_DIR [OUT_DIR] [NAME...]     (NAME: sample or a scenario's file name)
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD=$(realpath "$1")
OUT=${2:-$(mktemp -d "${TMPDIR:-/tmp}/trelbick-engine-diff.XXXXXX")}
shift $(( $# >= 2 ? 2 : 1 ))
mkdir -p "$OUT"
SCENARIOS="$HERE/../tools/scenarios"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=(sample)
  for f in "$SCENARIOS"/*.json; do names+=("$(basename "$f" .json)"); done
fi
failed=0
for name in "${names[@]}"; do
  args=()
  [ "$name" != sample ] && args=("$SCENARIOS/$name.json")
  rm -rf "$OUT/$name"; mkdir -p "$OUT/$name"
  "$BUILD/trelbick-sim" "${args[@]}" --documents "$OUT/$name/sim.docs" --report "$OUT/$name/sim.json" \
    >"$OUT/$name/sim.txt" 2>&1
  start=$(date +%s.%N)
  "$BUILD/trelbick-sim" "${args[@]}" --engine chromium --documents "$OUT/$name/engine.docs" \
    --report "$OUT/$name/engine.json" >"$OUT/$name/engine.txt" 2>&1
  rc=$?
  took=$(echo "$(date +%s.%N) - $start" | bc | cut -c1-5)
  diff=$("$BUILD/trelbick-report-diff" "$OUT/$name/sim.json" "$OUT/$name/engine.json" 2>&1)
  diff2=$(/usr/bin/python3 "$HERE/compare_reports.py" "$OUT/$name/sim.json" "$OUT/$name/engine.json" 2>&1)
  if [ $rc -eq 0 ] && [ "$diff" = same ] && [ -z "$diff2" ]; then
    echo "same: $name (${took} s)"
  else
    failed=1
    echo "DIFFERENT: $name (exit $rc, ${took} s)"
    [ "$diff" != same ] && echo "$diff" | sed 's/^/  /'
    [ -n "$diff2" ] && echo "$diff2" | sed 's/^/  /'
  fi
done
echo "reports, transcripts and logs in $OUT"
exit $failed
