/*
 * Stacks the layers of a browser pane and decides which are seen: start page, screenshot or live
 * web view, with a loading bar, input gate, agent frame and badge above. setInputs() stores a new
 * state and refresh() derives visibility, the web view's lifetime and input blocking from it;
 * controller changes and finished screenshot loads lead back to refresh(). The session manager is
 * given a callback into captureFrame(), which photographs the web view. Work that finishes later
 * first checks that its widget still exists, and screenshot results also carry a generation number
 * so that late ones are dropped.
 */
#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include "core/theme/theme_scope.h"
#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/webview_controller.h"
#include "platform/async/timer_source.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"
#include "rovivod_ai/src/widgets/browser/browser_chrome.h"
#include "rovivod_ai/src/widgets/browser/browser_start_view.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_chrome_colors.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace tovik::rovivod_ai::browser_pane {

namespace {

constexpr QRgb kAgentGreen = 0xFF10B981;

void captureLog(const QString& line) {
    qDebug().noquote() << QStringLiteral("[AgentWebBrowserPanel] ") + line;
}

// The loading bar: 2 px, a travelling segment in the pane's blue.
class LoadProgress : public QWidget {
  public:
    explicit LoadProgress(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("browser-load-progress"));
        _timer.setInterval(16);
        connect(&_timer, &QTimer::timeout, this, [this] {
            // Each 16 ms tick adds 0.012, so one pass takes about 84 ticks, or 1.3 seconds.
            _phase = std::fmod(_phase + 0.012, 1.0);
            update();
        });
    }

  protected:
    // The timer runs only while the bar is shown, so a hidden bar causes no wakeups.
    void showEvent(QShowEvent*) override { _timer.start(); }
    void hideEvent(QHideEvent*) override { _timer.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double w = width();
        // The segment travels from -0.3 to 1.3 widths, wholly outside at both ends, so the jump
        // back to phase 0 is not seen. In a 1000 px pane it starts at -300.
        const double x = (_phase * 1.6 - 0.3) * w;
        p.fillRect(QRectF(x, 0, w * 0.3, height()), QColor(0xFF1DA1F2));
    }

  private:
    QTimer _timer;
    double _phase = 0;
};

