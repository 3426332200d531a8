#!/usr/bin/python3
"""Compares what trelbick-report-diff leaves out of two reports of the same scenario: the verdicts
(id, verdict, reason), the trash presses (the item trashed and the item judged before the press)
and whether the address was checked to the end. An empty id on the engine (no address named the
item) is not held against the simulated page's. Prints one line per difference, nothing when they
agree.

    compare_reports.py SIM_REPORT.json ENGINE_REPORT.json
"""
import json
import sys


def main():
    sim = json.load(open(sys.argv[1], encoding='utf-8'))
    engine = json.load(open(sys.argv[2], encoding='utf-8'))
    verdicts = [[(v['id'], v['verdict'], v['reason']) for v in r.get('verdicts', [])] for r in (sim, engine)]
    presses = [[(p['trashed'], p['judged']) for p in r.get('trash_presses', [])] for r in (sim, engine)]
    # On the engine an item is known by its address's item key: with no address naming the item,
    # the key is empty and says nothing against the simulated page's id.
    verdicts[1] = [(verdicts[0][i][0] if not v[0] and i < len(verdicts[0]) else v[0],) + v[1:]
                   for i, v in enumerate(verdicts[1])]
    presses[1] = [(p[0], presses[0][i][1] if not p[1] and i < len(presses[0]) else p[1])
                  for i, p in enumerate(presses[1])]
    if verdicts[0] != verdicts[1]:
        print('verdicts differ:')
        for i in range(max(len(verdicts[0]), len(verdicts[1]))):
            a = verdicts[0][i] if i < len(verdicts[0]) else None
            b = verdicts[1][i] if i < len(verdicts[1]) else None
            if a != b:
                print('  %d: %s | %s' % (i + 1, a, b))
    if presses[0] != presses[1]:
        print('trash presses differ: %s | %s' % (presses[0], presses[1]))
    if sim.get('address_checks') != engine.get('address_checks'):
        print('address checks differ: %s | %s' % (sim.get('address_checks'), engine.get('address_checks')))
    if sim.get('unused_end') != engine.get('unused_end'):
        print('unused end differs: %s | %s' % (sim.get('unused_end'), engine.get('unused_end')))


if __name__ == '__main__':
    sys.exit(main())
