/*
 * Tests how the browser tab channel checks its `match` argument, which answer each method gives,
 * and on which thread replies and callbacks run. The first test calls a channel object directly
 * with a table of good and bad inputs. The second goes through the messenger of a real main window
 * and then destroys the window. The last wires a channel to a messenger by hand and registers a
 * sign-in tab in `SignInTabs`, so that "remember" has something to find.
 */
#include "host/main_window.h"
#include "host/oauth_browser_tab_channel.h"
#include "host/tests/channel_call.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/channels/sign_in_tabs.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <mutex>

namespace tovik::host {
namespace {

using testing::callChannel;
using testing::waitUntil;

// `Null` is a success carrying a null value, `Unsupported` an error with that code and neither
// message nor details, and `NotImplemented` the reply for an unknown method.
enum class Expect { Null, Unsupported, NotImplemented };

struct Case {
    const char* name;
    QString method;
    QVariant arguments;
    Expect expect;
};

QVariantMap match(const QString& m) {
    return {{QStringLiteral("match"), m}};
}

TEST(BrowserTabChannel, ValidatesTheMatchThenAnswersInArrivalOrderOnTheMainThread) {
    // The raise callback runs on the channel's queue thread while the test body runs on the main
    // thread, so both take this lock around `raisedOn`.
    std::mutex lock;
    QStringList raisedOn;
    OAuthBrowserTabChannel channel([&] {
        std::lock_guard g(lock);
        raisedOn.append(QThread::currentThread()->objectName());
    });

    // The match is checked before the method name: "forget" with a valid match is not implemented,
    // but with an empty one it is unsupported. Lengths 8 to 200 pass, and 7 and 201 fail. The
    // number 12345678 would be eight valid characters as text, so that row shows the type is
    // checked too.
    const Case cases[] = {
        {"7 characters", "close", match("abcdefg"), Expect::Unsupported},
        {"8 characters", "close", match("abcdefgh"), Expect::Null},
        {"200 characters", "close", match(QString(200, u'x')), Expect::Null},
        {"201 characters", "close", match(QString(201, u'x')), Expect::Unsupported},
        {"all permitted kinds", "close", match("Az09._-Z"), Expect::Null},
        {"blank", "close", match("abcd efgh"), Expect::Unsupported},
        {"slash", "close", match("abcd/efgh"), Expect::Unsupported},
        {"quote", "close", match("abcd\"efgh"), Expect::Unsupported},
        {"single quote", "remember", match("abcd'efgh"), Expect::Unsupported},
        {"non-ASCII letter", "close", match(QString::fromUtf8("abcdéfgh")), Expect::Unsupported},
        {"no match", "close", QVariantMap{}, Expect::Unsupported},
        {"match not a text", "close", QVariantMap{{"match", 12345678}}, Expect::Unsupported},
        {"arguments not a map", "close", QVariantList{"abcdefgh"}, Expect::Unsupported},
        {"remember: no scriptable browser", "remember", match("state-1234"), Expect::Unsupported},
        {"unknown method, valid match", "forget", match("state-1234"), Expect::NotImplemented},
        {"method case differs", "Close", match("state-1234"), Expect::NotImplemented},
        {"unknown method, empty match", "forget", match(""), Expect::Unsupported},
    };

    QThread* mainThread = QThread::currentThread();
    std::vector<std::pair<int, MethodResult>> answers;
    bool offMain = false;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // `i` is captured by value because replies arrive after the loop has moved on; it ties
        // each answer to its row. `answers` needs no lock as long as replies come on the main
        // thread, which `offMain` checks.
        channel.handle(MethodCall{cases[i].method, cases[i].arguments}, [&, i](const MethodResult& r) {
            offMain |= QThread::currentThread() != mainThread;
            answers.emplace_back(i, r);
        });
    }
    ASSERT_TRUE(waitUntil([&] { return answers.size() == std::size(cases); }));
    EXPECT_FALSE(offMain);
    for (int i = 0; i < int(answers.size()); ++i) {
        const auto& [index, r] = answers[i];
        EXPECT_EQ(index, i) << "answers out of order";
        const Case& c = cases[index];
        switch (c.expect) {
            case Expect::Null:
                EXPECT_TRUE(r.isSuccess() && r.value().isNull()) << c.name;
                break;
            case Expect::Unsupported:
                EXPECT_TRUE(r.isError()) << c.name;
                EXPECT_EQ(r.code(), "unsupported") << c.name;
                EXPECT_TRUE(r.message().isNull() && r.details().isNull()) << c.name;
                break;
            case Expect::NotImplemented:
                EXPECT_TRUE(r.isNotImplemented()) << c.name;
                break;
        }
    }
    // Each accepted "close" raised the window, from the channel's own queue.
    std::lock_guard g(lock);
    // Three rows expect `Null`, and all are "close" calls: 8 characters, 200 characters and the
    // permitted kinds. A rejected call that still raised the window would make this list longer.
    EXPECT_EQ(raisedOn, QStringList(3, QString::fromLatin1(OAuthBrowserTabChannel::kQueueName)));
}

TEST(BrowserTabChannel, IsServedOnTheWindowsMessengerUntilTheWindowGoes) {
    InProcessMessenger messenger;
    auto window = std::make_unique<MainWindow>(messenger.hostSide());
    const QString name = QString::fromLatin1(OAuthBrowserTabChannel::kChannelName);

    auto r = callChannel(messenger.appSide(), name, "remember", match("state-1234"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), "unsupported");
    r = callChannel(messenger.appSide(), name, "close", match("state-1234"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSuccess() && r->value().isNull());

    window.reset();
    // The same call was "unsupported" while the window lived, so a null success here shows that
    // the window's handler no longer answers.
    r = callChannel(messenger.appSide(), name, "remember", match("state-1234"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSuccess() && r->value().isNull());
}

}  // namespace
}  // namespace tovik::host

namespace tovik::host {
namespace {

// A sign-in tab that ends on a page this process serves is known under its match: "remember"
// answers null (the watcher goes on), and "close" has its page told to go, on the main thread,
// and raises the window. Once the sign-in has removed it, "remember" is unsupported again.
TEST(BrowserTabChannel, AServedSignInTabIsRememberedAndFinishedOnClose) {
    std::atomic<int> raised = 0;
    // Declared before the messenger, so it outlives the handler below, which holds it by
    // reference. The counter is atomic because the callback runs off the main thread.
    OAuthBrowserTabChannel channel([&] { ++raised; });
    InProcessMessenger messenger;
    MethodChannel(QString::fromLatin1(OAuthBrowserTabChannel::kChannelName), messenger.hostSide())
        .setMethodCallHandler(MethodChannel::RawCallHandler(
            [&](MethodCall call, MethodChannel::Reply reply) { channel.handle(call, std::move(reply)); }));
    const QString name = QString::fromLatin1(OAuthBrowserTabChannel::kChannelName);
    QThread* finishedOn = nullptr;
    const int id = SignInTabs::instance().add(QStringLiteral("client-5678.apps"),
                                              [&] { finishedOn = QThread::currentThread(); });

    auto r = callChannel(messenger.appSide(), name, "remember", match("client-5678.apps"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSuccess() && r->value().isNull());
    // "someone-else" is well formed at 12 characters, so it is refused for not being registered,
    // not for its form.
    r = callChannel(messenger.appSide(), name, "remember", match("someone-else"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), "unsupported");
    r = callChannel(messenger.appSide(), name, "close", match("client-5678.apps"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSuccess());
    // The reply to "close" may come before the page callback has run, so the test spins the event
    // loop until it has.
    ASSERT_TRUE(waitUntil([&] { return finishedOn != nullptr; }));
    EXPECT_EQ(finishedOn, QThread::currentThread()) << "finished on the main thread";
    // One "close" gives one raise; the two "remember" calls before it add none.
    EXPECT_EQ(raised, 1);

    SignInTabs::instance().remove(id);
    r = callChannel(messenger.appSide(), name, "remember", match("client-5678.apps"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), "unsupported");
}

}  // namespace
}  // namespace tovik::host
