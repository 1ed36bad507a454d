#pragma once

#include "platform/async/stream.h"
#include "ui_kit/components/dialogs/tovik_dialog_surface.h"

#include <QWidget>
#include <memory>

#include <QCoroTask>

namespace tovik::ui {

// The share-link dialog's view of its state holder: copying and sharing, and their outcome.
enum class ShareLinkDialogTarget { whatsApp, twitter, facebook, linkedIn };

struct ShareLinkDialogState {
    enum class Kind { idle, copied, failure };
    Kind kind = Kind::idle;
    QString message;  // for failures
    bool operator==(const ShareLinkDialogState&) const = default;
};

class ShareLinkDialogModel {
  public:
    virtual ~ShareLinkDialogModel() = default;
    virtual Stream<ShareLinkDialogState> states() = 0;
    virtual void copy() = 0;
    virtual void share(ShareLinkDialogTarget target) = 0;
    // Called when the dialog goes away; the model lives exactly as long as the dialog.
    virtual void close() = 0;
};

// Offers a conversation's public link for copying or for posting to four networks.
class TovikShareLinkDialog : public TovikDialogSurface {
    Q_OBJECT
  public:
    TovikShareLinkDialog(QString link, std::shared_ptr<ShareLinkDialogModel> model,
                         QWidget* parent = nullptr);
    ~TovikShareLinkDialog() override;

    // Without a model, one comes from the service locator's factory taking (title, link).
    static QCoro::Task<void> show(QWidget* context, QString title, QString link,
                                  std::shared_ptr<ShareLinkDialogModel> model = nullptr);

    int heightForWidth(int width) const override;

  protected:
    Look look(const core::ThemeData& t) const override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    // Makes the column in the theme in effect at `at`.
    void build(const QWidget* at);
    std::shared_ptr<ShareLinkDialogModel> _model;
    QString _link;
    StreamSubscription _subscription;
    QWidget* _column;
};

}  // namespace tovik::ui
