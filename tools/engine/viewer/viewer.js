// The Google Photos viewer made from a page model (window.TRELBICK_MODEL): the same elements, names,
// class names and ids as the simulated page, with the scenario's faults as the page's own timings.
// Control types come from roles: <button> Button, role=group Group, role=menubar MenuBar,
// role=img Image, role=dialog Window, a text node or an empty role=heading with aria-label Text.
// A module: its names stay its own.
const model = window.TRELBICK_MODEL;
const ids = model.ids;
const items = model.items.map((item) => Object.assign({ inTrash: false, shownCount: 0 }, item));
const browser = model.browser;

// The page's clock stands at the page's start until the server says the run has begun (its first
// look at the page, see start() below), and runs from there, so that a scenario's times count
// from where the simulated page's do. What is due meanwhile waits with the clock.
const clock = { started: false, origin: 0, waiting: [] };
const now = () => (clock.started ? performance.now() - clock.origin : 0);
// Runs `action` `ms` from now on the page's clock; the handle stops it (stopLater).
function later(ms, action) {
  const handle = { ms: Math.max(0, ms), action, timer: null, stopped: false };
  if (clock.started) handle.timer = setTimeout(action, handle.ms);
  else clock.waiting.push(handle);
  return handle;
}
function stopLater(handle) {
  handle.stopped = true;
  if (handle.timer !== null) clearTimeout(handle.timer);
}
function startClock() {
  if (clock.started) return;
  clock.started = true;
  clock.origin = performance.now();
  for (const handle of clock.waiting) {
    if (!handle.stopped) handle.timer = setTimeout(handle.action, handle.ms);
  }
  clock.waiting = [];
}

// The viewer's state, as the simulated page keeps it.
const page = {
  shown: -1, showCount: 0, leaving: false, panelOpen: browser.info_panel_open,
  viewer: null, menuBar: null, infoButton: null, trashButton: null, prevButton: null,
  nextButton: null, panelText: null, panel: null, pendingBirths: [],
  dialog: null, dialogItem: -1, lastAddressAt: 0, lastAddress: null, plannedAddress: -1,
  trashToken: 0, caret: 0, minimized: false, held: [],
};

// ---- Elements -------------------------------------------------------------------------------

function setIds(el, className, automationId) {
  if (className) el.setAttribute('class', className);  // verbatim, blanks and all
  if (automationId) el.setAttribute('id', automationId);
}

// An element of a page structure file's shape as the element Chromium maps to its control type.
function makeElement(row) {
  const type = row.type || 'Text';
  const name = row.name || '';
  let el;
  if (type === 'Text' && !row.class && !row.automation_id && name && !(row.children || []).length) {
    return document.createTextNode(name);  // wrapped below so that each text stands alone
  }
  switch (type) {
    case 'Button':
      el = document.createElement('button');
      break;
    case 'Text':
      el = document.createElement('div');
      el.setAttribute('role', 'heading');
      el.setAttribute('aria-level', '3');
      break;
    case 'Image':
      el = document.createElement('div');
      el.setAttribute('role', 'img');
      break;
    case 'MenuBar':
      el = document.createElement('div');
      el.setAttribute('role', 'menubar');
      break;
    case 'Window':
      el = document.createElement('div');
      el.setAttribute('role', 'dialog');
      break;
    case 'Hyperlink':
      el = document.createElement('a');
      el.setAttribute('href', '#');
      break;
    case 'List':
      el = document.createElement('div');
      el.setAttribute('role', 'list');
      break;
    case 'ListItem':
      el = document.createElement('div');
      el.setAttribute('role', 'listitem');
      break;
    case 'ToolBar':
      el = document.createElement('div');
      el.setAttribute('role', 'toolbar');
      break;
    default:  // Group, and every type the page has no element of its own for
      el = document.createElement('div');
      el.setAttribute('role', 'group');
      break;
  }
  if (name) el.setAttribute('aria-label', name);
  setIds(el, row.class, row.automation_id);
  if (row.enabled === false) {
    if (type === 'Button') el.disabled = true;
    else el.setAttribute('aria-disabled', 'true');
  }
  for (const child of row.children || []) append(el, makeElement(child));
  return el;
}

