// The in-app browser pane: the selected agent's session from BrowserPanelCubit as a tab strip (two
// tabs or more), a navigation bar with the address box, and the viewport; framed panes add the
// left-edge resize handle and the "Release to close browser" overlay. Each region rebuilds only for
// the state it shows; every control is a call on the cubit.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

class QTimer;
class QVariantAnimation;

namespace tovik::rovivod_ai::browser_pane {

class ChromeIconButton;

// Page-controlled text shown in a tooltip: letters, never markup.
QString plainToolTip(const QString& text);

struct BrowserPaneInputs {
    std::optional<QString> cloudScreenshot;
    double referenceWidth = 0;
    bool framed = true;
    bool resizable = true;
    bool showChrome = true;
    std::optional<double> surfaceScale;
    bool operator==(const BrowserPaneInputs&) const = default;
};

class BrowserTabChip : public QAbstractButton {
    Q_OBJECT
  public:
    BrowserTabChip(QWidget* parent);
    void setTab(const BrowserTabState& tab, bool active);
    QString label() const;
    ChromeIconButton* closeButton() const { return _close; }
    QSize sizeHint() const override;

  protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    BrowserTabState _tab;
    bool _active = false;
    ChromeIconButton* _close;
    QTimer* _tip;  // the label's tooltip 600 ms after the pointer came
    int _spin = 0;
    int _timer = 0;
    void timerEvent(QTimerEvent*) override;
};

class BrowserTabStrip : public QWidget {
    Q_OBJECT
  public:
    explicit BrowserTabStrip(std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent = nullptr);
    void setSession(const BrowserSessionState& session);
    QList<BrowserTabChip*> chips() const { return _chips; }
    ChromeIconButton* newTabButton() const { return _newTab; }
    int rebuilds() const { return _rebuilds; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::shared_ptr<BrowserPanelCubit> _cubit;
    QScrollArea* _scroll;
    QHBoxLayout* _row;
    QList<BrowserTabChip*> _chips;
    ChromeIconButton* _newTab;
    int _rebuilds = 0;
};

// The address box: the compact address while unfocused, the full one (all selected) while editing.
class BrowserAddressBox : public QWidget {
    Q_OBJECT
  public:
    BrowserAddressBox(std::function<void(QString)> submit, QWidget* parent = nullptr);
    QLineEdit* field() const { return _field; }
    QLabel* compactLabel() const { return _compact; }
    ChromeIconButton* clearButton() const { return _clear; }
    // The state's address changed.
    void setUrl(const QString& url, bool userControlsViewport);
    const QString& url() const { return _url; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refreshLook();
    std::function<void(QString)> _submit;
    QString _url;
    QLineEdit* _field;
    QLabel* _compact;
    ChromeIconButton* _clear;
    QVariantAnimation* _focusLook;  // 0 unfocused, 1 focused
};

class BrowserNavigationBar : public QWidget {
    Q_OBJECT
  public:
    BrowserNavigationBar(std::shared_ptr<BrowserPanelCubit> cubit, std::function<void()> onClose,
                         QWidget* parent = nullptr);
    void setState(const BrowserPanelState& state);
    BrowserAddressBox* addressBox() const { return _address; }
    ChromeIconButton* backButton() const { return _back; }
    ChromeIconButton* forwardButton() const { return _forward; }
    ChromeIconButton* reloadButton() const { return _reload; }
    ChromeIconButton* closeButton() const { return _close; }
    int rebuilds() const { return _rebuilds; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::shared_ptr<BrowserPanelCubit> _cubit;
    ChromeIconButton* _back;
    ChromeIconButton* _forward;
    ChromeIconButton* _reload;
    BrowserAddressBox* _address;
    ChromeIconButton* _close;
    int _rebuilds = 0;
};

class PanelResizeHandle : public QWidget {
    Q_OBJECT
  public:
    PanelResizeHandle(std::function<double()> paneWidth, std::function<double()> referenceWidth,
                      std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent = nullptr);
    bool dragging() const { return _dragging; }
    bool hovered() const { return _hovered; }
    // 0..1 over 150 ms: hovered or dragging, and dragging.
    double shownProgress() const;
    double pressedProgress() const;
    QWidget* grip() const { return _grip; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void placeGrip();

    std::function<double()> _paneWidth;
    std::function<double()> _referenceWidth;
    std::shared_ptr<BrowserPanelCubit> _cubit;
    void follow();

    bool _dragging = false;
    bool _hovered = false;
    QVariantAnimation* _showing = nullptr;   // 0..1: hovered or dragging
    QVariantAnimation* _pressing = nullptr;  // 0..1: dragging
    QWidget* _grip = nullptr;               // a sibling above the card: the handle is only 16 wide
    double _startX = 0;
    double _startWidth = 0;
};

class AgentWebBrowserPanel : public QWidget {
    Q_OBJECT
  public:
    AgentWebBrowserPanel(std::shared_ptr<BrowserPanelCubit> cubit, BrowserPaneEnvironment env,
                         std::function<void()> onClose, BrowserPaneInputs inputs = {}, QWidget* parent = nullptr);
    ~AgentWebBrowserPanel() override;

    void setInputs(const BrowserPaneInputs& inputs);
    const BrowserPaneInputs& inputs() const { return _inputs; }
    BrowserTabStrip* tabStrip() const { return _tabs; }
    BrowserNavigationBar* navigationBar() const { return _nav; }
    BrowserViewport* viewport() const { return _viewport; }
    PanelResizeHandle* resizeHandle() const { return _handle; }
    QWidget* closeOverlay() const { return _overlay; }
    // True while "Release to close browser" is shown or fading in (it fades out over 150 ms).
    bool closeOverlayShown() const;
    // Applies a state at once (the stream delivers it a moment later).
    void render(const BrowserPanelState& state);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void arrange();
    ViewportInputs viewportInputs(const BrowserPanelState& s) const;

    std::shared_ptr<BrowserPanelCubit> _cubit;
    BrowserPaneEnvironment _env;
    BrowserPaneInputs _inputs;
    StreamSubscription _sub;
    QWidget* _card = nullptr;
    QWidget* _content = nullptr;
    BrowserTabStrip* _tabs = nullptr;
    BrowserNavigationBar* _nav = nullptr;
    BrowserViewport* _viewport = nullptr;
    PanelResizeHandle* _handle = nullptr;
    QWidget* _overlay = nullptr;
    std::optional<BrowserPanelState> _last;
};

}  // namespace tovik::rovivod_ai::browser_pane
