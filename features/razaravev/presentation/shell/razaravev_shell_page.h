#pragma once
// The frame around every research page: a top bar with the brand chip, and the history panel
// docked at the left of a window 900 px wide or more, or as a full-width sheet sliding in from the
// right of a narrower one (dragged open and shut, settling on a critically damped spring).
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTimer;
class QVariantAnimation;

namespace tovik::ui {
class TovikRoundIconButton;
}

namespace tovik::razaravev {

class RAzaravevSessionCubit;

class RAzaravevShellPage : public QWidget {
    Q_OBJECT
  public:
    struct Hooks {
        std::shared_ptr<RAzaravevSessionCubit> session;
        std::function<QString()> nestedPath;
        std::function<void(const QString&)> go;
        std::function<void()> close;  // leaves the research screens
        // Builds the history panel with the shell's close callback.
        std::function<QWidget*(std::function<void()> closePanel, QWidget* parent)> panel;
    };
    RAzaravevShellPage(QWidget* child, Hooks hooks, QWidget* parent = nullptr);
    ~RAzaravevShellPage() override;

    static constexpr int kWideFrom = 900;
    static constexpr int kPanelWidth = 300;
    bool isWide() const { return _wide; }
    double panelValue() const { return _motion.value; }
    bool panelVisible() const { return _visible; }
    QWidget* panel() const { return _panel; }
    QWidget* content() const { return _content; }
    ui::TovikRoundIconButton* leadingButton() const { return _leading; }
    ui::TovikRoundIconButton* actionButton() const { return _action; }

    void open();
    void closePanel();
    void toggle();
    // "Back" of the narrow top bar and the scope's back while the panel shows.
    void handleBack();
    void setPanelValue(double value);
    // The drag of the narrow layout, also driven by tests.
    void dragStart();
    void dragUpdate(double dx);
    void dragEnd(double velocity);
    bool settling() const;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void animateTo(double target);
    void place();
    void syncMode();
    void syncButtons();
    QWidget* _child;
    Hooks _hooks;
    QWidget* _content;
    QWidget* _topBar;
    QWidget* _panel;
    ui::TovikRoundIconButton* _leading;
    ui::TovikRoundIconButton* _action;
    QVariantAnimation* _animation;
    QTimer* _springTimer;
    RAzaravevSpring _spring{0, 0, 0};
    double _springTime = 0;
    RAzaravevPanelMotion _motion;
    bool _visible = false;
    bool _wide = false;
    bool _hasMode = false;
    // Pointer drag state (narrow layout).
    bool _pressed = false;
    bool _dragging = false;
    QPointF _pressAt, _lastAt;
    qint64 _lastMs = 0;
    double _velocity = 0;
};

}  // namespace tovik::razaravev