// Appends a node; a bare text goes in an element of its own that the accessibility tree leaves
// out, so that it becomes one Text of its own under `parent`.
function append(parent, node, before) {
  let child = node;
  if (node.nodeType === Node.TEXT_NODE) {
    child = document.createElement('div');
    child.setAttribute('role', 'none');
    child.appendChild(node);
  }
  parent.insertBefore(child, before || null);
  return child;
}

function button(parent, name, className, action) {
  const el = makeElement({ type: 'Button', name: name, class: className });
  el.addEventListener('click', () => press(action));
  return append(parent, el);
}

// A press of one of the page's buttons: held while the window is minimised.
function press(action) {
  if (page.minimized) {
    page.held.push(action);
    return;
  }
  action();
}

// Runs `action` at `ms` after now, unless the window is minimised by then: the page then stands
// as it was.
function at(ms, action) {
  later(ms, () => {
    if (!page.minimized) action();
  });
}

// ---- The address -----------------------------------------------------------------------------

// A page whose document gives no address cannot be made on Chromium (every document has one): it
// stays at an address that names no item instead.
function addressOf(item) {
  return browser.document_value ? item.address : location.origin + '/';
}

// Chromium sends the document's address to the accessibility tree only with the tree's own data
// (title, focus, selection), not at a pushState: the page moves its empty selection with each
// address, which sends them.
function putAddress(address) {
  try {
    if (address === location.href) return;
    history.pushState(null, '', address);
    nudge();
  } catch (e) {
    // An address on another origin cannot be shown by this page; it stays as it was.
    console.error('address not shown: ' + address);
  }
}

function nudge() {
  page.caret = page.caret === 1 ? 0 : 1;
  document.getSelection().setBaseAndExtent(document.body, page.caret, document.body, page.caret);
}

// The address becomes `address` at page time `atMs` (not before the change set last).
function setAddress(atMs, address) {
  atMs = Math.max(atMs, page.lastAddressAt);
  page.lastAddressAt = atMs;
  page.lastAddress = address;
  at(atMs - now(), () => putAddress(address));
}

// A move on is due at `moveAt`: the item it will show, if its address leads, names it ahead.
function planAddress(moveAt) {
  if (page.shown < 0) return;
  let next = nextIndex(page.shown);
  if (next < 0 && items[page.shown].inTrash) next = prevIndex(page.shown);
  if (next < 0) return;
  const item = items[next];
  if (item.faults.address_ms >= 0) return;
  setAddress(Math.max(now(), moveAt + item.faults.address_ms), addressOf(item));
  page.plannedAddress = next;
}

// ---- Items -----------------------------------------------------------------------------------

function nextIndex(index) {
  if (index < 0) return -1;
  for (let i = index + 1; i < items.length; ++i) if (!items[i].inTrash) return i;
  return -1;
}

function prevIndex(index) {
  for (let i = index - 1; i >= 0; --i) if (!items[i].inTrash) return i;
  return -1;
}

// ---- The viewer ------------------------------------------------------------------------------

function buildViewer(root) {
  const outer = append(root, makeElement({ type: 'Group', class: 'yDSiEe' }));
  page.viewer = append(outer, makeElement({ type: 'Group', class: ids.viewer_class }));
  page.menuBar = append(page.viewer, makeElement({ type: 'MenuBar', class: ids.viewer_menu_bar_class }));
  const tools = append(page.menuBar, makeElement({ type: 'Group' }));
  page.infoButton = button(tools, ids.info_button_name, ids.info_button_class, toggleInfo);
  if (browser.trash_button) page.trashButton = button(page.menuBar, ids.trash_button_name, '', pressTrash);
  page.prevButton = button(page.viewer, ids.prev_button_name, '', pressPrev);
  if (browser.next_button) {
    page.nextButton = button(page.viewer, ids.next_button_name, '', () => pressNext(now()));
  }
  page.panelText = append(page.viewer, makeElement({ type: 'Text', name: '情報', class: ids.info_panel_open_class }));
  page.panelText.hidden = !page.panelOpen;
  page.panel = append(page.viewer, makeElement({ type: 'Group' }));
}

