#!/usr/bin/python3
"""Writes a scenario of N items for measuring a run on the engine, every item a target:

    make_run.py N test|real OUT.json

Own uploads and others' shared-album saves, photos and videos in turn, newest first, each with a
camera, a file name, a source and a file size; the run processes both kinds of source, so that a
real run trashes every item.
"""
import json
import sys


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ('test', 'real'):
        sys.exit(__doc__)
    count, mode, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    items = []
    for i in range(count):
        day = 28 - (i % 28)
        month = 12 - (i // 28) % 12
        own = i % 2 == 0
        video = i % 3 == 2
        items.append({
            'id': f'm{i + 1:03d}',
            'kind': 'video' if video else 'photo',
            'date_row': f'撮影日: 2024年{month}月{day}日 撮影時刻: 月 10:00 GMT+09:00',
            'camera': 'Pixel 8',
            'file_name': f'm{i + 1:03d}.{"mp4" if video else "jpg"}',
            'source': ['Pixel 8からアップロード' if own else '山田さんが共有フォトに保存しました'],
            'file_size': '2 MB',
        })
    scenario = {
        'now': '2025-03-01 09:05:03',
        'user': 'taro',
        'actions': [{'set': 'chkOwn', 'value': True},
                    {'press': 'cmdStart' if mode == 'real' else 'cmdTest'}],
        'items': items,
    }
    with open(out, 'w', encoding='utf-8') as f:
        json.dump(scenario, f, ensure_ascii=False, indent=1)


if __name__ == '__main__':
    main()