// The green frame around the whole viewport while the agent acts.
class AgentFrame : public QWidget {
  public:
    explicit AgentFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("browser-agent-frame"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c(kAgentGreen);
        c.setAlphaF(0.7);
        p.setPen(QPen(c, 2));
        // The 2 px pen is centred on the line, so an inset of 1 keeps its full width inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// The button on the gate. It sizes itself from its own text and paints its shadow within its
// bounds, so sizeHint() and paintEvent() must agree on the same offsets.
class TakeControlCallout : public QAbstractButton {
  public:
    explicit TakeControlCallout(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("Take Control"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("browser-take-control-button"));
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Medium);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.12);
        setFont(f);
        // Comes after setFont(), because sizeHint() measures the text with the current font.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        // Margin 16, arrow 14, gap 8, text, margin 16; paintEvent() starts the text at the same
        // 38.
        return {16 + 14 + 8 + fontMetrics().horizontalAdvance(text()) + 16, 36};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto theme = core::ThemeScope::refOf(this);
        const auto& colors = chat::RovivodChromeColors::of(*theme);
        paint::SmoothPainter p(this);
        // Leaves 3 px at the bottom for the shadow, so the body is 33 high in a 36 px button.
        const QRectF r = QRectF(rect()).adjusted(1, 0, -1, -3);
        // Widest and faintest ring first: the alpha factor is 0.083, then 0.125, then 0.25, and
        // the body covers the middle.
        for (int i = 3; i >= 1; --i) {
            QColor s = colors.calloutShadow;
            s.setAlphaF(s.alphaF() * 0.25 / i);
            p.setPen(Qt::NoPen);
            p.setBrush(s);
            p.drawRoundedRect(r.translated(0, 2 * i).adjusted(-i, -i, i, i), 12 + i, 12 + i);
        }
        p.setBrush(isDown() ? colors.calloutBackground.darker(108) : colors.calloutBackground);
        p.drawRoundedRect(r, 12, 12);
        const QPixmap pm = tintedIcon(ChromeIcon::arrow, 14, colors.calloutForeground, devicePixelRatioF());
        p.drawPixmap(QPointF(16, (r.height() - 14) / 2), pm);
        p.setPen(colors.calloutForeground);
        p.setFont(font());
        p.drawText(QRectF(16 + 14 + 8, 0, width(), r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The events eventFilter() swallows while the page is blocked. ShortcutOverride belongs here
// because accepting it makes Qt send the key as a plain press in place of firing a shortcut, and
// that press is swallowed too. Mouse moves are not listed.
bool isBlockedInput(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- viewport

BrowserViewport::BrowserViewport(BrowserPaneEnvironment env, std::function<void()> takeControl,
                                 std::function<void(QString)> navigate, QWidget* parent)
    : QWidget(parent), _env(std::move(env)), _takeControl(std::move(takeControl)), _navigate(std::move(navigate)) {
    setObjectName(QStringLiteral("browser-viewport"));
    _start = new BrowserStartView([this](const QString& text) {
        if (_navigate) _navigate(text);
    }, this);
    _picture = new ScreenshotPicture(this);
    _picture->hide();
    connect(_picture, &ScreenshotPicture::decodedChanged, this, [this] { refresh(); });
    _progress = new LoadProgress(this);
    _progress->hide();
    _gateLayer = new ViewportGate([this] {
        if (_takeControl) _takeControl();
    }, this);
    _gateLayer->setObjectName(QStringLiteral("browser-take-control"));
    _gateLayer->hide();
    _frame = new AgentFrame(this);
    _frame->hide();
    _badge = new AgentActionBadge(this);
    _badge->setObjectName(QStringLiteral("browser-agent-badge"));
    _badge->hide();
    // Comes after the layers are made, because refresh() and layoutChildren() use each of them
    // without a null check.
    bindCapturer();
    refresh();
}

BrowserViewport::~BrowserViewport() {
    // Expires the token first, so callbacks that hold a weak copy of it stop before they touch a
    // half-destroyed viewport.
    _alive.reset();
    if (_boundController && _controllerListener) _boundController->removeListener(_controllerListener);
    // A newer viewport's binding stays.
    if (_env.sessions && _boundTabId && _env.sessions->canCaptureViewportForTab(*_boundTabId) &&
        !_env.sessions->canCaptureViewportForTab(QStringLiteral("\x01other")))
        _env.sessions->bindViewportCapturer(nullptr, std::nullopt);
}

// The cast holds because the constructor stores a ViewportGate in _gateLayer.
ViewportGate* BrowserViewport::gate() const {
    return static_cast<ViewportGate*>(_gateLayer);
}

void BrowserViewport::setInputs(const ViewportInputs& inputs) {
    // Counts each call, including those that change nothing and return on the next line.
    ++_inputUpdates;
    if (inputs == _inputs) return;
    // The differences have to be taken before _inputs is overwritten.
    const bool tabChanged = inputs.tabId != _inputs.tabId;
    const bool controllerChanged = inputs.controller != _inputs.controller;
    const bool scaleChanged = inputs.surfaceScale != _inputs.surfaceScale;
    _inputs = inputs;
    if (controllerChanged) {
        // With the cached controller gone, refresh() cannot match it and builds a new web view if
        // the new controller is ready.
        _cachedController.reset();
        watchController();
    }
    if (scaleChanged && _inputs.controller) _inputs.controller->applySurfaceScale(_inputs.surfaceScale);
    // The capturer is registered under a tab id, so a new tab needs a new registration.
    if (tabChanged) bindCapturer();
    refresh();
}

// Moves the listener from the old controller to the current one. A listener id of 0 means none,
// and with no controller the viewport simply listens to nothing.
void BrowserViewport::watchController() {
    if (_boundController && _controllerListener) _boundController->removeListener(_controllerListener);
    _controllerListener = 0;
    _boundController = _inputs.controller;
    if (!_boundController) return;
    std::weak_ptr<int> alive = _alive;
    // The lambda holds a bare this, so it checks the token before using it. The deferred refresh
    // has this as its context, so Qt drops it if the viewport dies first.
    _controllerListener = _boundController->addListener([this, alive] {
        if (alive.expired()) return;
        // Controller changes arrive from channel replies; the view follows after them.
        QTimer::singleShot(0, this, [this] { refresh(); });
    });
}

void BrowserViewport::bindCapturer() {
    if (!_env.sessions) return;
    std::weak_ptr<int> alive = _alive;
    QPointer<BrowserViewport> self(this);
    _env.sessions->bindViewportCapturer(
        [self, alive]() -> QCoro::Task<std::optional<BrowserViewportShot>> {
            // The manager may call this after the viewport is gone. The token expires at the start
            // of the destructor, before the QPointer clears, so both are tested.
            if (alive.expired() || !self) co_return std::nullopt;
            co_return co_await self->captureFrame();
        },
        _inputs.tabId);
    _boundTabId = _inputs.tabId;
}

// The one place that turns _inputs and the controller's state into visible layers. It can be run
// repeatedly: the web view is kept while controller and tab stay the same, and the other steps
// only set state again.
void BrowserViewport::refresh() {
    const auto& c = _inputs.controller;
    if (c) c->applySurfaceScale(_inputs.surfaceScale);
    const bool ready = c && c->readyValue() && !c->closed();
    if (ready) {
        // Rebuilt only for a different controller or tab, so ordinary refreshes do not replace the
        // page's widget.
        if (!_boundary || _cachedController != c || _cachedTabId != _inputs.tabId) {
            // Deferred, so code of the old wrapper that is still on the stack can finish.
            if (_boundary) _boundary->deleteLater();
            auto* boundary = new QWidget(this);
            boundary->setObjectName(QStringLiteral("browser-viewport-boundary"));
            auto* column = new QVBoxLayout(boundary);
            column->setContentsMargins(0, 0, 0, 0);
            // Without a factory an empty widget takes the page's place, and the rest works
            // unchanged.
            _webView = _env.makeWebView ? _env.makeWebView(c, boundary) : new QWidget(boundary);
            column->addWidget(_webView);
            _boundary = boundary;
            _cachedController = c;
            _cachedTabId = _inputs.tabId;
            ++_boundaryBuilds;
            // Runs once the web view is in the wrapper, so the recursion finds it; children added
            // later are picked up in eventFilter().
            guard(_boundary);
            _boundary->show();
        }
    } else if (_boundary) {
        // The web view is a child of the wrapper and dies with it, so both pointers are cleared
        // together.
        _boundary->deleteLater();
        _boundary = nullptr;
        _webView = nullptr;
        _cachedController.reset();
    }
    // Clearing the source emits decodedChanged at once, which calls refresh() again from inside
    // this line. The inner call finds the source unchanged, so the nesting ends there.
    _picture->setSource(_inputs.cloudScreenshot);
    // Exactly one of three grounds is shown: the live page first, then a decoded screenshot, then
    // the start page.
    const bool showPicture = !_boundary && _picture->decoded();
    _picture->setVisible(showPicture);
    _start->setVisible(!_boundary && !showPicture);
    _progress->setVisible(_inputs.loading);
    // A waiting HTTP login lifts the gate even when the pane is not interactive, so the user can
    // answer it: interactive false with one pending request leaves both the gate and the blocking
    // off.
    const bool challenge = c && c->pendingHttpAuthCount() > 0;
    _gateLayer->setVisible(!_inputs.interactive && !challenge);
    gate()->setShowTakeControl(_inputs.showTakeControl);
    const bool acting = !isBlank(_inputs.actionText);
    _frame->setVisible(acting);
    _badge->setVisible(acting);
    if (acting) _badge->setText(_inputs.actionText->trimmed());
    // The gate stops the pointer above the page; this flag stops keys and other input sent to the
    // page's own widgets. It must be set before applyInputBlock() reads it.
    _blocking = !_inputs.interactive && !challenge;
    applyInputBlock();
    layoutChildren();
    update();
}

// Covers the whole widget tree below the object. Installing the same filter again only moves it in
// Qt's list, so a repeated call does not handle events twice.
void BrowserViewport::guard(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) guard(child);
}

// Takes keyboard focus away from the page's widgets while blocked and gives it back afterwards,
// keeping each old policy in a dynamic property on the widget itself.
void BrowserViewport::applyInputBlock() {
    if (!_boundary) return;
    const auto widgets = _boundary->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (_blocking) {
            // On a repeated pass the policy is already NoFocus, so the saved one is not
            // overwritten. Widgets that never took focus get no property and are left alone on
            // release.
            if (w->focusPolicy() != Qt::NoFocus) {
                w->setProperty("tovikFocusPolicy", int(w->focusPolicy()));
                w->setFocusPolicy(Qt::NoFocus);
            }
            if (w->hasFocus()) w->clearFocus();
        } else if (const QVariant kept = w->property("tovikFocusPolicy"); kept.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
            // An invalid QVariant removes the property, so the next release does not restore an
            // outdated policy.
            w->setProperty("tovikFocusPolicy", QVariant());
        }
    }
}

bool BrowserViewport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* ce = static_cast<QChildEvent*>(event); ce->child() && ce->child()->isWidgetType()) {
            guard(ce->child());
            // ChildAdded can arrive while the child is still being constructed, so its focus
            // policy is looked at only on the next turn of the event loop.
            QTimer::singleShot(0, this, [this] { applyInputBlock(); });
        }
        return false;
    }
    if (_blocking && isBlockedInput(event->type())) {
        event->accept();
        return true;
    }
    if (_blocking && event->type() == QEvent::FocusIn) {
        // Focus is cleared after the current focus change has finished; with w as context the call
        // is dropped if the widget dies first.
        if (auto* w = qobject_cast<QWidget*>(watched)) QTimer::singleShot(0, w, [w] { w->clearFocus(); });
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserViewport::resizeEvent(QResizeEvent*) {
    layoutChildren();
    recordMetrics();
}

// The layers overlap, so they are placed by hand. It runs on resize and at the end of refresh(),
// since a new wrapper or badge text needs placing too.
void BrowserViewport::layoutChildren() {
    const QRect r = rect();
    _start->setGeometry(r);
    _picture->setGeometry(r);
    if (_boundary) _boundary->setGeometry(r);
    _progress->setGeometry(0, 0, r.width(), 2);
    _gateLayer->setGeometry(r);
    _frame->setGeometry(r);
    const QSize b = _badge->sizeHint();
    // Keeps 12 px on both sides and never goes negative: in a 200 px pane the badge is at most 176
    // wide.
    const int bw = std::min(b.width(), std::max(0, r.width() - 24));
    _badge->setGeometry(12, r.height() - 12 - b.height(), bw, b.height());
    // Bottom to top: ground, placeholder, page, bar, gate, frame, badge.
    _start->lower();
    // Each raise() puts its widget on top, so the order of these calls is the stacking order. A
    // newly built wrapper starts above its siblings and needs this pass.
    _picture->raise();
    if (_boundary) _boundary->raise();
    _progress->raise();
    _gateLayer->raise();
    _frame->raise();
    _badge->raise();
}

void BrowserViewport::recordMetrics() {
    const auto surface = surfaceMetrics(QSizeF(size()), _inputs.surfaceScale);
    if (!surface || !_env.recordSurfaceMetrics) return;
    // The native window handle can be null before the window is created; the ratio is then
    // reported as 1.0.
    const QWindow* w = window() ? window()->windowHandle() : nullptr;
    _env.recordSurfaceMetrics(*surface, w ? w->devicePixelRatio() : 1.0);
}

void BrowserViewport::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

// Waits briefly, grabs the wrapper on the GUI thread, scales it and encodes it as PNG, adding raw
// pixels when the capture is for the agent. Any obstacle on the way yields nullopt.
QCoro::Task<std::optional<BrowserViewportShot>> BrowserViewport::captureFrame() {
    QPointer<BrowserViewport> self(this);
    // Let the frame in progress finish first.
    try {
        co_await kiv_webview::withTimeoutVoid(systemTimerSource(),
                                              kiv_webview::sleepFor(systemTimerSource(), std::chrono::milliseconds(16)),
                                              std::chrono::milliseconds(500));
    } catch (const kiv_webview::TimeoutError&) {
        co_return std::nullopt;
    }
    // The viewport or its page may have gone during the wait, so everything is checked again
    // through the QPointer.
    if (!self || !self->_boundary || !self->_boundary->isVisible()) co_return std::nullopt;
    QWidget* boundary = self->_boundary;
    if (boundary->width() <= 0 || boundary->height() <= 0) co_return std::nullopt;
    const bool wantRgba = self->_env.sessions && self->_env.sessions->capturingForAgent();
    try {
        QElapsedTimer clock;
        clock.start();
        const double ratio = captureRatio(QSizeF(boundary->size()));
        QImage image = boundary->grab().toImage();
        // grab() runs to its end, so this does not interrupt a slow one; it only discards a result
        // that took over 800 ms.
        if (clock.elapsed() > 800) {
            captureLog(QStringLiteral("viewport capture timed out waiting for a frame"));
            co_return std::nullopt;
        }
        // Logical size times the ratio, rounded and at least 1: a width of 801 at 0.5 is 400.5, so
        // 401.
        const QSize target(std::max(1, int(std::lround(boundary->width() * ratio))),
                           std::max(1, int(std::lround(boundary->height() * ratio))));
        // grab() works at the screen's pixel ratio, so on a ratio 2 screen the image is twice the
        // logical size before this step.
        if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Fixes the byte order as R, G, B, A, which the raw copy below relies on.
        image = image.convertToFormat(QImage::Format_RGBA8888);
        BrowserViewportShot shot;
        QBuffer buffer(&shot.pngBytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        shot.width = image.width();
        shot.height = image.height();
        if (wantRgba) {
            QByteArray rgba;
            rgba.reserve(qsizetype(image.width()) * image.height() * 4);
            // Copies width times 4 bytes per row, so the rows lie tightly packed: 100 x 50 gives
            // 20,000 bytes.
            for (int y = 0; y < image.height(); ++y)
                rgba.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
            shot.rgbaBytes = std::move(rgba);
        }
        // A shot is handed out whole or not at all, raw pixels included when they were asked for.
        if (shot.pngBytes.isEmpty() || shot.width < 1 || shot.height < 1 || (wantRgba && !shot.rgbaBytes))
            co_return std::nullopt;
        co_return shot;
    } catch (const std::exception& e) {
        captureLog(QStringLiteral("viewport capture failed: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

// ---------------------------------------------------------------- gate

ViewportGate::ViewportGate(std::function<void()> takeControl, QWidget* parent)
    : QWidget(parent), _takeControl(std::move(takeControl)) {
    // Without tracking, moves arrive only while a button is held, and the drawn arrow would not
    // follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    auto* button = new TakeControlCallout(this);
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (_takeControl) _takeControl();
    });
    _button = button;
    _button->hide();
    setCursor(Qt::ArrowCursor);
}

void ViewportGate::setShowTakeControl(bool show) {
    if (_show == show) return;
    _show = show;
    _button->setVisible(show);
    // The real cursor is hidden because paintEvent() draws its own arrow at _hover.
    setCursor(show ? Qt::BlankCursor : Qt::ArrowCursor);
    if (!show) _hover.reset();
    update();
}

void ViewportGate::resizeEvent(QResizeEvent*) {
    const QSize b = _button->size();
    // Centred between 16 px margins, never left of 16: with a width of 400 and a 150 px button, x
    // is 16 + 109 = 125.
    const int x = 16 + std::max(0, (width() - 32 - b.width()) / 2);
    // The button's lower edge sits a fifth of the height above the bottom: at 500 that is 400.
    const int bottom = height() - int(height() * 0.2);
    _button->move(x, bottom - b.height());
}

// Returning true without calling the base class ends the event here, so it does not travel up to
// the viewport. Clicks on the button go to that child directly and are not counted.
bool ViewportGate::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (_show) {
                _hover = static_cast<QSinglePointEvent*>(e)->position();
                update();
            }
            e->accept();
            return true;
        case QEvent::Leave:
            // Otherwise the drawn arrow would stay behind after the pointer has left.
            _hover.reset();
            update();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            ++_absorbed;
            e->accept();
            return true;
        default:
            return QWidget::event(e);
    }
}

void ViewportGate::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    p.fillRect(rect(), paint::withAlpha(scheme.surface, 0.01));
    if (!_show) return;
    // The fade covers the lower 42 percent: at a height of 500 it starts at 290. Both stops use
    // the same colour, so only the opacity changes.
    const double top = height() * 0.58;
    QLinearGradient shade(0, top, 0, height());
    shade.setColorAt(0, paint::withAlpha(scheme.surface, 0));
    shade.setColorAt(1, paint::withAlpha(scheme.surface, 0.72));
    p.fillRect(QRectF(0, top, width(), height() - top), shade);
    if (_hover) {
        const QPixmap pm = tintedIcon(ChromeIcon::arrow, 22, QColor(0xFF1F1F1F), devicePixelRatioF());
        // The arrow's tip is at 3,3 in its 24 unit box, about 2.75 at size 22, so this shift puts
        // the tip on the pointer.
        p.drawPixmap(*_hover - QPointF(3, 3), pm);
    }
}

// ---------------------------------------------------------------- badge

AgentActionBadge::AgentActionBadge(QWidget* parent) : QWidget(parent), _pulse(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _pulse->setDuration(1200);
    _pulse->setStartValue(0.35);
    _pulse->setEndValue(1.0);
    _pulse->setLoopCount(1);
    connect(_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Each 1.2 second run ends by turning round, so the dot fades back without a jump and a full
    // cycle takes 2.4 seconds. A hidden badge does not restart.
    connect(_pulse, &QVariantAnimation::finished, this, [this] {
        _pulse->setDirection(_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                : QAbstractAnimation::Forward);
        if (isVisible()) _pulse->start();
    });
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

void AgentActionBadge::setText(const QString& text) {
    if (_text == text) return;
    _text = text;
    setAccessibleName(QStringLiteral("Agent ") + text);
    updateGeometry();
    // No layout manages the badge, so it places itself when its text changes. The formula must
    // match the one in layoutChildren().
    if (auto* v = qobject_cast<BrowserViewport*>(parentWidget())) {
        const QSize b = sizeHint();
        setGeometry(12, v->height() - 12 - b.height(), std::min(b.width(), std::max(0, v->width() - 24)), b.height());
    }
    update();
}

QSize AgentActionBadge::sizeHint() const {
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    // The first 28 are margin, dot and gap, as in paintEvent(). The closing 2 are slack, so at
    // full width the text has 2 px to spare before it is elided.
    const int w = 12 + 8 + 8 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Agent")) + 8 +
                  fontMetrics().horizontalAdvance(_text) + 14 + 2;
    return {w, 8 + fontMetrics().height() + 8};
}

void AgentActionBadge::showEvent(QShowEvent*) {
    if (_pulse->state() != QAbstractAnimation::Running) _pulse->start();
}

void AgentActionBadge::hideEvent(QHideEvent*) {
    _pulse->stop();
}

void AgentActionBadge::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::withAlpha(scheme.inverseSurface, 0.92));
    // Half the height gives a pill shape, with 20 as the upper limit: a 31 px badge gets 15.5.
    p.drawRoundedRect(QRectF(rect()), std::min(20.0, height() / 2.0), std::min(20.0, height() / 2.0));
    QColor dot(kAgentGreen);
    dot.setAlphaF(_pulse->currentValue().isValid() ? _pulse->currentValue().toDouble() : 1.0);
    p.setBrush(dot);
    p.drawEllipse(QRectF(12, height() / 2.0 - 4, 8, 8));
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    p.setFont(bold);
    p.setPen(QColor(kAgentGreen));
    const int agentW = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Agent"));
    p.drawText(QRectF(28, 0, agentW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Agent"));
    p.setFont(font());
    p.setPen(scheme.onInverseSurface);
    const int x = 28 + agentW + 8;
    // When layoutChildren() has capped the width, the action text is cut with an ellipsis while
    // "Agent" stays whole.
    const QString shown = fontMetrics().elidedText(_text, Qt::ElideRight, std::max(0, width() - x - 14));
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// ---------------------------------------------------------------- screenshot

ScreenshotPicture::ScreenshotPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Uses no member, so setSource() can run it on a worker thread. A null image stands for each kind
// of failure.
QImage ScreenshotPicture::decode(const QString& dataUrl) {
    const auto bytes = decodeDataUrl(dataUrl);
    if (!bytes) return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before any pixels are decoded, so an oversized or unreadable image is
    // turned away first. The 64-bit product matters: 40000 x 40000 x 4 is 6.4 billion, beyond an
    // int.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > kMaxImageBytes) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

void ScreenshotPicture::setSource(const std::optional<QString>& text) {
    // An empty string counts as no source.
    const std::optional<QString> source = text && !text->isEmpty() ? text : std::nullopt;
    if (source == _source) return;
    _source = source;
    // Each accepted change gets a new number and land() takes only the latest: if source 1
    // finishes after source 2 was set, its result is dropped. The old picture stays until the new
    // one lands.
    const int generation = ++_generation;
    if (!source) {
        _pendingGeneration = 0;
        _image = QImage();
        emit decodedChanged();
        return;
    }
    _pendingGeneration = generation;
    if (source->startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        source->startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        kiv_webview::runDetached(fetch(QPointer<ScreenshotPicture>(this), *source, generation), "screenshot");
        return;
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a quick finish is not lost. The watcher is a child of this
    // widget, so no result arrives after the widget is destroyed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        land(generation, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([s = *source] { return decode(s); }));
}

// Arguments are taken by value because the coroutine outlives the call that started it. After a
// failure a null image still lands, so the pending mark is cleared and listeners are told.
QCoro::Task<void> ScreenshotPicture::fetch(QPointer<ScreenshotPicture> self, QString address, int generation) {
    QImage image;
    try {
        QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(QUrl(address), 1280);
        image = co_await std::move(loading);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[BrowserViewport] screenshot not loaded:" << e.what();
    }
    if (self) self->land(generation, std::move(image));
}

void ScreenshotPicture::land(int generation, QImage image) {
    if (generation != _generation) return;
    _pendingGeneration = 0;
    _image = std::move(image);
    update();
    emit decodedChanged();
}

void ScreenshotPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (_image.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the whole picture and centres it: 1600 x 900 in an 800 x 600 pane becomes 800 x 450,
    // with 75 px of white above and below.
    const QSizeF s = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), _image);
}

}  // namespace tovik::rovivod_ai::browser_pane