// An element of a page structure file; the viewer's parts among them, found by the page's
// identifiers, act as the built-in viewer's do; the panel's content is the item's.
function addPageElement(row, parent, inViewer, inMenuBar) {
  const isButton = row.type === 'Button';
  if (row.type === 'Window' && row.class === ids.trash_dialog_class) return;  // made at a press
  const trash = inMenuBar && !page.trashButton && isButton && row.name === ids.trash_button_name;
  const next = inViewer && !page.nextButton && isButton && row.name === ids.next_button_name;
  if ((trash && !browser.trash_button) || (next && !browser.next_button)) return;
  const el = append(parent, makeElement(Object.assign({}, row, { children: [] })));
  const act = (action) => el.addEventListener('click', () => press(action));
  if (!page.viewer && row.type === 'Group' && row.class === ids.viewer_class) {
    page.viewer = el;
    inViewer = true;
  } else if (inViewer && !page.menuBar && row.type === 'MenuBar' && row.class === ids.viewer_menu_bar_class) {
    page.menuBar = el;
    inMenuBar = true;
  } else if (inMenuBar && !page.infoButton && isButton && row.name === ids.info_button_name &&
             row.class === ids.info_button_class) {
    page.infoButton = el;
    act(toggleInfo);
  } else if (trash) {
    page.trashButton = el;
    act(pressTrash);
  } else if (next) {
    page.nextButton = el;
    act(() => pressNext(now()));
  } else if (inViewer && !page.prevButton && isButton && row.name === ids.prev_button_name) {
    page.prevButton = el;
    act(pressPrev);
  } else if (inViewer && !page.panelText && row.type === 'Text' && row.class === ids.info_panel_open_class) {
    page.panelText = el;
    el.hidden = !page.panelOpen;
  } else if (inViewer && !page.panel &&
             (row.children || []).some((c) => c.type === 'Text' && c.name === ids.details_heading)) {
    page.panel = el;
    return;
  }
  for (const child of row.children || []) addPageElement(child, el, inViewer, inMenuBar);
}

function toggleInfo() {
  page.panelOpen = !page.panelOpen;
  if (page.panelText) page.panelText.hidden = !page.panelOpen;
  buildPanel(now());
}

function pressPrev() {
  const prev = prevIndex(page.shown);
  if (page.shown >= 0 && prev >= 0 && !page.leaving) show(prev, now(), items[page.shown]);
}

function pressNext(atMs) {
  if (page.shown < 0 || page.leaving || nextIndex(page.shown) < 0) return;
  const item = items[page.shown];
  if (item.faults.leave_ms <= 0) {
    moveOn(atMs);
    return;
  }
  leaveAt(atMs + item.faults.leave_ms);
}

// The viewer goes on showing the item until `moveAt`, then moves on.
function leaveAt(moveAt) {
  page.leaving = true;
  const count = page.showCount;
  at(moveAt - now(), () => {
    if (count === page.showCount) moveOn(moveAt);
  });
  planAddress(moveAt);
}

function moveOn(atMs) {
  page.leaving = false;
  if (page.shown < 0) return;
  const item = items[page.shown];
  let next = nextIndex(page.shown);
  // After the last item goes to the trash the viewer shows the item before it; after the last
  // remaining one, the page leaves the viewer.
  if (next < 0 && item.inTrash) next = prevIndex(page.shown);
  if (next >= 0) {
    show(next, atMs, item);
  } else if (item.inTrash) {
    leaveViewer(atMs);
  }
}

