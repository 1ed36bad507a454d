#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

// The three families this header held before they had headers of their own; callers include those.
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"  // IWYU pragma: export
#include "ui_kit/components/feedback/tovik_busy_overlay.h"  // IWYU pragma: export
#include "ui_kit/components/feedback/tovik_share_action.h"  // IWYU pragma: export

class QVariantAnimation;

namespace tovik::ui {

enum class TovikSnackBarType { success, info, error };

// The one snack bar: a floating, rounded bar in its kind's fixed colour with a white icon and
// message. A new bar replaces the visible one (which leaves with its exit animation).
class TovikSnackBar : public QWidget {
    Q_OBJECT
  public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration kDefaultDuration{3000};

    static QColor backgroundOf(TovikSnackBarType type);
    static TovikIcon defaultIconOf(TovikSnackBarType type);

    // The bar, not shown.
    static TovikSnackBar* create(QWidget* context, Duration duration, std::optional<TovikIcon> icon,
                                 const QString& message, TovikSnackBarType type);
    struct ShowOptions {
        Duration duration = kDefaultDuration;
        std::optional<TovikIcon> icon;
        TovikSnackBarType type = TovikSnackBarType::info;
    };
    static TovikSnackBar* show(QWidget* context, const QString& message, ShowOptions options);
    static TovikSnackBar* show(QWidget* context, const QString& message) {
        return show(context, message, ShowOptions{});
    }
    static TovikSnackBar* showError(QWidget* context, const QString& message,
                                    std::optional<TovikIcon> icon = {});
    static TovikSnackBar* showInfo(QWidget* context, const QString& message,
                                   Duration duration = kDefaultDuration);
    static TovikSnackBar* showSuccess(QWidget* context, const QString& message,
                                      Duration duration = kDefaultDuration);
    static TovikSnackBar* showDelete(QWidget* context, const QString& message);
    // The bar the host of `context` shows now, or null.
    static TovikSnackBar* current(QWidget* context);
    // Controls at the bottom of a page that a bar must not cover (a message composer and its send
    // button): while `controls` shows, a bar that would stand over it rises above it instead.
    static void keepClearOf(QWidget* controls);

    const QString& message() const { return _message; }
    TovikSnackBarType type() const { return _type; }
    const TovikIcon& icon() const { return _icon; }
    bool isLeaving() const { return _leaving; }
    void dismiss();  // leaves with the exit animation

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The message's own label, a child so that it is laid out, painted and read like any text.
    const TovikText* label() const { return _label; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    TovikSnackBar(QWidget* host, Duration duration, TovikIcon icon, QString message, TovikSnackBarType type);
    void place();
    bool eventFilter(QObject*, QEvent*) override;
    QRect targetRect() const;
    void fadeLabel();

    QPointer<QWidget> _host;
    Duration _duration;
    TovikIcon _icon;
    QString _message;
    TovikSnackBarType _type;
    TovikText* _label = nullptr;
    QTimer _timer;
    QVariantAnimation* _motion = nullptr;
    double _progress = 0;
    bool _leaving = false;
};

// The context's shortcut for an error bar.
inline TovikSnackBar* showErrorSnackBar(QWidget* context, const QString& message) {
    return TovikSnackBar::showError(context, message);
}

}  // namespace tovik::ui
