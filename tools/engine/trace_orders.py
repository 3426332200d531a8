#!/usr/bin/python3
"""Reads page transitions files (trelbick-sim --trace N) and tells, per press, when the address named
the next item and when its panel (its date row) was in the tree, in ms after the press; then the
medians. Usage: trace_orders.py TRACE.json...
"""
import json
import statistics
import sys

for path in sys.argv[1:]:
    trace = json.load(open(path, encoding='utf-8'))
    keys, panels, orders = [], [], []
    presses = trace['presses']
    for before, press in zip(presses, presses[1:]):
        # What the tree showed when the press was made: the last look of the press before it.
        old = before['changes'][-1]
        changes = press['changes']
        key_at = next((c['ms'] for c in changes if c['key'] and c['key'] != old['key']), None)
        panel_at = next((c['ms'] for c in changes if c['date'] and c['date'] != old['date']), None)
        keys.append(key_at)
        panels.append(panel_at)
        if key_at is None or panel_at is None:
            orders.append('address never' if key_at is None else 'panel never')
        else:
            orders.append('address first' if key_at < panel_at else
                          'panel first' if panel_at < key_at else 'same look')
    def med(v):
        v = [x for x in v if x is not None]
        return '%.0f' % statistics.median(v) if v else '-'
    print('%s: address at %s ms, panel at %s ms (medians of %d presses); %s' % (
        path, med(keys), med(panels), len(keys),
        ', '.join('%s %d' % (o, orders.count(o)) for o in sorted(set(orders)))))
