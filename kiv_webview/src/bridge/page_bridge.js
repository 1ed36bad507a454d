// The page bridge: helpers every agent page carries, installed once per document in the
// application's own script world (the page's scripts cannot see or replace them). Requests of the
// page are counted by page_net_tracker.js in the page's world, which reports them through a
// message port only the two of them hold.
(function () {
  var VERSION = 18;
  try {
    if (window.__rovivodAiBridgeVersion === VERSION) return;
  } catch (e) {
    return;
  }
  var host = '';
  try {
    host = String(window.location.hostname || '').toLowerCase();
  } catch (e) {
    host = '';
  }
  // No host, or a sign-in host (page_bridge_scripts.cpp): no bridge.
  /*SKIP_SIGN_IN_HOSTS*/
  var first = !window.__rovivodAiNet;
  window.__rovivodAiBridgeVersion = VERSION;
  window.__rovivodAiBridgeInstalled = true;

  function now() { return Date.now(); }
  function pageUrl() { try { return String(window.location.href); } catch (e) { return ''; } }

  if (first) {
    var state = { inFlight: 0, lastActivityMs: now(), errors: [], lastDialogMessage: null };
    window.__rovivodAiNet = state;
    var record = function (url, method, text, status, type) {
      state.errors.push({
        url: url ? String(url) : pageUrl(),
        method: method ? String(method) : 'GET',
        errorText: text ? String(text) : 'Request failed',
        status: typeof status === 'number' ? status : null,
        resourceType: type ? String(type) : 'xhr',
        timestamp: new Date().toISOString()
      });
      if (state.errors.length > 200) state.errors.shift();
    };
    state.record = record;
    // The tracker's port comes in the first real message of the document, posted before any page
    // script ran; a page's own events and messages of the same shape are not real or come later.
    var takePort = function (ev) {
      if (!ev || !ev.isTrusted || ev.source !== window || ev.data !== '__rovivod_net_port') return;
      var p = ev.ports && ev.ports[0];
      if (!p) return;
      window.removeEventListener('message', takePort, true);
      try { ev.stopImmediatePropagation(); } catch (e) {}
      p.onmessage = function (msg) {
        if (!msg || !msg.isTrusted) return;
        var m = msg.data;
        if (!m || typeof m !== 'object') return;
        state.lastActivityMs = now();
        if (m.kind === 'start') state.inFlight += 1;
        else if (m.kind === 'end') state.inFlight = Math.max(0, state.inFlight - 1);
        if (m.error) record(m.url, m.method, m.error, m.status, m.type);
      };
    };
    window.addEventListener('message', takePort, true);
    window.addEventListener('error', function (ev) {
      var t = ev && ev.target;
      if (!t || t === window || !t.tagName) return;
      var src = t.src || t.href || '';
      if (!src) return;
      record(String(src), 'GET', 'Resource failed to load', null, String(t.tagName).toLowerCase());
    }, true);
    // The document is being left (a redirect from its load handlers or a timer, a refresh): the
    // next load has begun in the page although the engine may report its start a while later.
    window.addEventListener('beforeunload', function () { state.leaving = true; }, true);
  }
  var net = window.__rovivodAiNet;

  function styleOf(el) {
    try { return window.getComputedStyle(el); } catch (e) { return null; }
  }
  function hiddenByStyle(st) {
    if (!st) return false;
    var op = st.opacity === '' || st.opacity === undefined ? 1 : parseFloat(st.opacity);
    return st.display === 'none' || st.visibility === 'hidden' || op === 0 || st.fontSize === '0px';
  }
  function isPasswordField(el) {
    if (!el || !el.tagName) return false;
    var type = String(el.type || (el.getAttribute && el.getAttribute('type')) || '').toLowerCase();
    if (type === 'password') return true;
    var ac = String((el.getAttribute && el.getAttribute('autocomplete')) || '').toLowerCase();
    return ac.indexOf('password') >= 0;
  }
  // The element's box when it shows, else null. The box is read first: an element without one, or
  // far above the view, needs no computed style.
  function visibleRect(el) {
    if (!el || typeof el.getBoundingClientRect !== 'function') return null;
    var r = el.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    if (r.right < -2000 || r.bottom < -2000) return null;
    var st = styleOf(el);
    if (!st || hiddenByStyle(st)) return null;
    return r;
  }
  function isVisibleElement(el) {
    return visibleRect(el) !== null;
  }
  function isStyleHidden(el) {
    var node = el;
    while (node) {
      if (node.nodeType === 1 && hiddenByStyle(styleOf(node))) return true;
      if (node.parentNode) node = node.parentNode;
      else if (node.host) node = node.host;
      else break;
      if (node.nodeType === 11 && node.host) node = node.host;
    }
    return false;
  }
  function esc(text) {
    try { return CSS.escape(String(text)); } catch (e) { return String(text).replace(/["\\]/g, '\\$&'); }
  }
  function innerTextOf(el) {
    try { return String(el.innerText || ''); } catch (e) { return ''; }
  }
  // The first label[for] of each id, as queryDeep would find it (the document's, then the shadow
  // roots' in order): one pass for an operation that names many elements.
  function labelsByFor(roots) {
    var map = new Map();
    var labels = queryAllDeep('label[for]', Infinity, roots);
    for (var i = 0; i < labels.length; i++) {
      var f = labels[i].getAttribute('for');
      if (!map.has(f)) map.set(f, labels[i]);
    }
    return map;
  }
  // `labels` (from labelsByFor) spares a search of the page per element; `ownText`, the element's
  // inner text when the caller read it already.
  function labelForElement(el, labels, ownText) {
    if (!el) return '';
    var attrs = ['aria-label', 'title', 'placeholder'];
    for (var i = 0; i < attrs.length; i++) {
      var v = el.getAttribute ? el.getAttribute(attrs[i]) : null;
      if (v !== null && v !== undefined && v !== '') {
        var t = String(v).trim();
        if (t) return t;
        break;
      }
    }
    if (el.id) {
      var lab = labels ? labels.get(String(el.id)) : queryDeep('label[for="' + esc(el.id) + '"]');
      if (lab) { var lt = innerTextOf(lab).trim(); if (lt) return lt; }
    }
    var closest = el.closest ? el.closest('label') : null;
    if (closest) { var ct = innerTextOf(closest).trim(); if (ct) return ct; }
    // A password field is never named by what was typed into it.
    var own = (typeof ownText === 'string' ? ownText : innerTextOf(el)) ||
      (isPasswordField(el) ? '' : String(el.value || ''));
    return own.trim().slice(0, 120);
  }
  function buildSelector(el) {
    if (!el || !el.tagName) return '';
    if (el.id) return '#' + esc(el.id);
    var idx = el.getAttribute && el.getAttribute('data-rovivod-idx');
    if (idx) return '[data-rovivod-idx="' + idx + '"]';
    var tag = String(el.tagName).toLowerCase();
    var name = el.getAttribute && el.getAttribute('name');
    if (name) return tag + '[name="' + esc(name) + '"]';
    return tag;
  }
  function queryDeep(sel) {
    if (!sel) return null;
    var search = function (root) {
      var hit = null;
      try { hit = root.querySelector(sel); } catch (e) { return null; }
      if (hit) return hit;
      var all = root.querySelectorAll('*');
      for (var i = 0; i < all.length; i++) {
        if (all[i].shadowRoot) {
          var inner = search(all[i].shadowRoot);
          if (inner) return inner;
        }
      }
      return null;
    };
    return search(document);
  }
  // The document and every open shadow root below it, in the order the deep queries visit them: an
  // operation that queries the page more than once finds them once.
  function deepRoots() {
    var roots = [];
    var walk = function (root) {
      roots.push(root);
      var all = root.querySelectorAll('*');
      for (var j = 0; j < all.length; j++) if (all[j].shadowRoot) walk(all[j].shadowRoot);
    };
    walk(document);
    return roots;
  }
  function queryAllDeep(sel, limit, roots) {
    var max = limit || 2000;
    var out = [];
    if (roots) {
      for (var r = 0; sel && r < roots.length && out.length < max; r++) {
        var hits;
        try { hits = roots[r].querySelectorAll(sel); } catch (e) { return out; }
        for (var h = 0; h < hits.length && out.length < max; h++) out.push(hits[h]);
      }
      return out;
    }
    var walk = function (root) {
      if (out.length >= max) return;
      var found;
      try { found = root.querySelectorAll(sel); } catch (e) { return; }
      for (var i = 0; i < found.length && out.length < max; i++) out.push(found[i]);
      var all = root.querySelectorAll('*');
      for (var j = 0; j < all.length && out.length < max; j++) if (all[j].shadowRoot) walk(all[j].shadowRoot);
    };
    if (sel) walk(document);
    return out;
  }
  var indexed = null;
  function rememberIndex(index, el) {
    if (index === 0 || !indexed) indexed = {};
    indexed[index] = el;
  }
  var CANDIDATES = 'button, a, input, textarea, select, [role="button"], [role="link"], [role="menuitem"], ' +
    '[role="tab"], [role="checkbox"], [role="radio"], [role="switch"], [onclick], label, summary';
  function findInteractiveElement(opts) {
    opts = opts || {};
    var sel = typeof opts.selector === 'string' ? opts.selector.trim() : '';
    var text = typeof opts.text === 'string' ? opts.text.trim() : (typeof opts.label === 'string' ? opts.label.trim() : '');
    if (typeof opts.index === 'number' && opts.index >= 0) {
      // Once the bridge listed this page, only the elements it marked count: the page can write
      // the same mark on another element.
      var listed = indexed ? indexed[opts.index] : null;
      if (listed && listed.isConnected && listed.getAttribute('data-rovivod-idx') === String(opts.index)) return listed;
      if (!indexed) {
        var byIdx = queryDeep('[data-rovivod-idx="' + opts.index + '"]');
        if (byIdx) return byIdx;
      }
    }
    if (sel) { var bySel = queryDeep(sel); if (bySel) return bySel; }
    if (typeof opts.x === 'number' && typeof opts.y === 'number') {
      var atPoint = document.elementFromPoint(opts.x, opts.y);
      if (atPoint) return atPoint;
    }
    if (text) {
      var T = text.toLowerCase();
      var roots = deepRoots();
      var list = queryAllDeep(CANDIDATES, 2000, roots);
      var labels = labelsByFor(roots);
      var ownText = function (el) { return (innerTextOf(el) || String(el.value || '')).trim().toLowerCase(); };
      var nameOf = function (el) { return String((el.getAttribute && el.getAttribute('name')) || el.id || '').toLowerCase(); };
      for (var a = 0; a < list.length; a++) {
        var c = list[a];
        if (!isVisibleElement(c)) continue;
        if (ownText(c) === T || labelForElement(c, labels).toLowerCase() === T || nameOf(c) === T) return c;
      }
      for (var b = 0; b < list.length; b++) {
        var e = list[b];
        if (!isVisibleElement(e)) continue;
        if (ownText(e).indexOf(T) >= 0 || labelForElement(e, labels).toLowerCase().indexOf(T) >= 0) return e;
      }
      var body = queryAllDeep('body *', 2500);
      var best = null, bestArea = Infinity;
      for (var k = 0; k < body.length; k++) {
        var el = body[k];
        var t = innerTextOf(el).trim().toLowerCase();
        if (!t || t.length > 180 || t.indexOf(T) < 0 || !isVisibleElement(el)) continue;
        var r = el.getBoundingClientRect();
        var area = r.width * r.height;
        if (area > 0 && area < bestArea) { best = el; bestArea = area; }
      }
      if (best) return best;
    }
    return null;
  }
  function pageHasLayout() {
    var root = document.documentElement;
    var w = Math.max(window.innerWidth || 0, root ? root.clientWidth : 0);
    var h = Math.max(window.innerHeight || 0, root ? root.clientHeight : 0);
    if (w <= 2 || h <= 2) return false;
    if (!document.body) return false;
    var r = document.body.getBoundingClientRect();
    return r.width > 2 && r.height > 2;
  }
  var SKIP = { SCRIPT: 1, STYLE: 1, NOSCRIPT: 1 };
  var BLOCKS = { P: 1, DIV: 1, LI: 1, H1: 1, H2: 1, H3: 1, H4: 1, H5: 1, H6: 1, TR: 1, SECTION: 1, ARTICLE: 1 };
  function blockOf(el) {
    var n = el;
    while (n && n.nodeType === 1) { if (BLOCKS[n.tagName]) return n; n = n.parentElement; }
    return el;
  }
  function harvest(limit, boxTest) {
    var pieces = [], length = 0, truncated = false, lastBlock = null;
    var visit = function (root) {
      if (truncated || !root) return;
      var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      var node;
      while (!truncated && (node = walker.nextNode())) {
        var parent = node.parentElement;
        if (!parent || SKIP[parent.tagName] || isPasswordField(parent) || isStyleHidden(parent)) continue;
        if (boxTest && !isVisibleElement(parent)) continue;
        var text = String(node.nodeValue || '').replace(/\s+/g, ' ').trim();
        if (!text) continue;
        var block = blockOf(parent);
        var piece = (pieces.length === 0 ? '' : (block !== lastBlock ? '\n' : ' ')) + text;
        lastBlock = block;
        if (length + piece.length > limit) {
          pieces.push(piece.slice(0, Math.max(0, limit - length)));
          length = limit;
          truncated = true;
          break;
        }
        pieces.push(piece);
        length += piece.length;
      }
      if (truncated) return;
      var all = root.querySelectorAll ? root.querySelectorAll('*') : [];
      for (var i = 0; i < all.length && !truncated; i++) {
        if (all[i].shadowRoot) visit(all[i].shadowRoot);
        if (all[i].tagName === 'IFRAME') {
          var doc = null;
          try { doc = all[i].contentDocument; } catch (e) { doc = null; }
          if (doc && doc.body) visit(doc.body);
        }
      }
    };
    visit(document.body);
    return { text: pieces.join('').trim(), truncated: truncated };
  }
  function collectVisibleText(maxChars) {
    var limit = maxChars > 0 ? maxChars : 16000;
    if (!pageHasLayout()) return harvest(limit, false);
    var boxed = harvest(limit, true);
    if (!boxed.text) return harvest(limit, false);
    return boxed;
  }
  function findTextMatches(query, caseSensitive) {
    var target = caseSensitive ? String(query || '') : String(query || '').toLowerCase();
    var matches = [], count = 0;
    if (!target) return { found: false, match_count: 0, matches: [] };
    var visit = function (root) {
      if (!root) return;
      var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      var node;
      while ((node = walker.nextNode())) {
        var parent = node.parentElement;
        if (!parent || SKIP[parent.tagName] || !isVisibleElement(parent) || isPasswordField(parent)) continue;
        var raw = String(node.nodeValue || '').trim();
        if (!raw) continue;
        var hay = caseSensitive ? raw : raw.toLowerCase();
        if (hay.indexOf(target) < 0) continue;
        count++;
        if (matches.length < 25) {
          var r = parent.getBoundingClientRect();
          matches.push({ text: raw.slice(0, 160), tag_name: String(parent.tagName).toLowerCase(),
            x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) });
        }
      }
      var all = root.querySelectorAll ? root.querySelectorAll('*') : [];
      for (var i = 0; i < all.length; i++) if (all[i].shadowRoot) visit(all[i].shadowRoot);
    };
    visit(document.body);
    return { found: count > 0, match_count: count, matches: matches };
  }
  // Synthetic pointer events: a pointer event of the matching name first where the page has them.
  var POINTER_TWIN = { mouseover: 'pointerover', mousemove: 'pointermove', mousedown: 'pointerdown',
    mouseup: 'pointerup', mouseenter: 'pointerenter' };
  function firePointer(el, type, x, y, extra) {
    var o = { bubbles: type !== 'mouseenter' && type !== 'mouseleave', cancelable: true, clientX: x, clientY: y,
      view: window, button: 0, buttons: 1 };
    for (var k in extra || {}) o[k] = extra[k];
    if (POINTER_TWIN[type] && typeof window.PointerEvent === 'function') {
      var p = {};
      for (var j in o) p[j] = o[j];
      p.pointerId = 1; p.pointerType = 'mouse'; p.isPrimary = true;
      el.dispatchEvent(new PointerEvent(POINTER_TWIN[type], p));
    }
    el.dispatchEvent(new MouseEvent(type, o));
  }
  // `guard`, when given, is asked after the press and release: false stops before the activation.
  function performPointer(el, type, x, y, guard) {
    try { el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' }); } catch (e) {}
    var r = el.getBoundingClientRect();
    var px = Math.round(typeof x === 'number' ? x : r.left + r.width / 2);
    var py = Math.round(typeof y === 'number' ? y : r.top + r.height / 2);
    firePointer(el, 'mouseenter', px, py);
    firePointer(el, 'mouseover', px, py);
    firePointer(el, 'mousemove', px, py);
    if (type !== 'hover') {
      var right = type === 'right_click';
      firePointer(el, 'mousedown', px, py, { button: right ? 2 : 0, buttons: right ? 2 : 1 });
      if (typeof el.focus === 'function') { try { el.focus(); } catch (e) {} }
      firePointer(el, 'mouseup', px, py, { button: right ? 2 : 0, buttons: 0 });
      if (guard && !guard()) return { x: px, y: py, rect: { x: r.left, y: r.top, width: r.width, height: r.height }, changed: true };
      if (type === 'double_click') {
        firePointer(el, 'click', px, py, { detail: 1, button: 0 });
        firePointer(el, 'mousedown', px, py, { detail: 2, button: 0, buttons: 1 });
        firePointer(el, 'mouseup', px, py, { detail: 2, buttons: 0 });
        // The first click's handlers may have renamed it: the second click is judged again.
        if (guard && !guard()) return { x: px, y: py, rect: { x: r.left, y: r.top, width: r.width, height: r.height }, changed: true };
        firePointer(el, 'click', px, py, { detail: 2 });
        firePointer(el, 'dblclick', px, py, { detail: 2 });
      } else if (right) {
        firePointer(el, 'contextmenu', px, py, { button: 2, buttons: 2 });
      } else if (typeof el.click === 'function') {
        el.click();
      } else {
        firePointer(el, 'click', px, py, { detail: 1 });
      }
    }
    return { x: px, y: py, rect: { x: r.left, y: r.top, width: r.width, height: r.height } };
  }
  // Selects a text, a slice or the whole content of an element; never a password field's. A text
  // that is not there is refused, not reported as selected.
  function selectTextRange(el, options) {
    options = options || {};
    if (!el) return { ok: false, error: 'Element not found' };
    if (isPasswordField(el)) return { ok: false, error: 'Security policy blocks selecting or copying password fields.' };
    try { el.focus(); } catch (e) {}
    var tag = String(el.tagName || '').toLowerCase();
    var valued = (tag === 'input' || tag === 'textarea') && typeof el.value === 'string';
    var full = valued ? el.value : String(el.innerText || el.textContent || '');
    var start = 0, end = full.length, selected = full.trim();
    var hasText = typeof options.text === 'string' && options.text !== '';
    if (hasText) {
      var at = full.indexOf(options.text);
      if (at < 0) return { ok: false, error: 'Text not found: ' + options.text };
      start = at; end = at + options.text.length; selected = options.text;
    } else if (typeof options.startOffset === 'number' || typeof options.endOffset === 'number') {
      start = typeof options.startOffset === 'number' ? options.startOffset : 0;
      end = typeof options.endOffset === 'number' ? options.endOffset : full.length;
      selected = full.slice(start, end);
    }
    if (valued && typeof el.setSelectionRange === 'function') {
      try { el.setSelectionRange(start, end); } catch (e) {}
    } else if (hasText && typeof window.find === 'function') {
      var sel0 = window.getSelection();
      if (sel0) sel0.removeAllRanges();
      window.find(options.text);
      var live0 = String(window.getSelection() || '');
      if (live0) selected = live0;
    } else {
      var range = document.createRange();
      range.selectNodeContents(el);
      var sel = window.getSelection();
      if (sel) { sel.removeAllRanges(); sel.addRange(range); }
      var live = String(sel || '');
      if (live && !(typeof options.startOffset === 'number' || typeof options.endOffset === 'number')) selected = live.trim();
    }
    return { ok: true, selectedText: selected, target: options.selector || tag };
  }
  // Scrolls the panel under the window's centre when it scrolls, else the document, by 80 % of its
  // height ("up", anything else down) or to its start ("top") or end ("bottom"), without animation.
  function scrollPage(direction) {
    var w = Math.floor((window.innerWidth || 1) / 2), h = Math.floor((window.innerHeight || 1) / 2);
    var root = document.documentElement;
    var doc = document.scrollingElement || root;
    var scroller = doc;
    var node = document.elementFromPoint(w, h);
    while (node && node !== root && node.nodeType === 1) {
      var st = styleOf(node);
      var oy = st ? st.overflowY : '';
      if ((oy === 'auto' || oy === 'scroll' || oy === 'overlay') && node.scrollHeight - node.clientHeight > 4) {
        scroller = node;
        break;
      }
      node = node.parentElement;
    }
    var whole = scroller === doc || scroller === root || scroller === document.body;
    var step = Math.round(0.8 * (whole ? (window.innerHeight || 720) : scroller.clientHeight));
    var top;
    if (direction === 'top') top = 0;
    else if (direction === 'bottom') top = scroller.scrollHeight;
    else top = scroller.scrollTop + (direction === 'up' ? -step : step);
    if (typeof scroller.scrollTo === 'function') scroller.scrollTo({ top: top, behavior: 'instant' });
    else scroller.scrollTop = top;
  }

  // ---- Keys, typing, check boxes and select boxes
  var NAMED_KEYS = { enter: ['Enter', 'Enter', 13], 'return': ['Enter', 'Enter', 13], tab: ['Tab', 'Tab', 9],
    escape: ['Escape', 'Escape', 27], esc: ['Escape', 'Escape', 27], backspace: ['Backspace', 'Backspace', 8],
    'delete': ['Delete', 'Delete', 46], del: ['Delete', 'Delete', 46], space: [' ', 'Space', 32],
    spacebar: [' ', 'Space', 32], arrowdown: ['ArrowDown', 'ArrowDown', 40], arrowup: ['ArrowUp', 'ArrowUp', 38],
    arrowleft: ['ArrowLeft', 'ArrowLeft', 37], arrowright: ['ArrowRight', 'ArrowRight', 39],
    home: ['Home', 'Home', 36], end: ['End', 'End', 35], pageup: ['PageUp', 'PageUp', 33],
    pagedown: ['PageDown', 'PageDown', 34] };
  function codePoints(text) { return Array.from(String(text)); }
  function parseKey(text) {
    text = String(text === null || text === undefined ? '' : text);
    var d = { key: text, code: '', keyCode: 0, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false };
    var parts = text.split('+').map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
    if (!parts.length) return d;
    for (var i = 0; i < parts.length - 1; i++) {
      var m = parts[i].toLowerCase();
      if (m === 'ctrl' || m === 'control' || m === 'cmdorctrl') d.ctrlKey = true;
      else if (m === 'meta' || m === 'cmd' || m === 'command' || m === 'win' || m === 'super') d.metaKey = true;
      else if (m === 'alt' || m === 'option') d.altKey = true;
      else if (m === 'shift') d.shiftKey = true;
    }
    var last = parts[parts.length - 1];
    var named = Object.prototype.hasOwnProperty.call(NAMED_KEYS, last.toLowerCase()) ? NAMED_KEYS[last.toLowerCase()] : null;
    var single = codePoints(last).length === 1;
    var letter = single && last.toLowerCase() !== last.toUpperCase();
    var key = last;
    if (named) key = named[0];
    else if (letter && d.shiftKey) key = last.toUpperCase();
    else if (single && /^[A-Z]$/.test(last) && !d.ctrlKey && !d.metaKey && !d.altKey) d.shiftKey = true;
    d.key = key;
    if (named) { d.code = named[1]; d.keyCode = named[2]; return d; }
    if (/^[a-z]$/i.test(key)) d.code = 'Key' + key.toUpperCase();
    else if (/^[0-9]$/.test(key)) d.code = 'Digit' + key;
    else d.code = key;
    d.keyCode = single ? key.toUpperCase().codePointAt(0) : 0;
    return d;
  }
  var TEXT_TYPES = { text: 1, search: 1, url: 1, tel: 1, password: 1, email: 1, number: 1, '': 1 };
  function isEditable(el) {
    if (!el || el.nodeType !== 1) return false;
    if (el.isContentEditable) return true;
    if (el.disabled || el.readOnly) return false;
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName === 'INPUT') return !!TEXT_TYPES[String(el.getAttribute('type') || 'text').toLowerCase()];
    return false;
  }
  function hasValue(el) { return el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') && typeof el.value === 'string'; }
  // Email and number inputs have no selection range: reading one throws or answers null.
  function selectionOf(el) {
    var len = el.value.length;
    try {
      if (typeof el.selectionStart === 'number' && typeof el.selectionEnd === 'number')
        return { start: el.selectionStart, end: el.selectionEnd, ranged: true };
    } catch (e) {}
    return { start: len, end: len, ranged: false };
  }
  function setCaret(el, at) { try { el.setSelectionRange(at, at); } catch (e) {} }
  function nativeSetValue(el, value, inputType) {
    var proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    var d = Object.getOwnPropertyDescriptor(proto, 'value');
    if (d && d.set) d.set.call(el, value); else el.value = value;
    el.dispatchEvent(new InputEvent('input', { bubbles: true, data: value, inputType: inputType || 'insertText' }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }
  function insertByValue(el, chunk) {
    if (!hasValue(el)) {
      if (el.isContentEditable) el.innerText = innerTextOf(el) + chunk;
      return;
    }
    var v = el.value, s = selectionOf(el);
    nativeSetValue(el, v.slice(0, s.start) + chunk + v.slice(s.end), 'insertText');
    setCaret(el, s.start + chunk.length);
  }
  function deleteByValue(el, direction) {
    if (!hasValue(el)) return;
    var v = el.value, s = selectionOf(el);
    if (s.end > s.start) {
      nativeSetValue(el, v.slice(0, s.start) + v.slice(s.end), 'deleteContentBackward');
      setCaret(el, s.start);
    } else if (direction < 0 && s.start > 0) {
      nativeSetValue(el, v.slice(0, s.start - 1) + v.slice(s.start), 'deleteContentBackward');
      setCaret(el, s.start - 1);
    } else if (direction > 0 && s.start < v.length) {
      nativeSetValue(el, v.slice(0, s.start) + v.slice(s.start + 1), 'deleteContentForward');
      setCaret(el, s.start);
    }
  }
  function moveCaret(el, key) {
    if (!hasValue(el)) return;
    var s = selectionOf(el), len = el.value.length;
    if (!s.ranged) return;
    if (key === 'ArrowLeft') setCaret(el, Math.max(0, s.start - 1));
    else if (key === 'ArrowRight') setCaret(el, Math.min(len, s.end + 1));
    else if (key === 'Home') setCaret(el, 0);
    else if (key === 'End') setCaret(el, len);
  }
  function moveFocus(backward) {
    var list = queryAllDeep('a[href], button, input, textarea, select, [tabindex]:not([tabindex="-1"])').filter(function (e) {
      return isVisibleElement(e) && !e.disabled;
    });
    if (!list.length) return;
    var at = list.indexOf(document.activeElement);
    var next = at < 0 ? (backward ? list.length - 1 : 0) : (at + (backward ? -1 : 1) + list.length) % list.length;
    try { list[next].focus(); } catch (e) {}
  }
  function command(name, arg) {
    try { return document.execCommand(name, false, arg === undefined ? null : arg); } catch (e) { return false; }
  }
  function applyEditingKey(el, key) {
    try { el.focus(); } catch (e) {}
    if (key === 'Backspace') { if (!command('delete')) deleteByValue(el, -1); }
    else if (key === 'Delete') { if (!command('forwardDelete')) deleteByValue(el, 1); }
    else if (key === 'ArrowLeft' || key === 'ArrowRight' || key === 'Home' || key === 'End') moveCaret(el, key);
    else if (key === 'Enter') {
      if (el.tagName === 'TEXTAREA' || el.isContentEditable) {
        if (!command('insertLineBreak')) insertByValue(el, '\n');
      } else if (el.form) {
        try { el.form.requestSubmit(); } catch (e) { try { el.form.submit(); } catch (e2) {} }
      }
    } else if (codePoints(key).length === 1) {
      if (!command('insertText', key)) insertByValue(el, key);
    }
  }
  // With a guard, the key's default action (a submission, say) happens only while the guard still
  // holds after the page's key-down and key-press handlers ran; answers false when it did not.
  function applyKey(target, k, guard) {
    var el = target || document.activeElement || document.body || document.documentElement;
    if (!el) return true;
    var o = { key: k.key, code: k.code, keyCode: k.keyCode, which: k.keyCode, ctrlKey: !!k.ctrlKey,
      metaKey: !!k.metaKey, altKey: !!k.altKey, shiftKey: !!k.shiftKey, bubbles: true, cancelable: true, view: window };
    var proceed = el.dispatchEvent(new KeyboardEvent('keydown', o));
    if (codePoints(k.key).length === 1) el.dispatchEvent(new KeyboardEvent('keypress', o));
    var held = !guard || guard();
    if (proceed && held) {
      var plain = !k.ctrlKey && !k.metaKey && !k.altKey;
      if (plain && k.key === 'Tab') moveFocus(!!k.shiftKey);
      else if (plain && isEditable(el)) applyEditingKey(el, k.key);
      else if ((k.ctrlKey || k.metaKey) && !k.altKey && String(k.key).toLowerCase() === 'a') {
        if (isEditable(el) && hasValue(el) && selectionOf(el).ranged) {
          try { el.setSelectionRange(0, el.value.length); } catch (e) {}
        } else if (document.body) {
          var range = document.createRange();
          range.selectNodeContents(document.body);
          var sel = window.getSelection();
          if (sel) { sel.removeAllRanges(); sel.addRange(range); }
        }
      }
    }
    el.dispatchEvent(new KeyboardEvent('keyup', o));
    return held;
  }
  // The page's own handlers run between the keys: with a guard, an Enter is pressed only while the
  // guard still says the element is the one judged; otherwise typing stops there (changed: true).
  function typeInto(el, text, guard) {
    if (!el) return false;
    try { el.focus(); } catch (e) {}
    var chars = codePoints(text);
    for (var i = 0; i < chars.length; i++) {
      var c = chars[i];
      if (c === '\r' && chars[i + 1] === '\n') continue;
      var enter = c === '\n' || c === '\r';
      if (enter && guard && !guard()) return { changed: true, password: isPasswordField(el) };
      if (!applyKey(el, enter ? parseKey('Enter') : parseKey(c), enter ? guard : null))
        return { changed: true, password: isPasswordField(el) };
    }
    return guard ? { changed: false, password: isPasswordField(el) } : isPasswordField(el);
  }
  function activate(el) {
    if (typeof el.click === 'function') el.click();
    else el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
  }
  function resolveCheckTarget(el) {
    if (!el) return null;
    if (el.tagName !== 'LABEL') return el;
    var inner = el.querySelector('input[type="checkbox"], input[type="radio"]');
    if (inner) return inner;
    var forId = el.getAttribute('for');
    var named = forId ? queryDeep('#' + esc(forId)) : null;
    return named || el;
  }
  var CHECK_ROLES = { checkbox: 1, radio: 1, 'switch': 1, menuitemcheckbox: 1 };
  function setChecked(el, wanted) {
    var t = resolveCheckTarget(el);
    if (!t) return null;
    var type = String(t.type || '').toLowerCase();
    if (t.tagName === 'INPUT' && (type === 'checkbox' || type === 'radio')) {
      if (t.checked !== wanted) activate(t);
      return { target: labelForElement(t), checked: !!t.checked };
    }
    if (CHECK_ROLES[String(t.getAttribute('role') || '').toLowerCase()]) {
      var on = function () { return t.getAttribute('aria-checked') === 'true' || t.getAttribute('aria-pressed') === 'true'; };
      if (on() !== wanted) activate(t);
      return { target: labelForElement(t), checked: on() };
    }
    if (wanted) activate(t);
    return { target: labelForElement(t), checked: !!wanted };
  }
  function matchSelectOption(select, value) {
    if (!select || !select.options) return null;
    var target = String(value).toLowerCase();
    var opts = select.options, i;
    for (i = 0; i < opts.length; i++)
      if (String(opts[i].text).trim().toLowerCase() === target || String(opts[i].value).toLowerCase() === target) return opts[i];
    for (i = 0; i < opts.length; i++)
      if (String(opts[i].text).trim().toLowerCase().indexOf(target) >= 0 || String(opts[i].value).toLowerCase().indexOf(target) >= 0) return opts[i];
    return null;
  }
  function chooseSelectOption(select, value) {
    var option = matchSelectOption(select, value);
    if (!option) return null;
    var d = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value');
    if (d && d.set) d.set.call(select, option.value); else select.value = option.value;
    select.dispatchEvent(new Event('input', { bubbles: true }));
    select.dispatchEvent(new Event('change', { bubbles: true }));
    return String(option.text).trim() || String(option.value);
  }

  // ---- What an element says of itself before an action, and elements held between the question
  // and the action.
  function accessibleName(el) {
    var aria = el.getAttribute ? el.getAttribute('aria-label') : null;
    if (aria && aria.trim()) return aria.trim();
    var by = el.getAttribute ? el.getAttribute('aria-labelledby') : null;
    if (by) {
      var named = by.split(/\s+/).map(function (id) {
        var n = id ? document.getElementById(id) : null;
        return n ? innerTextOf(n).trim() : '';
      }).join(' ').trim();
      if (named) return named;
    }
    var alt = el.getAttribute ? (el.getAttribute('alt') || el.getAttribute('title')) : null;
    if (alt && alt.trim()) return alt.trim();
    return '';
  }
  // Text CSS draws before or after a node ("content": strings and attr()).
  function pseudoText(node, which) {
    var st = null;
    try { st = window.getComputedStyle(node, which); } catch (e) { return ''; }
    var c = st && st.content;
    if (!c || c === 'none' || c === 'normal') return '';
    var out = '', re = /"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'|attr\(\s*([^)\s]+)\s*\)/g, m;
    while ((m = re.exec(c))) {
      if (m[1] !== undefined) out += m[1].replace(/\\(.)/g, '$1');
      else if (m[2] !== undefined) out += m[2].replace(/\\(.)/g, '$1');
      else if (m[3] && node.getAttribute) out += String(node.getAttribute(m[3]) || '');
    }
    return out;
  }
  function fileWords(src) {
    var last = String(src || '').split(/[?#]/)[0].split('/').pop() || '';
    try { last = decodeURIComponent(last); } catch (e) {}
    return last.replace(/\.[a-z0-9]+$/i, '').replace(/[-_.+]+/g, ' ');
  }
  function idsText(ids) {
    return String(ids || '').split(/\s+/).map(function (id) {
      var n = id ? document.getElementById(id) : null;
      return n ? innerTextOf(n).trim() : '';
    }).join(' ');
  }
  // What a person sees or hears as the element's name beyond its own text: text CSS draws, the
  // words of its images (alt, title, file name), its labels and descriptions, and for an element
  // with no words of its own the words around it.
  function renderedText(el) {
    var parts = [], nodes = [el];
    var inner = el.querySelectorAll ? el.querySelectorAll('*') : [];
    for (var i = 0; i < inner.length && i < 60; i++) nodes.push(inner[i]);
    for (var j = 0; j < nodes.length; j++) {
      var n = nodes[j], tag = String(n.tagName || '').toLowerCase();
      parts.push(pseudoText(n, '::before'), pseudoText(n, '::after'));
      if (tag === 'img' || (tag === 'input' && String(n.type).toLowerCase() === 'image')) {
        parts.push(String(n.getAttribute('alt') || ''), String(n.getAttribute('title') || ''),
          fileWords(n.getAttribute('src')));
      } else if (tag === 'title' && n.closest && n.closest('svg')) {
        parts.push(String(n.textContent || ''));
      }
      var st = null;
      try { st = window.getComputedStyle(n); } catch (e) { st = null; }
      var bg = st && st.backgroundImage ? /url\(["']?([^"')]+)/.exec(st.backgroundImage) : null;
      if (bg) parts.push(fileWords(bg[1]));
    }
    if (el.labels) for (var k = 0; k < el.labels.length; k++) parts.push(innerTextOf(el.labels[k]));
    if (el.getAttribute) parts.push(idsText(el.getAttribute('aria-describedby')), String(el.getAttribute('title') || ''));
    var own = innerTextOf(el) + ' ' + parts.join(' ') + ' ' + accessibleName(el) +
      (typeof el.value === 'string' ? el.value : '');
    if (!/[0-9A-Za-z\u00C0-\uFFFF]/.test(own.replace(/[\u2190-\u21FF\u2794-\u27BF\u25A0-\u25FF]/g, '')) &&
        el.parentElement) {
      parts.push(innerTextOf(el.parentElement).slice(0, 200));
    }
    return parts.join(' ').replace(/\s+/g, ' ').trim().slice(0, 300);
  }
  var BUTTON_TYPES = { submit: 1, button: 1, reset: 1, image: 1 };
  function elementFacts(el) {
    var tag = String(el.tagName || '').toLowerCase();
    var type = String((el.getAttribute && el.getAttribute('type')) || '').toLowerCase();
    var buttonLike = tag === 'button' || (tag === 'input' && BUTTON_TYPES[type]);
    var link = el.closest ? el.closest('a[href]') : null;
    var form = el.form || (el.closest ? el.closest('form') : null);
    var submit = form ? form.querySelector('button[type="submit"], button:not([type]), input[type="submit"]') : null;
    var submitText = '';
    if (submit) submitText = String(submit.tagName === 'INPUT' ? submit.value : (innerTextOf(submit).trim() || submit.getAttribute('aria-label') || ''));
    var formAction = '';
    if (form) { try { formAction = String(form.action || ''); } catch (e) { formAction = ''; } }
    return {
      text: tag === 'input' || tag === 'select' ? '' : innerTextOf(el).trim().replace(/\s+/g, ' ').slice(0, 300),
      label: labelForElement(el).slice(0, 300),
      accessibleName: accessibleName(el).slice(0, 300),
      rendered: renderedText(el),
      value: buttonLike && typeof el.value === 'string' ? el.value.slice(0, 300) : '',
      id: String(el.id || ''),
      name: String((el.getAttribute && el.getAttribute('name')) || ''),
      className: String((el.getAttribute && el.getAttribute('class')) || '').slice(0, 300),
      href: link ? String(link.href || '') : '',
      formAction: formAction,
      submitText: submitText.trim().slice(0, 300),
      pageUrl: pageUrl(),
      isPassword: isPasswordField(el),
      tag: tag
    };
  }
  // Everything that names the element or where it leads; classes change with hover and press
  // styles and are left out.
  function signatureOf(f) {
    return JSON.stringify([f.text, f.label, f.accessibleName, f.rendered, f.value, f.id, f.name, f.href,
      f.formAction, f.submitText, f.pageUrl]);
  }
  function factsSignature(el) {
    return signatureOf(elementFacts(el));
  }
  var held = {}, heldOrder = [], heldCount = 0;
  // A signature given keeps what was judged (an element held again between keystrokes).
  // `choice`: what the action will pick inside the element (a select box's option), judged with it.
  function holdElement(el, signature, choice) {
    var token = 'held-' + (++heldCount);
    held[token] = { el: el, signature: typeof signature === 'string' ? signature : factsSignature(el),
      choice: typeof choice === 'string' ? choice : null };
    heldOrder.push(token);
    while (heldOrder.length > 8) delete held[heldOrder.shift()];
    return token;
  }
  function unchanged(entry) {
    return !!entry && entry.el.isConnected !== false && factsSignature(entry.el) === entry.signature;
  }
  // The held element when it still says what it said; null when it is gone or changed.
  function takeHeld(token) {
    var entry = typeof token === 'string' ? held[token] : null;
    if (!entry) return null;
    delete held[token];
    return unchanged(entry) ? entry : null;
  }
  function consumeDialogMessage() {
    var m = net.lastDialogMessage;
    net.lastDialogMessage = null;
    return m === undefined ? null : m;
  }
  window.__rovivodAiBridge = {
    isPasswordField: isPasswordField,
    isVisibleElement: isVisibleElement,
    visibleRect: visibleRect,
    labelForElement: labelForElement,
    labelsByFor: labelsByFor,
    buildSelector: buildSelector,
    queryDeep: queryDeep,
    queryAllDeep: queryAllDeep,
    deepRoots: deepRoots,
    findInteractiveElement: findInteractiveElement,
    collectVisibleText: collectVisibleText,
    findTextMatches: findTextMatches,
    consumeDialogMessage: consumeDialogMessage,
    scrollPage: scrollPage,
    performPointer: performPointer,
    selectTextRange: selectTextRange,
    rememberIndex: rememberIndex,
    parseKey: parseKey,
    applyKey: applyKey,
    typeInto: typeInto,
    isEditable: isEditable,
    setChecked: setChecked,
    checkTarget: resolveCheckTarget,
    matchSelectOption: matchSelectOption,
    chooseSelectOption: chooseSelectOption,
    elementFacts: elementFacts,
    signatureOf: signatureOf,
    holdElement: holdElement,
    takeHeld: takeHeld,
    stillSame: unchanged
  };
})();
