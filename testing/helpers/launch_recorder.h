// The URLs the application hands to the system's launcher (QDesktopServices::openUrl), caught for
// the given schemes while the recorder lives, so that a test reads them instead of a browser opening.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace tovik::test {

class LaunchRecorder : public QObject {
    Q_OBJECT
  public:
    explicit LaunchRecorder(QStringList schemes = {QStringLiteral("https")});
    ~LaunchRecorder() override;

    QList<QUrl> opened;

  public Q_SLOTS:
    void open(const QUrl& url);

  private:
    QStringList _schemes;
};

}  // namespace tovik::test
