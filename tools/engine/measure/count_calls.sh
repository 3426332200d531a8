#!/bin/bash
# Counts the AT-SPI calls of one run on Chromium: the calls into libatspi and the D-Bus round
# trips, in all and per item processed.
#
#   count_calls.sh BUILD_DIR ITEMS test|real [OUT_DIR]
#
# Builds the preloaded counter (atspi_call_count.cpp) into OUT_DIR, writes a scenario of ITEMS
# items, every one a target (make_run.py), runs `trelbick-sim --engine chromium` on it with the
# counter preloaded and prints the counts.
set -eu
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD=$(realpath "$1"); ITEMS=$2; MODE=$3
OUT=$(realpath -m "${4:-$(mktemp -d "${TMPDIR:-/tmp}/trelbick-count.XXXXXX")}")
mkdir -p "$OUT/docs"
g++ -std=c++20 -O2 -shared -fPIC -o "$OUT/atspi_call_count.so" "$HERE/atspi_call_count.cpp" -ldl
/usr/bin/python3 "$HERE/make_run.py" "$ITEMS" "$MODE" "$OUT/run.json"
TRELBICK_CALL_COUNT="$OUT/counts.txt" LD_PRELOAD="$OUT/atspi_call_count.so" \
  "$BUILD/trelbick-sim" "$OUT/run.json" --engine chromium --documents "$OUT/docs" \
  --report "$OUT/report.json" >"$OUT/transcript.txt"
/usr/bin/python3 - "$OUT" <<'PY'
import json, sys
out = sys.argv[1]
report = json.load(open(f'{out}/report.json', encoding='utf-8'))
counts = dict(line.split() for line in open(f'{out}/counts.txt'))
processed = report['processed']
print(f"processed {processed}, targets {report['targets']}, trashed {len(report.get('trashed', []))}")
for key, value in sorted(counts.items(), key=lambda kv: -int(kv[1])):
    print(f'  {key} {value}')
for key in ('libatspi_calls', 'round_trips'):
    print(f'{key} per item: {int(counts[key]) / max(processed, 1):.0f}')
PY
