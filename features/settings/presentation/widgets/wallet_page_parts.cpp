/*
 * Builds the widgets that the wallet's history views are assembled from, for their loading, failed
 * and loaded states. A view first gets its frame, whose returned body then receives one of the
 * loading, failure or refreshable contents. The functions keep no state between calls: each makes
 * new widgets, and the callbacks handed in carry a tap or pull back to the state holder. Colours
 * are read from the scheme once, at construction, so a theme change reaches these pieces only when
 * the view is made again, as WalletPage arranges.
 */
#include "features/settings/presentation/widgets/wallet_page_parts.h"

#include "core/routes/app_router.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>

namespace tovik::settings {

// The content's stretch of 100 against the spacers' 0 gives it all the width up to its maximum;
// only then do the spacers share the rest. With a limit of 1100, a 1400-pixel row leaves about 150
// on either side.
QWidget* centredAtTop(QWidget* content, int maxWidth) {
    auto* holder = new QWidget;
    auto* l = ui::hbox(holder);
    content->setMaximumWidth(maxWidth);
    l->addStretch();
    l->addWidget(content, 100);
    l->addStretch();
    return holder;
}

QWidget* walletLoadingScroll(QWidget* column, bool compact) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centredAtTop(column, compact ? 720 : 1100));
    return scroll;
}

QWidget* walletViewFrame(QWidget* view, const QString& title, const QString& destination, bool compact,
                         bool embedded, bool describeCompact, const QString& backName) {
    auto* outer = ui::vbox(view);
    ui::TovikAppBar::Options bar;
    bar.title = title;
    if (describeCompact || !compact) bar.description = settingsDestinationDescription(destination);
    // Only a wide view inside the settings pane goes without a back button.
    const bool back = compact || !embedded;
    if (back) {
        bar.leading = new ui::TovikBackButton();
        if (!backName.isEmpty()) bar.leading->setObjectName(backName);
    }
    bar.automaticallyImplyLeading = back;
    if (!compact) bar.horizontalInset = 32;
    outer->addWidget(new ui::TovikAppBar(bar));
    auto* body = new QWidget;
    // The body needs its layout before it is returned, since callers only fill it.
    ui::vbox(body);
    outer->addWidget(body, 1);
    return body;
}

QWidget* walletFailureView(const QString& message, std::function<void()> retry, const QString& objectName,
                           QWidget* goBackFrom) {
    ui::TovikErrorWidget::Options o;
    o.title = QStringLiteral("Something went wrong");
    o.message = message;
    o.retryLabel = QStringLiteral("Try Again");
    o.retry = std::move(retry);
    if (goBackFrom) {
        o.secondaryLabel = QStringLiteral("Go Back");
        // The page may be gone by the time of the tap, so it is held weakly. The router is asked
        // first; the widget's own route is popped only when there is no router or it has nothing
        // to pop.
        o.secondaryAction = [from = QPointer<QWidget>(goBackFrom)] {
            if (auto* r = core::AppRouter::router(); r && r->canPop())
                r->pop();
            else if (from)
                ui::popRoute(from);
        };
    }
    return ui::TovikErrorWidget::centred(o, objectName);
}

QWidget* walletRefreshable(QWidget* column, bool compact, std::function<QCoro::Task<void>()> reload,
                           const QString& objectName) {
    auto* refresh = new ui::TovikPullToRefresh(centredAtTop(column, compact ? 720 : 1100), std::move(reload));
    refresh->setObjectName(objectName);
    return refresh;
}

void showWalletToast(QWidget* on, ToastKind kind, const QString& message) {
    // Every kind other than error is shown as a success.
    if (kind == ToastKind::error)
        ui::TovikSnackBar::showError(on, message);
    else
        ui::TovikSnackBar::showSuccess(on, message);
}

WalletBalanceCard walletBalanceCard(char32_t glyph, qint64 amount, const QString& amountName) {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                          .radius = core::tokens::radius::xl,
                                                          .shadow = ui::TovikPanel::Shadow::soft});
    auto* c = ui::vbox(card, 8, QMargins(16, 16, 16, 16));
    // The radius of 17 is half the fixed 34, which makes the panel a circle; margins of 8 leave
    // exactly the glyph's 18.
    auto* circle = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = paint::withAlpha(s.primary, 0.12), .border = QColor(Qt::transparent), .radius = 17});
    circle->setFixedSize(34, 34);
    ui::hbox(circle, 0, QMargins(8, 8, 8, 8))->addWidget(new ui::TovikGlyph(glyph, 18, s.primary));
    c->addWidget(circle);
    // The amount is in whole dollars, as the cents are literal text: 25 reads "$25.00", and 1250
    // reads "$1250.00" without grouping.
    auto* figure = ui::styledText(QStringLiteral("$%1.00").arg(amount), 18, 700, s.onSurface, 1);
    figure->setObjectName(amountName);
    c->addWidget(figure);
    return {card, c};
}

WalletSplitLabel::WalletSplitLabel(QString first, QString second, const QString& objectName)
    : _a(std::move(first)), _b(std::move(second)) {
    setObjectName(objectName);
    setAccessibleName(_a + u' ' + _b);
    const QColor ink = ui::schemeOf(nullptr).onSurfaceVariant;
    auto* c = ui::vbox(this);
    _first = ui::styledText(_a + u' ' + _b, 12, 500, ink, 1);
    _second = ui::styledText(_b, 12, 500, ink, 1);
    // The label starts in its one-line form, where the first text already holds both words.
    _second->setVisible(false);
    c->addWidget(_first);
    c->addWidget(_second);
}

// The second text never changes, only its visibility; the first must drop or regain the second
// word in the same call, or it would show twice or not at all.
void WalletSplitLabel::setNarrow(bool narrow) {
    _first->setText(narrow ? _a : _a + u' ' + _b);
    _second->setVisible(narrow);
    setAccessibleName(_a + (narrow ? u'\n' : u' ') + _b);
}

}  // namespace tovik::settings
