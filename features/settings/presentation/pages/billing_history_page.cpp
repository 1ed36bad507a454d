/*
 * Draws invoices as a table or as cards from the states of a BillingHistoryCubit. A state enters
 * through BillingView::apply, which ignores it when what is drawn would not change, swaps the rows
 * and the page bar when a loaded layout already stands, and otherwise rebuilds the body. Clicks go
 * the other way: each row's two buttons call the cubit with a copy of their invoice, and both are
 * disabled while the state reports an action in progress. The make functions at the end put the
 * view inside the page and scope wrappers that the wallet pages share.
 */
#include "features/settings/presentation/pages/billing_history_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_tokens.h"
#include "features/settings/billing_history_scope.h"
#include "features/settings/presentation/bloc/billing_history_cubit.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "features/settings/presentation/widgets/wallet_page_parts.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/withdraw_injection.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <chrono>

namespace tovik::settings {

// The text must parse as a whole before any part of it is used, so arbitrary text that merely
// starts like a date comes back as it was, with its outer spaces kept. Trimming affects only the
// parsing.
QString formatBillingDate(const QString& text) {
    const QString t = text::trim(text);
    const auto parsed = text::parseIso8601(t);
    if (!parsed) return text;
    // The day is read from the first ten characters rather than from the parsed moment, so an
    // offset or time zone cannot move it: a date-time late in the evening of the 1st still shows
    // the 1st. The parsed date serves where those characters are not in the dashed form.
    const QDate written = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // The locale is fixed, so month names stay English whatever the system language is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(written.isValid() ? written : parsed->date(), QStringLiteral("MMM d, yyyy"));
}

namespace {
namespace billing_page {

constexpr char32_t kDownloadGlyph = 0xf090;
constexpr char32_t kMailGlyph = 0xe0be;
constexpr int kTableWidth = 880;

// A separator one pixel high. The transparent border and zero radius leave just the fill visible,
// and `opacity` sets its strength: 0.5 below the table header, 0.35 between rows.
QWidget* line(double opacity) {
    auto* w = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = paint::withAlpha(ui::schemeOf(nullptr).outlineVariant, opacity),
                              .border = QColor(Qt::transparent),
                              .radius = 0});
    w->setFixedHeight(1);
    return w;
}

// A small outlined round icon button; inert and dimmed when disabled.
ui::TovikRoundIconButton* outlinedIconButton(char32_t glyph, const QString& name, bool enabled,
                                             std::function<void()> action) {
    auto* button = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph),
        {.disc = ui::TovikRoundIconButton::Disc::outlined,
         .box = QSize(34, 34),
         .iconSize = 18,
         .iconBox = QRectF(8, 8, 18, 18),
         .iconColor =
             [](const QAbstractButton* b) {
                 // The colours are worked out each time the button asks for them, so they follow
                 // its enabled state and the scheme of that moment instead of values frozen when
                 // it was built.
                 const auto& s = ui::schemeOf(nullptr);
                 return b->isEnabled() ? s.primary : paint::withAlpha(s.onSurfaceVariant, 0.4);
             },
         .ringColor =
             [](const QAbstractButton* b) {
                 const auto& s = ui::schemeOf(nullptr);
                 return b->isEnabled() ? paint::withAlpha(s.primary, 0.5)
                                       : paint::withAlpha(s.outlineVariant, 0.6);
             },
         .hoverInk = 0,
         .pressInk = 0,
         .focusRing = false},
        [action] {
            // Calling an empty std::function throws, so a button built without an action does
            // nothing when pressed.
            if (action) action();
        });
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setEnabled(enabled);
    // The cursor is chosen once from `enabled`. Enabling the button later would leave the old
    // cursor, which is why a change of state here goes through newly built rows.
    button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return button;
}

// What a row's buttons need from the view: whether they may act at all, and the two calls that
// take the invoice. It is passed down by reference while building but copied into each button's
// closure.
struct Actions {
    bool enabled;
    std::function<void(const BillingInvoice&)> download, email;
};

