/*
 * Holds back web content until its environment is known and its module is loaded, and shows a
 * spinner or a message in the meantime or on failure. The environment builder starts its wait in
 * the constructor, and every later child, built or failed, is swapped in through show(). Pages are
 * created through a registry of makers that is looked up only after the module load. Opening a
 * page by address goes through the router instead.
 */
#include "ui_kit/webview/web_view_gate.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/router/route.h"
#include "platform/text/trim.h"
#include "platform/webengine/web_module.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

namespace tovik::ui {

// The timer lives in the coroutine frame, so it survives the suspension and is destroyed once the
// coroutine ends.
QCoro::Task<void> nextEventLoopTurn() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await qCoro(timer).waitForTimeout();
}

QWidget* centredWebViewMessage(const QString& text, const AppTextStyle& style, QWidget* button,
                               QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(new TovikText(text, style, TovikText::Options{.alignment = Qt::AlignHCenter}, box));
    if (button) {
        column->addSpacing(12);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return box;
}

// A function-local static is constructed on first use, so it is ready however early a module fills
// it.
WebViewMakers& webViewMakers() {
    static WebViewMakers makers;
    return makers;
}

QWidget* makeAppWebViewPage(const AppWebViewArgs& args, QWidget* parent) {
    // The order matters: loading the module fills the maker, so testing the maker first would miss
    // it on the first call.
    if (webengine::loadWebModule() && webViewMakers().appWebViewPage)
        return webViewMakers().appWebViewPage(args, parent);
    return centredWebViewMessage(QStringLiteral("Web content could not be loaded."),
                                 AppTheme::textStylesOrCompact(parent).text14, nullptr, parent);
}

QCoro::Task<std::optional<WebViewEnvironment>> windowsInAppWebViewEnvironment() {
    co_await nextEventLoopTurn();
    co_return std::nullopt;
}

UiKitWebViewEnvironmentBuilder::UiKitWebViewEnvironmentBuilder(Builder builder, Source source,
                                                               QWidget* parent)
    : QWidget(parent), _builder(std::move(builder)) {
    _stack = new QStackedLayout(this);
    auto* waiting = new QWidget(this);
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new TovikSpinner(12, std::nullopt, waiting), 0, Qt::AlignCenter);
    _stack->addWidget(waiting);
    // Must stay last: a source that completes at once lets wait() reach show() before the
    // constructor returns, and show() needs the stack.
    wait(std::move(source));
}

QCoro::Task<void> UiKitWebViewEnvironmentBuilder::wait(Source source) {
    // The widget may be destroyed during the await, so results stay in locals and no member is
    // touched until the token is checked.
    const auto alive = _lifetime.token();
    std::optional<WebViewEnvironment> environment;
    bool failed = false;
    try {
        environment = co_await source();
    } catch (...) {
        failed = true;
    }
    if (!alive) co_return;
    _failed = failed;
    if (failed) {
        show(centredWebViewMessage(QStringLiteral("Web content could not be loaded."),
                                   AppTheme::textStylesOrCompact(this).text14, nullptr, this));
        co_return;
    }
    // The outer optional becomes set even when the result is "none", which is how setBuilder()
    // knows the wait is over. After a failure it stays unset, so a new builder is only stored.
    _environment = environment;
    show(_builder(this, environment));
}

void UiKitWebViewEnvironmentBuilder::setBuilder(Builder builder) {
    _builder = std::move(builder);
    if (_environment) show(_builder(this, *_environment));
}

void UiKitWebViewEnvironmentBuilder::show(QWidget* child) {
    QWidget* previous = _built;
    _built = child;
    _stack->addWidget(child);
    _stack->setCurrentWidget(child);
    // Deletion is deferred, so a child whose own handler caused the swap can finish it.
    if (previous) previous->deleteLater();
}

QCoro::Task<std::optional<std::any>> AppWebViewPage::open(QWidget* context, QString url, QString title) {
    Q_UNUSED(context);
    const QString trimmed = text::trim(url);
    Router* router = core::AppRouter::router();
    if (trimmed.isEmpty() || !router) co_return std::nullopt;
    // The arguments are built before the await: GCC 12 destroys a braced temporary inside a
    // co_await expression twice.
    std::any extra(AppWebViewArgs{trimmed, std::nullopt, title});
    co_return co_await router->push(QStringLiteral("/web-view"), std::move(extra));
}

WebViewProgressStrip::WebViewProgressStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer = startTimer(16);
}

void WebViewProgressStrip::setProgress(double p) {
    _progress = p;
    update();
}

void WebViewProgressStrip::timerEvent(QTimerEvent*) {
    // The timer keeps running, but a hidden strip or a fixed bar is not repainted by it.
    if (!isVisible() || !isIndeterminate()) return;
    // At 16 ms a step, 120 steps make one pass of about 1.9 seconds.
    _phase = (_phase + 1) % 120;
    update();
}

void WebViewProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor color = core::ThemeScope::of(this).scheme.primary;
    const double h = 2.5;
    if (!isIndeterminate()) {
        p.fillRect(QRectF(0, 0, width() * _progress, h), color);
        return;
    }
    const double w = width() * 0.3;
    // The block enters and leaves fully outside the edges. At width 400 it is 120 wide and runs
    // from x = -120 at phase 0, through 140 at phase 60, to about 396 at phase 119.
    const double x = (width() + w) * (_phase / 120.0) - w;
    p.fillRect(QRectF(x, 0, w, h), color);
}

}  // namespace tovik::ui
