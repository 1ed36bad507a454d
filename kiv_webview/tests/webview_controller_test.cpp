/*
 * Exercises one controller at a time against a fake native side: creation, loading, disposal,
 * script channels, surface scale and the sign-in count. Tests put canned answers into the fake,
 * run the controller's tasks to their end and compare the recorded method calls. A controller has
 * to be initialized before other operations, and after dispose its operations send nothing more.
 */
#include "kiv_webview/tests/fake_native.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::kiv_webview;
using tovik::kiv_webview::test::FakeNative;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

class ControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { fake.initialize(); }
    FakeNative fake;
};

}  // namespace

TEST_F(ControllerTest, CreateSendsTheTrimmedAgentAndTheRecordedSurface) {
    struct Case {
        QString agent;
        QVariant createArgument;
    };
    // A blank agent is left out, so the argument is the bare address; a real one is trimmed and
    // makes it a list.
    const QList<Case> cases = {{"  ", QVariant("https://a.test/")},
                               {" a1 ", QVariant(QVariantList{"https://a.test/", "a1"})}};
    // Recorded before any controller exists, so setSize can follow create directly, with the scale
    // ahead of width and height.
    fake.manager.recordSurfaceMetrics(QSizeF(800, 600), 2);
    for (const auto& c : cases) {
        auto controller = fake.manager.createWebView();
        auto task = controller->initialize("https://a.test/", c.agent);
        settle();
        // Creation is not ready at once: it completes only after the clock has moved.
        EXPECT_FALSE(controller->readyValue());
        fake.advance(std::chrono::milliseconds(50));
        runSync(std::move(task));
        EXPECT_TRUE(controller->readyValue());
        ASSERT_EQ(fake.calls.size(), 2);
        EXPECT_EQ(fake.calls[0].method, "create");
        EXPECT_EQ(fake.calls[0].arguments, c.createArgument);
        EXPECT_EQ(fake.calls[1].method, "setSize");
        EXPECT_EQ(fake.calls[1].arguments,
                  QVariant(QVariantList{*controller->browserId(), 2.0, 800.0, 600.0}));
        fake.calls.clear();
    }
}

TEST_F(ControllerTest, AMalformedCreateAnswerFailsTheCreation) {
    // A list with a single value is not a usable answer, so initialize and ready both fail.
    fake.answers["create"] = [](const QVariant&) { return QVariant(QVariantList{1}); };
    auto c = fake.manager.createWebView();
    EXPECT_ANY_THROW(runSync(c->initialize("https://a.test/", {})));
    EXPECT_FALSE(c->readyValue());
    EXPECT_ANY_THROW(runSync(c->ready()));
    runSync(c->dispose());
    // The failed creation left no browser to close, so dispose sends nothing.
    EXPECT_TRUE(fake.callsOf("close").isEmpty());
}

// A started load may come with the request's number, which its load events carry.
TEST_F(ControllerTest, LoadUrlCountsOnlyAnExplicitZeroAsNotStarted) {
    auto c = fake.createdController();
    const auto numbered = [](QVariant n) { return QVariant(QVariantMap{{"loadRequest", n}}); };
    // Only the integer 0 means not started. The text "0", a null or an empty map count as started
    // with number 0, and so does a map whose number is negative or not numeric.
    const QList<std::pair<QVariant, std::optional<qint64>>> cases = {
        {QVariant(0), std::nullopt}, {QVariant(), 0},        {QVariant(1), 0},        {QVariant("0"), 0},
        {numbered(3), 3},            {numbered(-2), 0},      {numbered("x"), 0},        {QVariantMap(), 0}};
    for (const auto& [answer, request] : cases) {
        fake.answers["loadUrl"] = [answer](const QVariant&) { return answer; };
        EXPECT_EQ(runSync(c->loadUrl("https://b.test/")), request.has_value()) << answer.toString().toStdString();
        EXPECT_EQ(runSync(c->startLoad("https://b.test/")), request) << answer.toString().toStdString();
    }
}

TEST_F(ControllerTest, OperationsBeforeCreationFailAndAfterDisposeDoNothing) {
    auto fresh = fake.manager.createWebView();
    // Using a controller too early is a caller's mistake and throws, whereas use after dispose
    // returns an empty result.
    EXPECT_THROW(runSync(fresh->goBack()), std::logic_error);
    EXPECT_TRUE(fake.calls.isEmpty());

    auto c = fake.createdController();
    const qint64 id = *c->browserId();
    runSync(c->dispose());
    EXPECT_EQ(fake.takeMethods(), QStringList{"close"});
    EXPECT_FALSE(fake.manager.controllerFor(id));
    EXPECT_FALSE(runSync(c->loadUrl("https://a.test/")));
    EXPECT_FALSE(runSync(c->evaluateJavascript("1")).isValid());
    runSync(c->reload());
    // A second dispose must not send another close.
    runSync(c->dispose());
    EXPECT_TRUE(fake.calls.isEmpty());
}

TEST_F(ControllerTest, ChannelsAreSentOnceByNameAndScaleChangesAskForOneMeasure) {
    auto c = fake.createdController();
    int heard = 0;
    const JavascriptChannel a{"RovivodAiChannel", [&](const JavascriptMessage&) { ++heard; }};
    // The same channel given twice is sent as one name, and its handler then runs once per
    // message.
    runSync(c->setJavaScriptChannels({a, a}));
    EXPECT_EQ(fake.calls.value(0).arguments,
              QVariant(QVariantList{*c->browserId(), QVariantList{"RovivodAiChannel"}}));
    c->onJavascriptChannelMessage("RovivodAiChannel", "m", "1", "f");
    c->onJavascriptChannelMessage("Other", "m", "1", "f");
    EXPECT_EQ(heard, 1);

    int measures = 0;
    c->onSurfaceMetricsChanged = [&] { ++measures; };
    c->applySurfaceScale(0.5);
    c->applySurfaceScale(1.5);
    c->applySurfaceScale(1.5);
    settle();
    // Three calls before the loop settles give one notification, and the last scale is the one
    // kept.
    EXPECT_EQ(measures, 1);
    EXPECT_EQ(c->surfaceScale(), 1.5);
}

TEST_F(ControllerTest, HttpAuthCountNeverGoesBelowZero) {
    auto c = fake.createdController();
    int notified = 0;
    c->addListener([&] { ++notified; });
    // Ending with nothing pending leaves the count at 0 but still notifies the listeners.
    c->endHttpAuth();
    EXPECT_EQ(c->pendingHttpAuthCount(), 0);
    EXPECT_FALSE(c->pendingHttpAuth());
    EXPECT_EQ(notified, 1);
}
