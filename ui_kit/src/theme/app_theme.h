#pragma once

#include "ui_kit/src/theme/typography/app_text_styles.h"

#include <QPointer>
#include <QWidget>

namespace tovik::ui {

// The root that publishes the text styles of the window's size class and the bold-text flag to
// everything below it, and hosts the overlays (dialogs, sheets, snack bars) of its subtree.
// Widgets below are told (repaint, geometry update and the theme-changed event) only when the
// published set changes, that is when the window crosses 600 or 840 pixels or the flag flips.
// It also gives the stock widgets below the palette of the theme in effect (paletteFor) and
// fills the page background, again whenever the theme changes.
class AppTheme : public QWidget {
    Q_OBJECT
  public:
    explicit AppTheme(QWidget* child = nullptr, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    void setChild(QWidget* child);
    const std::shared_ptr<const AppTextStyles>& textStyles() const { return _styles; }
    AppWindowSize windowSize() const { return _size; }

    // The styles of the nearest AppTheme above `widget`; throws std::logic_error "No AppTheme
    // found in context. Wrap the tree with AppTheme." without one.
    static const AppTextStyles& textStylesOf(const QWidget* widget);
    static AppTheme* of(const QWidget* widget);
    // Whether `event` may change the theme or text styles a widget sees: it was shown, moved to
    // another parent, or told of a theme change. Widgets that keep styled children restyle then.
    static bool changesStyles(const QEvent* event);
    // The styles of the nearest AppTheme, else the compact set (for widgets not yet placed).
    static const AppTextStyles& textStylesOrCompact(const QWidget* widget);
    // Where overlays for `context` go: its AppTheme, else its window.
    static QWidget* overlayHostOf(QWidget* context);

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void refresh();
    void watchWindow();
    void applyPalette();

    QWidget* _child = nullptr;
    QPointer<QWidget> _window;
    AppWindowSize _size = AppWindowSize::compact;
    std::shared_ptr<const AppTextStyles> _styles;
};

}  // namespace tovik::ui
