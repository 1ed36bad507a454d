#pragma once

#include <QObject>

class QSocketNotifier;

namespace tovik::host {

// SIGTERM, SIGINT and SIGHUP end the application the way closing its window does: the event loop
// quits, so that what it started is ended and what it holds is written. The handler only writes a
// byte to a socket pair; the rest runs on the event loop. One per process.
class QuitOnSignal : public QObject {
    Q_OBJECT
  public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

  private:
    QSocketNotifier* _notifier = nullptr;
    bool _owner = false;
};

}  // namespace tovik::host
