/*
 * Builds the JavaScript source that reads a web page or acts on it: text, links, DOM, waiting,
 * scrolling, clicking, filling, typing, keys, check boxes and select boxes. Arguments are turned
 * into JSON constants declared apart from the script text, and operationScript joins the two; the
 * script answers with a JSON string that carries the page's address and title. An action can run
 * in two steps: resolveTargetScript finds the element, reports its facts and holds it under a
 * token, and the action script then takes that token to act on the same element. Without a token
 * the action script does its own lookup. The held elements, the element indexes and the network
 * counters live in the page, so window.__rovivodAiBridge must be there before these scripts run.
 */
#include "rovivod_ai/src/data/datasources/browser/cef_js_bridge_scripts.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include "platform/json/json.h"

namespace tovik::rovivod_ai::bridge_scripts {

using kiv_webview::operationScript;

namespace {
// The page's address and title, safe on pages without either.
const char kPage[] =
    "var B = window.__rovivodAiBridge;\n"
    "var pageUrl = (function(){ try { return String(location.href); } catch (e) { return ''; } })();\n"
    "var pageTitle = (function(){ try { return String(document.title || ''); } catch (e) { return ''; } })();\n"
    "var REDACTED = '<redacted_password>';\n";

// The shared part goes first because the script text uses B, pageUrl, pageTitle and REDACTED. That
// part is read as Latin-1 and so should stay plain ASCII, while the text that follows it is
// decoded as UTF-8.
QString body(const char* text) {
    return QLatin1String(kPage) + QString::fromUtf8(text);
}
}  // namespace

// Turns a JSON value into a literal that can be pasted into script source as it is, for example
// {"x":null}. JSON holds U+2028 and U+2029 only inside strings, so replacing them across the whole
// dump can't disturb its structure.
QString jsConstant(const Json& value) {
    QString out = json::toQString(json::dump(value));
    // The doubled backslash puts a six-character escape into the script, which the JavaScript
    // parser turns back into the one character, so the page sees the same text.
    out.replace(QChar(0x2028), QLatin1String("\\u2028"));
    out.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return out;
}

namespace {
// Keeps "not given" apart from zero. Index 0 is the first element that getDomScript lists and 0 is
// a real coordinate, so an absent number has to arrive as null; the click script tests typeof x
// === 'number' for this reason.
Json orNull(std::optional<qint64> v) {
    return v ? Json(*v) : Json(nullptr);
}
// No token becomes null, which sends the action script to its own lookup. The scripts test the
// token for truth, so an empty string takes that same path instead of being refused as a changed
// element.
Json heldJson(const std::optional<QString>& held) {
    return held ? Json(json::toStdString(*held)) : Json(nullptr);
}
// The element lookups of the actions, shared by the resolving script and the action scripts.
const char kLookups[] = R"JS(
var CHANGED = 'The element changed before the action.';
var lookup = {
  click: function (o) { return B.findInteractiveElement(o); },
  fill: function (o) {
    var el = B.findInteractiveElement({selector: o.selector, label: o.label, text: o.label, index: o.index});
    if (!el) el = B.queryDeep('input:not([type="hidden"]):not([type="submit"]), textarea, [contenteditable="true"]');
    // A label found by its text stands for its control.
    if (el && el.tagName === 'LABEL' && el.control) el = el.control;
    return el;
  },
  type: function (o) {
    var el = o.selector ? B.findInteractiveElement({selector: o.selector}) : null;
    if (!el) {
      var a = document.activeElement;
      if (a && (a.isContentEditable || a.tagName === 'INPUT' || a.tagName === 'TEXTAREA')) el = a;
    }
    if (!el) el = B.queryDeep('input:not([type="hidden"]):not([type="submit"]):not([type="button"]), textarea, [contenteditable="true"]');
    return el;
  },
  check: function (o) {
    var el = B.findInteractiveElement({selector: o.selector, label: o.label || o.text, text: o.text || o.label});
    if (!el) el = B.queryDeep('input[type="checkbox"], input[type="radio"], [role="checkbox"], [role="radio"], [role="switch"]');
    return el ? B.checkTarget(el) : null;
  },
  select: function (o) {
    var el = o.selector ? B.queryDeep(o.selector) : null;
    if (!el && o.label) el = B.findInteractiveElement({label: o.label, text: o.label});
    if (!el || el.tagName !== 'SELECT') el = B.queryDeep('select');
    return el;
  },
  focused: function () { return document.activeElement || document.body || document.documentElement; }
};
var missing = {
  click: function (o) { return 'Could not find clickable element matching ' + JSON.stringify(o); },
  fill: function (o) { return 'Input field not found for ' + (o.selector || o.label || 'active input'); },
  type: function () { return 'No field to type into'; },
  check: function () { return 'Checkbox or radio not found'; },
  select: function () { return 'Select dropdown not found'; },
  focused: function () { return 'Element not found'; }
};
)JS";
// Puts the lookups between the shared part and the script text. The order matters: lookup, missing
// and CHANGED are assigned as the script runs, so the text that uses them has to come after.
QString withLookups(const char* text) {
    return body(kLookups) + QString::fromUtf8(text);
}
}  // namespace

