#!/usr/bin/env bash
# The pace and memory of trelbick.exe under Wine over a generated library, against the floor the
# walk's own pauses set (the sum of the sleeps it asks for, which is trelbick-sim's virtual time),
# and the calls it made through the automation interface per item.
# Usage: pace.sh ITEMS test|real [period] [WINDOWS_BUILD_DIR] (after make windows; "period"
# forces the 1 ms timer period in place of the high-resolution waitable timer, "" leaves it)
set -uo pipefail
items=$1 kind=$2 timer=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${4:-$root/build/windows}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scenario=$work/pace.json
{
  echo '{"now": "2025-03-01 09:05:03", "answers": [{"title": "危険削除条件アラート", "answer": "OK"}],'
  if [ "$kind" == real ]; then
    echo ' "actions": [{"set": "chkOwn", "value": true}, {"press": "cmdStart"}], "items": ['
  else
    echo ' "actions": [{"set": "chkOwn", "value": true}, {"press": "cmdTest"}], "items": ['
  fi
  for i in $(seq 0 $((items - 1))); do
    day=$(date -d "2024-12-31 - $((i / 3)) days" +%Y年%-m月%-d日)
    free=false; [ "$kind" == real ] && [ $((i % 2)) == 1 ] && free=true
    echo "  {\"id\": \"i$i\", \"date_row\": \"撮影日: $day 撮影時刻: 水 10:00 GMT+09:00\","
    echo "   \"camera\": \"Pixel 8\", \"exif\": [\"絞り値: ƒ/1.8\", \"ISO 100\"], \"file_name\": \"i$i.jpg\","
    echo "   \"megapixels\": \"12\", \"image_size\": \"4000 × 3000\", \"free_storage\": $free,"
    echo "   \"source\": [\"Pixel 8からアップロード\"], \"file_size\": \"2 MB\"}$([ $i -lt $((items - 1)) ] && echo ,)"
  done
  echo ']}'
} > "$scenario"
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
# The driver looks at the window less often than in the tests: every look starts a Wine process,
# which takes CPU from the tool on a small machine (every 0.25 s: about 1 % more time per item).
export TRELBICK_DRIVER_POLL=${TRELBICK_DRIVER_POLL:-2}
TRELBICK_TIMER=$timer TRELBICK_TIMING=$(winepath -w "$work/timing.txt" 2>/dev/null) \
  bash "$root/tests/win32/run_exe_scenario.sh" "$scenario" "$work/report.json" "$build" >/dev/null
echo "$items items, $kind run, ${timer:-high-resolution} timer:"
tr -d '\r' < "$work/timing.txt" | sed 's/^/  /'
grep -E '"(processed|targets)"' "$work/report.json" | tr -d ' ,' | sed 's/^/  /'
busy=$(tr -d '\r' < "$work/timing.txt" | sed -n 's/^busy \([0-9.]*\) ms.*/\1/p')
floor=$(tr -d '\r' < "$work/timing.txt" | sed -n 's/.*asked \([0-9.]*\) ms.*/\1/p')
awk -v b="$busy" -v f="$floor" 'BEGIN { printf "  pace: %.1f ms per item against a floor of %.1f: %.3f\n", b / '"$items"', f / '"$items"', b / f }'
# The calls through the automation interface, per item processed (each a round trip into Edge on
# Windows).
calls=$(tr -d '\r' < "$work/timing.txt" | sed -n 's/^automation calls \([0-9]*\):.*/\1/p')
processed=$(sed -n 's/.*"processed": *\([0-9]*\).*/\1/p' "$work/report.json")
awk -v c="${calls:-0}" -v p="${processed:-0}" 'BEGIN {
  if (p > 0) printf "  calls: %.1f per item (%d over %d items processed)\n", c / p, c, p
  else printf "  calls: %d, no item processed\n", c }'
