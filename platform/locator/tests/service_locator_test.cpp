/*
 * Runs the service locator against services that write their making, disposal and destruction into
 * one shared journal. The fixture's helper registers such a logging singleton; a test then drives
 * lookups, removal or scopes and compares the journal with the exact order it expects. Failure
 * cases check the exception type and, where the wording matters, a part of its message.
 */
#include "platform/locator/service_locator.h"

#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace service_locator_test {

using namespace tovik;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

struct IClient {
    virtual ~IClient() = default;
    virtual QString id() const = 0;
};

// Logs its construction and destruction into a shared journal.
struct Client : IClient {
    // The text is built from m_id because the parameter id has already been moved from.
    Client(QString id, QStringList* log) : m_id(std::move(id)), m_log(log) { m_log->append("make " + m_id); }
    ~Client() override { m_log->append("free " + m_id); }
    QString id() const override { return m_id; }
    QString m_id;
    QStringList* m_log;
};

// Holds a strong reference, so a live Cubit keeps its client from being freed when the client's
// scope goes.
struct Cubit {
    Cubit(std::shared_ptr<IClient> c, QString arg) : client(std::move(c)), arg(std::move(arg)) {}
    std::shared_ptr<IClient> client;
    QString arg;
};

namespace ns {
// Nested in a namespace so that the failure message can be checked for a qualified name.
struct Unregistered {};
}  // namespace ns

class LocatorTest : public ::testing::Test {
  protected:
    // T chooses the key alone: the object made is a Client either way. The id is captured by value
    // because both callbacks run after this call has returned.
    template <class T = IClient>
    void lazy(const QString& id, const QString& name = {}) {
        sl.registerLazySingleton<T>([this, id] { return std::make_shared<Client>(id, &log); }, name,
                                    [this, id](T&) { log.append("dispose " + id); });
    }
    // Declared before the locator, so destroyed after it: clients freed during teardown still
    // write here.
    QStringList log;
    ServiceLocator sl;
};

}  // namespace

TEST_F(LocatorTest, LazySingletonsAreMadeOnFirstLookupAndShared) {
    lazy("api");
    sl.registerFactory<Cubit>([this] { return std::make_shared<Cubit>(sl.get<IClient>(), QString()); });
    EXPECT_TRUE(log.isEmpty());
    auto first = sl.get<Cubit>();
    auto second = sl.get<Cubit>();
    EXPECT_NE(first, second);                  // factory: one per lookup
    EXPECT_EQ(first->client, second->client);  // sharing one lazy singleton
    EXPECT_EQ(log, QStringList{"make api"});

    // Another instance name makes another key, so this neither clashes with the unnamed client nor
    // replaces it.
    sl.registerSingleton<IClient>(std::make_shared<Client>("named", &log), "other");
    EXPECT_EQ(sl.get<IClient>("other")->id(), "named");
    EXPECT_EQ(sl.get<IClient>()->id(), "api");
}

TEST_F(LocatorTest, FactoriesWithParameters) {
    lazy("api");
    sl.registerFactoryParam<Cubit, QString>(
        [this](QString a) { return std::make_shared<Cubit>(sl.get<IClient>(), a); });
    // The name keeps this apart from the one-parameter factory, which has the same type in the
    // same scope.
    sl.registerFactoryParam<Cubit, QString, int>(
        [](QString a, int n) { return std::make_shared<Cubit>(nullptr, a + QString::number(n)); }, "two");
    EXPECT_EQ(sl.getWith<Cubit>(QString("x"))->arg, "x");
    EXPECT_EQ(sl.getNamedWith<Cubit>("two", QString("y"), 7)->arg, "y7");
    // The argument 3 is deduced as int, which does not match the stored QString factory, so the
    // lookup throws before any factory is called.
    EXPECT_THAT([&] { sl.getWith<Cubit>(3); },
                ::testing::ThrowsMessage<std::logic_error>(HasSubstr("parameter")));
    EXPECT_THROW(sl.get<Cubit>(), std::logic_error);
}

