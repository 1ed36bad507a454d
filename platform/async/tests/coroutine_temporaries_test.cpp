#include <gtest/gtest.h>

#include <QCoroTask>
#include <QCoroTimer>
#include <QString>
#include <any>
#include <chrono>
#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

#include "testing/helpers/event_loop.h"

// GCC 12.2 (the tree's compiler, from -O0 to -O3; most likely GCC bug 100611, reported for the
// doubly freed captures of lambdas in co_await expressions) destroys the members of an aggregate,
// or the captures of a lambda, once more than it built them when that object is created inside a
// full-expression holding a co_await, whether or not the awaited coroutine suspends. Each member
// whose type has a destructor is destroyed twice: a QString member drops a reference it never took
// and frees a buffer still in use. Shapes found miscompiled:
//   co_await f(Args{a, b})             braced aggregate temporary, also parenthesised Args(a, b)
//   co_await f({.a = x})               designated initialiser, for a by-value or const-ref parameter
//   co_await f(Args{.a = x})           the members left to their defaults are destroyed twice too
//   co_await f(std::any(Args{a, b}))   the aggregate wrapped in another temporary
//   co_await f(g(Args{a, b}))          an aggregate temporary of a nested call in the operand
//   co_await f([c = x] { ... })        a lambda capturing by copy, as std::function or as a template
//   Args r{a, co_await g()}            a co_await inside an aggregate's braces, even for a named local
//   co_await f()                       for f(Args a = {}): a defaulted aggregate parameter is built there too
// An initialiser list inside a co_await expression is rejected outright ("array used as initializer").
// The tree builds such values in a named local before the co_await. These tests hold those safe
// forms, and the shapes GCC gets right that the tree keeps using, to one destruction per construction.

