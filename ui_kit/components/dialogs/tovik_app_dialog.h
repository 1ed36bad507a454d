#pragma once

#include "platform/async/stream.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

#include <QCoroTask>

class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {

// The dialog shell: an optional header (leading view, title, message, close button), an optional
// divider, the content and a row of actions, on a rounded surface in a vertically scrolling
// column.
class TovikAppDialog : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::optional<QString> title;
        std::optional<QString> message;
        QWidget* leading = nullptr;
        bool showClose = false;
        std::function<void()> onClose;  // none: close the dialog's route without a result
        bool showDivider = false;
        QWidget* content = nullptr;
        QList<QWidget*> actions;
        Qt::Alignment actionsAlignment = Qt::AlignRight;
        int maxWidth = 480;
        QMargins inset{24, 24, 24, 24};
        double radius = 16;
        std::optional<QColor> backgroundColor;
    };
    explicit TovikAppDialog(Options options, QWidget* parent = nullptr);

    bool hasHeader() const { return _hasHeader; }
    QWidget* column() const { return _column; }
    const Options& options() const { return _options; }

    // Shows the builder's dialog over a black 50 % barrier; completes with the value its route is
    // closed with, none when dismissed by the barrier or the back key. Below 1, `enterFromScale`
    // makes the dialog fade in while it grows from that scale.
    static QCoro::Task<std::optional<std::any>> show(QWidget* context, std::function<QWidget*()> builder,
                                                     bool barrierDismissible = true, double enterFromScale = 1);

    struct Confirmation {
        QString cancelLabel = QStringLiteral("Cancel");
        std::optional<TovikIcon> icon;
        bool isDestructive = false;
        int maxWidth = 420;
        std::function<void()> onCancel;   // confirmation(): none closes the route with false
        std::function<void()> onConfirm;  // showConfirmation(): runs after the route closed with true
        bool barrierDismissible = true;
    };
    // True, false, or none (barrier, back key); callers read everything but true as a refusal.
    static QCoro::Task<std::optional<bool>> showConfirmation(QWidget* context, QString title, QString message,
                                                             QString confirmLabel, Confirmation options);
    static QCoro::Task<std::optional<bool>> showConfirmation(QWidget* context, QString title, QString message,
                                                             QString confirmLabel) {
        return showConfirmation(context, std::move(title), std::move(message), std::move(confirmLabel),
                                Confirmation());
    }
    // The confirmation body, not shown; its confirm button runs `onConfirm` and closes nothing.
    static TovikAppDialog* confirmation(QWidget* context, const QString& title, const QString& message,
                                        const QString& confirmLabel, std::function<void()> onConfirm,
                                        Confirmation options);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    Options _options;
    bool _hasHeader = false;
    QScrollArea* _scroll;
    QWidget* _column;
};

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
class TovikShareLinkDialog : public QWidget {
    Q_OBJECT
  public:
    TovikShareLinkDialog(QString link, std::shared_ptr<ShareLinkDialogModel> model,
                         QWidget* parent = nullptr);
    ~TovikShareLinkDialog() override;

    // Without a model, one comes from the service locator's factory taking (title, link).
    static QCoro::Task<void> show(QWidget* context, QString title, QString link,
                                  std::shared_ptr<ShareLinkDialogModel> model = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    std::shared_ptr<ShareLinkDialogModel> _model;
    StreamSubscription _subscription;
    QWidget* _column;
};

struct TovikFeatureIntroItem {
    std::optional<TovikIcon> icon;
    QString svg;  // used instead of the glyph when set
    QString title;
    QString description;
};

// The one-time introduction of a feature: animated artwork, a "NEW" badge, feature rows and a
// "Try it" button. Callers mark the feature introduced before showing it.
class TovikFeatureIntroDialog : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QStringList images;  // at least one
        QString title;
        QString subtitle;
        QString badgeLabel = QStringLiteral("NEW");
        QList<TovikFeatureIntroItem> items;
        QString buttonLabel = QStringLiteral("Try it");
    };
    explicit TovikFeatureIntroDialog(Options options, QWidget* parent = nullptr);

    static QCoro::Task<void> show(QWidget* context, QList<TovikFeatureIntroItem> items, QStringList images,
                                  QString subtitle, QString title);

    struct IntroLayout {
        double scale;
        bool compact;
        static IntroLayout of(const QSize& constraints);
    };
    // Indexes of the centre, left and right images for n images (-1: none).
    static std::array<int, 3> artworkIndexes(int n);
    double motionValue() const { return _t; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void rebuild();
    void settle();
    Options _options;
    double _t = 0;
    QWidget* _scrollPart = nullptr;
    QWidget* _button = nullptr;
    QWidget* _artwork = nullptr;
    QList<QWidget*> _rows;
    class QVariantAnimation* _motion = nullptr;
    QSize _laidFor;
};

}  // namespace tovik::ui
