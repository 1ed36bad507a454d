/*
 * Checks the pages that the web previews load and the heights those pages report back. The page
 * builders are compared as text, by the parts they must contain and the order of those parts, so
 * no browser runs here. The height checks follow a report along its path: the arguments of a page
 * call first become an optional height, and that height is then clamped to what the widget may
 * take.
 */
#include "rovivod_ai/src/presentation/web_preview/web_preview_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tovik::rovivod_ai::chat;

namespace {

TEST(WebPreviewPages, DiagramPage) {
    // The source mixes what could break out of a JavaScript string or a script element: quotes, a
    // line break, an arrow with ">" and a closing script tag.
    const QString page = buildMermaidHtml("graph TD\n  A[\"x\"] --> B\n</script>");
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    const struct {
        const char* part;
    } parts[] = {
        {"<meta charset=\"utf-8\">"},
        {"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"},
        {"<script src=\"/_lib/mermaid/mermaid.min.js\"></script>"},
        {"* { box-sizing: border-box; }"},
        {"background: #ffffff; color: #1e293b;"},
        {"#container svg { max-width: 100% !important; height: auto !important; }"},
        {"pre.fallback { margin: 0; padding: 12px; font: 12px monospace; white-space: pre-wrap; color: "
         "#475569;"},
        {"<body>\n<div id=\"container\"></div>\n<script>"},
        {"startOnLoad: false, theme: 'default', securityLevel: 'loose', suppressErrorRendering: true"},
        {"flowchart: { useMaxWidth: true, htmlLabels: true }, gantt: { useMaxWidth: true }"},
        {"'mermaid-svg-' + renderCount"},
        {"Math.max(document.body.scrollHeight, container.scrollHeight, 120)"},
        {"window.tovikBridge.callHandler('onHeight', height)"},
        // The source as one JSON string literal that cannot end the script element early.
        {R"(window.renderMermaid("graph TD\n  A[\"x\"] --\u003e B\n\u003c/script\u003e"); });)"},
    };
    for (const auto& p : parts) EXPECT_TRUE(page.contains(QString::fromUtf8(p.part))) << p.part;
    // One closing tag belongs to the library and one to the inline script. A tag copied raw from
    // the source would make three.
    EXPECT_EQ(page.count("</script>"), 2);
    // The library comes before the style sheet and the script after the container.
    EXPECT_LT(page.indexOf("mermaid.min.js"), page.indexOf("<style>"));
    // The script looks up the container as it runs, so the element has to be parsed before it.
    EXPECT_LT(page.indexOf("id=\"container\""), page.indexOf("mermaid.initialize"));

    // This is the call alone, without a page, for drawing a new source in a page that is already
    // loaded.
    EXPECT_EQ(mermaidRenderScript("pie\n\"a\" : 1"), R"(window.renderMermaid("pie\n\"a\" : 1");)");
    // A source holding what looks like a placeholder stays as written.
    EXPECT_TRUE(buildMermaidHtml("graph %1 %2").contains(R"(window.renderMermaid("graph %1 %2"))"));
}

TEST(WebPreviewPages, HeightReports) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Only the first argument counts, and it must be a finite number: 600 gives 600 + 8 = 608, and
    // the text "600" gives nothing. The nested list is spelled out so that a list becomes the
    // first argument instead of being taken as the argument list itself.
    const std::pair<QVariantList, std::optional<double>> reports[] = {
        {{}, std::nullopt},
        {{"600"}, std::nullopt},
        {{QVariant()}, std::nullopt},
        {{true}, std::nullopt},
        {QVariantList{QVariant(QVariantList{600})}, std::nullopt},
        {{nan}, std::nullopt},
        {{inf}, std::nullopt},
        {{600}, 608.0},
        {{120.5, "extra"}, 128.5},
        {{qlonglong(-40)}, -32.0},
    };
    for (const auto& [args, height] : reports) EXPECT_EQ(diagramHeightFromReport(args), height);
    // The range is 120 to 480, with 220 standing in for a value that is no number. 1e300 has to be
    // limited before it becomes an int, because it does not fit in one.
    const std::pair<double, int> clamps[] = {{608, 480},   {128, 128},   {-32, 120},
                                             {300.4, 300}, {1e300, 480}, {nan, 220}};
    for (const auto& [in, out] : clamps) EXPECT_EQ(clampedDiagramHeight(in), out) << in;
}

TEST(WebPreviewPages, SnippetAndPreviewDocuments) {
    const QString fragment = "<p>Hello</p>";
    // The two wrappers differ in their styles: this one has a 12px margin and fixed light colours,
    // while the preview document has 16px and a dark scheme.
    const QString wrapped = wrapHtmlSnippet(fragment);
    EXPECT_TRUE(wrapped.startsWith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"));
    EXPECT_TRUE(wrapped.contains("margin: 12px; line-height: 1.45; color: #1e293b; background: #ffffff;"));
    EXPECT_TRUE(wrapped.contains("svg, img, table, canvas { max-width: 100%; height: auto; }"));
    EXPECT_TRUE(wrapped.contains("<body>\n<p>Hello</p>\n</body>"));

    const QString document = prepareHtmlPreviewDocument(fragment);
    EXPECT_TRUE(document.startsWith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"));
    EXPECT_TRUE(document.contains("Roboto, Helvetica, Arial, sans-serif; margin: 16px; line-height: 1.5;"));
    EXPECT_TRUE(document.contains(
        "@media (prefers-color-scheme: dark) { body { color: #f1f5f9; background: #0f172a; } }"));
    EXPECT_TRUE(document.contains("img, table, video { max-width: 100%; height: auto; }"));
    EXPECT_TRUE(document.contains("<body>\n<p>Hello</p>\n</body>"));

    // Whole documents pass unchanged through both.
    for (const QString whole :
         {"<!doctype html><p>x</p>", "<HTML><body>x</body></HTML>", "  <html lang=en>"}) {
        // A doctype or an html tag marks a whole document, in either letter case and after leading
        // spaces. Wrapping it again would nest one document in another.
        EXPECT_EQ(wrapHtmlSnippet(whole), whole);
        EXPECT_EQ(prepareHtmlPreviewDocument(whole), whole);
    }
    // The word "html" in the text is not enough to make a fragment a document, so this one is
    // still wrapped.
    EXPECT_NE(wrapHtmlSnippet("<div>about html</div>"), "<div>about html</div>");
}

}  // namespace