namespace {

struct Tally {
    int built = 0;
    int destroyed = 0;
};
Tally tally;

// A class with constructors: braced temporaries of it are not aggregates and are handled right.
struct Counted {
    int value = 0;
    QString text;
    Counted() { ++tally.built; }
    Counted(int v, QString t) : value(v), text(std::move(t)) { ++tally.built; }
    Counted(const Counted& o) : value(o.value), text(o.text) { ++tally.built; }
    Counted(Counted&& o) noexcept : value(o.value), text(std::move(o.text)) { ++tally.built; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { ++tally.destroyed; }
};

// An aggregate, the shape that must never be built inside a co_await expression.
struct Args {
    Counted first;
    Counted second;
    int extra = 0;
};

enum class Pause { none, manual, timer };
Pause pauseMode = Pause::none;
std::coroutine_handle<> pendingResume;

struct ManualResume {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { pendingResume = h; }
    void await_resume() const noexcept {}
};

QCoro::Task<void> pause() {
    if (pauseMode == Pause::manual) co_await ManualResume{};
    if (pauseMode == Pause::timer) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
}

QCoro::Task<int> takeArgs(const Args& a) {
    co_await pause();
    co_return a.first.value + a.second.value + a.extra;
}
QCoro::Task<int> takeArgsByValue(Args a) {
    co_await pause();
    co_return a.first.value + a.second.value + a.extra;
}
QCoro::Task<int> takeCounted(Counted c) {
    co_await pause();
    co_return c.value;
}
QCoro::Task<int> takeCountedRef(const Counted& c) {
    co_await pause();
    co_return c.value;
}
QCoro::Task<int> takeAny(std::any v) {
    co_await pause();
    if (const auto* a = std::any_cast<Args>(&v)) co_return a->first.value + a->second.value + a->extra;
    co_return std::any_cast<const Counted&>(v).value;
}
QCoro::Task<int> takeFunction(const std::function<int()>& f) {
    co_await pause();
    co_return f();
}
template <typename F>
QCoro::Task<int> takeCallable(F f) {
    co_await pause();
    co_return f();
}
QCoro::Task<Counted> giveCounted(int v) {
    co_await pause();
    co_return Counted(v, QStringLiteral("given"));
}

Args argsOf(int a, int b) { return Args{Counted(a, QStringLiteral("a")), Counted(b, QStringLiteral("b")), 0}; }
Counted countedOf(int v) { return Counted(v, QStringLiteral("made")); }
int valueOf(const Counted& c) { return c.value; }

// A QString shared with the values under test: a surplus destruction of a copy would free it.
const QString& sharedText() {
    static const QString text = QString::number(1234567).repeated(4);
    return text;
}

struct Shape {
    const char* name;
    QCoro::Task<int> (*run)();
    int expected;
};

const std::vector<Shape>& safeShapes() {
    static const std::vector<Shape> shapes = {
        {"aggregate in a named local, by const reference",
         []() -> QCoro::Task<int> {
             const Args args{Counted(1, sharedText()), Counted(2, sharedText()), 3};
             co_return co_await takeArgs(args);
         },
         6},
        {"aggregate in a named local, moved into a by-value parameter",
         []() -> QCoro::Task<int> {
             Args args{Counted(1, sharedText()), Counted(2, sharedText())};
             co_return co_await takeArgsByValue(std::move(args));
         },
         3},
        {"designated initialiser in a named local",
         []() -> QCoro::Task<int> {
             const Args args{.first = Counted(4, sharedText()), .extra = 1};
             co_return co_await takeArgs(args);
         },
         5},
        {"std::any of an aggregate built before the await",
         []() -> QCoro::Task<int> {
             std::any extra(Args{Counted(1, sharedText()), Counted(1, sharedText()), 1});
             co_return co_await takeAny(std::move(extra));
         },
         3},
        {"copying lambda held in a named std::function",
         []() -> QCoro::Task<int> {
             const Counted captured(7, sharedText());
             const std::function<int()> f = [captured] { return captured.value; };
             co_return co_await takeFunction(f);
         },
         7},
        {"copying lambda held in a named local, passed on by move",
         []() -> QCoro::Task<int> {
             auto f = [c = Counted(8, sharedText())] { return c.value; };
             co_return co_await takeCallable(std::move(f));
         },
         8},
        {"await first, then the aggregate from its result",
         []() -> QCoro::Task<int> {
             Counted got = co_await giveCounted(2);
             const Args args{std::move(got), Counted(3, sharedText())};
             co_return args.first.value + args.second.value;
         },
         5},
        // Shapes GCC gets right, which the tree keeps inside co_await expressions.
        {"braced temporary of a class with a constructor",
         []() -> QCoro::Task<int> { co_return co_await takeCounted(Counted{9, sharedText()}); }, 9},
        {"braced temporary of a class with a constructor, by const reference",
         []() -> QCoro::Task<int> { co_return co_await takeCountedRef(Counted{9, sharedText()}); }, 9},
        {"std::any of a class with a constructor",
         []() -> QCoro::Task<int> { co_return co_await takeAny(std::any(Counted(4, sharedText()))); }, 4},
        {"aggregate returned by a plain function",
         []() -> QCoro::Task<int> { co_return co_await takeArgs(argsOf(2, 5)); }, 7},
        {"temporaries of nested plain calls",
         []() -> QCoro::Task<int> { co_return co_await takeCounted(countedOf(valueOf(Counted(6, sharedText())))); },
         6},
        {"QString temporary",
         []() -> QCoro::Task<int> {
             co_return co_await takeCounted(Counted(int((sharedText() + QStringLiteral("!")).size()), sharedText()));
         },
         29},
        {"lambdas capturing nothing or by reference",
         []() -> QCoro::Task<int> {
             const Counted local(5, sharedText());
             const int a = co_await takeFunction([] { return 1; });
             const int b = co_await takeFunction([&] { return local.value; });
             co_return a + b + co_await takeCallable([&local] { return local.value; });
         },
         11},
    };
    return shapes;
}

int runShape(const Shape& shape) {
    pendingResume = {};
    auto task = shape.run();
    if (pauseMode == Pause::manual) {
        // Each shape awaits in turn; every callee parks once at its manual awaitable.
        while (pendingResume) std::exchange(pendingResume, {}).resume();
    }
    return tovik::test::runSync(std::move(task));
}

}  // namespace

TEST(CoroutineTemporaries, EveryValueBuiltAroundAnAwaitIsDestroyedOnce) {
    const QString reference = sharedText();
    for (const Pause mode : {Pause::none, Pause::manual, Pause::timer}) {
        pauseMode = mode;
        for (const Shape& shape : safeShapes()) {
            tally = {};
            SCOPED_TRACE(testing::Message() << shape.name << " (pause " << int(mode) << ")");
            EXPECT_EQ(runShape(shape), shape.expected);
            EXPECT_GT(tally.built, 0);
            EXPECT_EQ(tally.destroyed, tally.built);
        }
    }
    pauseMode = Pause::none;
    EXPECT_EQ(sharedText(), reference) << "the shared text survived every copy's destruction";
}
