#!/usr/bin/python3
"""Prints, as JSON, the page document that Chromium shows on AT-SPI: its URI and title, and its
elements (role, name, object attributes, whether enabled, children).

    atspi_page_dump.py [URI_PREFIX] [--wait-for NAME]

Waits (up to 20 s) for a document whose URI starts with URI_PREFIX (default
https://photos.google.com/) and, with --wait-for, for an element named NAME inside it.
"""
import json
import sys
import time

import pyatspi
from gi.repository import Atspi


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def page_document(prefix):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name != 'Chromium':
            continue
        for acc in walk(app):
            if acc.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
                uri = Atspi.Document.get_document_attribute_value(acc, 'URI') or ''
                if uri.startswith(prefix) and acc.childCount:
                    return acc
    return None


def element(acc):
    states = acc.getState()
    attributes = {}
    for entry in acc.getAttributes():
        key, _, value = entry.partition(':')
        attributes[key] = value
    return {
        'role': acc.getRoleName(),
        'name': acc.name,
        'enabled': states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE),
        'attributes': attributes,
        'children': [element(child) for child in children(acc)],
    }


def main():
    args = sys.argv[1:]
    wait_for = None
    if '--wait-for' in args:
        at = args.index('--wait-for')
        wait_for = args[at + 1]
        del args[at:at + 2]
    prefix = args[0] if args else 'https://photos.google.com/'
    end = time.time() + 20
    while True:
        try:
            doc = page_document(prefix)
            if doc is not None and (wait_for is None or any(a.name == wait_for for a in walk(doc))):
                break
        except Exception:  # the tree changes under the search while the page loads
            pass
        if time.time() > end:
            print('no page document at %s on AT-SPI' % prefix, file=sys.stderr)
            return 1
        time.sleep(0.2)
    out = {
        'uri': Atspi.Document.get_document_attribute_value(doc, 'URI'),
        'title': Atspi.Document.get_document_attribute_value(doc, 'Title'),
        'document': element(doc),
    }
    print(json.dumps(out, ensure_ascii=False, indent=1))
    return 0


if __name__ == '__main__':
    sys.exit(main())
