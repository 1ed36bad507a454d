// The web-view previews of reply segments on the offscreen platform, with the real bundled
// Mermaid library.
#include "rovivod_ai/src/widgets/chat/web_preview/web_segment_previews.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/segment_previews.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_page_script.h"
#include "ui_kit/webview/preview/preview_scheme.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai::chat;

namespace {

// Qt WebEngine needs custom URL schemes registered before the application object exists, so this
// runs while globals are initialised. The comma expression turns the call into a value that can
// initialise a constant.
const bool kPreviewSchemeRegistered = (ui::registerPreviewScheme(), true);

TEST(MermaidDiagramPreview, DrawsRedrawsInPlaceAndFollowsHeightReports) {
    MermaidDiagramPreview preview(u"graph TD\n  A[Start] --> B[End]"_s);
    preview.resize(480, preview.height());
    EXPECT_EQ(preview.height(), 220);  // before the first report
    preview.show();
    // The web view does not have to exist as soon as the widget is shown, so the test waits for it
    // before using the pointer.
    ASSERT_TRUE(test::spinUntil([&] { return preview.webView() != nullptr; }, std::chrono::seconds(20)));
    QWebEngineView* view = preview.webView();

    // The page's own report: at least 120 + 8 once drawn.
    ASSERT_TRUE(test::spinUntil([&] { return preview.diagramHeight() != 220; }, std::chrono::seconds(30)));
    EXPECT_GE(preview.height(), 128);
    EXPECT_EQ(test::runPageScript(view, "document.querySelector('#container svg').id").toString(), "mermaid-svg-1");

    // The test calls the page's own bridge, so the report takes the same path as a real one: 600 +
    // 8 = 608, which is clamped to 480.
    test::runPageScript(view, "window.tovikBridge.callHandler('onHeight', 600)");
    ASSERT_TRUE(test::spinUntil([&] { return preview.height() == 480; }, std::chrono::seconds(20)));
    // Reports without a number are ignored; a small one clamps to 120.
    test::runPageScript(view,
              "window.tovikBridge.callHandler('onHeight');"
              "window.tovikBridge.callHandler('onHeight', 'tall');"
              "window.tovikBridge.callHandler('onHeight', 50)");
    // The first two reports leave the height at 480, so waiting for any other value waits for the
    // third one.
    ASSERT_TRUE(test::spinUntil([&] { return preview.height() != 480; }, std::chrono::seconds(20)));
    EXPECT_EQ(preview.height(), 120);
    // The reported height is kept unclamped, 50 + 8 = 58, while the widget itself stays at the
    // minimum of 120.
    EXPECT_EQ(preview.diagramHeight(), 58);

    // The page numbers its drawings. A second id shows that the same page drew again, since a
    // reloaded page would start at 1.
    preview.setSource(u"graph LR\n  X --> Y"_s);
    EXPECT_TRUE(test::pageAnswers(
        view, "document.querySelector('#container svg') && document.querySelector('#container svg').id",
        u"mermaid-svg-2"_s));
    EXPECT_EQ(preview.webView(), view);  // the same web view, not reloaded

    // Mermaid cannot parse this, so the page shows the source as plain text. The spaces at both
    // ends check that the text is not trimmed.
    const QString broken = u"  graph TD\n  A -->> ((( "_s;
    preview.setSource(broken);
    EXPECT_TRUE(
        test::pageAnswers(view, "(document.querySelector('pre.fallback') || {}).textContent || ''", broken));
}

TEST(InlineHtmlWebViewPreview, FragmentsGetTheWrapperAndDocumentsLoadAsTheyAre) {
    InlineHtmlWebViewPreview preview(u"<p id=p>Hello</p>"_s);
    preview.resize(480, 300);
    preview.show();
    EXPECT_EQ(preview.height(), 240);
    ASSERT_TRUE(test::spinUntil([&] { return preview.webView() != nullptr; }, std::chrono::seconds(20)));
    QWebEngineView* view = preview.webView();
    // The 12px margin comes from the wrapper's style sheet, so it proves that the fragment was
    // wrapped. The conditional gives an empty text until the paragraph exists.
    EXPECT_TRUE(test::pageAnswers(
        view, "document.getElementById('p') ? getComputedStyle(document.body).margin : ''", u"12px"_s));
    // Inline HTML gets no bridge to the application, unlike the diagram page, so its height stays
    // at 240 whatever it holds.
    EXPECT_EQ(test::runPageScript(view, "typeof window.tovikBridge").toString(), "undefined");

    preview.setHtml(u"<!doctype html><html><body><p id=q>Whole</p></body></html>"_s);
    // 8px is the browser's default body margin, which shows that no wrapper style was added to the
    // whole document.
    EXPECT_TRUE(test::pageAnswers(
        view, "document.getElementById('q') ? getComputedStyle(document.body).margin : ''", u"8px"_s));
    EXPECT_EQ(preview.webView(), view);
    EXPECT_EQ(preview.height(), 240);
}

TEST(AgentStreamHtmlContent, DiagramAndHtmlBlocksShowWebPreviewsThatFollowTheText) {
    AgentStreamHtmlContent content;
    content.resize(600, 400);
    // The fence lines and the last line break are not part of the source that the diagram
    // receives.
    content.setContent(u"Look:\n```mermaid\ngraph TD\nA-->B\n```\n"_s, true);
    auto* diagram = content.findChild<MermaidDiagramPreview*>();
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->source(), "graph TD\nA-->B");
    content.setContent(u"Look:\n```mermaid\ngraph TD\nA-->B\nB-->C\n```\n"_s, true);
    // Longer text must update the existing widget. A new one for each streamed change would load
    // its page again.
    EXPECT_EQ(content.findChild<MermaidDiagramPreview*>(), diagram);
    EXPECT_EQ(diagram->source(), "graph TD\nA-->B\nB-->C");
    PreviewCodeTabsCard* card = nullptr;
    // The card need not be the direct parent, so the loop climbs until it finds one or runs out of
    // parents.
    for (QWidget* w = diagram->parentWidget(); w && !card; w = w->parentWidget())
        card = qobject_cast<PreviewCodeTabsCard*>(w);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->preview(), diagram);
    EXPECT_TRUE(card->code().contains("B-->C"));
}

}  // namespace
