// The page area of the browser pane: the tab's native web view inside its own boundary widget (what
// a capture reads), the start page or the cloud screenshot while there is no ready view, the loading
// bar, the gate that keeps the user's input from the page until "Take Control", and the agent's
// green frame with its "Agent" badge.
#pragma once

#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace tovik::kiv_webview {
class WebViewController;
}

namespace tovik::rovivod_ai {

class BrowserSessionManager;

namespace browser_pane {

class BrowserStartView;
class ScreenshotPicture;
class ViewportGate;
class AgentActionBadge;

// What the pane needs from its surroundings.
struct BrowserPaneEnvironment {
    std::shared_ptr<BrowserSessionManager> sessions;
    // The widget that shows a controller's browser (the native view in the application).
    std::function<QWidget*(std::shared_ptr<kiv_webview::WebViewController>, QWidget* parent)> makeWebView;
    // Where the surface metrics go (the runtime's defaults for browsers made later).
    std::function<void(QSizeF size, double pixelRatio)> recordSurfaceMetrics;
};

struct ViewportInputs {
    std::shared_ptr<kiv_webview::WebViewController> controller;
    QString tabId = QStringLiteral("default_0");
    std::optional<double> surfaceScale;
    bool loading = false;
    std::optional<QString> cloudScreenshot;
    std::optional<QString> actionText;
    bool interactive = false;
    bool showTakeControl = false;
    bool operator==(const ViewportInputs&) const = default;
};

class BrowserViewport : public QWidget {
    Q_OBJECT
  public:
    BrowserViewport(BrowserPaneEnvironment env, std::function<void()> takeControl,
                    std::function<void(QString)> navigate, QWidget* parent = nullptr);
    ~BrowserViewport() override;

    void setInputs(const ViewportInputs& inputs);
    const ViewportInputs& inputs() const { return _inputs; }

    // The capture target; none without a ready controller.
    QWidget* boundary() const { return _boundary; }
    QWidget* webView() const { return _webView; }
    ViewportGate* gate() const;
    BrowserStartView* startView() const { return _start; }
    ScreenshotPicture* screenshot() const { return _picture; }
    QWidget* agentFrame() const { return _frame; }
    AgentActionBadge* badge() const { return _badge; }
    QWidget* progressBar() const { return _progress; }
    // Times the web view's boundary was built (a rebuild of the pane that keeps it adds none).
    int boundaryBuilds() const { return _boundaryBuilds; }
    // Times the pane handed new inputs.
    int inputUpdates() const { return _inputUpdates; }
    // True while the user's input is kept from the page.
    bool blocksInput() const { return _blocking; }

    QCoro::Task<std::optional<BrowserViewportShot>> captureFrame();

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void layoutChildren();
    void recordMetrics();
    void bindCapturer();
    void watchController();
    void applyInputBlock();
    void guard(QObject* object);

    BrowserPaneEnvironment _env;
    std::function<void()> _takeControl;
    std::function<void(QString)> _navigate;
    ViewportInputs _inputs;
    std::shared_ptr<kiv_webview::WebViewController> _boundController;
    int _controllerListener = 0;
    QPointer<QWidget> _boundary;
    QPointer<QWidget> _webView;
    std::shared_ptr<kiv_webview::WebViewController> _cachedController;
    QString _cachedTabId;
    int _boundaryBuilds = 0;
    int _inputUpdates = 0;
    BrowserStartView* _start = nullptr;
    ScreenshotPicture* _picture = nullptr;
    QWidget* _progress = nullptr;
    QWidget* _gateLayer = nullptr;
    QWidget* _frame = nullptr;
    AgentActionBadge* _badge = nullptr;
    bool _blocking = false;
    std::optional<QString> _boundTabId;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// Over the page while the agent drives: takes every click, scroll, drag, drop and context menu;
// with the call-out, draws the pointer and offers "Take Control".
class ViewportGate : public QWidget {
    Q_OBJECT
  public:
    ViewportGate(std::function<void()> takeControl, QWidget* parent = nullptr);
    void setShowTakeControl(bool show);
    bool showsTakeControl() const { return _show; }
    QWidget* takeControlButton() const { return _button; }
    std::optional<QPointF> hover() const { return _hover; }
    // Events that reached the gate instead of the page.
    int absorbed() const { return _absorbed; }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    std::function<void()> _takeControl;
    QWidget* _button = nullptr;
    bool _show = false;
    std::optional<QPointF> _hover;
    int _absorbed = 0;
};

class AgentActionBadge : public QWidget {
    Q_OBJECT
  public:
    explicit AgentActionBadge(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return _text; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    QString _text;
    QVariantAnimation* _pulse;
};

// A cloud screenshot: a data address decoded away from the UI thread, or an http(s) image address
// fetched with the network images' byte and pixel caps; the previous picture is kept until the
// next one is ready; a text that does not decode or load shows nothing (decoded() false).
class ScreenshotPicture : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenshotPicture(QWidget* parent = nullptr);
    void setSource(const std::optional<QString>& text);
    bool decoded() const { return !_image.isNull(); }
    bool pending() const { return _pendingGeneration != 0; }
    const QImage& image() const { return _image; }
    // Decodes at most this many bytes of image (width x height x 4).
    static constexpr qint64 kMaxImageBytes = 64ll * 1024 * 1024;
    static QImage decode(const QString& dataUrl);

  signals:
    void decodedChanged();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    static QCoro::Task<void> fetch(QPointer<ScreenshotPicture> self, QString address, int generation);
    void land(int generation, QImage image);

    std::optional<QString> _source;
    QImage _image;
    int _generation = 0;
    int _pendingGeneration = 0;
};

}  // namespace browser_pane
}  // namespace tovik::rovivod_ai
