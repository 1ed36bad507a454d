/*
 * Builds the offline view and runs its retry, whose state lives in _retrying. The button and the
 * connectivity stream both go through retryDetached, which awaits handleRetry and logs what it
 * throws. handleRetry sets the flag, has rebuildButton swap in the busy button, awaits the
 * caller's action, then restores the idle button. Since the widget can be destroyed during that
 * wait, a lifetime token tells the coroutine whether members may still be touched. Text styles are
 * applied separately by restyle, at the end of construction and on style changes.
 */
#include "ui_kit/components/states/no_internet_widget.h"

#include "core/connectivity/internet_connection_service.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/states/glowing_badge.h"
#include "ui_kit/components/states/state_layout.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>

namespace tovik::ui {

namespace {

// A retry started by the connectivity stream: nobody awaits it, so its failure is logged here.
QCoro::Task<void> retryDetached(QPointer<NoInternetWidget> widget) {
    if (!widget) co_return;
    try {
        co_await widget->handleRetry();
    } catch (const std::exception& e) {
        qWarning().noquote() << "NoInternetWidget retry failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "NoInternetWidget retry failed";
    }
}

}  // namespace

NoInternetWidget::NoInternetWidget(Options o, QWidget* parent) : QWidget(parent), _options(std::move(o)) {
    const bool compact = _options.compact;
    const QColor& accent = core::tokens::color::statusAmber;
    const QMargins inset =
        _options.inset.value_or(compact ? QMargins(16, 20, 16, 20) : QMargins(24, 24, 24, 24));
    QVBoxLayout* column = centredColumn(this, inset, qRound(_options.maxWidth), true);
    // The normal badge is 88 wide (76 + 12) around a 76 ring and a 56 inner disc; the compact one
    // is 64 around 52 and 38.
    const double outer = compact ? 52 : 76;
    auto* badge = new GlowingBadge(
        outer + 12, accent, compact ? BadgeGlow{outer, 0.15, 16, 2} : BadgeGlow{outer, 0.15, 24, 4},
        {BadgeRing{outer, 0.11, 1.5, 0.28}, BadgeRing{outer - (compact ? 14 : 20), 0.18, 0, 0}},
        TovikIcon::material(MaterialIcons::wifiOffRounded), compact ? 24 : 34, this);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    if (_options.offlineBadge) {
        addGap(column, 14);
        column->addWidget(new HeadlinePill(QStringLiteral("Offline"), accent, 0.12, 0.30, this), 0,
                          Qt::AlignHCenter);
    }
    addGap(column, compact ? 12 : 16);
    _title = new TovikText(_options.title, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter},
                           this);
    column->addWidget(_title);
    addGap(column, 6);
    _message = new TovikText(_options.message, AppTextStyle{},
                             TovikText::Options{.alignment = Qt::AlignHCenter}, this);
    column->addWidget(_message);
    addGap(column, compact ? 14 : 20);
    _buttonHolder = new QWidget(this);
    auto* row = new QHBoxLayout(_buttonHolder);
    row->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_buttonHolder, 0, Qt::AlignHCenter);
    rebuildButton();
    // The texts were created with empty styles, and restyle uses both pointers unchecked, so it
    // must come after they exist.
    restyle();

    if (locator().isRegistered<core::InternetConnectionService>()) {
        QPointer<NoInternetWidget> self(this);
        _restored = locator().get<core::InternetConnectionService>()->onInternetRestored().listen(
            [self](const core::Restored&) {
                if (self) retryDetached(self);
            });
    }
}

NoInternetWidget::~NoInternetWidget() {
    // A handleRetry that is still suspended checks this lifetime when it resumes, so it is ended
    // before the members go.
    _lifetime.end();
    _restored.cancel();
}

void NoInternetWidget::rebuildButton() {
    delete _button;
    _button = nullptr;
    // The spinner is a child of the button and was deleted with it; only the pointer needs
    // clearing.
    _spinner = nullptr;
    TovikAppButton::Options b;
    b.size = _options.compact ? TovikAppButtonSize::small : TovikAppButtonSize::medium;
    b.expand = false;
    const int pad = _options.compact ? 16 : 24;
    b.padding = QMargins(pad, 0, pad, 0);
    if (_retrying) {
        b.prefix = TovikIcon::material(0x20).withSize(16);  // room for the spinner drawn over it
        _button = TovikAppButton::elevated(QStringLiteral("Connecting..."), {}, b);
    } else {
        b.prefix = TovikIcon::material(MaterialIcons::refreshRounded).withSize(16);
        QPointer<NoInternetWidget> self(this);
        _button = TovikAppButton::elevated(
            _options.retryLabel, [self] { retryDetached(self); }, b);
    }
    _buttonHolder->layout()->addWidget(_button);
    if (_retrying) {
        _spinner = new TovikSpinner(8, _button->captionColor(), _button);
        const QSize hint = _button->sizeHint();
        // pad is the button's left padding, so the spinner lands on the blank prefix; the height
        // comes from sizeHint because the new button has not been laid out yet.
        _spinner->move(pad, (hint.height() - _spinner->height()) / 2);
        _spinner->show();
    }
}

QCoro::Task<void> NoInternetWidget::handleRetry() {
    // Nothing suspends between this test and the assignment, so a second caller on the same thread
    // returns at once, without an error and without waiting for the first.
    if (_retrying) co_return;
    _retrying = true;
    rebuildButton();
    const auto alive = _lifetime.token();
    std::exception_ptr failure;
    try {
        if (_options.retry) co_await _options.retry();
    } catch (...) {
        // Kept rather than thrown at once, so that the button returns to idle first on failure
        // too.
        failure = std::current_exception();
    }
    // After destruction no member may be touched; the error, held in the coroutine frame, still
    // goes to the awaiter.
    if (!alive) {
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    _retrying = false;
    rebuildButton();
    if (failure) std::rethrow_exception(failure);
}

void NoInternetWidget::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    if (_options.compact) {
        _title->setStyle(asPublicSans(styles.text16, {.color = scheme.onSurface, .fontWeight = 700}));
        QColor muted = scheme.onSurfaceVariant;
        // Scales the alpha the theme colour already has: 1.0 becomes 0.8, 0.5 becomes 0.4.
        muted.setAlphaF(muted.alphaF() * 0.8);
        _message->setStyle(asPublicSans(styles.text12, {.color = muted, .height = 1.4}));
    } else {
        _title->setStyle(asPublicSans(styles.text20,
                                      {.color = scheme.onSurface, .fontWeight = 700, .letterSpacing = -0.2}));
        _message->setStyle(asPublicSans(
            styles.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.45}));
    }
}

bool NoInternetWidget::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    return QWidget::event(e);
}

}  // namespace tovik::ui
