/*
 * Builds the probe's targets from the environment, starting from the built-in defaults and
 * replacing only what is given and usable.
 */
#include "core/connectivity/connectivity_settings.h"

#include <QStringList>

namespace tovik::core {

namespace {

void readPair(const char* name, QString& first, QString& second) {
    const QStringList parts = qEnvironmentVariable(name).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return;
    first = parts.at(0).trimmed();
    second = parts.size() > 1 ? parts.at(1).trimmed() : first;
}

}  // namespace

ConnectivitySettings ConnectivitySettings::fromEnvironment() {
    ConnectivitySettings s;
    readPair("TOVIK_PROBE_RESOLVERS", s.firstResolver, s.secondResolver);
    readPair("TOVIK_PROBE_HOSTS", s.firstHost, s.secondHost);
    bool ok = false;
    const uint port = qEnvironmentVariable("TOVIK_PROBE_PORT").toUInt(&ok);
    // An unset or non-numeric variable clears ok, and 0 or 70000 fails the range; the default port
    // then stays.
    if (ok && port > 0 && port <= 65535) s.port = static_cast<quint16>(port);
    return s;
}

}  // namespace tovik::core
