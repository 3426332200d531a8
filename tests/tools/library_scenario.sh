#!/usr/bin/env bash
# Writes a scenario of trelbick-sim: a library of ITEMS photos, every one a target (own uploads
# with 「自分がアップロードしたファイルを対象」 on), walked by a real run or a test run, on a
# browser whose tree lags the page by TREE_UPDATE_MS (0: none).
# Usage: library_scenario.sh ITEMS real|test [TREE_UPDATE_MS] > SCENARIO.json
set -euo pipefail
items=$1 kind=$2 lag=${3:-0}
press=cmdTest; [ "$kind" == real ] && press=cmdStart
echo '{"now": "2025-03-01 09:05:03", "answers": [{"title": "危険削除条件アラート", "answer": "OK"}],'
[ "$lag" -gt 0 ] && echo " \"browser\": {\"tree_update_ms\": $lag},"
echo " \"actions\": [{\"set\": \"chkOwn\", \"value\": true}, {\"press\": \"$press\"}], \"items\": ["
for i in $(seq 0 $((items - 1))); do
  day=$(date -d "2024-12-31 - $((i / 3)) days" +%Y年%-m月%-d日)
  echo "  {\"id\": \"i$i\", \"date_row\": \"撮影日: $day 撮影時刻: 水 10:00 GMT+09:00\","
  echo "   \"camera\": \"Pixel 8\", \"exif\": [\"絞り値: ƒ/1.8\", \"ISO 100\"], \"file_name\": \"i$i.jpg\","
  echo "   \"megapixels\": \"12\", \"image_size\": \"4000 × 3000\","
  echo "   \"source\": [\"Pixel 8からアップロード\"], \"file_size\": \"2 MB\"}$([ "$i" -lt $((items - 1)) ] && echo ,)"
done
echo ']}'
