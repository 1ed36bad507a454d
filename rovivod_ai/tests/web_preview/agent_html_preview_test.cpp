// The full-screen HTML preview and the card that opens it, over real preview web views.
#include "rovivod_ai/src/presentation/web_preview/html_preview_cubit.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_card.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_page_script.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

// Takes the place of the surroundings the page calls out to: links are collected instead of opened
// and requests to leave are only counted, so the page stays alive after a pop. The callbacks hold
// a pointer to the rig, so it must be declared before the page and outlive it.
struct PageRig {
    QList<QUrl> external;
    int pops = 0;
    AgentHtmlPreviewPage::Services services() {
        return {.openExternal = [this](const QUrl& u) { external << u; },
                .pop = [this](QWidget*) { ++pops; }};
    }
};

// The view may not exist yet, so the pointer is tested before the state. isLoading starts out
// true, which means a false value here comes from a load that ended.
bool loaded(AgentHtmlPreviewPage& page) {
    return test::spinUntil([&] { return page.webView() && !page.cubit().state().isLoading; },
                           std::chrono::seconds(30));
}

TEST(AgentHtmlPreviewPage, FragmentLoadsWrappedKeepsItsTitleAndLinksLeaveForTheBrowser) {
    PageRig rig;
    AgentHtmlPreviewPage page(
        u"<p id=p>Quarterly numbers</p><a id=out href='https://example.org/report'>out</a>"_s, nullptr,
        rig.services());
    page.resize(1000, 700);
    page.show();
    EXPECT_EQ(page.headerBar()->shownTitle(), "Web Page Preview");
    EXPECT_TRUE(page.viewport()->showsVeil());
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page.cubit().state().loadProgress, 1.0);
    EXPECT_TRUE(test::spinUntil([&] { return !page.viewport()->showsVeil(); }));
    QWebEngineView* view = page.webView();
    // The fragment has no body of its own. Chromium's default margin would be 8px, so 16px shows
    // that the wrapper's style is in force.
    EXPECT_EQ(test::runPageScript(view, "getComputedStyle(document.body).margin").toString(), "16px");
    // No title element: the preview keeps its own title rather than Chromium's address.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    // The condition of the wait above never holds; it just runs the event loop for 200 ms so that
    // a late title change would have arrived by now.
    EXPECT_EQ(page.cubit().state().pageTitle, "Web Page Preview");
    EXPECT_EQ(page.headerBar()->shownTitle(), "Web Page Preview");
    EXPECT_FALSE(page.headerBar()->backEnabled());

    test::runPageScript(view, "document.getElementById('out').click()");  // a script's click opens nothing
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(rig.external.isEmpty());
    // A real input event, unlike the script's click before it. The list was still empty after half
    // a second, so the address found next comes from this click.
    ASSERT_TRUE(test::userClick(view, "#out"));
    ASSERT_TRUE(test::spinUntil([&] { return !rig.external.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(rig.external.first(), QUrl("https://example.org/report"));
    // The link went out through the callback while the view stayed on the preview's own address.
    EXPECT_TRUE(page.webView()->previewPage()->isOwnUrl(view->url()));
}

TEST(AgentHtmlPreviewPage, BackWalksThePreviewHistoryThenLeavesAndReloadShowsTheReplyAgain) {
    PageRig rig;
    // The link changes only the query, so following it stays within the preview and adds a history
    // entry instead of going to the browser.
    AgentHtmlPreviewPage page(
        u"<!doctype html><html><head><title>Trip plan</title></head><body>"
        "<a id=next href='?day=2'>Day 2</a><p id=p>plan</p></body></html>"_s,
        nullptr, rig.services());
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(loaded(page));
    ASSERT_TRUE(test::spinUntil([&] { return page.headerBar()->shownTitle() == "Trip plan"; }));
    QWebEngineView* view = page.webView();

    test::runPageScript(view, "document.getElementById('next').click()");
    // Both conditions are needed: the back flag and the end of the load arrive separately.
    ASSERT_TRUE(
        test::spinUntil([&] { return page.cubit().state().canGoBack && !page.cubit().state().isLoading; },
                        std::chrono::seconds(20)));
    EXPECT_TRUE(test::spinUntil([&] { return page.headerBar()->backEnabled(); }));
    EXPECT_EQ(view->url().query(), "day=2");

    page.requestBack();  // history first
    ASSERT_TRUE(
        test::spinUntil([&] { return view->url().query().isEmpty() && !view->history()->canGoBack(); },
                        std::chrono::seconds(20)))
        << view->url().toString().toStdString() << " at " << view->history()->currentItemIndex() << " of "
        << view->history()->count();
    // The state's flag is updated after the view's own history, so it is awaited before the next
    // back request.
    ASSERT_TRUE(test::spinUntil([&] { return !page.cubit().state().canGoBack; }));
    EXPECT_EQ(rig.pops, 0);
    page.requestBack();  // the reply's own page: the preview leaves
    ASSERT_TRUE(test::spinUntil([&] { return rig.pops == 1; }));

    // The text is altered in the live page, so finding "plan" again proves that the document was
    // loaded afresh.
    test::runPageScript(view, "document.getElementById('p').textContent = 'changed'");
    test::runSync(page.cubit().reload(page.document()));
    ASSERT_TRUE(loaded(page));
    // The fallback to an empty object keeps the script from failing while the element does not
    // exist yet.
    EXPECT_TRUE(test::spinUntil([&] {
        return test::runPageScript(view, "(document.getElementById('p') || {}).textContent").toString() ==
               "plan";
    }));
    // The earlier back request already counted one pop without closing the page; closing it adds
    // the second.
    page.close();
    EXPECT_EQ(rig.pops, 2);
}

TEST(AgentHtmlPreviewPage, LayoutsFrameTheViewport) {
    PageRig rig;
    AgentHtmlPreviewPage page(u"<p>x</p>"_s, nullptr, rig.services());
    page.resize(700, 600);
    page.show();
    test::settle();
    EXPECT_FALSE(page.headerBar()->isWide());  // under 840: the switcher goes to a second row
    const int fullWidth = page.viewport()->width();
    EXPECT_EQ(page.viewport()->targetFrameRect().width(), fullWidth);
    EXPECT_TRUE(page.viewport()->badgeText().isEmpty());

    QTest::mouseClick(page.headerBar()->layoutPill(HtmlPreviewLayout::tablet), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return page.cubit().state().layout == HtmlPreviewLayout::tablet; }));
    ASSERT_TRUE(test::spinUntil([&] { return !page.viewport()->badgeText().isEmpty(); }));
    EXPECT_EQ(page.viewport()->badgeText(), QString::fromUtf8("Tablet \u00B7 768 px"));
    // The viewport is narrower than 768 px, so the frame takes what is there less 24: a width of
    // 700 would give 676.
    EXPECT_EQ(page.viewport()->targetFrameRect().width(), fullWidth - 24);
    // The target is known at once, but the drawn frame reaches it over time, hence the wait.
    ASSERT_TRUE(test::spinUntil([&] { return page.viewport()->frameRect().width() == fullWidth - 24; }));

    page.cubit().setLayout(HtmlPreviewLayout::mobile);
    ASSERT_TRUE(test::spinUntil([&] { return page.viewport()->frameRect().width() == 390; }));
    page.resize(1100, 600);
    ASSERT_TRUE(test::spinUntil([&] { return page.headerBar()->isWide(); }));
    // 390 px fit in both window sizes, so widening the window must not stretch the mobile frame.
    EXPECT_EQ(page.viewport()->targetFrameRect().width(), 390);
}

