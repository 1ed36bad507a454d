/*
 * Tracks the HTML preview as its web view loads and moves through history. Load callbacks and user
 * actions become partial changes, which are merged into the current state and emitted while the
 * cubit is open. The history flags come from the controller by asynchronous queries, repeated
 * after loads and navigation. Coroutines hold their own reference to the controller and test a
 * lifetime token after waiting, because the page can close in between.
 */
#include "rovivod_ai/src/presentation/web_preview/html_preview_cubit.h"

#include "platform/text/trim.h"
#include "ui_kit/webview/preview/preview_scheme.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

// The three records are built once and returned by reference. A value outside the enum gets the
// web record.
const HtmlPreviewLayoutInfo& layoutInfo(HtmlPreviewLayout layout) {
    static const HtmlPreviewLayoutInfo web{u"Web"_s, u"Web layout"_s, std::nullopt, QString(),
                                           0,        std::nullopt,    0xe30c /* desktop_windows */};
    static const HtmlPreviewLayoutInfo tablet{
        u"Tablet"_s, u"Tablet layout"_s, 768, u"Tablet \u00B7 768 px"_s, 16, 1.5, 0xe331 /* tablet_mac */};
    static const HtmlPreviewLayoutInfo mobile{
        u"Mobile"_s, u"Mobile layout"_s, 390, u"Mobile \u00B7 390 px"_s, 24, 2.0, 0xe32c /* smartphone */};
    switch (layout) {
        case HtmlPreviewLayout::tablet:
            return tablet;
        case HtmlPreviewLayout::mobile:
            return mobile;
        case HtmlPreviewLayout::web:
            break;
    }
    return web;
}

// The 24 pixels are taken off only for framed layouts. Tablet in 1000 gives 768, in 500 gives 476,
// and in 10 gives 0 rather than −14.
double frameWidthFor(HtmlPreviewLayout layout, double available) {
    const auto& info = layoutInfo(layout);
    if (!info.frameWidth) return std::max(0.0, available);
    return std::max(0.0, std::min(double(*info.frameWidth), available - 24));
}

// An empty optional means "keep", so a flag is cleared by passing false, not by leaving it out.
HtmlPreviewState HtmlPreviewState::copyWith(const Changes& c) const {
    HtmlPreviewState s = *this;
    if (c.isLoading) s.isLoading = *c.isLoading;
    if (c.loadProgress) s.loadProgress = *c.loadProgress;
    if (c.pageTitle) s.pageTitle = *c.pageTitle;
    if (c.canGoBack) s.canGoBack = *c.canGoBack;
    if (c.canGoForward) s.canGoForward = *c.canGoForward;
    if (c.layout) s.layout = *c.layout;
    return s;
}

// reload uses this to choose between loading the document again and reloading a visited page.
bool isInternalPreviewUrl(const QUrl& url) {
    const QString text = text::trim(url.toString()).toLower();
    return text.isEmpty() || text == u"about:blank"_s || text.startsWith(u"data:"_s) ||
           text.startsWith(QString::fromLatin1(ui::kPreviewScheme) + u':');
}

HtmlPreviewCubit::HtmlPreviewCubit() : Cubit(HtmlPreviewState{}) {}

HtmlPreviewCubit::~HtmlPreviewCubit() {
    // Ends the tokens before the members go, so a coroutine that resumes later sees that it must
    // not touch the cubit.
    _lifetime.end();
}

void HtmlPreviewCubit::setController(std::shared_ptr<HtmlPreviewController> controller) {
    // The new controller must be in place first, since the sync copies it. With a null one the
    // sync returns at once and the flags stay.
    _controller = std::move(controller);
    syncNavigationState();
}

QCoro::Task<void> HtmlPreviewCubit::syncNavigationState() {
    if (!_controller || !open()) co_return;
    const auto alive = _lifetime.token();
    const auto controller = _controller;
    try {
        // Both questions go out at once; only the pair that came back together is stored.
        auto back = controller->canGoBack();
        auto forward = controller->canGoForward();
        const bool canBack = co_await std::move(back);
        const bool canForward = co_await std::move(forward);
        if (!alive || !open()) co_return;
        change({.canGoBack = canBack, .canGoForward = canForward});
    } catch (...) {
        // A failed query leaves the flags as they were.
    }
}

