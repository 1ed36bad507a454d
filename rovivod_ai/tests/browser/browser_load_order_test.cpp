// Which load an open waits for: the native side counts the loads the tab asked for, answers a
// load request with its number and puts the count into every load event, so that a load end the
// tab hears late (its first blank page's, held while the page's scripts went in) never answers
// the open.
#include "rovivod_ai/tests/browser/browser_fixture.h"

#include "kiv_webview/src/async_wait.h"

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace std::chrono_literals;
using tovik::rovivod_ai::test::BrowserFixture;
using tovik::test::settle;

namespace {

class LoadOrderTest : public BrowserFixture {
  protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        fake.answers["loadUrl"] = [](const QVariant&) { return QVariant(QVariantMap{{"loadRequest", 2}}); };
    }
    static QVariantMap of(qint64 request, QVariantMap args = {}) {
        args.insert("loadRequest", request);
        return args;
    }
    // A native event sent from inside the native side's answer to a call: heard before the answer.
    void sendBeforeAnswer(const std::shared_ptr<BrowserAutomationSession>& tab, const QString& method,
                          QVariantMap args) {
        args.insert("browserId", *tab->browserId());
        args.insert("urlId", "about:blank");
        kiv_webview::runDetached(
            [](MethodChannel channel, QString m, QVariantMap a) -> QCoro::Task<void> {
                co_await channel.invokeMethod(m, a);
            }(fake.native, method, args),
            "event");
    }
    void expectOpened(QCoro::Task<BrowserOpenResult> going, const QString& url, const QString& title) {
        const BrowserOpenResult opened = finish(std::move(going));
        EXPECT_EQ(opened.url, url);
        EXPECT_EQ(opened.title, title);
        EXPECT_EQ(opened.status, 200);
    }
};

}  // namespace

TEST_F(LoadOrderTest, AnOpenIsAnsweredByItsOwnLoadNotByTheBlankPageBeforeIt) {
    // The blank page's load started before the open; its end is heard after the open's load started.
    {
        auto tab = liveTab();
        pageAnswer = page("about:blank", "");
        ev("onLoadStart", of(1, {{"urlId", "about:blank"}}), tab);
        auto going = tab->navigate("https://a.test/");
        settle();
        ev("onLoadStart", of(2), tab);
        ev("urlChanged", {{"url", "https://a.test/"}}, tab);
        ev("onLoadEnd", of(1, {{"httpStatus", 200}}), tab);
        step(1s);
        EXPECT_FALSE(going.isReady()) << "the blank page's end answered the open";
        EXPECT_TRUE(tab->isLoading());
        pageAnswer = page("https://a.test/", "A");
        ev("onLoadEnd", of(2, {{"httpStatus", 200}}), tab);
        expectOpened(std::move(going), "https://a.test/", "A");
    }
    // The blank page's whole load is heard while the open's request is on its way, and a late
    // error of it comes after.
    {
        auto tab = liveTab();
        pageAnswer = page("about:blank", "");
        fake.answers["loadUrl"] = [&](const QVariant&) {
            sendBeforeAnswer(tab, "onLoadStart", of(1));
            sendBeforeAnswer(tab, "onLoadEnd", of(1, {{"httpStatus", 200}}));
            return QVariant(QVariantMap{{"loadRequest", 2}});
        };
        auto going = tab->navigate("https://b.test/");
        step(1s);
        EXPECT_FALSE(going.isReady()) << "the blank page's end answered the open";
        ev("onLoadError", of(1, {{"errorCode", -3}, {"errorText", "aborted"}}), tab);
        step(200ms);
        EXPECT_FALSE(going.isReady());
        pageAnswer = page("https://b.test/", "B");
        ev("onLoadStart", of(2), tab);
        ev("urlChanged", {{"url", "https://b.test/"}}, tab);
        ev("onLoadEnd", of(2, {{"httpStatus", 200}}), tab);
        expectOpened(std::move(going), "https://b.test/", "B");
    }
}

// An open asked for while the blank page still loads may be reported as that same load, with no
// start of its own: its end answers the open, whether the blank page's start was heard before the
// open or only after it.
TEST_F(LoadOrderTest, AnOpenReportedAsTheLoadUnderWayIsAnsweredByThatLoadsEnd) {
    for (const bool blankStartHeardFirst : {true, false}) {
        auto tab = liveTab();
        pageAnswer = page("about:blank", "");
        if (blankStartHeardFirst) ev("onLoadStart", of(1, {{"urlId", "about:blank"}}), tab);
        auto going = tab->navigate("https://a.test/");
        settle();
        if (!blankStartHeardFirst) ev("onLoadStart", of(1, {{"urlId", "about:blank"}}), tab);
        step(500ms);
        EXPECT_FALSE(going.isReady()) << blankStartHeardFirst;
        pageAnswer = page("https://a.test/", "A");
        ev("urlChanged", {{"url", "https://a.test/"}}, tab);
        ev("onLoadEnd", of(2, {{"httpStatus", 200}}), tab);
        expectOpened(std::move(going), "https://a.test/", "A");
    }
}
