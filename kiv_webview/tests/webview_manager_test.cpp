/*
 * Feeds native events into the manager and checks how they reach controllers, popup hooks and user
 * scripts. Events for a popup that a hook has claimed are held until a controller adopts its
 * browser id, then replayed in order; popups nobody claims are closed. Listener callbacks and
 * script calls are written into one list of strings, so their order relative to each other can be
 * compared. The text returned by fake.event is empty when the call was accepted and not empty when
 * it failed.
 */
#include "kiv_webview/tests/fake_native.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::kiv_webview;
using tovik::kiv_webview::test::FakeNative;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

// A later pair with the same key replaces the earlier one.
QVariantMap m(std::initializer_list<std::pair<QString, QVariant>> pairs) {
    QVariantMap out;
    for (const auto& [k, v] : pairs) out.insert(k, v);
    return out;
}

struct Recorded {
    QStringList events;
    // The callbacks are matched by position and capture this object by address, so it must outlive
    // the controller's use of the listener.
    WebviewEventsListener listener() {
        return WebviewEventsListener{
            [this](const QString& t) { events << "title:" + t; },
            [this](const QString& u) { events << "url:" + u; },
            [this](int level, const QString& msg, const QString&, int) {
                // Records the length instead of the text, which is enough to see where a long
                // message was cut.
                events << QStringLiteral("console:%1:%2").arg(level).arg(msg.size());
            },
            [this](WebViewController&, const QString& id, qint64 load) {
                events << QStringLiteral("start:%1:%2").arg(id).arg(load);
            },
            [this](WebViewController& c, const QString& id, qint64 load) {
                // Reads the status from the controller, not from the event, which shows that
                // lastHttpStatus is set before the listener runs.
                events << QStringLiteral("end:%1:%2:%3").arg(id).arg(c.lastHttpStatus).arg(load);
            },
            [this](WebViewController&, int code, const QString& text, const QString& url, qint64 load) {
                events << QStringLiteral("error:%1:%2:%3:%4").arg(code).arg(text, url).arg(load);
            }};
    }
};

class ManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { fake.initialize(); }
    FakeNative fake;
};

}  // namespace

TEST_F(ManagerTest, HeldPopupCallsReplayInOrderOnAdoption) {
    std::shared_ptr<WebViewController> popup;
    Recorded seen;
    fake.manager.onPopupCreated = [&](qint64 opener, qint64 id, qint64, const QString& url) {
        EXPECT_EQ(opener, 3);
        EXPECT_EQ(url, "https://b.test/x");
        popup = fake.manager.createWebView();
        popup->listener = seen.listener();
        // True claims the popup, so the manager keeps its calls and does not close it.
        return id == 40;
    };
    // The hook sees the address without its surrounding blanks, and the empty result means the
    // call was accepted.
    EXPECT_EQ(fake.event(
                  "popupCreated",
                  m({{"openerId", 3}, {"browserId", 40}, {"textureId", 41}, {"url", "  https://b.test/x "}})),
              "");
    EXPECT_TRUE(fake.manager.holdsCallsFor(40));
    fake.event("titleChanged", m({{"browserId", 40}, {"title", "B"}}));
    fake.event("onLoadEnd", m({{"browserId", 40}, {"urlId", "u1"}, {"httpStatus", 200}}));
    // The listener is already in place, yet nothing arrives: delivery waits for adoption, not for
    // a listener.
    EXPECT_TRUE(seen.events.isEmpty());
    EXPECT_TRUE(fake.callsOf("close").isEmpty());

    runSync(popup->adopt(40, 41));
    tovik::test::spinUntil([&] { return seen.events.size() == 2; });
    // The load end carried no loadRequest, so its last number is 0.
    EXPECT_EQ(seen.events, (QStringList{"title:B", "end:u1:200:0"}));
    EXPECT_FALSE(fake.manager.holdsCallsFor(40));
    EXPECT_TRUE(popup->readyValue());
}