// The grabbed image is in device pixels, so the logical point is scaled by the widget's pixel
// ratio first.
QColor pixelAt(QWidget& w, QPoint at) {
    return w.grab().toImage().pixelColor(at * w.devicePixelRatioF());
}

TEST(AgentHtmlPreviewCard, OpensThePageAndTakesTheAgentsAccent) {
    QWidget host;
    QStringList opened;
    auto* card = new AgentHtmlPreviewCard(u"<p>page</p>"_s, u"Web Page Preview"_s, &host,
                                          [&](QWidget*, const QString& html) { opened << html; });
    card->setGeometry(0, 0, 360, card->sizeHint().height());
    host.resize(360, card->height());
    host.show();
    // Just inside the tile's corner, clear of its icon.
    const QPoint tile(14 + 6, card->height() / 2 - 12);
    // With no accent set the tile is orange, EA580C; each channel may be off by 12.
    const QColor orange = pixelAt(*card, tile);
    EXPECT_NEAR(orange.red(), 0xEA, 12);
    EXPECT_NEAR(orange.green(), 0x58, 12);
    EXPECT_NEAR(orange.blue(), 0x0C, 12);
    // The accent is set on the host, not on the card, which has to pick it up from its parent by
    // the next grab.
    AgentMessageAccent::set(&host, QColor(0x25, 0x63, 0xEB));
    const QColor blue = pixelAt(*card, tile);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);

    // The click lands far to the right of the tile, so the card must react beyond its icon.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(300, card->height() / 2));
    EXPECT_EQ(opened, QStringList{"<p>page</p>"});
}

TEST(AgentHtmlPreviewCard, ShowsUnderARepliesPageUnlessItIsBlank) {
    ChatMessage m;
    m.id = u"m1"_s;
    m.sender = MessageSender::agent;
    m.text = u"Here is the page."_s;
    m.state = AgentActionState::idle;
    m.htmlCodePreview = u"<html><body>hi</body></html>"_s;
    AgentMessageBubble bubble;
    bubble.resize(700, 400);
    bubble.setMessage(m, true);
    auto* card = bubble.findChild<AgentHtmlPreviewCard*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->html(), *m.htmlCodePreview);
    EXPECT_EQ(card->title(), "Web Page Preview");

    // Spaces and line breaks alone count as no page. A fresh bubble is used, so no card from the
    // first message can be found by mistake.
    m.htmlCodePreview = u" \n\t "_s;
    AgentMessageBubble blank;
    blank.setMessage(m, true);
    EXPECT_FALSE(blank.findChild<AgentHtmlPreviewCard*>());
}

}  // namespace
