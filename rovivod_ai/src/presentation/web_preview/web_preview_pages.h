// The generated pages of the web-view previews: the diagram page, the wrapped HTML snippet and the
// document of the full-screen HTML preview. Plain text builders, apart from any web view.
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace tovik::rovivod_ai::chat {

inline constexpr int kDiagramInitialHeight = 220;
inline constexpr int kDiagramMinHeight = 120;
inline constexpr int kDiagramMaxHeight = 480;
inline constexpr int kHtmlSnippetHeight = 240;

// The page that draws `source` with the bundled Mermaid library and reports its height to the
// app's "onHeight" handler 50 ms after each render; window.renderMermaid(code) draws anew.
QString buildMermaidHtml(const QString& source);
// "window.renderMermaid(<source as a JSON string literal>);"
QString mermaidRenderScript(const QString& source);
// The diagram height an "onHeight" report asks for (its first argument plus 8), or none when
// the report has no arguments or its first one is not a finite number.
std::optional<double> diagramHeightFromReport(const QVariantList& args);
// The shown height: clamped to 120..480 and rounded.
int clampedDiagramHeight(double height);

// A snippet as a page of its own: a whole document (see isWholeHtmlDocument) stays as it is, a
// fragment gets a page with 12 px margins and media limited to the page width.
QString wrapHtmlSnippet(const QString& html);

// The document of the full-screen preview: a whole document unchanged, a fragment wrapped (16 px
// margins, system dark colours).
QString prepareHtmlPreviewDocument(const QString& html);

}  // namespace tovik::rovivod_ai::chat