TEST_F(ManagerTest, PopupsThatNobodyAdoptsAreClosed) {
    struct Case {
        const char* name;
        bool hook;  // an onPopupCreated hook is installed (and refuses)
        QVariantMap args;
        bool closed;
        QStringList opened;  // what reaches onOpenPopup
    };
    // An installed hook that refuses also keeps the address from onOpenPopup. Without a hook a
    // real page is passed on, but about:blank is not. A missing or zero browser id leaves nothing
    // to close or open.
    const QList<Case> cases = {
        {"refused by the hook",
         true,
         m({{"openerId", 3}, {"browserId", 50}, {"url", "https://c.test/"}}),
         true,
         {}},
        {"no hook, about:blank",
         false,
         m({{"openerId", 3}, {"browserId", 51}, {"url", "about:blank"}}),
         true,
         {}},
        {"no hook, a real page",
         false,
         m({{"openerId", 3}, {"browserId", 52}, {"url", " https://d.test/ "}}),
         true,
         {"3 https://d.test/"}},
        {"no browser id", false, m({{"openerId", 3}, {"url", "https://e.test/"}}), false, {}},
        {"browser id 0", true, m({{"openerId", 3}, {"browserId", 0}, {"url", "https://e.test/"}}), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        // All rows share one fake, so the hook of the row before has to be removed.
        fake.manager.onPopupCreated = nullptr;
        if (c.hook)
            fake.manager.onPopupCreated = [](qint64, qint64, qint64, const QString&) { return false; };
        fake.manager.onOpenPopup = [&](qint64 opener, const QString& url) {
            opened << QStringLiteral("%1 %2").arg(opener).arg(url);
        };
        fake.event("popupCreated", c.args);
        settle();
        const auto closes = fake.callsOf("close");
        EXPECT_EQ(closes.size(), c.closed ? 1 : 0);
        if (c.closed && !closes.isEmpty()) { EXPECT_EQ(closes[0].arguments, c.args.value("browserId")); }
        EXPECT_EQ(opened, c.opened);
        // Without this the next row would count the closes of this one.
        fake.calls.clear();
        EXPECT_FALSE(fake.manager.holdsCallsFor(c.args.value("browserId").toLongLong()));
    }
}

TEST_F(ManagerTest, BrowserClosedDropsHeldCallsAndMarksTheController) {
    fake.manager.onPopupCreated = [](qint64, qint64, qint64, const QString&) { return true; };
    // The hook accepts, so browser 60 is held and the title that follows waits for an adoption
    // that never comes.
    fake.event("popupCreated", m({{"browserId", 60}}));
    fake.event("titleChanged", m({{"browserId", 60}, {"title", "held"}}));
    QList<qint64> closedIds;
    fake.manager.onBrowserClosed = [&](qint64 id) { closedIds << id; };
    fake.event("browserClosed", m({{"browserId", 60}}));
    EXPECT_FALSE(fake.manager.holdsCallsFor(60));

    auto c = fake.createdController();
    const qint64 id = *c->browserId();
    fake.event("browserClosed", m({{"browserId", id}}));
    EXPECT_TRUE(c->closed());
    // Both closings are reported, also the one for browser 60, which never had a controller.
    EXPECT_EQ(closedIds, (QList<qint64>{60, id}));
    runSync(c->dispose());
    EXPECT_TRUE(fake.callsOf("close").isEmpty());  // the page closed it already
    // A controller whose browser has closed refuses the load itself, without a call to the native
    // side.
    EXPECT_FALSE(runSync(c->loadUrl("https://a.test/")));
    EXPECT_TRUE(fake.calls.isEmpty());
}

TEST_F(ManagerTest, LoadEventsUpdateTheControllerAndRunUserScriptsFirst) {
    InjectUserScripts scripts({{"start();", ScriptInjectTime::LOAD_START},
                               {"end1();", ScriptInjectTime::LOAD_END},
                               {"end2();", ScriptInjectTime::LOAD_END}});
    Recorded seen;
    auto c = fake.manager.createWebView(scripts);
    c->listener = seen.listener();
    auto task = c->initialize("https://a.test/", {});
    settle();
    // The browser exists natively but the controller is still settling: its events already route.
    fake.advance(std::chrono::milliseconds(50));
    runSync(std::move(task));
    fake.calls.clear();
    const qint64 id = *c->browserId();

    // An old error text is planted so that the final check can only pass if the load error
    // replaces it.
    c->lastErrorText = "old";
    fake.event("onLoadStart", m({{"browserId", id}, {"urlId", "u"}, {"loadRequest", 4}}));
    // Installed after the load start, so start(); is missing from the list and is looked for among
    // the recorded calls at the end.
    fake.answers["executeJavaScript"] = [&](const QVariant& a) {
        seen.events << "js:" + a.toList().value(1).toString();
        return QVariant();
    };
    fake.event("onLoadEnd", m({{"browserId", id}, {"urlId", "u"}, {"httpStatus", 401}, {"loadRequest", 4}}));
    // A side that does not count its requests: 0.
    fake.event("onLoadError",
               m({{"browserId", id}, {"errorCode", -3}, {"errorText", "ERR"}, {"failedUrl", "x"}}));
    fake.event(
        "onConsoleMessage",
        m({{"browserId", id}, {"level", 2}, {"message", QString(100000, 'a')}, {"source", ""}, {"line", 1}}));
    // Both load-end scripts go out in their given order before the listener hears the end, so a
    // listener can count on them having been sent. The console text of 100000 characters is cut to
    // 16384.
    EXPECT_EQ(seen.events, (QStringList{"start:u:4", "js:end1();", "js:end2();", "end:u:401:4",
                                        "error:-3:ERR:x:0", "console:2:16384"}));
    // The load end had set 401; the load error after it puts the status back to 0.
    EXPECT_EQ(c->lastHttpStatus, 0);
    EXPECT_EQ(c->lastErrorText, "ERR");
    // The load-start script went out too, after the listener heard the start.
    EXPECT_EQ(fake.callsOf("executeJavaScript").value(0).arguments.toList().value(1), "start();");
}

TEST_F(ManagerTest, AScriptThePageAlreadyHoldsIsNotSentAgain) {
    // What the page answers the presence question: only a true skips the script.
    const struct {
        const char* name;
        QVariant answer;
        bool sent;
    } cases[] = {{"true", QVariant(true), false},
                 {"false", QVariant(false), true},
                 {"nothing (a failed script)", QVariant(), true},
                 {"the text true", QVariant("true"), true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Recorded seen;
        // The same script is listed for start and end, each with its own presence question, so one
        // load asks twice.
        auto c = fake.createdController(
            "https://a.test/",
            InjectUserScripts({{"install();", ScriptInjectTime::LOAD_START, "window.has === 1"},
                               {"install();", ScriptInjectTime::LOAD_END, "window.has === 1"}}));
        c->listener = seen.listener();
        const qint64 id = *c->browserId();
        fake.answers["evaluateJavascript"] = [&](const QVariant& a) {
            seen.events << "ask:" + a.toList().value(1).toString();
            // The answer goes back with its type unchanged, which lets the row with the text
            // "true" show that only a boolean counts.
            return row.answer;
        };
        fake.answers["executeJavaScript"] = [&](const QVariant& a) {
            seen.events << "js:" + a.toList().value(1).toString();
            return QVariant();
        };
        fake.event("onLoadStart", m({{"browserId", id}, {"urlId", "u"}, {"loadRequest", 1}}));
        fake.event("onLoadEnd", m({{"browserId", id}, {"urlId", "u"}, {"httpStatus", 200}, {"loadRequest", 1}}));
        // The question is wrapped so that a value other than true, or an expression that throws,
        // answers false and the script is sent.
        const QString ask = "ask:(function(){try{return (window.has === 1)===true;}catch(e){return false;}})()";
        // At the start the listener hears the event before the question is asked; at the end the
        // question and the script come before the listener.
        const QStringList expected =
            row.sent ? QStringList{"start:u:1", ask, "js:install();", ask, "js:install();", "end:u:200:1"}
                     : QStringList{"start:u:1", ask, ask, "end:u:200:1"};
        EXPECT_EQ(seen.events, expected);
        // The handlers refer to seen, which ends with this row, so they are removed before the
        // next one creates its browser.
        fake.answers.erase("evaluateJavascript");
        fake.answers.erase("executeJavaScript");
    }
}

TEST_F(ManagerTest, MalformedRequiredKeysFailTheCallAndUnknownBrowsersAreIgnored) {
    auto c = fake.createdController();
    const qint64 id = *c->browserId();
    // Three ways to fail: the title is missing, the browser id is text instead of a number, and
    // editable is a number instead of a boolean.
    EXPECT_NE(fake.event("titleChanged", m({{"browserId", id}})), "");
    EXPECT_NE(fake.event("urlChanged", m({{"browserId", "7"}, {"url", "u"}})), "");
    EXPECT_NE(fake.event("onFocusedNodeChangeMessage", m({{"browserId", id}, {"editable", 1}})), "");
    // Well-formed calls for an unknown browser or method are accepted and dropped. A load error
    // without a browser id is let through as well.
    EXPECT_EQ(fake.event("titleChanged", m({{"browserId", 999}, {"title", "t"}})), "");
    EXPECT_EQ(fake.event("noSuchMethod", m({})), "");
    EXPECT_EQ(fake.event("onLoadError", m({{"errorText", "no id"}})), "");
}

TEST_F(ManagerTest, FileDropsReachEveryViewWithLenientPaths) {
    auto c = fake.createdController();
    QList<QStringList> drops;
    c->onFileDrop = [&](const QStringList& paths, double, double) { drops << paths; };
    // The event names no browser. Paths that are not a list become an empty list, and the drop is
    // still delivered.
    fake.event("onOsFileDrop", m({{"paths", "not a list"}, {"x", 1}, {"y", 2.5}}));
    // The number 5 becomes the text "5", the empty entry is dropped, and the missing coordinates
    // do not fail the call.
    fake.event("onOsFileDrop", m({{"paths", QVariantList{5, ""}}}));
    EXPECT_EQ(drops, (QList<QStringList>{{}, {"5"}}));
}

TEST_F(ManagerTest, NativeKeySupportNullMeansFalseAndIsAskedOnce) {
    fake.answers["hasNativeKeySupport"] = [](const QVariant&) { return QVariant(); };
    EXPECT_FALSE(runSync(fake.manager.hasNativeKeySupport()));
    EXPECT_FALSE(runSync(fake.manager.hasNativeKeySupport()));
    // Even an answer of null is remembered as false, so the second question does not reach the
    // native side.
    EXPECT_EQ(fake.callsOf("hasNativeKeySupport").size(), 1);
}
