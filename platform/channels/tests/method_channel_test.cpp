/*
 * Exercises method channels end to end over an in-process messenger, with one channel object for
 * the host side and one for the application side under the same name. A test installs a handler on
 * one side, invokes from the other and checks the value or exception that comes back. Answers
 * arrive through the event loop, so await() pumps it until the coroutine has ended.
 */
#include "platform/channels/method_channel.h"
#include "platform/channels/in_process_messenger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <thread>

using namespace tovik;

namespace {

// Runs the event loop until the task ends and passes on its exception (QCoro::waitFor would hang on one).
template <class T>
T await(QCoro::Task<T> task) {
    // Optional, so that T needs no default constructor and stays empty when the task throws.
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // Captures by reference, so the results land in the locals above. The closure has a name
    // because the coroutine reads its captures through it after suspending.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            result = co_await task;
        } catch (...) {
            // Stored rather than left to escape, so that done is still set and the loop below ends
            // at once instead of running to the deadline.
            error = std::current_exception();
        }
        done = true;
    };
    // A QCoro task starts when it is called; holding it in a variable is enough, nobody awaits it.
    auto running = run();
    // Ten seconds at most, so a lost answer fails the test rather than blocking the run.
    const QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!done) throw std::runtime_error("task did not finish");
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

class ChannelTest : public ::testing::Test {
  protected:
    // Declared before the channels, which take their side's pointer from it while they are
    // constructed; it is also destroyed after them.
    InProcessMessenger messenger;
    MethodChannel host{QStringLiteral("com.tovik/test"), messenger.hostSide()};
    MethodChannel app{QStringLiteral("com.tovik/test"), messenger.appSide()};
};

// Returns what the handler received as an ordinary value, so the caller can check the method name
// and the converted arguments in one comparison.
QVariant echoArguments(const MethodCall& call) {
    return QVariantMap{{QStringLiteral("method"), call.method}, {QStringLiteral("args"), call.arguments}};
}

}  // namespace

