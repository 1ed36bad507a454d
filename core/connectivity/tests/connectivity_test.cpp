/*
 * Checks the connectivity service first against scripted fakes and then over real loopback
 * sockets. The fake-based tests build a Rig, script what its monitor and probe answer, run a
 * check, and compare the result with the service's flag, its streams and the network calls the
 * probe recorded. A check looks at the links first, then tries the two resolvers, then the two
 * host lookups, and ends as soon as one step decides. Time moves by hand through
 * ManualTimerSource, so the periodic recheck needs no real waiting.
 */
#include "core/connectivity/internet_connection_service.h"
#include "core/connectivity/tests/connectivity_fakes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

using namespace tovik;
using namespace tovik::core;
using namespace tovik::core::testing;

namespace {

// Keeps its own pointers to the fakes it hands to the service, so a test can change the script or
// read the recorded calls at any point after construction.
struct Rig {
    std::shared_ptr<FakeConnectivityMonitor> monitor = std::make_shared<FakeConnectivityMonitor>();
    std::shared_ptr<FakeReachabilityProbe> probe = std::make_shared<FakeReachabilityProbe>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::shared_ptr<InternetConnectionServiceImpl> service;

    Rig() {
        // Port and time-outs are left at their defaults; the expected calls below show them as
        // port 53 and 2000 or 3000 ms.
        ConnectivitySettings settings;
        settings.firstResolver = "10.0.0.1";
        settings.secondResolver = "10.0.0.2";
        settings.firstHost = "first.test";
        settings.secondHost = "second.test";
        service = std::make_shared<InternetConnectionServiceImpl>(
            InternetConnectionServiceImpl::Options{monitor, probe, timers, settings});
    }
    bool check() { return test::runSync(service->checkConnection()); }
};

// A lookup that fails and a lookup that answers without addresses are different outcomes. After a
// failure the second host is tried, with 2000 ms instead of 3000. An answer with an empty list
// ends the check as offline, even though "second.test" would have resolved.
TEST(InternetConnectionService, ProbeOutcomes) {
    using L = FakeReachabilityProbe::Lookup;
    const struct Case {
        const char* name;
        QList<ConnectivityLink> links;
        QStringList reachable;
        QHash<QString, L> lookups;
        bool online;
        QStringList calls;
    } cases[] = {
        {"no link", {}, {"10.0.0.1"}, {}, false, {}},
        {"link none", {ConnectivityLink::none, ConnectivityLink::wifi}, {"10.0.0.1"}, {}, false, {}},
        {"first resolver", {ConnectivityLink::wifi}, {"10.0.0.1"}, {}, true, {"connect 10.0.0.1:53 2000"}},
        {"second resolver",
         {ConnectivityLink::ethernet},
         {"10.0.0.2"},
         {},
         true,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000"}},
        {"first lookup answers",
         {ConnectivityLink::wifi},
         {},
         {{"first.test", L{QStringList{"1.2.3.4"}}}},
         true,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000", "lookup first.test 3000"}},
        {"first lookup without addresses: no second",
         {ConnectivityLink::wifi},
         {},
         {{"first.test", L{QStringList{}}}, {"second.test", L{QStringList{"1.2.3.4"}}}},
         false,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000", "lookup first.test 3000"}},
        {"first lookup times out, second answers",
         {ConnectivityLink::wifi},
         {},
         {{"first.test", L{std::nullopt, true}}, {"second.test", L{QStringList{"5.6.7.8"}}}},
         true,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000", "lookup first.test 3000",
          "lookup second.test 2000"}},
        {"everything fails",
         {ConnectivityLink::wifi},
         {},
         {},
         false,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000", "lookup first.test 3000",
          "lookup second.test 2000"}},
        {"empty first address",
         {ConnectivityLink::wifi},
         {},
         {{"first.test", L{QStringList{""}}}},
         false,
         {"connect 10.0.0.1:53 2000", "connect 10.0.0.2:53 2000", "lookup first.test 3000"}},
    };
    for (const Case& c : cases) {
        // A fresh Rig for each case, because the recorded calls and the connected flag would carry
        // over from the case before.
        Rig rig;
        rig.monitor->links = c.links;
        rig.probe->reachable = c.reachable;
        rig.probe->lookups = c.lookups;
        EXPECT_EQ(rig.check(), c.online) << c.name;
        EXPECT_EQ(rig.service->isConnected(), c.online) << c.name;
        // Compares order and number as well as content, so a surplus probe after the deciding step
        // fails the case too.
        EXPECT_EQ(rig.probe->calls, c.calls) << c.name;
    }
}

// Both streams report transitions, not results. The four checks give true, false, false, true on a
// flag that starts as true, which leaves two status events and a single restoration.
TEST(InternetConnectionService, ChangesAreAnnouncedOnceEach) {
    Rig rig;
    EXPECT_TRUE(rig.service->isConnected());  // before any probe
    test::StateRecorder<bool> status(rig.service->status());
    test::StateRecorder<Restored> restored(rig.service->onInternetRestored());
    rig.probe->reachable = {"10.0.0.1"};
    EXPECT_TRUE(rig.check());  // same as before: nothing announced
    rig.probe->reachable = {};
    EXPECT_FALSE(rig.check());
    EXPECT_FALSE(rig.check());
    rig.probe->reachable = {"10.0.0.2"};
    EXPECT_TRUE(rig.check());
    ASSERT_TRUE(test::spinUntil([&] { return status.values().size() == 2; }));
    // Reaching two events is not enough: settling gives a surplus third one the chance to arrive
    // before the lists are compared.
    test::settle();
    EXPECT_EQ(status.values(), QList<bool>({false, true}));
    EXPECT_EQ(restored.values().size(), 1);
}

TEST(InternetConnectionService, OverlappingChecksShareOneProbe) {
    Rig rig;
    // With the gate set, the first check stops inside its first connect and stays in flight while
    // the second call is made.
    rig.probe->gate = Deferred<bool>();
    rig.probe->reachable = {};
    // Starts as true so that the false expected at the end can only come from the finished check.
    bool firstDone = false, firstResult = true;
    // The references are parameters, not captures: parameters live in the coroutine frame, while
    // captures would sit in this temporary lambda, which is gone once the statement ends and the
    // coroutine is still suspended.
    [](Rig& r, bool& done, bool& result) -> QCoro::Task<void> {
        result = co_await r.service->checkConnection();
        done = true;
    }(rig, firstDone, firstResult);
    // The second call answers the flag of now (online) without probing.
    EXPECT_TRUE(rig.check());
    EXPECT_EQ(rig.probe->calls.size(), 1);
    // The fake ignores the value the gate delivers. The outcome comes from `reachable` and
    // `lookups`, both empty, so the released check ends as offline.
    rig.probe->gate->resolve(true);
    ASSERT_TRUE(test::spinUntil([&] { return firstDone; }));
    EXPECT_FALSE(firstResult);
    EXPECT_FALSE(rig.service->isConnected());
}

// Follows one service through init, a lost link, a returned link and the timed recheck. The count
// of recorded calls tells a decision made from the links alone from one that needed the network.
TEST(InternetConnectionService, InitFollowsLinkEventsAndRechecksEvery30Seconds) {
    Rig rig;
    rig.probe->reachable = {"10.0.0.1"};
    test::runSync(rig.service->init());
    EXPECT_EQ(rig.probe->calls.size(), 1);
    // Created after init(), so the list compared at the end holds just the three later changes.
    test::StateRecorder<bool> status(rig.service->status());

    // No link: offline at once, without any network work.
    rig.monitor->changes.add({ConnectivityLink::none});
    ASSERT_TRUE(test::spinUntil([&] { return !rig.service->isConnected(); }));
    EXPECT_EQ(rig.probe->calls.size(), 1);

    // A link came back: a probe decides.
    rig.monitor->changes.add({ConnectivityLink::wifi});
    ASSERT_TRUE(test::spinUntil([&] { return rig.service->isConnected(); }));
    // One call more, not two: the first resolver still accepts, so the check stops there.
    EXPECT_EQ(rig.probe->calls.size(), 2);

    rig.probe->reachable = {};
    // 29 seconds must not trigger a recheck; the one second added below completes the 30.
    rig.timers->advance(std::chrono::seconds(29));
    test::settle();
    EXPECT_EQ(rig.probe->calls.size(), 2);
    rig.timers->advance(std::chrono::seconds(1));
    ASSERT_TRUE(status.waitForCount(3));
    // In order: the lost link, the probe after the link returned, and the recheck that found
    // nothing reachable.
    EXPECT_EQ(status.values(), QList<bool>({false, true, false}));
}

TEST(SocketReachabilityProbe, ConnectsToALoopbackListenerAndLooksUpLocalhost) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    // listen() was given no port, so the system picked a free one; it has to be read back after
    // listening.
    const quint16 open = listener.serverPort();
    QTcpServer closedOne;
    ASSERT_TRUE(closedOne.listen(QHostAddress::LocalHost));
    // Borrows a port number the system considers free. The listener must close before `holder` can
    // bind the same port.
    const quint16 closed = closedOne.serverPort();
    closedOne.close();
    QTcpSocket holder;  // keeps the port bound without listening: connections are refused
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, closed));

    auto probe = makeSocketReachabilityProbe();
    EXPECT_TRUE(test::runSync(probe->connect("127.0.0.1", open, std::chrono::seconds(2))));
    EXPECT_FALSE(test::runSync(probe->connect("127.0.0.1", closed, std::chrono::seconds(2))));
    // Text that is no address has to come back as false, like a refused connection, and not as an
    // exception.
    EXPECT_FALSE(test::runSync(probe->connect("not an address", open, std::chrono::seconds(2))));
    const QStringList local = test::runSync(probe->lookup("localhost", std::chrono::seconds(3)));
    EXPECT_FALSE(local.isEmpty());
    EXPECT_THROW(test::runSync(probe->lookup(QString(), std::chrono::seconds(3))), LookupFailed);

    // The whole service against loopback: first resolver refused, second accepts.
    ConnectivitySettings settings;
    settings.firstResolver = "127.0.0.1";
    settings.secondResolver = "127.0.0.1";
    settings.port = open;
    auto monitor = std::make_shared<FakeConnectivityMonitor>();
    auto service = std::make_shared<InternetConnectionServiceImpl>(InternetConnectionServiceImpl::Options{
        monitor, probe, std::make_shared<ManualTimerSource>(), settings});
    EXPECT_TRUE(test::runSync(service->checkConnection()));
    settings.port = closed;
    settings.firstHost = settings.secondHost = QString();  // fails at once, no DNS traffic
    auto offline = std::make_shared<InternetConnectionServiceImpl>(InternetConnectionServiceImpl::Options{
        monitor, probe, std::make_shared<ManualTimerSource>(), settings});
    EXPECT_FALSE(test::runSync(offline->checkConnection()));
}

// The resolver list is split at the comma and the blank after it is dropped. A single host fills
// both host fields.
TEST(ConnectivitySettings, EnvironmentPointsTheProbeElsewhere) {
    qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1, 127.0.0.2");
    qputenv("TOVIK_PROBE_HOSTS", "localhost");
    qputenv("TOVIK_PROBE_PORT", "5353");
    const auto s = ConnectivitySettings::fromEnvironment();
    // The settings were already read, so the variables can go before the checks, and later tests
    // in this process do not inherit them.
    qunsetenv("TOVIK_PROBE_RESOLVERS");
    qunsetenv("TOVIK_PROBE_HOSTS");
    qunsetenv("TOVIK_PROBE_PORT");
    EXPECT_EQ(s.firstResolver, "127.0.0.1");
    EXPECT_EQ(s.secondResolver, "127.0.0.2");
    EXPECT_EQ(s.firstHost, "localhost");
    EXPECT_EQ(s.secondHost, "localhost");
    EXPECT_EQ(s.port, 5353);
}

}  // namespace