// Both closures hold their own copy of the invoice and of the actions. The page list they come
// from is a local of content() and is gone long before a button is pressed.
QWidget* invoiceActions(const BillingInvoice& invoice, const Actions& a) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("billing-actions"));
    auto* l = ui::hbox(w, 8);
    l->addWidget(outlinedIconButton(kDownloadGlyph, QStringLiteral("billing-download"), a.enabled,
                                    [a, invoice] { a.download(invoice); }));
    // A row without a transaction has nothing to send.
    l->addWidget(outlinedIconButton(kMailGlyph, QStringLiteral("billing-email"),
                                    a.enabled && invoice.hasTransactionId(),
                                    [a, invoice] { a.email(invoice); }));
    // Takes up the spare width so the two buttons stay together at the left.
    l->addStretch();
    return w;
}

// Columns line up without a grid because the header and the rows use the same margins, the same
// gap and the same stretch factors 3, 4, 2, 2, 2. At 880 wide, 32 of margins and 32 of gaps leave
// 816 for 13 parts, so the date gets about 188 and the plan about 251. A factor changed in the
// header must be changed in the rows too.
QWidget* table(const QList<BillingInvoice>& invoices, const Actions& a) {
    const auto& s = ui::schemeOf(nullptr);
    auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                           .radius = core::tokens::radius::xl});
    panel->setObjectName(QStringLiteral("billing-table"));
    // The scroll area below resizes the panel to its viewport, and this minimum stops the
    // shrinking at 880; from there on the sideways bar appears.
    panel->setMinimumWidth(kTableWidth);
    auto* c = ui::vbox(panel, 0, QMargins(0, 4, 0, 4));
    const auto cells = [](QWidget* row) { return ui::hbox(row, 8, QMargins(16, 12, 16, 12)); };
    // With the Ignored policy the layout disregards the text's own width and shares space by
    // stretch factor alone. Otherwise a long product name would widen its cell in one row and push
    // that row out of line with the header.
    const auto flexible = [](QWidget* w) {
        w->setMinimumWidth(0);
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return w;
    };
    auto* header = new QWidget;
    auto* hl = cells(header);
    const std::pair<const char*, int> heads[] = {
        {"Date", 3}, {"Plan / Billing No.", 4}, {"Type", 2}, {"Amount", 2}, {"Action", 2}};
    for (const auto& [label, flex] : heads)
        hl->addWidget(flexible(ui::styledText(QString::fromUtf8(label), 12, 600, s.onSurfaceVariant, 1)),
                      flex);
    c->addWidget(header);
    c->addWidget(line(0.5));
    // An empty page keeps the header and shows one centred line in place of rows; the loop below
    // then adds nothing.
    if (invoices.isEmpty()) {
        auto* none = ui::styledText(QStringLiteral("Nothing To Show Here"), 14, 400, s.onSurfaceVariant, 1,
                                    Qt::AlignCenter);
        none->setObjectName(QStringLiteral("billing-empty"));
        c->addSpacing(20);
        c->addWidget(none);
        c->addSpacing(20);
    }
    for (int i = 0; i < invoices.size(); ++i) {
        // The line goes before each row but the first, so none trails after the last one.
        if (i > 0) c->addWidget(line(0.35));
        const BillingInvoice& inv = invoices[i];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("billing-row"));
        auto* rl = cells(row);
        rl->addWidget(flexible(ui::styledText(formatBillingDate(inv.date), 14, 400, s.onSurface, 1)), 3,
                      Qt::AlignVCenter);
        auto* product = new QWidget;
        auto* pc = ui::vbox(product, 2);
        pc->addWidget(ui::styledText(inv.productLabel, 14, 600, s.onSurface, 1));
        // The second line is added only when there is an id to show, so a row without one has no
        // blank line beneath its product.
        if (!inv.subscribeIdLabel().isEmpty())
            pc->addWidget(ui::styledText(inv.subscribeIdLabel(), 12, 400, s.onSurfaceVariant, 1));
        rl->addWidget(flexible(product), 4, Qt::AlignVCenter);
        rl->addWidget(flexible(ui::styledText(inv.typeLabel(), 14, 400, s.onSurface, 1)), 2,
                      Qt::AlignVCenter);
        rl->addWidget(flexible(ui::styledText(inv.amountLabel(), 14, 700, s.onSurface, 1)), 2,
                      Qt::AlignVCenter);
        rl->addWidget(flexible(invoiceActions(inv, a)), 2, Qt::AlignVCenter);
        c->addWidget(row);
    }
    // Narrower than the table: it keeps its width and scrolls sideways.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("billing-table-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(panel);
    // There is no vertical bar, so the area itself must be tall enough for the whole panel, with
    // 16 to spare where the sideways bar can stand. The size hint is read here, after the rows
    // were added; taken earlier it would miss them.
    scroll->setMinimumHeight(panel->sizeHint().height() + 16);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The compact form of table(), with the same fields stacked in two columns. An empty list gives a