TEST_F(ChannelTest, ValuesRoundTripBothWaysInCodecForm) {
    host.setMethodCallHandler(
        [](MethodCall call) -> QCoro::Task<QVariant> { co_return echoArguments(call); });
    app.setMethodCallHandler([](MethodCall call) -> QCoro::Task<QVariant> { co_return call.arguments; });

    // Holds forms that pass unchanged and two that must be converted: the QStringList becomes a
    // QVariantList and the QVariantHash a QVariantMap. The number 1 << 40 (1099511627776) does not
    // fit in 32 bits, so a narrowing on the way would show.
    const QVariantMap args{{QStringLiteral("path"), QStringLiteral("/tmp/a")},
                           {QStringLiteral("list"), QVariantList{1, 2.5, true, QVariant()}},
                           {QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                           {QStringLiteral("hash"), QVariantHash{{QStringLiteral("k"), qint64(1) << 40}}}};
    const QVariant answer = await(app.invokeMethod(QStringLiteral("covers"), args));
    const QVariantMap expectedArgs{
        {QStringLiteral("path"), QStringLiteral("/tmp/a")},
        {QStringLiteral("list"), QVariantList{1, 2.5, true, QVariant()}},
        {QStringLiteral("names"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("hash"), QVariantMap{{QStringLiteral("k"), qint64(1) << 40}}}};
    EXPECT_EQ(answer, QVariant(QVariantMap{{QStringLiteral("method"), QStringLiteral("covers")},
                                           {QStringLiteral("args"), expectedArgs}}));
    // Checks the stored type itself: the names must arrive as a QVariantList, not as the
    // QStringList that was sent.
    EXPECT_EQ(
        answer.toMap().value(QStringLiteral("args")).toMap().value(QStringLiteral("names")).metaType().id(),
        QMetaType::QVariantList);

    // The same channel name carries calls the other way to the app's own handler; null stays null.
    EXPECT_FALSE(await(host.invokeMethod(QStringLiteral("event"))).isValid());
}

TEST_F(ChannelTest, ErrorAnswersReachTheCallerAsPlatformException) {
    // One way for a handler to fail, with the error the caller should see for it.
    struct Case {
        const char* name;
        MethodChannel::CallHandler handler;
        QString code, message;
        QVariant details;
    };
    const Case cases[] = {
        {"platform error with details",
         [](MethodCall) -> QCoro::Task<QVariant> {
             throw PlatformException(QStringLiteral("CANCELED"), QStringLiteral("User canceled"),
                                     QVariantMap{{QStringLiteral("n"), 1}});
             // Never reached, but it makes the lambda a coroutine. Without it the exception would
             // leave the call directly instead of travelling in the returned task.
             co_return {};
         },
         QStringLiteral("CANCELED"), QStringLiteral("User canceled"), QVariantMap{{QStringLiteral("n"), 1}}},
        {"null message and details",
         [](MethodCall) -> QCoro::Task<QVariant> {
             throw PlatformException(QStringLiteral("unsupported"));
             co_return {};
         },
         QStringLiteral("unsupported"), QString(), QVariant()},
        {"any other exception",
         [](MethodCall) -> QCoro::Task<QVariant> {
             throw std::runtime_error("disk on fire");
             co_return {};
         },
         QStringLiteral("error"), QStringLiteral("disk on fire"), QVariant()},
        {"unsupported result value",
         [](MethodCall) -> QCoro::Task<QVariant> {
             // The handler itself succeeds here; its object pointer has no codec form, so turning
             // the result into an answer is what fails.
             co_return QVariant::fromValue(QCoreApplication::instance());
         },
         QStringLiteral("error"), QString(), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the handler of the previous case, so the cases do not affect each other.
        host.setMethodCallHandler(c.handler);
        try {
            await(app.invokeMethod(QStringLiteral("m")));
            ADD_FAILURE() << "no exception";
        } catch (const PlatformException& e) {
            EXPECT_EQ(e.code, c.code);
            // That message is text from the conversion, which the table leaves open; its code and
            // details are still compared.
            if (std::string(c.name) != "unsupported result value") {
                EXPECT_EQ(e.message, c.message);
                // A null and an empty QString compare equal, so nullness needs a check of its own.
                EXPECT_EQ(e.message.isNull(), c.message.isNull());
            }
            EXPECT_EQ(e.details, c.details);
        }
    }
}

// Goes through the ways a call can find nobody to answer it; the caller gets the same exception
// type for each.
TEST_F(ChannelTest, NotImplementedAndMissingHandlersThrowMissingPlugin) {
    const auto expectMissing = [](const MethodChannel& channel) {
        EXPECT_THROW(await(channel.invokeMethod(QStringLiteral("covers"))), MissingPluginException);
    };
    SCOPED_TRACE("no handler on the other side");
    expectMissing(app);

    host.setMethodCallHandler([](MethodCall call) -> QCoro::Task<QVariant> {
        if (call.method != QStringLiteral("known")) throw MissingPluginException();
        co_return true;
    });
    // Shows that the handler is installed and answering, so the next failure comes from the method
    // name and not from a missing handler.
    EXPECT_EQ(await(app.invokeMethod(QStringLiteral("known"))), QVariant(true));
    expectMissing(app);  // unknown method

    // Two parameters select the raw overload, which answers through the reply object instead of a
    // returned task.
    host.setMethodCallHandler(
        [](MethodCall, MethodChannel::Reply reply) { reply(MethodResult::notImplemented()); });
    expectMissing(app);

    host.setMethodCallHandler(nullptr);
    expectMissing(app);

    // With a null messenger there is nothing to send to; the failure must still arrive as an
    // exception from the awaited call.
    expectMissing(MethodChannel(QStringLiteral("x"), nullptr));  // no messenger at all
}

TEST_F(ChannelTest, RawHandlerAnswersFromAnotherThreadOnceOnTheMessengersThread) {
    std::vector<std::thread> workers;
    // The workers are kept outside the handler, which returns before its thread has answered; the
    // test joins them later.
    host.setMethodCallHandler([&workers](MethodCall call, MethodChannel::Reply reply) {
        workers.emplace_back([call, reply] {
            // 21 goes in and 42 comes out. The two answers after it would give -1 or an error if
            // the first did not win.
            reply(MethodResult::success(call.arguments.toInt() * 2));
            reply(MethodResult::success(-1));  // ignored
            reply(MethodResult::error(QStringLiteral("late")));
        });
    });
    QThread* answeredOn = nullptr;
    auto call = [&]() -> QCoro::Task<QVariant> {
        QVariant v = co_await app.invokeMethod(QStringLiteral("double"), 21);
        // Runs just after the await resumes, so it records the thread on which the answer was
        // delivered.
        answeredOn = QThread::currentThread();
        co_return v;
    };
    EXPECT_EQ(await(call()), QVariant(42));
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
    // Joined before the vector goes, since destroying a joinable std::thread ends the process.
    // After the joins all three answers have been given, so the event pass below covers the late
    // ones too.
    for (auto& w : workers) w.join();
    QCoreApplication::processEvents();  // the ignored answers must not reach anyone
}

TEST_F(ChannelTest, DroppedReplyAnswersWithAnErrorInsteadOfHanging) {
    // Returns without calling or keeping the reply, so its last copy dies unanswered; the caller
    // must then get an error.
    host.setMethodCallHandler([](MethodCall, MethodChannel::Reply) {});
    try {
        await(app.invokeMethod(QStringLiteral("forget")));
        ADD_FAILURE() << "no exception";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code, QStringLiteral("error"));
    }
}

TEST_F(ChannelTest, ArgumentsOutsideTheCodecAreRejectedBeforeSending) {
    // Stays 0 if the arguments are refused on the calling side; a refusal after delivery would
    // have run the handler.
    int calls = 0;
    host.setMethodCallHandler([&](MethodCall) -> QCoro::Task<QVariant> {
        ++calls;
        co_return {};
    });
    QObject object;
    EXPECT_THROW(await(app.invokeMethod(QStringLiteral("m"), QVariant::fromValue(&object))),
                 std::invalid_argument);
    EXPECT_EQ(calls, 0);
}

TEST_F(ChannelTest, DefaultMessengerIsUsedWhenNoneIsGiven) {
    // Must come before the channel below is built, because its default argument reads the
    // messenger at that moment.
    setDefaultMessenger(messenger.appSide());
    host.setMethodCallHandler([](MethodCall) -> QCoro::Task<QVariant> { co_return QStringLiteral("ok"); });
    EXPECT_EQ(await(MethodChannel(QStringLiteral("com.tovik/test")).invokeMethod(QStringLiteral("m"))),
              QVariant(QStringLiteral("ok")));
    // The fixture's messenger dies with this test, so the global pointer must not outlive it.
    setDefaultMessenger(nullptr);
}
