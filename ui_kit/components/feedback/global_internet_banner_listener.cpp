/*
 * Wraps a page and slides a banner in above it while the internet connection is down, pushing the
 * page down to make room. Status changes from InternetConnectionService reach
 * handleStatusChange(), which sets the flags and starts play(); the controller's value lands in
 * _t, and layoutBanner() turns it into positions and opacity. The banner keeps no connection state
 * of its own but reads its owner's flags as it paints. Its Retry chip leads through handleRetry()
 * back into handleStatusChange(). _offline stays true while "Back Online" is shown and clears
 * after the banner has slid out.
 */
#include "ui_kit/components/feedback/global_internet_banner_listener.h"

#include "core/connectivity/internet_connection_service.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tovik::ui {

using core::InternetConnectionService;

namespace {

// Blends top onto bottom by top's alpha and returns an opaque colour, taking bottom as opaque. The
// card's 14 % accent tint thus hides the shadow beneath it instead of letting it show through.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), 1.0);
}

// The click handler does not await this task, so a failure that handleRetry() rethrows has to end
// here, as a warning in the log.
QCoro::Task<void> retryDetached(QPointer<GlobalInternetBannerListener> listener) {
    if (!listener) co_return;
    try {
        co_await listener->handleRetry();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Internet banner retry failed:" << e.what();
    }
}

}  // namespace

