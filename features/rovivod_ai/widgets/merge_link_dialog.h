// A connector's one-time sign-in link in a web view of its own (the account's profile for nothing else):
// it ends with the "myapp:" callback the pages reach, with the success or error callback read from
// the final page, or with none when the user closes it before the sign-in finished.
#pragma once

#include "features/rovivod_ai/domain/connector_sign_in.h"
#include "features/rovivod_ai/widgets/merge_link_opener.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QWebEngineView;
class QWebEngineProfile;

namespace tovik::rovivod_ai {

class MergeLinkDialog : public QWidget {
    Q_OBJECT
  public:
    MergeLinkDialog(QString url, QWidget* parent = nullptr);
    ~MergeLinkDialog() override;
    // Shows the dialog over the window of `context`; the callback, or none.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QString url);
    // The profile of the signed-in account's connector sign-ins.
    static QWebEngineProfile* profile();
    // Where the link service shows its final page; "" takes any host.
    static QString callbackHost();

    QWebEngineView* view() const { return _view; }
    bool isFinished() const { return _finished; }
    // The close button: reads the page once; its callback if it has one, else none.
    QCoro::Task<void> closeByUser();

  private:
    friend class MergeLinkPage;
    void finish(std::optional<QString> callback);
    bool policyCancels(const QUrl& url);
    QCoro::Task<std::optional<QString>> readPage();
    QCoro::Task<void> poll();

    QWebEngineView* _view;
    bool _finished = false;
    int _pollGeneration = 0;
};

// The opener of the catalog: Slack through the system's browser (waiting for the "myapp" deep
// link), the others in a MergeLinkDialog over `context`; one at a time. No callback is a cancel.
ConnectorLinkOpener mergeLinkDialogOpener(std::function<QWidget*()> context);

}  // namespace tovik::rovivod_ai
