#!/bin/bash
# The viewer page in headless Chromium, read through AT-SPI, has the structure of the simulated
# page: the tool's page structure file of a run on the simulated page (written when the run stops
# for want of the confirmation dialog, on the sample's first item) against the AT-SPI dump of the
# page made from the same scenario.
#
#   page_structure_test.sh BUILD_DIR
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/trelbick-page-structure.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SCENARIO="$HERE/structure_first_item.json"
"$BUILD/trelbick-page-model" "$WORK/model.json" "$SCENARIO" || exit 1
"$BUILD/trelbick-sim" "$SCENARIO" --documents "$WORK/docs" >"$WORK/transcript.txt" || exit 1
structure=$(ls "$WORK"/docs/Googleフォトページ構造_*.json 2>/dev/null | head -1)
[ -n "$structure" ] || { echo "the simulated run wrote no page structure file"; cat "$WORK/transcript.txt"; exit 1; }
"$HERE/page_session.sh" "$WORK/session" "$WORK/model.json" /photo/n01 \
  /usr/bin/python3 -W ignore "$HERE/atspi_page_dump.py" --wait-for 共有 >"$WORK/dump.json" || exit 1
/usr/bin/python3 "$HERE/compare_structure.py" "$structure" "$WORK/dump.json"