// single panel whose inner widget carries the same object name, "billing-empty", as the empty line
// of the table.
QWidget* cards(const QList<BillingInvoice>& invoices, const Actions& a) {
    const auto& s = ui::schemeOf(nullptr);
    if (invoices.isEmpty()) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("Nothing To Show Here");
        o.message = QStringLiteral("Invoices will appear here once billing activity occurs.");
        auto* empty = new ui::TovikEmptyWidget(o);
        empty->setObjectName(QStringLiteral("billing-empty"));
        auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xl});
        ui::vbox(panel)->addWidget(ui::TovikEmptyWidget::centred(empty));
        return panel;
    }
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    for (const BillingInvoice& inv : invoices) {
        auto* card = new ui::TovikPanel(ui::TovikPanel::Style{
            .border = paint::withAlpha(s.outlineVariant, 0.5), .radius = core::tokens::radius::xl});
        card->setObjectName(QStringLiteral("billing-card"));
        auto* r = ui::hbox(card, 12, QMargins(16, 14, 16, 14));
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 3);
        lc->addWidget(ui::styledText(inv.productLabel, 14, 600, s.onSurface, 1));
        lc->addWidget(ui::styledText(formatBillingDate(inv.date), 12, 400, s.onSurfaceVariant, 1));
        if (!inv.subscribeIdLabel().isEmpty())
            lc->addWidget(ui::styledText(inv.subscribeIdLabel(), 12, 400, s.onSurfaceVariant, 1));
        // The cards offer the two actions too: a narrow window can still save or send an invoice.
        lc->addWidget(invoiceActions(inv, a));
        // The stretch gives the left column the spare width, while the amount column takes no more
        // than it needs.
        r->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 4);
        rc->addWidget(ui::styledText(inv.amountLabel(), 14, 700, s.onSurface, 1, Qt::AlignRight), 0,
                      Qt::AlignRight);
        rc->addWidget(ui::styledText(inv.typeLabel(), 12, 400, s.onSurfaceVariant, 1, Qt::AlignRight), 0,
                      Qt::AlignRight);
        // Keeps the amount and the type at the top when the left column is taller, as it is with
        // its row of buttons.
        rc->addStretch();
        r->addWidget(right);
        c->addWidget(card);
    }
    return w;
}

// Stands in while nothing is loaded yet, using the same side margins as the loaded column in
// build(), 20 or 32, so content does not jump sideways when it arrives.
QWidget* shimmer(bool compact) {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("billing-shimmer"));
    auto* c = ui::vbox(column, 10, compact ? QMargins(20, 8, 20, 24) : QMargins(32, 8, 32, 24));
    if (compact) {
        for (int i = 0; i < 5; ++i) c->addWidget(shimmer::shimmerBox(0, 72, 16));
    } else {
        c->addWidget(shimmer::shimmerBox(180, 18));
        for (int w : {420, 420, 360, 300}) c->addWidget(shimmer::shimmerBox(w, 36));
    }
    c->addStretch();
    return walletLoadingScroll(column, compact);
}