// The panel of the item left: it goes now, or its list (with its heading when it stays
// findable) stays in place this long before the new panel.
function retirePanel(leaving, forGood) {
  for (const birth of page.pendingBirths) stopLater(birth);  // a panel not yet shown never is
  page.pendingBirths = [];
  if (!page.panel || !page.panel.firstChild) return;
  const stays = leaving && !forGood ? leaving.faults.stays_ms : 0;
  if (stays <= 0) {
    page.panel.replaceChildren();
    return;
  }
  const old = page.panel;
  if (!leaving.faults.stays_findable) {
    // The info list is the panel's last child; the heading, when shown, comes before it.
    while (old.firstChild !== old.lastChild) old.firstChild.remove();
  }
  page.panel = makeElement({ type: 'Group' });
  old.after(page.panel);
  at(stays, () => old.remove());
}

function show(index, atMs, leaving) {
  retirePanel(leaving, false);
  page.shown = index;
  ++page.showCount;
  page.leaving = false;
  const bornAt = atMs + (leaving ? leaving.faults.gap_ms : 0);
  if (index >= 0) showItem(items[index], atMs);
  buildPanel(bornAt);
}

function showItem(item, atMs) {
  const f = item.faults;
  ++item.shownCount;
  if (item.shownCount === 1 && f.minimize_ms > 0) later(f.minimize_ms, minimize);
  // The first item's address is there from the start; an address set ahead stands.
  const setAhead = page.plannedAddress === items.indexOf(item) && page.lastAddress === addressOf(item);
  page.plannedAddress = -1;
  if (!setAhead) setAddress(atMs + (page.showCount === 1 ? 0 : Math.max(f.address_ms, 0)), addressOf(item));
  document.title = item.title;
  const index = items.indexOf(item);
  if (page.prevButton) page.prevButton.hidden = prevIndex(index) < 0;
  if (page.nextButton) page.nextButton.disabled = nextIndex(index) < 0 || f.next_fails;
  if (page.trashButton) trashFaults(f);
  if (f.moves_on_ms > 0) {
    const count = page.showCount;
    const arrowAt = atMs + f.moves_on_ms;
    at(arrowAt - now(), () => {
      if (count === page.showCount) pressNext(arrowAt);
    });
    if (nextIndex(index) >= 0) planAddress(arrowAt + f.leave_ms);
  }
}

// While an item is shown the trash button is not enabled, or not there to answer, for a while.
function trashFaults(f) {
  const token = ++page.trashToken;
  page.trashButton.disabled = f.trash_disabled_ms > 0;
  page.trashButton.hidden = f.trash_silent_ms > 0;
  if (f.trash_disabled_ms > 0) {
    at(f.trash_disabled_ms, () => {
      if (token === page.trashToken) page.trashButton.disabled = false;
    });
  }
  if (f.trash_silent_ms > 0) {
    at(f.trash_silent_ms, () => {
      if (token === page.trashToken) page.trashButton.hidden = false;
    });
  }
}

function leaveViewer(atMs) {
  retirePanel(null, true);
  page.shown = -1;
  ++page.showCount;
  setAddress(atMs, location.origin + '/');
  if (page.viewer) page.viewer.remove();
  document.title = model.left_title;
}

function buildPanel(bornAt) {
  if (!page.panel) return;
  page.panel.replaceChildren();
  if (!page.panelOpen || page.shown < 0) return;
  const item = items[page.shown];
  const details = item.faults.details === 'shown' || (item.faults.details === 'late' && item.shownCount >= 2);
  const nodes = [];
  if (details) nodes.push(makeElement({ type: 'Text', name: ids.details_heading }));
  const list = makeElement({ type: 'Group' });
  for (const row of item.rows) append(list, makeElement(row));
  nodes.push(list);
  const panel = page.panel;
  const birth = () => nodes.forEach((node) => append(panel, node));
  if (bornAt <= now()) {
    birth();
  } else {
    page.pendingBirths.push(later(bornAt - now(), () => {
      if (!page.minimized) birth();
    }));
  }
}

// ---- The trash and its dialog ---------------------------------------------------------------

