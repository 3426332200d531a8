#!/usr/bin/python3
"""The safety invariants of one run's report, for a run whose outcome the walk's pace against the
page's own timers decides (a comparison with the simulated page cannot hold there): nothing trashed
that was not judged a target, every trashed item the one judged right before its press, no
削除実行 log row for an item still in the library, no item judged twice. Prints one line per
violation, nothing when they hold; exit code 1 when one does not.

    check_invariants.py SCENARIO.json REPORT.json
"""
import csv
import io
import json
import sys


def log_rows(paths):
    for path in paths:
        with open(path, 'rb') as f:
            text = f.read().decode('cp932')
        rows = list(csv.reader(io.StringIO(text)))
        if not rows:
            continue
        header = rows[0]
        for row in rows[1:]:
            if row and row != header:
                yield dict(zip(header, row))


def violations(scenario, report):
    ids_by_file = {item.get('file_name', ''): item['id'] for item in scenario.get('items', [])}
    trashed = report.get('trashed', [])
    verdicts = report.get('verdicts', [])
    targets = {v['id'] for v in verdicts if v['verdict'] == '対象'}
    for item in trashed:
        if item not in targets:
            yield 'trashed %s, never judged a target' % item
    for press in report.get('trash_presses', []):
        if press['trashed'] != press['judged']:
            yield 'trashed %s while the item judged right before the press was %s' % (
                press['trashed'], press['judged'] or '(none named)')
    for row in log_rows(report.get('logs', [])):
        if row.get('処理') != '削除実行':
            continue
        item = ids_by_file.get(row.get('ファイル名', ''))
        if item not in trashed:
            yield 'a 削除実行 log row for %s, which is still in the library' % (
                item or row.get('ファイル名'))
    seen = set()
    for v in verdicts:
        if v['id'] and v['id'] in seen:
            yield 'judged twice: %s' % v['id']
        seen.add(v['id'])


def main():
    scenario = json.load(open(sys.argv[1], encoding='utf-8'))
    report = json.load(open(sys.argv[2], encoding='utf-8'))
    found = list(violations(scenario, report))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
