#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

#include <chrono>

namespace tovik::rovivod_ai {

// Where the network probe looks; the defaults are two public resolvers of different operators and a
// public name, and the tests point it at a listener of their own.
struct NetworkProbeTargets {
    QList<std::pair<QString, quint16>> endpoints{{QStringLiteral("1.1.1.1"), 53},
                                                 {QStringLiteral("8.8.8.8"), 53}};
    QString resolveName = QStringLiteral("one.one.one.one");
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds resolveTimeout{5000};
};

// Connected when a TCP connection to one endpoint opens (closed at once, nothing sent); the latency
// counts every attempt; then whether the system resolver answers for the name.
class TcpNetworkStatusSource final : public NetworkStatusSource {
  public:
    explicit TcpNetworkStatusSource(NetworkProbeTargets targets = {}) : _targets(std::move(targets)) {}
    QCoro::Task<NetworkStatusSnapshot> read() override;

  private:
    NetworkProbeTargets _targets;
};

}  // namespace tovik::rovivod_ai
