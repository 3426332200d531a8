#!/usr/bin/python3
"""Drives the viewer page in Chromium through AT-SPI and checks what it does, as the simulated page
does it: the next button, a late move with a gap before the next panel and a late address, the
trash button and its dialog (cancel, confirm), deleting the last item (the one before is shown),
the next button disabled at the end, deleting the only remaining item (the viewer is left), and
the record of deletions. Run by page_behaviour_test.sh beside the page of page_behaviour.json.
"""
import json
import os
import sys
import time

import pyatspi
from gi.repository import Atspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_page_dump as dump  # noqa: E402

failures = []
T0 = time.time()


def ms():
    return (time.time() - T0) * 1000


def check(what, ok, detail=''):
    print('%7.0f %s %s %s' % (ms(), 'ok  ' if ok else 'FAIL', what, detail), flush=True)
    if not ok:
        failures.append(what)


def document():
    end = time.time() + 20
    while time.time() < end:
        try:
            doc = dump.page_document('https://photos.google.com/')
            if doc is not None:
                return doc
        except Exception:
            pass
        time.sleep(0.1)
    raise SystemExit('no page on AT-SPI')


def uri(doc):
    return Atspi.Document.get_document_attribute_value(doc, 'URI')


def find(root, role, name):
    for acc in dump.walk(root):
        try:
            if acc.getRoleName() == role and acc.name == name:
                return acc
        except Exception:
            pass
    return None


def date_rows(doc):
    rows = []
    for acc in dump.walk(doc):
        try:
            if acc.getRoleName() == 'push button' and 'class:ffq9nc Kd04rd' in acc.getAttributes():
                rows.append(acc.name)
        except Exception:
            pass
    return rows


def press(root, name):
    button = find(root, 'push button', name)
    if button is None:
        check('press ' + name, False, '(not found)')
        return
    button.queryAction().doAction(0)


def wait(what, condition, timeout_ms=3000):
    start = ms()
    while ms() - start < timeout_ms:
        try:
            if condition():
                return ms() - start
        except Exception:
            pass
        time.sleep(0.01)
    return None


def enabled(acc):
    states = acc.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def confirm_trash(doc, answer):
    press(doc, 'ゴミ箱に移動')
    dialog = None
    if wait('dialog', lambda: [a for a in dump.walk(doc) if a.getRoleName() == 'dialog']) is not None:
        dialog = [a for a in dump.walk(doc) if a.getRoleName() == 'dialog'][0]
    check('the dialog comes, with its class', dialog is not None and
          'class:uW2Fw-P5QLlc cPSYW' in dialog.getAttributes())
    if dialog is not None:
        press(dialog, answer)


def main():
    doc = document()
    a, b, c, d = ('https://photos.google.com/photo/' + x for x in 'abcd')
    check('starts on a', uri(doc) == a and date_rows(doc) == ['date a'], (uri(doc), date_rows(doc)))
    check('no previous button on the first item', find(doc, 'push button', '前の写真を表示') is None)
    # a: leave_ms 600, gap_ms 400; b: address_ms 600 after the move.
    t = ms()
    press(doc, '次の写真を表示')
    time.sleep(0.25)
    check('a stays shown 600 ms after the press', date_rows(doc) == ['date a'], date_rows(doc))
    gone = wait('a goes', lambda: date_rows(doc) == [])
    check('then its panel goes, and no panel for the gap', gone is not None and date_rows(doc) == [],
          '%.0f ms after the press' % (ms() - t))
    came = wait('b comes', lambda: date_rows(doc) == ['date b'])
    check('b\'s panel comes after the gap', came is not None and ms() - t >= 950, '%.0f ms' % (ms() - t))
    check('the address still names a', uri(doc) == a, uri(doc))
    moved = wait('address b', lambda: uri(doc) == b)
    check('b\'s address comes 600 ms after the move', moved is not None and ms() - t >= 1150,
          '%.0f ms' % (ms() - t))
    confirm_trash(doc, 'キャンセル')
    check('cancel keeps b', wait('no dialog', lambda: find(doc, 'dialog', '') is None) is not None
          and date_rows(doc) == ['date b'])
    confirm_trash(doc, 'ゴミ箱に移動')
    check('confirming shows c by itself', wait('c', lambda: date_rows(doc) == ['date c'] and uri(doc) == c)
          is not None, (uri(doc), date_rows(doc)))
    # c: stays_ms 800: its list stays (its heading goes) before d's panel, then goes for good.
    old_row = find(doc, 'push button', 'date c')
    t = ms()
    press(doc, '次の写真を表示')
    wait('d', lambda: 'date d' in date_rows(doc))
    headings = [a for a in dump.walk(doc) if a.name == '詳細']
    check('d\'s panel comes with the only heading, c\'s list stays',
          date_rows(doc) == ['date c', 'date d'] and len(headings) == 1 and old_row.name == 'date c',
          (date_rows(doc), len(headings)))
    check('next shows d', wait('d', lambda: date_rows(doc) == ['date d'] and uri(doc) == d) is not None)
    check('c\'s list went about 800 ms after the move', ms() - t >= 750, '%.0f ms' % (ms() - t))
    check('and answers no more', old_row.name == '', repr(old_row.name))
    check('the next button is disabled at the end', not enabled(find(doc, 'push button', '次の写真を表示')))
    confirm_trash(doc, 'ゴミ箱に移動')
    check('deleting the last item shows the one before',
          wait('c again', lambda: date_rows(doc) == ['date c'] and uri(doc) == c) is not None)
    confirm_trash(doc, 'ゴミ箱に移動')
    check('then a', wait('a again', lambda: date_rows(doc) == ['date a'] and uri(doc) == a) is not None)
    confirm_trash(doc, 'ゴミ箱に移動')
    check('deleting the only remaining item leaves the viewer',
          wait('left', lambda: uri(doc) == 'https://photos.google.com/' and
               find(doc, 'push button', '次の写真を表示') is None) is not None, uri(doc))
    check('the title after the viewer', doc.name == 'Google フォト', doc.name)
    time.sleep(0.3)
    with open(os.environ['PAGE_RECORD'], encoding='utf-8') as f:
        record = [json.loads(line) for line in f]
    check('every deletion recorded, in order', [r['trashed'] for r in record] == ['b', 'd', 'c', 'a'], record)
    check('each with its address', [r['address'] for r in record] == [b, d, c, a])
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
