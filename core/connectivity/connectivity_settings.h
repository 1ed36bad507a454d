#pragma once

#include <QString>

namespace tovik::core {

// Where the probe knocks: two public DNS resolvers (TCP port 53) and two DNS service host
// names for the lookups. Development runs and tests point them at loopback through the
// environment: TOVIK_PROBE_RESOLVERS="addr1,addr2", TOVIK_PROBE_PORT, TOVIK_PROBE_HOSTS="h1,h2".
struct ConnectivitySettings {
    QString firstResolver = QStringLiteral("1.1.1.1");
    QString secondResolver = QStringLiteral("8.8.8.8");
    quint16 port = 53;
    QString firstHost = QStringLiteral("one.one.one.one");
    QString secondHost = QStringLiteral("dns.google");

    static ConnectivitySettings fromEnvironment();
};

}  // namespace tovik::core