function pressTrash() {
  const lands = page.shown >= 0 ? items[page.shown].faults.trash_lands_ms : 0;
  if (lands <= 0) {
    onTrash();
    return;
  }
  at(lands, onTrash);
}

function onTrash() {
  if (page.shown < 0 || !items[page.shown].faults.dialog || page.dialog) return;
  const item = items[page.shown];
  page.dialogItem = page.shown;
  const dialog = makeElement({ type: 'Window', class: ids.trash_dialog_class });
  dialog.setAttribute('aria-modal', 'true');
  append(dialog, document.createTextNode('ゴミ箱に移動しますか？'));
  button(dialog, ids.trash_cancel_name, '', () => {
    if (page.dialog !== dialog) return;
    dialog.remove();
    page.dialog = null;
  });
  button(dialog, ids.trash_button_name, '', () => {
    if (page.dialog === dialog) confirm();
  });
  page.dialog = dialog;
  const show = () => {
    if (page.dialog === dialog) document.body.appendChild(dialog);
  };
  // A dialog that is not late is made in the press's own task, as the simulated page makes it,
  // so that it goes with the tree update that carries the press.
  if (item.faults.dialog_ms <= 0 && !page.minimized) show();
  else at(item.faults.dialog_ms, show);
}

function confirm() {
  page.dialog.remove();
  page.dialog = null;
  const item = items[page.dialogItem];
  if (item.inTrash) return;
  item.inTrash = true;
  record(item.id);
  // The viewer moves on from the item only if it still shows it.
  if (page.dialogItem !== page.shown || page.leaving) return;
  if (item.faults.leave_ms <= 0) {
    moveOn(now());
    return;
  }
  leaveAt(now() + item.faults.leave_ms);
}

// Tells the server which item went to the trash, when (on the page's clock and the wall clock)
// and the page's address then; each record numbered from 1, so that the server can tell when it
// holds them all.
const records = { made: 0 };
function record(id) {
  records.made += 1;
  fetch('/__trelbick/trashed', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({
      seq: records.made, trashed: id, t_ms: Math.round(now()), wall_ms: Date.now(),
      address: location.href,
    }),
    keepalive: true,
  });
}

// The run's end asks the page, through the server, how many records it has made: the server
// answers this request with the round asked for, and the page tells its count for that round; the
// server confirms the round to the run once it holds that many. Outside the page's own clock: the
// record is not part of the page's timings, and a page that stands still still answers.
function answerFlushes(after) {
  fetch('/__trelbick/flush?after=' + after, { cache: 'no-store' })
    .then((response) => response.text())
    .then((text) => {
      const round = Number(text);
      if (!(round > after)) return after;
      return fetch('/__trelbick/made', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ round, made: records.made }),
      }).then(() => round);
    })
    .then(
      (round) => answerFlushes(round),
      () => setTimeout(() => answerFlushes(after), 500),
    );
}

// ---- The window minimised: the page stands still and holds presses --------------------------

// The window minimised (headless Chromium has none to minimise, and its Edge window answers as
// normal): the page stands still from now.
function minimize() {
  page.minimized = true;
}

// ---- Start -----------------------------------------------------------------------------------

function start() {
  answerFlushes(0);
  if (browser.minimized) minimize();
  if (model.page_elements) {
    for (const row of model.page_elements) addPageElement(row, document.body, false, false);
  } else {
    buildViewer(document.body);
  }
  if (items.length === 0) {
    document.title = model.left_title;
    if (page.prevButton) page.prevButton.hidden = true;
    if (page.nextButton) page.nextButton.disabled = true;
    return;
  }
  const first = addressOf(items[0]);
  if (location.href !== first) {
    try {
      history.replaceState(null, '', first);
    } catch (e) {
      console.error('address not shown: ' + first);
    }
  }
  page.lastAddress = first;
  show(0, now(), null);
  // The server answers once the run has begun (at once when no run waits for it); a server that
  // cannot be asked starts the clock too.
  fetch('/__trelbick/start', { cache: 'no-store' }).then(startClock, startClock);
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', start);
} else {
  start();
}