// The card itself: painted, with the Retry chip as its one button.
class InternetBanner : public QWidget {
  public:
    // Room around the card for its shadow. card() takes it off the widget's rectangle, and
    // layoutBanner() adds it to the width and allows for it in the page's offset.
    static constexpr int kShadow = 10;
    // The fade: a child widget ignores setWindowOpacity, so the banner paints through it.
    double opacity = 1;
    explicit InternetBanner(GlobalInternetBannerListener* owner) : QWidget(owner), _owner(owner) {
        _spin = new QVariantAnimation(this);
        _spin->setStartValue(0.0);
        _spin->setEndValue(1.0);
        _spin->setDuration(1000);
        // Loops without end, so syncSpinner() has to stop it.
        _spin->setLoopCount(-1);
        connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        setCursor(Qt::ArrowCursor);
    }
    QString title() const {
        return restored() ? QStringLiteral("Back Online") : QStringLiteral("Internet not found");
    }
    QString message() const {
        return restored() ? QStringLiteral("Connection has been restored.")
                          : QStringLiteral("Please connect to a Wi-Fi or mobile data.");
    }
    bool restored() const { return _owner->_backOnline; }
    QColor accent() const {
        return QColor::fromRgba(restored() ? GlobalInternetBannerListener::kOnline
                                           : GlobalInternetBannerListener::kOffline);
    }
    QRectF card() const { return QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow); }
    // The one source for the chip's place: painting, the text's right limit and the click test use
    // it, so they agree. The width is 42 px plus the label's. It is empty when the connection is
    // back, so callers check restored() before they rely on its edges.
    QRectF chip() const {
        if (restored()) return {};
        const auto& styles = AppTheme::textStylesOrCompact(this);
        const double w = 10 + 14 + 6 + ui::textWidth(QStringLiteral("Retry"), styles.text12) + 12;
        const QRectF c = card();
        return QRectF(c.right() - 14 - w, c.center().y() - 14, w, 28);
    }
    // A 64 px card with 10 px of shadow room above and below: 84 in total. The card's height is 12
    // px, two text lines of 20, and 12 px again, as paintEvent() places them.
    int heightFor() const { return 2 * kShadow + 64; }
    // Must be called whenever _retrying or the visibility changes, so that the animation does not
    // keep causing repaints behind a hidden or idle banner. Starting it while it runs has no
    // effect.
    void syncSpinner() {
        if (_owner->_retrying && isVisible())
            _spin->start();
        else
            _spin->stop();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setOpacity(opacity);
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const auto& styles = AppTheme::textStylesOrCompact(this);
        const QColor a = accent();
        const QRectF c = card();
        ui::DecorationPainter deco;
        deco.paint(p, c,
                   ui::BoxDecoration{over(paint::withAlpha(a, 0.14), scheme.surface),
                                     ui::CornerRadii::all(14),
                                     paint::withAlpha(a, 0.6),
                                     1,
                                     {ui::BoxShadow{core::tokens::shade(40), 18, 0, QPointF(0, 6)}}});
        const QRectF icon(c.left() + 16, c.center().y() - 10, 20, 20);
        ui::TovikIcon::material(restored() ? ui::MaterialIcons::wifiRounded
                                           : ui::MaterialIcons::wifiOffRounded)
            .paint(p, icon, 20, a);
        const double textLeft = icon.right() + 12;
        const double textRight = restored() ? c.right() - 16 : chip().left() - 12;
        ui::paintSingleLine(p, QRectF(textLeft, c.top() + 12, textRight - textLeft, 20), title(),
                            ui::asPublicSans(styles.text13, {.fontWeight = 700}), scheme.onSurface,
                            Qt::AlignLeft | Qt::AlignVCenter);
        ui::paintSingleLine(p, QRectF(textLeft, c.top() + 32, textRight - textLeft, 20), message(),
                            styles.text12, paint::withAlpha(scheme.onSurface, 0.85),
                            Qt::AlignLeft | Qt::AlignVCenter);
        if (!restored()) {
            const QRectF r = chip();
            p.setPen(Qt::NoPen);
            p.setBrush(paint::withAlpha(a, _owner->_retrying ? 0.12 : 0.18));
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            const QRectF glyph(r.left() + 10, r.center().y() - 7, 14, 14);
            if (_owner->_retrying)
                ui::TovikSpinner::paintArc(p, glyph, _spin->currentValue().toDouble(), scheme.onSurface, 1.6);
            else
                ui::TovikIcon::material(ui::MaterialIcons::refreshRounded)
                    .paint(p, glyph, 14, scheme.onSurface);
            ui::paintSingleLine(p,
                                QRectF(glyph.right() + 6, r.top(), r.right() - glyph.right() - 6, r.height()),
                                QStringLiteral("Retry"), ui::asPublicSans(styles.text12, {.fontWeight = 600}),
                                scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Clicks during a running retry are ignored, as are those outside the chip.
        if (!restored() && !_owner->_retrying && chip().contains(e->position()))
            retryDetached(QPointer<GlobalInternetBannerListener>(_owner));
    }
    void showEvent(QShowEvent*) override { syncSpinner(); }
    void hideEvent(QHideEvent*) override { syncSpinner(); }

  private:
    GlobalInternetBannerListener* _owner;
    QVariantAnimation* _spin;
};

GlobalInternetBannerListener::GlobalInternetBannerListener(QWidget* child,
                                                           std::shared_ptr<TimerSource> timers,
                                                           QWidget* parent)
    : QWidget(parent), _child(child), _timers(std::move(timers)) {
    if (_child) _child->setParent(this);
    auto* banner = new InternetBanner(this);
    _banner = banner;
    _controller = new QVariantAnimation(this);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    _controller->setDuration(350);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _t = v.toDouble();
        layoutBanner();
    });
    // The last value arrives while the controller still counts as running, which keeps the banner
    // visible. Laying out once more after the stop is what hides it at 0.
    connect(_controller, &QVariantAnimation::finished, this, [this] { layoutBanner(); });

    // Without a registered service the banner stays hidden and handleRetry() returns at once.
    if (locator().isRegistered<InternetConnectionService>()) {
        _service = locator().get<InternetConnectionService>();
        _offline = !_service->isConnected();
        if (_offline) {  // already offline: there at once, without animating
            _controller->setCurrentTime(_controller->duration());
            _t = 1;
        }
        QPointer<GlobalInternetBannerListener> self(this);
        _status = _service->status().listen([self](bool online) {
            if (self) self->handleStatusChange(online);
        });
    }
    layoutBanner();
}

// Ending the lifetime first makes the pending timer callback and a suspended handleRetry() see
// that this object is gone; the timer and the subscription are then dropped.
GlobalInternetBannerListener::~GlobalInternetBannerListener() {
    _lifetime.end();
    _hide.reset();
    _status.cancel();
    // The banner reads this object's state when it is hidden; QWidget's destructor would hide it
    // after this object's own part is gone.
    delete _banner;
    _banner = nullptr;
}

// The raw progress, before any easing. It stays above zero during the "Back Online" phase, since
// _offline is still set then.
double GlobalInternetBannerListener::shownFraction() const {
    return _offline ? _t : 0.0;
}

