/*
 * Builds the HTML pages for diagram and snippet previews and handles the heights that diagram
 * pages report. A Mermaid page draws its first source on load, and later sources are sent to the
 * same page as a script call. After drawing it reports its height through the bridge, and that
 * value is read, padded and then clamped to the allowed range. HTML snippets get a page around
 * them, while whole documents pass through unchanged.
 */
#include "rovivod_ai/src/presentation/web_preview/web_preview_pages.h"

#include "ui_kit/webview/preview/preview_pages.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

// Each render uses a new element id from renderCount. If Mermaid throws, the source is shown as
// plain text through textContent. The height is measured 50 ms after drawing and is at least 120;
// blank source returns early, with no redraw and no report.
QString buildMermaidHtml(const QString& source) {
    // Both placeholders are filled in one arg call, so a "%1" inside the diagram source is not
    // replaced. The source goes in as a JSON string literal because it stands inside a script.
    return uR"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1.0">
<script src="%1"></script>
<style>
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; background: #ffffff; color: #1e293b; font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif; }
#container { padding: 16px; width: 100%; overflow-x: auto; display: flex; justify-content: center; align-items: center; }
#container svg { max-width: 100% !important; height: auto !important; }
pre.fallback { margin: 0; padding: 12px; font: 12px monospace; white-space: pre-wrap; color: #475569; text-align: left; width: 100%; }
</style>
</head>
<body>
<div id="container"></div>
<script>
mermaid.initialize({ startOnLoad: false, theme: 'default', securityLevel: 'loose', suppressErrorRendering: true, flowchart: { useMaxWidth: true, htmlLabels: true }, gantt: { useMaxWidth: true } });
let renderCount = 0;
window.renderMermaid = async function (code) {
  if (typeof code !== 'string' || code.trim() === '') return;
  renderCount += 1;
  const container = document.getElementById('container');
  try {
    const result = await mermaid.render('mermaid-svg-' + renderCount, code.trim());
    container.innerHTML = result.svg;
  } catch (e) {
    const pre = document.createElement('pre');
    pre.className = 'fallback';
    pre.textContent = code;
    container.replaceChildren(pre);
  }
  setTimeout(function () {
    const height = Math.max(document.body.scrollHeight, container.scrollHeight, 120);
    if (window.tovikBridge) window.tovikBridge.callHandler('onHeight', height);
  }, 50);
};
window.addEventListener('load', function () { window.renderMermaid(%2); });
</script>
</body>
</html>
)"_s.arg(QLatin1String(ui::preview_library::kMermaidJs), ui::jsonStringLiteral(source));
}

// Relies on window.renderMermaid, so it works only in a page from buildMermaidHtml whose script
// has run.
QString mermaidRenderScript(const QString& source) {
    return u"window.renderMermaid("_s + ui::jsonStringLiteral(source) + u");"_s;
}

std::optional<double> diagramHeightFromReport(const QVariantList& args) {
    if (args.isEmpty()) return std::nullopt;
    const QVariant& first = args.first();
    // Only real numbers count. A QVariant holding the text "300" would convert to a double too,
    // but is refused here.
    switch (first.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        default:
            return std::nullopt;
    }
    const double value = first.toDouble();
    if (!std::isfinite(value)) return std::nullopt;
    // Adds 8 to the reported height: 300 becomes 308. The limits are applied separately by
    // clampedDiagramHeight.
    return value + 8;
}

int clampedDiagramHeight(double height) {
    // NaN has no place in the range and cannot be rounded to an integer, so it gets the initial
    // height. Infinities need no such case, as the clamp takes them to a limit.
    if (std::isnan(height)) return kDiagramInitialHeight;
    return static_cast<int>(
        std::lround(std::clamp(height, double(kDiagramMinHeight), double(kDiagramMaxHeight))));
}

namespace {

// A whole page around a snippet: `charset` and `style` in its head, the snippet as its body, and
// `tail` after the closing tag.
QString pageAround(const QString& html, const QString& charset, const QString& style, const QString& tail) {
    // Joined by concatenation, so percent signs in the snippet or the style keep their text. The
    // snippet is inserted as markup, without escaping.
    return u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\""_s + charset +
           u"\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n<style>\n"_s +
           style + u"</style>\n</head>\n<body>\n"_s + html + u"\n</body>\n</html>"_s + tail;
}

}  // namespace

// This style is light only and also limits svg and canvas to the page width.
QString wrapHtmlSnippet(const QString& html) {
    if (ui::isWholeHtmlDocument(html)) return html;
    return pageAround(
        html, u"utf-8"_s,
        uR"(body { font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif; margin: 12px; line-height: 1.45; color: #1e293b; background: #ffffff; }
svg, img, table, canvas { max-width: 100%; height: auto; }
)"_s,
        u"\n"_s);
}

// Unlike wrapHtmlSnippet, this page follows a dark color scheme, limits video instead of svg and
// canvas, and ends without a newline.
QString prepareHtmlPreviewDocument(const QString& html) {
    if (ui::isWholeHtmlDocument(html)) return html;
    return pageAround(
        html, u"UTF-8"_s,
        uR"(body { font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif; margin: 16px; line-height: 1.5; color: #1e293b; background: #ffffff; }
@media (prefers-color-scheme: dark) { body { color: #f1f5f9; background: #0f172a; } }
img, table, video { max-width: 100%; height: auto; }
)"_s,
        QString());
}

}  // namespace tovik::rovivod_ai::chat
