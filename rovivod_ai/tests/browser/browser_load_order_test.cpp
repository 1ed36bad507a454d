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
    // What the page answers every script with: `url` as its address, in a document `ageMs` old.
    static QVariant documentAt(const QString& url, double ageMs) {
        return QString::fromStdString(json::dump(Json{{"url", json::toStdString(url)},
                                                      {"title", "Start"},
                                                      {"href", json::toStdString(url)},
                                                      {"ageMs", ageMs}}));
    }
    // Runs what is queued, the clock standing still, until `task` is done (or a few rounds passed).
    template <typename T>
    bool readyWithoutTime(const QCoro::Task<T>& task) {
        for (int round = 0; round < 10 && !task.isReady(); ++round) settle();
        return task.isReady();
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

// A move within the document (a #fragment of the page shown): the native side tells the request's
// address change as its end, since no load starts, and the document there is older than the request.
// The open answers at once, whether that is heard before or after the request's answer; one told for
// an earlier request answers nothing.
TEST_F(LoadOrderTest, AMoveWithinTheDocumentAnswersItsOpenAtOnce) {
    for (const bool beforeAnswer : {false, true}) {
        auto tab = liveTab();
        load(tab, "https://start.test/", 200);
        const QVariantMap moved = of(2, {{"url", "https://start.test/#part"}, {"withinDocument", true}});
        if (beforeAnswer)
            fake.answers["loadUrl"] = [&](const QVariant&) {
                sendBeforeAnswer(tab, "urlChanged", moved);
                return QVariant(QVariantMap{{"loadRequest", 2}});
            };
        pageAnswer = documentAt("https://start.test/#part", 60000);
        auto going = tab->navigate("https://start.test/#part");
        settle();
        if (!beforeAnswer) {
            ev("urlChanged", of(1, {{"url", "https://start.test/#old"}, {"withinDocument", true}}), tab);
            step(1s);
            EXPECT_FALSE(going.isReady()) << "an earlier request's move answered the open";
            ev("urlChanged", moved, tab);
        }
        EXPECT_TRUE(readyWithoutTime(going)) << beforeAnswer;
        expectOpened(std::move(going), "https://start.test/#part", "Start");
        EXPECT_FALSE(tab->isLoading());
    }
}

// Back, forward and reload are answered with their request's number: the start and end of an
// earlier document's load heard after the reload was asked answer nothing, its own load's end
// does, and a step within the document ends at once.
TEST_F(LoadOrderTest, HistoryStepsAndReloadsWaitForTheirOwnRequest) {
    auto tab = liveTab();
    fake.answers["reload"] = [](const QVariant&) { return QVariant(QVariantMap{{"loadRequest", 3}}); };
    auto reloading = tab->reload();
    settle();
    ev("onLoadStart", of(2), tab);
    ev("onLoadEnd", of(2, {{"httpStatus", 200}}), tab);
    step(1s);
    EXPECT_FALSE(reloading.isReady()) << "an earlier document's end answered the reload";
    ev("onLoadStart", of(3), tab);
    ev("onLoadEnd", of(3, {{"httpStatus", 200}}), tab);
    EXPECT_TRUE(readyWithoutTime(reloading));
    finish(std::move(reloading));

    qint64 request = 3;
    for (const char* method : {"goBack", "goForward"}) {
        const qint64 number = ++request;
        fake.answers[method] = [number](const QVariant&) { return QVariant(QVariantMap{{"loadRequest", number}}); };
        pageAnswer = documentAt("https://start.test/#a", 60000);
        auto stepping = QLatin1String(method) == QLatin1String("goBack") ? tab->goBack() : tab->goForward();
        settle();
        EXPECT_FALSE(stepping.isReady()) << method;
        ev("urlChanged", of(number, {{"url", "https://start.test/#a"}, {"withinDocument", true}}), tab);
        EXPECT_TRUE(readyWithoutTime(stepping)) << method;
        finish(std::move(stepping));
        EXPECT_EQ(tab->url(), "https://start.test/#a");
        fake.answers.erase(method);
    }
}

// The engine may report the address of a load it is about to start before that start: told as a
// move within the document, it is one only when the document at that address is older than the
// request. A document younger than it is the new load's, whose end answers the open.
TEST_F(LoadOrderTest, AnAddressReportedAheadOfItsLoadIsNoMoveWithinTheDocument) {
    for (const bool stillTheEarlierPage : {true, false}) {
        auto tab = liveTab();
        load(tab, "https://start.test/", 200);
        pageAnswer = stillTheEarlierPage ? documentAt("https://start.test/", 60000)
                                         : documentAt("https://b.test/", 0);
        auto going = tab->navigate("https://b.test/");
        settle();
        ev("urlChanged", of(2, {{"url", "https://b.test/"}, {"withinDocument", true}}), tab);
        step(1s);
        EXPECT_FALSE(going.isReady()) << stillTheEarlierPage;
        ev("onLoadStart", of(2), tab);
        pageAnswer = page("https://b.test/", "B");
        ev("onLoadEnd", of(2, {{"httpStatus", 200}}), tab);
        expectOpened(std::move(going), "https://b.test/", "B");
    }
}
