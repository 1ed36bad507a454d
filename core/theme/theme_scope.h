#pragma once

#include "core/theme/app_themes.h"
#include "platform/async/stream_subscription.h"

#include <QEvent>
#include <QWidget>

namespace tovik::core {

class ThemeCubit;

// Provides a theme to every widget below it. Widgets read colours at paint time through
// `ThemeScope::of(this)`; a change repaints the subtree and sends it a ThemeChanged event for
// widgets that keep theme-derived state of their own. Without an enclosing scope the
// application theme applies.
class ThemeScope : public QWidget {
    Q_OBJECT
  public:
    explicit ThemeScope(ThemeRef theme, QWidget* child = nullptr, QWidget* parent = nullptr);
    ~ThemeScope() override;

    const ThemeRef& theme() const { return _theme; }
    void setTheme(ThemeRef theme);
    // Shows the cubit's theme from now on (its current state first).
    void follow(ThemeCubit& cubit);

    QWidget* child() const { return _child; }
    void setChild(QWidget* child);

    // The theme in effect at `widget`: the nearest scope above it (the widget itself included),
    // else the application theme.
    static const ThemeData& of(const QWidget* widget);
    static ThemeRef refOf(const QWidget* widget);

    static ThemeRef applicationTheme();
    // Repaints every top-level widget that has no scope of its own.
    static void setApplicationTheme(ThemeRef theme);

    static QEvent::Type themeChangedEvent();
    // Repaints `root` and everything below it and tells each widget of the change.
    static void notifySubtree(QWidget* root);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    ThemeRef _theme;
    QWidget* _child = nullptr;
    StreamSubscription _subscription;
};

}  // namespace tovik::core