// Moves the banner towards shown or hidden from wherever it is. A running slide only changes
// direction: if the connection drops again with the exit at 0.4, the banner turns round at 140 of
// 350 ms. A call for a state already reached does nothing, so finished is not emitted for it.
void GlobalInternetBannerListener::play(bool forward) {
    _forward = forward;
    const bool running = _controller->state() == QAbstractAnimation::Running;
    if (!running && (forward ? _t >= 1 : _t <= 0)) return;  // already there
    const int at = running ? _controller->currentTime() : qRound(_t * _controller->duration());
    _controller->setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (!running) {
        _controller->start();  // start() rewinds to the direction's beginning; go on from here instead
        _controller->setCurrentTime(at);
    }
}

void GlobalInternetBannerListener::handleStatusChange(bool online) {
    // Any new status cancels a pending hide. Going offline within the delay thus keeps the banner
    // up, and a repeated online status starts the delay afresh.
    _hide.reset();
    if (!online) {
        _offline = true;
        _backOnline = false;
        _banner->update();
        play(true);
        return;
    }
    // News of a connection matters only if the banner was in use; otherwise "Back Online" would
    // appear without a preceding outage.
    if (!_offline) return;
    _backOnline = true;
    _banner->update();
    const auto alive = _lifetime.token();
    _hide = _timers->singleShot(kHideDelay, [this, alive] {
        if (!alive) return;
        play(false);
        // The connection is meant for one finish only. Its handle is shared with the callback so
        // that the callback can disconnect itself; otherwise old callbacks would pile up and run
        // at the end of later slides.
        auto done = std::make_shared<QMetaObject::Connection>();
        *done = connect(_controller, &QVariantAnimation::finished, this, [this, done] {
            disconnect(*done);
            if (_forward) return;  // went offline again meanwhile
            _offline = false;
            _backOnline = false;
            layoutBanner();
        });
    });
}

// Runs one check at a time. After the wait this object may be gone, so its members and the banner
// are touched only if the token is still alive, and the service is held in a local. A check that
// answers false leaves the offline banner as it was.
QCoro::Task<void> GlobalInternetBannerListener::handleRetry() {
    if (_retrying || !_service) co_return;
    _retrying = true;
    auto* banner = static_cast<InternetBanner*>(_banner);
    banner->syncSpinner();
    banner->update();
    const auto alive = _lifetime.token();
    auto service = _service;
    std::exception_ptr failure;
    bool online = false;
    try {
        online = co_await service->checkConnection();
    } catch (...) {
        // Kept rather than passed on at once, so that _retrying and the spinner are reset first;
        // otherwise a failed check would block further retries.
        failure = std::current_exception();
    }
    if (alive) {
        if (online && !failure) handleStatusChange(true);
        _retrying = false;
        banner->syncSpinner();
        banner->update();
    }
    if (failure) std::rethrow_exception(failure);
}

void GlobalInternetBannerListener::resizeEvent(QResizeEvent*) {
    layoutBanner();
}

void GlobalInternetBannerListener::layoutBanner() {
    auto* banner = static_cast<InternetBanner*>(_banner);
    const double t = _t;
    // A running controller counts as shown even at 0, so that the banner is there from the first
    // step of its entrance.
    const bool anyShown = _offline && (t > 0 || _controller->state() == QAbstractAnimation::Running);
    banner->setVisible(anyShown);
    const QEasingCurve slideCurve(_forward ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    const double slide = anyShown ? slideCurve.valueForProgress(t) : 0.0;
    const int h = banner->heightFor();
    // The page moves down with the banner, so that the banner covers none of it: a page's top bar
    // (an agent's name, a back button) stays readable and in reach while the banner shows.
    const int reserve = qRound(slide * (8 + h - InternetBanner::kShadow + 8));
    if (_child) {
        const QRect below = rect().adjusted(0, reserve, 0, 0);
        if (_child->geometry() != below) _child->setGeometry(below);
    }
    if (!anyShown) return;
    const QEasingCurve fadeCurve(_forward ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    // 8 px are left free on either side, up to a card width of 520: a 400 px window gives a widget
    // of 384, a 1000 px window one of 540.
    const int w = std::min(width() - 16, 520 + 2 * InternetBanner::kShadow);
    // At slide 0 the offset is 8 - 101 = -93, so the 84 px high banner lies wholly above the top
    // edge; at 1 it stands at 8.
    const int y = 8 + qRound(-1.2 * h * (1 - slide));
    banner->setGeometry((width() - w) / 2, y, w, h);
    banner->opacity = fadeCurve.valueForProgress(t);
    banner->raise();
    banner->update();
}

}  // namespace tovik::ui