TEST_F(LocatorTest, FailuresNameTheType) {
    EXPECT_THAT([&] { sl.get<ns::Unregistered>(); },
                ::testing::ThrowsMessage<std::logic_error>(HasSubstr("ns::Unregistered is not registered")));
    EXPECT_THAT([&] { sl.get<IClient>("x"); },
                ::testing::ThrowsMessage<std::logic_error>(HasSubstr("IClient named \"x\"")));
    lazy("a");
    EXPECT_THAT([&] { lazy("b"); },
                ::testing::ThrowsMessage<std::logic_error>(HasSubstr("already registered")));

    // The maker asks for the very object it is making; this must be reported instead of recursing
    // without end.
    sl.registerLazySingleton<Cubit>([this] { return sl.get<Cubit>(); });
    EXPECT_THAT([&] { sl.get<Cubit>(); },
                ::testing::ThrowsMessage<std::logic_error>(HasSubstr("depends on itself")));

    // A factory's own exception must come through unchanged. The return type is spelled out
    // because a body that just throws would deduce void.
    sl.registerFactory<ns::Unregistered>(
        []() -> std::shared_ptr<ns::Unregistered> { throw std::runtime_error("boom"); });
    EXPECT_THROW(sl.get<ns::Unregistered>(), std::runtime_error);
    EXPECT_THROW(sl.unregister<ns::Unregistered>("nope"), std::logic_error);
}

TEST_F(LocatorTest, UnregisterDisposesTheMadeInstance) {
    lazy("a");
    sl.get<IClient>();
    sl.unregister<IClient>();
    EXPECT_FALSE(sl.isRegistered<IClient>());
    EXPECT_EQ(log, (QStringList{"make a", "dispose a", "free a"}));
}

TEST_F(LocatorTest, ScopesShadowAndDisposeInReverseCreationOrder) {
    lazy("base");
    sl.pushScope("withdraw-1", [this](ServiceLocator&) {
        lazy("scoped");
        // Keyed by Client, not IClient, so it sits beside "scoped" in the same scope.
        lazy<Client>("second");
        sl.registerFactory<Cubit>([this] { return std::make_shared<Cubit>(sl.get<IClient>(), "c"); });
    });
    EXPECT_TRUE(sl.hasScope("withdraw-1"));
    EXPECT_EQ(sl.currentScopeName(), "withdraw-1");
    sl.get<Client>();  // made first, so disposed last
    auto cubit = sl.get<Cubit>();
    EXPECT_EQ(cubit->client->id(), "scoped");
    // Drops the last outside reference to "scoped"; otherwise its "free" entry would be missing
    // below.
    cubit.reset();

    sl.pushScope("inner");
    EXPECT_THROW(sl.pushScope("inner"), std::logic_error);
    sl.dropScope("withdraw-1");  // not the newest one
    // "base" is absent because nothing has looked it up yet; the shadowing client answered
    // instead.
    EXPECT_EQ(log, (QStringList{"make second", "make scoped", "dispose scoped", "free scoped",
                                "dispose second", "free second"}));
    EXPECT_FALSE(sl.hasScope("withdraw-1"));
    EXPECT_THROW(sl.dropScope("withdraw-1"), std::logic_error);
    EXPECT_FALSE(sl.isRegistered<Client>());
    EXPECT_EQ(sl.get<IClient>()->id(), "base");

    EXPECT_TRUE(sl.popScope());
    EXPECT_FALSE(sl.popScope());
    log.clear();
    sl.reset();
    EXPECT_EQ(log, (QStringList{"dispose base", "free base"}));
    EXPECT_FALSE(sl.isRegistered<IClient>());
}

TEST_F(LocatorTest, AnInstanceHeldElsewhereOutlivesItsScope) {
    sl.pushScope("page");
    lazy("held");
    auto held = sl.get<IClient>();
    sl.popScope();
    // Disposal does not wait for other owners: the callback has run, yet no "free" follows while
    // held keeps its reference.
    EXPECT_EQ(log, (QStringList{"make held", "dispose held"}));
    EXPECT_EQ(held->id(), "held");
}

TEST(GlobalLocator, IsOneInstance) {
    EXPECT_EQ(&locator(), &locator());
}

}  // namespace service_locator_test
