#pragma once

#include "ui_kit/components/dialogs/tovik_dialog_surface.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

#include <QCoroTask>

// The two dialogs this header held before they had headers of their own; callers include those.
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"  // IWYU pragma: export
#include "ui_kit/components/dialogs/tovik_share_link_dialog.h"     // IWYU pragma: export

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::ui {

class TovikAppButton;
class TovikText;
struct AppTextStyle;

// The dialog shell: an optional header (leading view, title, message, close button), an optional
// divider, the content and a row of actions, on a rounded surface in a vertically scrolling
// column.
class TovikAppDialog : public TovikDialogSurface {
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
                                                     bool barrierDismissible = true,
                                                     double enterFromScale = 1);

    struct Confirmation {
        QString cancelLabel = QStringLiteral("Cancel");
        std::optional<TovikIcon> icon;  // without a colour: the accent (error when destructive)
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

    int heightForWidth(int width) const override;

  protected:
    Look look(const core::ThemeData& t) const override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static AppTextStyle titleStyle(const QWidget* at, const core::ColorScheme& scheme);
    static AppTextStyle messageStyle(const QWidget* at, const core::ColorScheme& scheme);
    TovikAppButton* makeClose(const core::ColorScheme& scheme);
    void restyleHeader();
    void followScrollNeed();
    Options _options;
    bool _hasHeader = false;
    QHBoxLayout* _header = nullptr;
    TovikText* _title = nullptr;
    TovikText* _message = nullptr;
    TovikAppButton* _close = nullptr;
    QScrollArea* _scroll;
    QWidget* _column;
};

}  // namespace tovik::ui