// Shows one cubit's states in one layout. The frame made in the constructor stays, and only what
// is inside `_body` changes.
class BillingView : public QWidget {
  public:
    BillingView(std::shared_ptr<BillingHistoryCubit> cubit, bool compact, bool embedded)
        : _cubit(std::move(cubit)), _compact(compact) {
        setObjectName(compact ? QStringLiteral("billing-compact") : QStringLiteral("billing-expanded"));
        _body = walletViewFrame(this, QStringLiteral("Billing History"), QStringLiteral("billing"), compact,
                                embedded);
    }

    // Compares the new state with the last one field by field. The first call finds `_shown` empty
    // and so always builds.
    void apply(const BillingHistoryState& s) {
        const bool sameKind = _shown && _shown->kind == s.kind;
        const bool sameContent =
            sameKind && _shown->items == s.items && _shown->currentPage == s.currentPage &&
            _shown->actionInProgress == s.actionInProgress && _shown->message == s.message;
        // Stored after the comparisons, which need the old state, and before the early returns, so
        // the next call compares with the latest state.
        _shown = s;
        if (sameContent) return;
        // `_list` is set only while the loaded layout stands. Refilling its holders leaves the
        // column and the scroll area around them in place, for instance when an action starts and
        // the buttons must turn inert.
        if (sameKind && s.isLoaded() && _list) {
            content(s);
            return;
        }
        build(s);
    }

  private:
    void build(const BillingHistoryState& s) {
        // The old holders go away with the body's former content. Clearing the pointers first
        // keeps apply() from refilling a deleted widget if the pending view takes over below.
        _list = _pages = nullptr;
        if (walletShowsPending(
                _body, s, [this] { return shimmer(_compact); }, _cubit, QStringLiteral("billing-error")))
            return;
        auto* column = new QWidget;
        auto* c = ui::vbox(column, 12, _compact ? QMargins(20, 8, 20, 32) : QMargins(32, 8, 32, 32));
        _list = new QWidget;
        c->addWidget(_list);
        _pages = new QWidget;
        c->addWidget(_pages);
        c->addStretch();
        // The holders are filled before the column enters the body, so it appears complete.
        content(s);
        ui::replaceContent(_body,
                           walletRefreshable(column, _compact, _cubit, QStringLiteral("billing-refresh")));
    }

    void content(const BillingHistoryState& s) {
        // The closures hold the cubit itself and not the view, so a button's call does not depend
        // on `this`.
        Actions a{!s.actionInProgress,
                  [cubit = _cubit](const BillingInvoice& i) { cubit->downloadRequested(i); },
                  [cubit = _cubit](const BillingInvoice& i) { cubit->emailRequested(i); }};
        const QList<BillingInvoice> page = s.pageItems();
        ui::replaceContent(_list, _compact ? cards(page, a) : table(page, a));
        // The test is on the whole list, not on the current page: with no invoices at all there is
        // nothing to page through and the bar is taken away.
        if (s.items.isEmpty()) {
            ui::replaceContent(_pages, nullptr);
            return;
        }
        ui::replaceContent(_pages, walletPageBar(s, _cubit));
    }

    std::shared_ptr<BillingHistoryCubit> _cubit;
    bool _compact;
    QWidget* _body = nullptr;
    QWidget* _list = nullptr;
    QWidget* _pages = nullptr;
    // The last state applied, kept for comparison; empty until the first apply().
    std::optional<BillingHistoryState> _shown;
};

}  // namespace billing_page
}  // namespace

QWidget* makeBillingHistoryPage(std::shared_ptr<BillingHistoryCubit> cubit, bool embedded) {
    return new WalletPage<billing_page::BillingView, BillingHistoryCubit>(std::move(cubit), embedded,
                                                                          QStringLiteral("billing-page"));
}

// Each call registers a scope anew and passes makeBillingHistoryPage as the function that builds
// the page for it.
QWidget* makeBillingHistoryScope(bool embedded) {
    return new WalletScope<BillingHistoryCubit>(
        registerBillingHistoryScope(), QStringLiteral("billing-scope"), makeBillingHistoryPage, embedded);
}

}  // namespace tovik::settings
