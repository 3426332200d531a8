#!/usr/bin/python3
"""Compares what trelbick-report-diff leaves out of two reports of the same scenario: the verdicts
(id, verdict, reason), the trash presses (the item trashed and the item judged before the press)
and whether the address was checked to the end. Prints one line per difference, nothing when they
agree.

    compare_reports.py SIM_REPORT.json ENGINE_REPORT.json
"""
import json
import sys


def main():
    sim = json.load(open(sys.argv[1], encoding='utf-8'))
    engine = json.load(open(sys.argv[2], encoding='utf-8'))
    verdicts = [[(v['id'], v['verdict'], v['reason']) for v in r.get('verdicts', [])] for r in (sim, engine)]
    if verdicts[0] != verdicts[1]:
        print('verdicts differ:')
        for i in range(max(len(verdicts[0]), len(verdicts[1]))):
            a = verdicts[0][i] if i < len(verdicts[0]) else None
            b = verdicts[1][i] if i < len(verdicts[1]) else None
            if a != b:
                print('  %d: %s | %s' % (i + 1, a, b))
    presses = [[(p['trashed'], p['judged']) for p in r.get('trash_presses', [])] for r in (sim, engine)]
    if presses[0] != presses[1]:
        print('trash presses differ: %s | %s' % (presses[0], presses[1]))
    if sim.get('address_checks') != engine.get('address_checks'):
        print('address checks differ: %s | %s' % (sim.get('address_checks'), engine.get('address_checks')))
    if sim.get('unused_end') != engine.get('unused_end'):
        print('unused end differs: %s | %s' % (sim.get('unused_end'), engine.get('unused_end')))


if __name__ == '__main__':
    sys.exit(main())