// The first step of an action: finds the element and holds it without acting on it. The kind must
// be one of the keys of lookup (click, fill, type, check, select, focused); with another word the
// script throws, as there is no function to call. The options need the names which that lookup
// reads, and for select also the value, since the option is matched here too. Passing the same
// options to the action script later keeps its messages and its choice in line with what was
// judged.
QString resolveTargetScript(const QString& kind, const Json& options) {
    const QString decl = QStringLiteral("const kind = ") + jsText(kind) + QStringLiteral(", opts = ") +
                         jsConstant(options) + u';';
    // The signature is taken before facts.value is replaced for a select box, so it describes the
    // element as it stands and not the option about to be chosen. That option is held beside it as
    // a third argument. An option with the text " Blue " and the value "b" is held as "Blue", one
    // with blank text as "b", and no match as an empty string. selectOptionScript works out the
    // same string again, so the two expressions must change together.
    return operationScript(decl, withLookups(R"JS(
var el = lookup[kind](opts);
if (!el) return JSON.stringify({ok: false, error: missing[kind](opts), url: pageUrl, title: pageTitle});
var facts = B.elementFacts(el);
// Held by what it says now: the facts just read, not a second reading of them.
var signature = B.signatureOf(facts);
// A select box is judged by the option it is about to show.
if (kind === 'select') {
  var option = B.matchSelectOption(el, opts.value);
  facts.value = option ? (String(option.text).trim() || String(option.value)) : '';
}
var token = kind === 'select' ? B.holdElement(el, signature, facts.value) : B.holdElement(el, signature);
return JSON.stringify({ok: true, held: token, facts: facts, editable: B.isEditable(el),
  url: pageUrl, title: pageTitle});
)JS"));
}

// Returns the text as a JavaScript string literal with its quotes included, so callers must not
// add their own: a"b comes out as "a\"b", and empty text as "". Page text, selectors and typed
// values all have to pass through here or jsConstant, otherwise a quote in them would end the
// literal and the rest would run as code.
QString jsText(const QString& text) {
    // The JSON writer escapes quotes, controls and lone surrogates; U+2028 and U+2029 end a line in
    // older engines, so they are escaped as well.
    QString out = json::toQString(json::dump(Json(json::toStdString(text))));
    out.replace(QChar(0x2028), QLatin1String("\\u2028"));
    out.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return out;
}

// Takes no arguments, so the script is built once on the first call and the returned reference
// stays good for later calls. The truncated mark from collectVisibleText is forced to true or
// false, so the reply has the field even if the bridge leaves it out.
const QString& pageTextScript() {
    static const QString s = operationScript({}, body(R"JS(
var r = B.collectVisibleText(16000);
return JSON.stringify({url: pageUrl, title: pageTitle, text: String(r.text || ''), truncated: !!r.truncated});
)JS"));
    return s;
}

// Lists at most 40 links, each address once, with the text of its first usable anchor. The text is
// the anchor's inner text, else its aria-label, else its title, else the address itself; runs of
// white space become one space and the result is cut at 120 characters. Like pageTextScript, it is
// built once and kept.
const QString& linksScript() {
    // Reading a.href rather than the attribute gives the absolute address, so a relative link
    // passes the http test while mailto: and javascript: links drop out. That test also runs
    // before the seen lookup, so the keys of that plain object begin with http and can't meet
    // built-in names such as "constructor".
    static const QString s = operationScript({}, body(R"JS(
var anchors = B.queryAllDeep('a[href]', 200), seen = {}, links = [];
for (var i = 0; i < anchors.length && links.length < 40; i++) {
  var a = anchors[i], href = '';
  try { href = String(a.href || ''); } catch (e) { href = ''; }
  if (!/^https?:\/\//.test(href) || seen[href]) continue;
  seen[href] = true;
  var t = null;
  var inner = (function(){ try { return a.innerText; } catch (e) { return null; } })();
  if (inner !== null && inner !== undefined && inner !== '') t = String(inner);
  else if (a.getAttribute('aria-label')) t = a.getAttribute('aria-label');
  else if (a.getAttribute('title')) t = a.getAttribute('title');
  else t = href;
  links.push({text: String(t).trim().replace(/\s+/g, ' ').slice(0, 120), href: href});
}
return JSON.stringify({url: pageUrl, title: pageTitle, links: links});
)JS"));
    return s;
}

// Has two modes with different replies. With interactiveOnly the reply is a flat list of visible
// controls from the whole page, and depth, includeAttributes and selector have no effect.
// Otherwise it is a tree that starts at the selector's element, or at the body when the selector
// is empty.
QString getDomScript(int depth, bool includeAttributes, bool interactiveOnly, const QString& selector) {
    // The selector goes in through the last arg call, which fills its three markers in one pass.
    // Text such as %1 inside the selector therefore stays as it is; a further arg call after it
    // could take that text for a marker.
    const QString decl = QStringLiteral("var depth = %1, includeAttributes = %2, interactiveOnly = %3, selector = %4;")
                             .arg(depth)
                             .arg(includeAttributes ? "true" : "false", interactiveOnly ? "true" : "false",
                                  jsText(selector));
    // In the flat list the index is the item's position, counted from 0 over visible elements
    // only. It is written to the element and given to rememberIndex, so a later click or fill can
    // name it. The point is the middle of the rectangle: left 10 and width 100 give x 60. In the
    // tree the root is level 0, so depth 1 shows the root and its children; an element at the last
    // level, or without children, gives its text instead. Skipped tags don't count towards the 250
    // nodes, and the 251st sets truncated. Password values are masked in both modes.
    return operationScript(decl, body(R"JS(
var innerOf = function (el) { try { return String(el.innerText || ''); } catch (e) { return ''; } };
if (interactiveOnly) {
  var roots = B.deepRoots();
  var cands = B.queryAllDeep('a[href], button, input, select, textarea, [role="button"], [role="link"], ' +
    '[role="checkbox"], [role="radio"], [role="switch"], [role="tab"], [onclick]', 2000, roots);
  var items = [], labels = B.labelsByFor(roots);
  for (var i = 0; i < cands.length && items.length < 150; i++) {
    var el = cands[i];
    var r = B.visibleRect(el);
    if (!r) continue;
    var index = items.length;
    el.setAttribute('data-rovivod-idx', String(index));
    B.rememberIndex(index, el);
    var inner = innerOf(el);
    var text = B.isPasswordField(el) ? REDACTED : (inner || String(el.value || '')).trim().slice(0, 100);
    items.push({index: index, tag: String(el.tagName).toLowerCase(), type: el.getAttribute('type') || '',
      selector: B.buildSelector(el), label: B.labelForElement(el, labels, inner), text: text,
      href: el.getAttribute('href') || '', x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2)});
  }
  return JSON.stringify({url: pageUrl, title: pageTitle, truncated: cands.length > 150,
    dom: {interactive_elements: items, count: items.length}});
}
var root = selector ? B.queryDeep(selector) : document.body;
if (!root) return JSON.stringify({url: pageUrl, title: pageTitle, truncated: false,
  dom: {error: 'Root element not found: ' + selector}});
var count = 0, truncated = false, SKIP = {SCRIPT: 1, STYLE: 1, SVG: 1, svg: 1};
var node = function (el, level) {
  if (SKIP[el.tagName]) return null;
  if (truncated) return null;
  if (++count > 250) { truncated = true; return null; }
  var out = {tag: String(el.tagName).toLowerCase()};
  var password = B.isPasswordField(el);
  if (includeAttributes && el.attributes && el.attributes.length) {
    var attrs = {};
    for (var i = 0; i < el.attributes.length; i++) {
      var a = el.attributes[i];
      attrs[a.name] = (password && a.name.toLowerCase() === 'value') ? REDACTED : String(a.value).slice(0, 120);
    }
    out.attributes = attrs;
  }
  var kids = el.children || [];
  if (level < depth && kids.length) {
    var list = [];
    for (var k = 0; k < kids.length; k++) { var c = node(kids[k], level + 1); if (c) list.push(c); }
    if (list.length) out.children = list;
  } else {
    var t = password ? REDACTED : innerOf(el).trim().slice(0, 200);
    if (t) out.text = t;
  }
  return out;
};
var dom = node(root, 0) || {};
return JSON.stringify({url: pageUrl, title: pageTitle, truncated: truncated, dom: dom});
)JS"));
}

// The matching and the counting are done in the page by findTextMatches; the reply repeats the
// query so that the result can be read alone. Both arguments are filled in by a single arg call,
// so a query that contains %1 or %2 is searched for literally.
QString findTextScript(bool caseSensitive, const QString& query) {
    const QString decl =
        QStringLiteral("var caseSensitive = %1, query = %2;").arg(caseSensitive ? "true" : "false", jsText(query));
    return operationScript(decl, body(R"JS(
var r = B.findTextMatches(query, caseSensitive);
return JSON.stringify({found: r.found, query: query, match_count: r.match_count, matches: r.matches,
  url: pageUrl, title: pageTitle});
)JS"));
}

// A password field answers with the mask before its text is read, even when it is empty. For other
// elements the inner text comes first, then textContent, then value; an input has no inner text,
// so what it reports is its current value. A missing element gives a reply with error and no text.
QString getElementTextScript(const QString& selector) {
    return operationScript(QStringLiteral("var selector = %1;").arg(jsText(selector)), body(R"JS(
var el = B.queryDeep(selector);
if (!el) return JSON.stringify({error: 'Element not found: ' + selector, url: pageUrl, title: pageTitle});
var text;
if (B.isPasswordField(el)) text = REDACTED;
else {
  var inner = (function(){ try { return el.innerText; } catch (e) { return ''; } })();
  text = String(inner || el.textContent || el.value || '').trim();
}
return JSON.stringify({text: text, selector: selector, tag_name: String(el.tagName).toLowerCase(),
  url: pageUrl, title: pageTitle});
)JS"));
}

// For "value" the reply holds the live property and not the attribute: a field marked up with "x"
// in which the user typed "abc" answers "abc". An attribute that the element lacks comes back as
// null.
QString getElementAttributeScript(const QString& attribute, const QString& selector) {
    const QString decl =
        QStringLiteral("var attribute = %1, selector = %2;").arg(jsText(attribute), jsText(selector));
    // The password test comes first and lowers the case of the name, because HTML elements look
    // attributes up without regard to case: "VALUE" would otherwise fall through to getAttribute
    // and return the password from the markup.
    return operationScript(decl, body(R"JS(
var el = B.queryDeep(selector);
if (!el) return JSON.stringify({error: 'Element not found: ' + selector, url: pageUrl, title: pageTitle});
var value;
if (B.isPasswordField(el) && attribute.toLowerCase() === 'value') value = REDACTED;
else if (attribute === 'value' && 'value' in el) value = String(el.value || '');
else value = el.getAttribute(attribute);
return JSON.stringify({attribute: attribute, value: value, selector: selector,
  tag_name: String(el.tagName).toLowerCase(), url: pageUrl, title: pageTitle});
)JS"));
}

// Tests the condition once and returns at once; to wait, the caller has to run the script again
// until satisfied is true. The networkidle state is tested first, then the selector, then the
// text, so text is ignored when a selector is given. With neither, the page only has to be fully
// loaded. The text is searched for in the body with its case respected.
QString waitConditionScript(const QString& text, const QString& selector, const QString& state) {
    const QString decl = QStringLiteral("var options = {text: ") + jsText(text) + QStringLiteral(", selector: ") +
                         jsText(selector) + QStringLiteral(", state: ") + jsText(state) + QStringLiteral("};");
    // Idle needs no request in flight, 450 ms since the last activity and a complete document:
    // with the last activity at 10000, a test at 10400 fails and one at 10450 passes. Without the
    // page's network counters both numbers are 0, so only the document state decides. An element
    // that doesn't exist counts as hidden, and a state other than attached, detached or hidden is
    // treated as visible.
    return operationScript(decl, body(R"JS(
var ready = (function(){ try { return String(document.readyState || ''); } catch (e) { return ''; } })();
var st = options.state, satisfied = false;
if (st === 'networkidle') {
  var net = window.__rovivodAiNet;
  var inFlight = net ? net.inFlight : 0, last = net ? net.lastActivityMs : 0;
  satisfied = inFlight === 0 && Date.now() - last >= 450 && ready === 'complete';
} else if (options.selector) {
  var el = B.queryDeep(options.selector);
  if (st === 'attached') satisfied = !!el;
  else if (st === 'detached') satisfied = !el;
  else if (st === 'hidden') satisfied = !el || !B.isVisibleElement(el);
  else satisfied = !!el && B.isVisibleElement(el);
} else if (options.text) {
  var inner = (function(){ try { return document.body ? String(document.body.innerText || '') : ''; } catch (e) { return ''; } })();
  var present = inner.indexOf(options.text) >= 0;
  satisfied = st === 'detached' || st === 'hidden' ? !present : present;
} else {
  satisfied = ready === 'complete';
}
return JSON.stringify({satisfied: satisfied, url: pageUrl, title: pageTitle});
)JS"));
}

// The direction is trimmed and lowered first, so " Down " reaches scrollPage as "down", and the
// reply repeats that form. Other words aren't refused here but go on to scrollPage.
QString scrollScript(const QString& direction) {
    return operationScript(QStringLiteral("const dir = ") + jsText(direction.trimmed().toLower()) + u';', body(R"JS(
B.scrollPage(dir);
return JSON.stringify({direction: dir, url: pageUrl, title: pageTitle});
)JS"));
}

// Shared by the two steps of a click: given to resolveTargetScript with the kind "click", it
// describes the target just as clickTargetScript does. Empty texts stay empty strings, while
// absent numbers become null.
Json clickTargetOptions(const QString& text, const QString& selector, std::optional<qint64> index,
                        std::optional<qint64> x, std::optional<qint64> y, const QString& interactionType) {
    // In this key order: the object's text stands in the not-found message.
    Json opts = Json::object();
    opts["text"] = json::toStdString(text);
    opts["selector"] = json::toStdString(selector);
    opts["index"] = orNull(index);
    opts["x"] = orNull(x);
    opts["y"] = orNull(y);
    // The default is filled in here so that the lookup and the press both see a named type.
    opts["interactionType"] = json::toStdString(interactionType.isEmpty() ? QStringLiteral("click") : interactionType);
    return opts;
}

// With a token the held element is used and no lookup is made; the options then supply only the
// type of press, the point and the selector to report. A token that no longer yields an element
// ends the script before anything is pressed.
QString clickTargetScript(const QString& text, const QString& selector, std::optional<qint64> index,
                          std::optional<qint64> x, std::optional<qint64> y, const QString& interactionType,
                          const std::optional<QString>& held) {
    const Json opts = clickTargetOptions(text, selector, index, x, y, interactionType);
    // The label and the selector are read before the press, since the page's handlers may rename
    // or remove the element. The guard goes into performPointer so that the check can happen
    // during the press and not just ahead of it. A hover returns before consumeDialogMessage,
    // which leaves a waiting page message for a later click to report.
    return operationScript(QStringLiteral("const opts = ") + jsConstant(opts) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
var el = entry ? entry.el : lookup.click(opts);
if (!el) return JSON.stringify({ok: false, error: missing.click(opts), url: pageUrl, title: pageTitle});
var label = B.labelForElement(el) || String(el.tagName || '').toLowerCase();
var sel = opts.selector || B.buildSelector(el);
var type = opts.interactionType || 'click';
// The page may rename the element while it is pressed: then it is not activated.
var guard = entry ? function () { return B.stillSame(entry); } : null;
var pointed = B.performPointer(el, type, typeof opts.x === 'number' ? opts.x : null, typeof opts.y === 'number' ? opts.y : null, guard);
if (pointed.changed) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
if (type === 'hover')
  return JSON.stringify({ok: true, target: label, selector: sel, x: pointed.x, y: pointed.y, rect: pointed.rect,
    url: pageUrl, title: pageTitle});
var pageMsg = B.consumeDialogMessage();
return JSON.stringify({ok: true, clicked: label, target: label, selector: sel, index: opts.index, x: pointed.x,
  y: pointed.y, rect: pointed.rect, pageMessage: pageMsg, url: pageUrl, title: pageTitle});
)JS"));
}

// Works on the selector's element, or on the body when the selector is empty, and hands the
// selected text back in selectedText. It takes no token, so the element is looked up when the
// script runs. Offsets that aren't given arrive as null, apart from a real offset of 0.
QString selectOrCopyTextScript(const QString& selector, const QString& text, std::optional<qint64> startOffset,
                               std::optional<qint64> endOffset) {
    Json opts = Json::object();
    opts["selector"] = json::toStdString(selector);
    opts["text"] = json::toStdString(text);
    opts["startOffset"] = orNull(startOffset);
    opts["endOffset"] = orNull(endOffset);
    QString constant = json::toQString(json::dump(opts));
    constant.replace(QChar(0x2028), QLatin1String("\\u2028"));
    constant.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return operationScript(QStringLiteral("const opts = ") + constant + u';', body(R"JS(
var el = opts.selector ? B.queryDeep(opts.selector) : document.body;
var r = B.selectTextRange(el, opts);
if (!r.ok) return JSON.stringify({ok: false, error: r.error, url: pageUrl, title: pageTitle});
return JSON.stringify({ok: true, selectedText: r.selectedText, target: r.target, url: pageUrl, title: pageTitle});
)JS"));
}

// Replaces the whole content of a field, unlike typeTextScript, which hands its text to typeInto.
// clearOnly wins over value, so a value passed with it is ignored, and pressEnter still applies
// after clearing. The reply shows the mask in place of a password.
QString fillFieldScript(const QString& selector, const QString& value, const QString& label, std::optional<qint64> index,
                        bool clearOnly, bool pressEnter, const std::optional<QString>& held) {
    Json opts = Json::object();
    opts["label"] = json::toStdString(label);
    opts["selector"] = json::toStdString(selector);
    opts["index"] = orNull(index);
    opts["value"] = json::toStdString(value);
    opts["pressEnter"] = pressEnter;
    opts["clearOnly"] = clearOnly;
    // An input is set through the setter of its prototype, because frameworks such as React put
    // their own value property on the element and would otherwise miss the change; the input and
    // change events then tell the page. Editable content goes through insertText, with innerText
    // as the fallback when that is refused. The identity check comes after these events because
    // their handlers can change the element. A CHANGED reply from that point on means that the
    // text is already in the field and only the Enter was held back.
    return operationScript(QStringLiteral("const opts = ") + jsConstant(opts) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
var el = entry ? entry.el : lookup.fill(opts);
if (!el) return JSON.stringify({ok: false, error: missing.fill(opts), url: pageUrl, title: pageTitle});
// Anything that holds no text is refused.
var fieldTag = String(el.tagName || '').toUpperCase();
if (!el.isContentEditable && fieldTag !== 'INPUT' && fieldTag !== 'TEXTAREA')
  return JSON.stringify({ok: false, error: 'Not a text field: ' + (B.labelForElement(el) || fieldTag.toLowerCase()),
    url: pageUrl, title: pageTitle});
try { el.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'}); } catch (e) {}
try { el.focus(); } catch (e) {}
var next = opts.clearOnly ? '' : String(opts.value);
if (el.isContentEditable) {
  document.execCommand('selectAll', false, null);
  var inserted = false;
  try { inserted = document.execCommand('insertText', false, next); } catch (e) { inserted = false; }
  if (!inserted) el.innerText = next;
  el.dispatchEvent(new Event('input', {bubbles: true}));
} else {
  var proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  var d = Object.getOwnPropertyDescriptor(proto, 'value');
  if (d && d.set) d.set.call(el, next); else el.value = next;
  el.dispatchEvent(new InputEvent('input', {bubbles: true, data: next, inputType: 'insertText'}));
}
el.dispatchEvent(new Event('change', {bubbles: true}));
var r = el.getBoundingClientRect();
var password = B.isPasswordField(el);
var named = B.labelForElement(el) || opts.label || opts.selector || 'input';
var sel = opts.selector || B.buildSelector(el);
// The page's handlers ran on focus, input and change: the Enter goes only to what was judged.
if (opts.pressEnter && entry && !B.stillSame(entry))
  return JSON.stringify({ok: false, error: CHANGED, isPassword: password, url: pageUrl, title: pageTitle});
if (opts.pressEnter && !B.applyKey(el, B.parseKey('Enter'), entry ? function () { return B.stillSame(entry); } : null))
  return JSON.stringify({ok: false, error: CHANGED, isPassword: password, url: pageUrl, title: pageTitle});
return JSON.stringify({ok: true, filled: named, target: named, value: password ? REDACTED : next, isPassword: password,
  selector: sel, index: opts.index, pressedEnter: !!opts.pressEnter,
  rect: {x: r.left, y: r.top, width: r.width, height: r.height}, url: pageUrl, title: pageTitle});
)JS"));
}

// Without a selector the text goes to the focused field, and failing that to the first suitable
// field on the page. charactersTyped counts UTF-16 units, so an emoji outside the basic plane
// counts as 2.
QString typeTextScript(const QString& text, const QString& selector, const std::optional<QString>& held) {
    Json opts = Json::object();
    opts["text"] = json::toStdString(text);
    opts["selector"] = json::toStdString(selector);
    // typeInto answers in two forms: without a guard it gives the password mark itself, with one
    // an object that holds changed and password. The new token is made with the old
    // entry.signature and not with a fresh reading, so a run of keystrokes is measured against
    // what was first judged and can't drift step by step. The caller passes that new token with
    // the next keystroke.
    return operationScript(QStringLiteral("const opts = ") + jsConstant(opts) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
var el = entry ? entry.el : lookup.type(opts);
if (!el) return JSON.stringify({ok: false, error: missing.type(opts), url: pageUrl, title: pageTitle});
if (!entry) {
  var password = B.typeInto(el, opts.text);
  return JSON.stringify({ok: true, target: B.labelForElement(el) || opts.selector || 'input',
    charactersTyped: opts.text.length, isPassword: password, url: pageUrl, title: pageTitle});
}
// Held: every Enter is pressed only while the element still says what was judged, and it stays
// held for the next keystroke.
var typed = B.typeInto(el, opts.text, function () { return B.stillSame(entry); });
if (typed.changed)
  return JSON.stringify({ok: false, error: CHANGED, isPassword: typed.password, url: pageUrl, title: pageTitle});
return JSON.stringify({ok: true, target: B.labelForElement(el) || opts.selector || 'input',
  charactersTyped: opts.text.length, isPassword: typed.password, held: B.holdElement(el, entry.signature),
  url: pageUrl, title: pageTitle});
)JS"));
}

// Without a token the key goes to the focused element, or to the body when nothing has the focus.
// A successful reply holds pressedKey and no ok field, while a refused one has ok false and an
// error, so callers must not read a missing ok as failure.
QString pressKeyScript(const QString& key, const std::optional<QString>& held) {
    return operationScript(QStringLiteral("const key = ") + jsText(key) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
if (!B.applyKey(entry ? entry.el : lookup.focused(), B.parseKey(key), entry ? function () { return B.stillSame(entry); } : null))
  return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
return JSON.stringify({pressedKey: key, url: pageUrl, title: pageTitle});
)JS"));
}

// Sets the state asked for instead of toggling it. The lookup lets label and text stand in for
// each other and passes its find through checkTarget; with a token that step is skipped, so the
// token should come from resolveTargetScript with the kind "check".
QString setCheckStateScript(bool checked, const QString& selector, const QString& label, const QString& text,
                            const std::optional<QString>& held) {
    Json opts = Json::object();
    opts["checked"] = checked;
    opts["selector"] = json::toStdString(selector);
    opts["label"] = json::toStdString(label);
    opts["text"] = json::toStdString(text);
    // The reply gives the state that setChecked reports, which may differ from the one requested
    // if the page objects. The requested state is used only when setChecked returns nothing.
    return operationScript(QStringLiteral("const opts = ") + jsConstant(opts) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
var el = entry ? entry.el : lookup.check(opts);
if (!el) return JSON.stringify({ok: false, error: missing.check(opts), url: pageUrl, title: pageTitle});
var state = B.setChecked(el, !!opts.checked);
return JSON.stringify({ok: true, target: (state && state.target) || opts.selector || 'checkbox',
  checked: state ? state.checked : !!opts.checked, url: pageUrl, title: pageTitle});
)JS"));
}

// The value names the option, while label and selector name the select box itself. If these find
// nothing, or find something that isn't a select box, the lookup falls back to the first select
// box on the page.
QString selectOptionScript(const QString& value, const QString& label, const QString& selector,
                           const std::optional<QString>& held) {
    Json opts = Json::object();
    opts["value"] = json::toStdString(value);
    opts["label"] = json::toStdString(label);
    opts["selector"] = json::toStdString(selector);
    // The value must be the one given to resolveTargetScript, since the option is matched again
    // and compared with the held choice: if "Blue" was held and the value now matches "Red", the
    // script refuses before choosing. The comparison is skipped when the entry has no choice. If
    // nothing matched either time, the two empty strings agree and chooseSelectOption gives the
    // final answer.
    return operationScript(QStringLiteral("const opts = ") + jsConstant(opts) + QStringLiteral(", held = ") +
                               jsConstant(heldJson(held)) + u';',
                           withLookups(R"JS(
var entry = held ? B.takeHeld(held) : null;
if (held && !entry) return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
var el = entry ? entry.el : lookup.select(opts);
if (!el) return JSON.stringify({ok: false, error: missing.select(opts), url: pageUrl, title: pageTitle});
// The option judged is the one chosen: options the page rewrote since then are refused.
if (entry && entry.choice !== null) {
  var now = B.matchSelectOption(el, opts.value);
  if ((now ? (String(now.text).trim() || String(now.value)) : '') !== entry.choice)
    return JSON.stringify({ok: false, error: CHANGED, url: pageUrl, title: pageTitle});
}
var chosen = B.chooseSelectOption(el, opts.value);
if (chosen === null) return JSON.stringify({ok: false, error: 'Option not found: ' + opts.value, url: pageUrl, title: pageTitle});
return JSON.stringify({ok: true, selected: [chosen], url: pageUrl, title: pageTitle});
)JS"));
}

}  // namespace tovik::rovivod_ai::bridge_scripts