void HtmlPreviewCubit::onLoadStart() {
    // Progress is not reset here; it keeps its last value until a progress report arrives.
    change({.isLoading = true});
    syncNavigationState();
}

void HtmlPreviewCubit::onProgressChanged(double percent) {
    // NaN must be turned away first, because clamp would let it through into the state.
    if (std::isnan(percent)) return;
    percent = std::clamp(percent, 0.0, 100.0);
    // Percent becomes a fraction, and loading ends only at the top: 45 gives 0.45 and still
    // loading, 100 gives 1.0 and done.
    change({.isLoading = percent < 100, .loadProgress = percent / 100});
}

void HtmlPreviewCubit::onLoadStop(const QString& title) {
    const QString t = text::trim(title);
    HtmlPreviewState::Changes c{.isLoading = false, .loadProgress = 1.0};
    // A page without a title leaves the one already shown.
    if (!t.isEmpty()) c.pageTitle = t;
    change(c);
    syncNavigationState();
}

void HtmlPreviewCubit::onTitleChanged(const QString& title) {
    const QString t = text::trim(title);
    if (!t.isEmpty()) change({.pageTitle = t});
}

void HtmlPreviewCubit::onReceivedError() {
    change({.isLoading = false});
    syncNavigationState();
}

void HtmlPreviewCubit::setLayout(HtmlPreviewLayout layout) {
    // Choosing the layout already in use emits nothing.
    if (layout == state().layout) return;
    change({.layout = layout});
}

QCoro::Task<void> HtmlPreviewCubit::goBack() {
    if (!_controller) co_return;
    const auto alive = _lifetime.token();
    const auto controller = _controller;
    try {
        // Asks the controller afresh instead of trusting the stored flag, which may be behind. The
        // token is tested after the answer, before the page is moved.
        if (!co_await controller->canGoBack() || !alive) co_return;
        co_await controller->goBack();
        if (alive) syncNavigationState();
    } catch (...) {
    }
}

QCoro::Task<void> HtmlPreviewCubit::goForward() {
    if (!_controller) co_return;
    const auto alive = _lifetime.token();
    const auto controller = _controller;
    try {
        if (!co_await controller->canGoForward() || !alive) co_return;
        co_await controller->goForward();
        if (alive) syncNavigationState();
    } catch (...) {
    }
}

// Like goBack, but reports whether the step was taken, so that the caller can leave the page
// instead. Any exception counts as no.
QCoro::Task<bool> HtmlPreviewCubit::goBackInHistory() {
    const auto alive = _lifetime.token();
    const auto controller = _controller;
    try {
        // Without a controller the last known flag decides; it is read before any suspension,
        // while the cubit surely exists.
        const bool can = controller ? co_await controller->canGoBack() : state().canGoBack;
        if (!can || !alive) co_return false;
        if (controller) co_await controller->goBack();
        if (alive) syncNavigationState();
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> HtmlPreviewCubit::handleBack(std::function<void()> pop) {
    const bool wentBack = co_await goBackInHistory();
    // Uses only the local result and the parameter, so it needs no token after the wait. A failed
    // step back also leads to pop.
    if (!wentBack && pop) pop();
}

QCoro::Task<void> HtmlPreviewCubit::reload(QString document) {
    const auto alive = _lifetime.token();
    // Shows a small first step at once, before the address is known.
    change({.isLoading = true, .loadProgress = 0.1});
    if (!_controller) {
        // Nothing can load without a controller, so the indicator is completed right away.
        change({.isLoading = false, .loadProgress = 1.0});
        co_return;
    }
    const auto controller = _controller;
    try {
        const QUrl url = co_await controller->currentUrl();
        if (!alive) co_return;
        // If the view still shows the preview itself, the given document is loaded, which brings
        // in its current text. If the user followed a link, that page is reloaded and the document
        // is unused.
        if (isInternalPreviewUrl(url))
            co_await controller->loadDocument(std::move(document));
        else
            co_await controller->reloadPage();
        if (alive) syncNavigationState();
    } catch (...) {
        // On success the flag stays set until the load callbacks clear it; after a throw it is
        // cleared here.
        if (alive) change({.isLoading = false});
    }
}

}  // namespace tovik::rovivod_ai::chat
