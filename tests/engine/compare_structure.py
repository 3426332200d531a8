#!/usr/bin/python3
"""Compares a page structure file written by the tool on the simulated page with the AT-SPI dump
of the viewer page in Chromium (atspi_page_dump.py): the same control types, names, class names,
automation ids, enabled states and nesting. Prints each difference; exit code 1 when there is one.

    compare_structure.py STRUCTURE.json ATSPI_DUMP.json

AT-SPI roles are read as the control types Chromium's Windows provider gives the same nodes.
A name the structure file leaves out ("name_hidden") is not compared, nor the document's
automation id (the backend's, not the page's).
"""
import json
import sys

CONTROL_TYPE = {
    'document web': 'Document', 'panel': 'Group', 'section': 'Group', 'paragraph': 'Group',
    'menu bar': 'MenuBar', 'push button': 'Button', 'toggle button': 'Button', 'heading': 'Text',
    'static': 'Text', 'text': 'Text', 'image': 'Image', 'dialog': 'Window', 'alert': 'Window',
    'link': 'Hyperlink', 'list': 'List', 'list item': 'ListItem', 'tool bar': 'ToolBar',
}


def compare(sim, page, at, out):
    kind = CONTROL_TYPE.get(page['role'], 'Pane (%s)' % page['role'])
    attributes = page['attributes']
    here = '%s/%s' % (at, sim.get('type'))
    if sim.get('type') != kind:
        out.append('%s: simulated %s, page %s' % (here, sim.get('type'), kind))
    if not sim.get('name_hidden') and sim.get('name', '') != page['name']:
        out.append('%s: simulated name %r, page %r' % (here, sim.get('name', ''), page['name']))
    if sim.get('class', '') != attributes.get('class', ''):
        out.append('%s: simulated class %r, page %r' % (here, sim.get('class', ''), attributes.get('class', '')))
    if sim.get('type') != 'Document' and sim.get('automation_id', '') != attributes.get('id', ''):
        out.append('%s: simulated id %r, page %r' % (here, sim.get('automation_id', ''), attributes.get('id', '')))
    if sim.get('enabled', True) != page['enabled']:
        out.append('%s: simulated enabled %s, page %s' % (here, sim.get('enabled', True), page['enabled']))
    sim_children = sim.get('children', [])
    page_children = page['children']
    if len(sim_children) != len(page_children):
        out.append('%s %r: %d children simulated, %d on the page: %s against %s' % (
            here, sim.get('name', ''), len(sim_children), len(page_children),
            [c.get('type') for c in sim_children],
            [CONTROL_TYPE.get(c['role'], c['role']) for c in page_children]))
        return
    for i, (s, p) in enumerate(zip(sim_children, page_children)):
        compare(s, p, '%s[%d]' % (here, i), out)


def main():
    structure = json.load(open(sys.argv[1], encoding='utf-8'))
    dump = json.load(open(sys.argv[2], encoding='utf-8'))
    out = []
    if structure.get('address') != dump['uri']:
        out.append('address: simulated %r, page %r' % (structure.get('address'), dump['uri']))
    if len(structure['elements']) != 1:
        out.append('the structure file holds %d roots' % len(structure['elements']))
    else:
        compare(structure['elements'][0], dump['document'], '', out)
    for line in out:
        print(line)
    print('%d differences' % len(out))
    return 1 if out else 0


if __name__ == '__main__':
    sys.exit(main())
