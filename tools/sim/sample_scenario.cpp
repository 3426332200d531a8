#include "sim_command/sample_scenario.h"

namespace trel::simcmd {

// A test run over a sample library that shows the tool's range.
const char* SampleScenario() {
  return R"json({
 "now": "2025-01-15 10:00:00",
 "user": "taro",
 "actions": [
  {"set": "chkOwn", "value": true},
  {"set": "chkDate", "value": true},
  {"set": "txtStartDate", "value": "2024/12/31"},
  {"set": "txtEndDate", "value": "2024/1/1"},
  {"set": "chkOwner", "value": true},
  {"set": "txtOwner", "value": "佐藤"},
  {"set": "chkNotOwner", "value": true},
  {"press": "cmdTest"}
 ],
 "items": [
  {"id": "n01", "kind": "photo", "date_row": "撮影日: 2025年1月5日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_n01.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p01", "kind": "photo", "date_row": "撮影日: 2024年12月28日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p01.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p02", "kind": "photo", "date_row": "撮影日: 2024年12月20日 撮影時刻: 水 10:00 GMT+09:00", "camera": "iPhone 15", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p02.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["山田さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "v01", "kind": "video", "date_row": "撮影日: 2024年12月15日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "VID_v01.mp4", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p03", "kind": "photo", "date_row": "撮影日: 2024年12月10日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Canon EOS R6", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p03.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["佐藤さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p04", "kind": "photo", "date_row": "撮影日: 2024年11月30日 撮影時刻: 水 10:00 GMT+09:00", "free_storage": true, "camera": "DSC-RX100M7", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p04.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p05", "kind": "photo", "date_row": "撮影日: 2024年11月22日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p05.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["バックアップ済み"], "file_size": "3.2 MB"},
  {"id": "p06", "kind": "photo", "date_row": "撮影日: 2024年11月3日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "scan_001.png", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "v02", "kind": "video", "date_row": "撮影日: 2024年10月31日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "VID_v02.mp4", "source": ["鈴木さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p07", "kind": "photo", "date_row": "撮影日: 2024年10月12日 撮影時刻: 水 10:00 GMT+09:00", "camera": "iPhone 15", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p07.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["山田さんが共有フォトに保存しました"]},
  {"id": "p08", "kind": "photo", "date_row": "撮影日: 2024年10月1日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "file_name": "PXL_p08.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p09", "kind": "photo", "date_row": "撮影日: 2024年9月21日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Canon EOS R6", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p09.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["佐藤さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p10", "kind": "photo", "date_row": "撮影日: 2024年9月9日 撮影時刻: 水 10:00 GMT+09:00", "free_storage": true, "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p10.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "v03", "kind": "video", "date_row": "撮影日: 2024年8月15日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "VID_v03.mp4", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB", "faults": {"stays_ms": 400}},
  {"id": "p11", "kind": "photo", "date_row": "撮影日: 2024年8月1日 撮影時刻: 水 10:00 GMT+09:00", "camera": "iPhone 15", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p11.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Tanaka, Kenさんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p12", "kind": "photo", "date_row": "撮影日: 2024年7月20日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p12.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p13", "kind": "photo", "date_row": "撮影日: 2024年7月7日 撮影時刻: 水 10:00 GMT+09:00", "camera": "DSC-RX100M7", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p13.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["山田さんが共有フォトに保存しました"], "file_size": "3.2 MB", "faults": {"details": "late"}},
  {"id": "p14", "kind": "photo", "date_row": "撮影日: 2024年6月30日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p14.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["アルバムに追加されました"], "file_size": "3.2 MB"},
  {"id": "v04", "kind": "video", "date_row": "撮影日: 2024年6月16日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "VID_v04.mp4", "source": ["鈴木さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p15", "kind": "photo", "date_row": "撮影日: 2024年6月1日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p15.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p16", "kind": "photo", "date_row": "撮影日: 2024年5月25日 撮影時刻: 水 10:00 GMT+09:00", "camera": "iPhone 15", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p16.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["佐藤さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p17", "kind": "photo", "date_row": "撮影日: 2024年5月5日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Canon EOS R6", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p17.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p18", "kind": "photo", "date_row": "撮影日: 2024年4月29日 撮影時刻: 水 10:00 GMT+09:00", "free_storage": true, "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p18.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["山田さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p19", "kind": "photo", "date_row": "撮影日: 2024年4月1日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "screenshot.png", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "v05", "kind": "video", "date_row": "撮影日: 2024年3月20日 撮影時刻: 水 10:00 GMT+09:00", "file_name": "VID_v05.mp4", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p20", "kind": "photo", "date_row": "撮影日: 2024年3月3日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p20.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["=Bobさんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p21", "kind": "photo", "date_row": "撮影日: 2024年2月14日 撮影時刻: 水 10:00 GMT+09:00", "camera": "iPhone 15", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p21.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "p22", "kind": "photo", "date_row": "撮影日: 2024年1月20日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p22.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["鈴木さんが共有フォトに保存しました"], "file_size": "3.2 MB"},
  {"id": "p23", "kind": "photo", "date_row": "撮影日: 2024年1月1日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Canon EOS R6", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_p23.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "old", "kind": "photo", "date_row": "撮影日: 2023年12月20日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_old.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"},
  {"id": "older", "kind": "photo", "date_row": "撮影日: 2023年11月1日 撮影時刻: 水 10:00 GMT+09:00", "camera": "Pixel 8", "exif": ["絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"], "file_name": "PXL_older.jpg", "megapixels": "12.5", "image_size": "4080 × 3072", "source": ["Pixel 8からアップロード"], "file_size": "3.2 MB"}
 ]
})json";
}

}  // namespace trel::simcmd
