#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tovik::host {

// The deep-link plug-in: the host hands it every URL opened with the application (command-line
// arguments and hand-overs from later starts); it passes them on, unchanged and in order, to the
// handler the application library registers. Links that arrive before that are kept until then.
class DeepLinkPlugin : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const QString&)>;

    explicit DeepLinkPlugin(QObject* parent = nullptr);

    // The shared link handler of the plug-in.
    void handleLink(const QString& link);

    // Installs (or, with an empty handler, removes) the application's handler; pending links go to it at
    // once.
    void setHandler(Handler handler);

    QStringList pendingLinks() const { return _pending; }

  signals:
    // Emitted after a link reached the application's handler.
    void linkDelivered(const QString& link);

  private:
    void deliver(const QString& link);

    Handler _handler;
    QStringList _pending;
};

}  // namespace tovik::host
