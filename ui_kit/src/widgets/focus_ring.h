#pragma once
// The ring around the control that has the keyboard focus. It shows from the moment the focus
// moves by the keyboard (Tab, Shift+Tab, a shortcut) until the next mouse press, follows the focus
// while it does, and is drawn whole within what the control's parents show: along the edge of a
// scroll area's viewport for a row as wide as its list or a card half scrolled away.
// Controls that draw a ring of their own (the design system's buttons, cards and chips) say so
// with `drawsOwnFocusRing` and get none from here.

#include <QPointer>
#include <QWidget>

namespace tovik::ui {

class FocusRing : public QWidget {
    Q_OBJECT
  public:
    // The ring of `window` (made on the first call).
    static FocusRing* install(QWidget* window);
    static void setDrawsOwnFocusRing(QWidget* control);
    static bool drawsOwnFocusRing(const QWidget* control);

    // The control the ring is drawn around now, or null.
    QWidget* target() const;
    // The ring's rectangle in window coordinates (empty when none is drawn).
    QRect ringRect() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    explicit FocusRing(QWidget* window);
    void follow(QWidget* focused);
    void refresh();
    void watch(QWidget* target);

    QPointer<QWidget> _target;
    QRect _ringInWindow;
    QList<QPointer<QWidget>> _watched;
    bool _keyboard = false;
};

}  // namespace tovik::ui
