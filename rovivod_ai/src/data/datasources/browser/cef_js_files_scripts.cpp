/*
 * Builds JavaScript texts that run in a web page and answer with one JSON string. C++ arguments
 * become a line of constants, `filesBody` puts the shared page variables before a fixed body, and
 * `plain` or `operationScript` wraps the two. Bodies that call `B` go through `operationScript`;
 * the storage, scroll, snapshot and HTML scripts use `plain` and do without the bridge. The
 * snapshot takes two scripts that share the page's `window.__agentShot` slot: the start script
 * runs first, then the poll script reads the slot until its status is no longer pending.
 */
#include "rovivod_ai/src/data/datasources/browser/cef_js_files_scripts.h"

#include "rovivod_ai/src/data/datasources/browser/cef_js_bridge_scripts.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include "platform/json/json.h"

namespace tovik::rovivod_ai::bridge_scripts {

using kiv_webview::operationScript;

namespace {
// Each read has its own try, so a page where the address or title throws still gives an answer,
// with an empty string in that place. In a `plain` script `B` may be undefined.
const char kFilesPage[] =
    "var B = window.__rovivodAiBridge;\n"
    "var pageUrl = (function(){ try { return String(location.href); } catch (e) { return ''; } })();\n"
    "var pageTitle = (function(){ try { return String(document.title || ''); } catch (e) { return ''; } })();\n";

QString filesBody(const char* text) {
    return QLatin1String(kFilesPage) + QString::fromUtf8(text);
}

// A constant that needs no bridge: the page part alone, wrapped.
QString plain(const QString& declarations, const char* text) {
    // The function wrapper makes the body's `return` legal and keeps names such as `all`, `w` and
    // `h` out of the page's globals.
    return QStringLiteral("(function(){\n") + declarations + u'\n' + filesBody(text) + QStringLiteral("\n})()");
}
}  // namespace

// The body picks its mode from the two optionals: key and value write and then read back, a key
// alone reads one entry, no key lists the store. An empty key is falsy in JavaScript and so counts
// as no key, even when a value is given. Any type other than "session" reads local storage.
QString storageScript(const std::optional<QString>& key, const QString& type, const std::optional<QString>& valueToSet) {
    Json opts = Json::object();
    opts["type"] = json::toStdString(type.toLower());
    opts["key"] = key ? Json(json::toStdString(*key)) : Json(nullptr);
    // Null stands for "no write", which keeps it apart from an empty text: key "a" with value ""
    // stores an empty string, while key "a" with null reads the entry.
    opts["valueToSet"] = valueToSet ? Json(json::toStdString(*valueToSet)) : Json(nullptr);
    return plain(QStringLiteral("const opts = ") + jsConstant(opts) + u';', R"JS(
var store = opts.type === 'session' ? window.sessionStorage : window.localStorage;
if (opts.valueToSet !== null && opts.valueToSet !== undefined && opts.key) {
  store.setItem(opts.key, String(opts.valueToSet));
  return JSON.stringify({url: pageUrl, type: opts.type, key: opts.key, value: store.getItem(opts.key), success: true});
}
if (opts.key) {
  var v = store.getItem(opts.key), entries = {};
  if (v !== null) entries[opts.key] = v;
  return JSON.stringify({url: pageUrl, type: opts.type, key: opts.key, value: v, entries: entries, count: v === null ? 0 : 1});
}
var all = {}, count = 0;
for (var i = 0; i < store.length; i++) {
  var k = store.key(i);
  if (!k) continue;
  var value = store.getItem(k);
  all[k] = value === null ? '' : value;
  count++;
}
return JSON.stringify({url: pageUrl, type: opts.type, entries: all, count: count});
)JS");
}

QString networkErrorsScript(bool clear, int limit) {
    const QString decl = QStringLiteral("const clear = %1, limit = %2;").arg(clear ? "true" : "false").arg(limit);
    // With 30 recorded errors and a limit of 10 the slice starts at 20; a limit of 0 takes none,
    // though `clear` still empties the list. `slice` copies before `list.length = 0` cuts the
    // array in place, so the taken entries survive.
    return operationScript(decl, filesBody(R"JS(
var net = window.__rovivodAiNet || {errors: []};
var list = net.errors || [];
var taken = limit > 0 ? list.slice(Math.max(0, list.length - limit)) : [];
if (clear) list.length = 0;
return JSON.stringify({url: pageUrl, errors: taken, count: taken.length, cleared: clear});
)JS"));
}

QString elementDownloadUrlScript(const QString& selector) {
    // The first non-empty candidate wins. The `href` property comes before the attribute because
    // it is already resolved against the page, and `prop` accepts strings alone because an SVG
    // link's `href` is an object. Raw attributes may be relative, and `url` in the answer gives
    // their base.
    return operationScript(QStringLiteral("const sel = ") + jsText(selector) + u';', filesBody(R"JS(
var el = B.queryDeep(sel);
if (!el) return JSON.stringify({error: 'Element not found: ' + sel});
var attr = function (n) { try { return String(el.getAttribute(n) || ''); } catch (e) { return ''; } };
var prop = function (n) { try { return typeof el[n] === 'string' ? el[n] : ''; } catch (e) { return ''; } };
var formAction = '';
try { if (el.form && typeof el.form.action === 'string') formAction = el.form.action; } catch (e) {}
var cands = [prop('href'), attr('href'), prop('src'), attr('formaction'), formAction, attr('data-href'), attr('data-url')];
var href = '';
for (var i = 0; i < cands.length; i++) if (cands[i]) { href = cands[i]; break; }
return JSON.stringify({href: href, filename: attr('download'), url: pageUrl, title: pageTitle});
)JS"));
}

QString setFileInputScript(const QString& filesJson, const QString& selector) {
    // `filesJson` is spliced in as source text, unlike the selector, so it must already be a
    // complete JSON array.
    const QString decl = QStringLiteral("const opts = {selector: ") + jsText(selector) + QStringLiteral(", files: ") +
                         filesJson + QStringLiteral("};");
    // `atob` yields one character per byte, hence the copy into a byte array. The prototype's own
    // `files` setter is called so that a property the page put on the element itself does not
    // intercept the write. `n` is read after both events, so `ok` reflects what the input still
    // holds once the page's handlers have run.
    return operationScript(decl, filesBody(R"JS(
var el = opts.selector ? B.queryDeep(opts.selector) : null;
if (!el) el = B.queryDeep('input[type="file"]');
if (!el) return JSON.stringify({ok: false, error: 'File input not found'});
var dt = new DataTransfer();
for (var i = 0; i < opts.files.length; i++) {
  var f = opts.files[i], bin = atob(f.base64), bytes = new Uint8Array(bin.length);
  for (var j = 0; j < bin.length; j++) bytes[j] = bin.charCodeAt(j);
  dt.items.add(new File([bytes], f.name, {type: f.mime || 'application/octet-stream'}));
}
var proto = Object.getPrototypeOf(el), desc = proto ? Object.getOwnPropertyDescriptor(proto, 'files') : null;
if (desc && desc.set) desc.set.call(el, dt.files); else el.files = dt.files;
el.dispatchEvent(new Event('input', {bubbles: true}));
el.dispatchEvent(new Event('change', {bubbles: true}));
var n = el.files ? el.files.length : 0;
return JSON.stringify({ok: n > 0, count: n, url: pageUrl, title: pageTitle,
  error: n > 0 ? null : 'File input rejected the selected files.'});
)JS"));
}

QString scrollMetricsScript(qint64 y) {
    // The browser limits the position, so the answered `y` can differ from the one asked for: a
    // 3000 px page in an 800 px window stops at 2200. The larger of the root's and body's heights
    // is used because either may carry the full height.
    return plain(QStringLiteral("const y = %1;").arg(y), R"JS(
var previous = window.scrollY || 0;
window.scrollTo(0, y);
var de = document.documentElement || {}, b = document.body || {};
return JSON.stringify({previous: previous, y: window.scrollY || 0, innerHeight: window.innerHeight || 0,
  scrollHeight: Math.max(de.scrollHeight || 0, b.scrollHeight || 0), url: pageUrl, title: pageTitle});
)JS");
}

// Answers before the drawing is done, as `img.onload` fires later. Height is the least of
// `maxHeight`, 1200 and the window: 5000 in a 900 px window gives 900.
QString startDomSnapshotScript(qint64 maxHeight) {
    // Work happens on a clone, so the live page keeps its scripts and images. Images lose their
    // sources because outside content is not loaded inside an SVG image and could bar the canvas
    // from being read. XMLSerializer is needed since `foreignObject` wants well-formed XML, and
    // the white fill matters for JPEG, which has no transparency.
    return plain(QStringLiteral("const maxHeight = %1;").arg(maxHeight), R"JS(
window.__agentShot = {status: 'pending'};
try {
  var w = Math.max(1, Math.min(1600, window.innerWidth || 1));
  var h = Math.max(1, Math.min(Math.min(maxHeight, 1200), window.innerHeight || 1));
  var clone = document.documentElement.cloneNode(true);
  var drop = clone.querySelectorAll('script, iframe, frame, video, canvas, noscript, link');
  for (var i = 0; i < drop.length; i++) drop[i].parentNode && drop[i].parentNode.removeChild(drop[i]);
  var media = clone.querySelectorAll('img, source');
  for (var j = 0; j < media.length; j++) { media[j].removeAttribute('src'); media[j].removeAttribute('srcset'); }
  if (!clone.getAttribute('xmlns')) clone.setAttribute('xmlns', 'http://www.w3.org/1999/xhtml');
  var xml = new XMLSerializer().serializeToString(clone);
  var svg = '<svg xmlns="http://www.w3.org/2000/svg" width="' + w + '" height="' + h + '">' +
    '<foreignObject x="0" y="0" width="' + w + '" height="' + h + '">' + xml + '</foreignObject></svg>';
  var blobUrl = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml;charset=utf-8'}));
  var img = new Image();
  img.onload = function () {
    try {
      var c = document.createElement('canvas');
      c.width = w; c.height = h;
      var ctx = c.getContext('2d');
      ctx.fillStyle = '#ffffff'; ctx.fillRect(0, 0, w, h); ctx.drawImage(img, 0, 0);
      window.__agentShot = {status: 'ok', png: c.toDataURL('image/png'), jpeg: c.toDataURL('image/jpeg', 0.85), width: w, height: h};
    } catch (e) { window.__agentShot = {status: 'error', error: String(e)}; }
    URL.revokeObjectURL(blobUrl);
  };
  img.onerror = function () { window.__agentShot = {status: 'error', error: 'Could not rasterize the page.'}; URL.revokeObjectURL(blobUrl); };
  img.src = blobUrl;
} catch (e) { window.__agentShot = {status: 'error', error: String(e)}; }
return JSON.stringify({started: true});
)JS");
}

const QString& domSnapshotPollScript() {
    // An absent slot also reads as pending, so the poll cannot tell a drawing never started from
    // one still running; the caller needs its own time limit.
    static const QString s = plain(QString(), R"JS(
return JSON.stringify(window.__agentShot || {status: 'pending'});
)JS");
    return s;
}

const QString& pageHtmlScript() {
    // This is the live DOM as it stands now, scripted changes included, and `outerHTML` of the
    // root carries no doctype.
    static const QString s = plain(QString(), R"JS(
return JSON.stringify({content: document.documentElement ? document.documentElement.outerHTML : '', url: pageUrl, title: pageTitle});
)JS");
    return s;
}

const QString& pageTextForSaveScript() {
    static const QString s = operationScript({}, filesBody(R"JS(
var r = B.collectVisibleText(500000);
return JSON.stringify({url: pageUrl, title: pageTitle, text: String(r.text || ''), truncated: !!r.truncated});
)JS"));
    return s;
}

}  // namespace tovik::rovivod_ai::bridge_scripts
