#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace tovik::core {

class LookupFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The network work of one probe: a TCP connection and a name lookup, each with a time-out.
class ReachabilityProbe {
  public:
    virtual ~ReachabilityProbe() = default;
    // True when a TCP connection to address:port opened within the time-out (closed at once).
    virtual QCoro::Task<bool> connect(QString address, quint16 port, std::chrono::milliseconds timeout) = 0;
    // The addresses of `host` in their raw text form; throws LookupFailed on an error or the time-out.
    virtual QCoro::Task<QStringList> lookup(QString host, std::chrono::milliseconds timeout) = 0;
};

// Over QTcpSocket and QHostInfo.
std::shared_ptr<ReachabilityProbe> makeSocketReachabilityProbe();

}  // namespace tovik::core
