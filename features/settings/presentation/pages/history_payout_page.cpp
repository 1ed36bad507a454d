/*
 * Shows the cashback balances and a paged list of purchases, as a table when wide and as tiles
 * when compact, from the states of a HistoryPayoutBloc. HistoryPayoutView::apply drops a state
 * equal to the last one; if the loaded layout already stands it refreshes the entries and the page
 * bar, and the balances only when they changed, and otherwise build() makes the body anew. build()
 * creates three empty holders and then has them filled, so later states can replace one part
 * without the rest. Loading, errors, the frame and the page bar come from helpers the wallet pages
 * share.
 */
#include "features/settings/presentation/pages/history_payout_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "features/settings/presentation/bloc/history_payout_bloc.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "features/settings/presentation/widgets/wallet_page_parts.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/withdraw_injection.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>

namespace tovik::settings {
namespace {
namespace history_page {

constexpr char32_t kWalletGlyph = 0xe850;
constexpr char32_t kClockGlyph = 0xe8b5;
constexpr char32_t kStackGlyph = 0xe53b;  // layers
constexpr char32_t kGiftGlyph = 0xe8f6;
constexpr char32_t kInfoGlyph = 0xe88f;
constexpr char32_t kArrowForward = 0xe5c8;
constexpr int kNarrowRow = 520;

// The one-pixel separator of the list and the table; the fill alone is visible, as the border is
// transparent.
QWidget* hair() {
    auto* line = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = paint::withAlpha(ui::schemeOf(nullptr).outlineVariant, 0.5),
                              .border = QColor(Qt::transparent),
                              .radius = 0});
    line->setFixedHeight(1);
    return line;
}

// Three equal cards; below 520 the labels stand on two lines and the gap is 8.
class BalanceSummaryRow : public QWidget {
  public:
    // The cards stand in the order of the add() calls. Each label is passed in two parts so that
    // it can be broken between them when the row is narrow.
    explicit BalanceSummaryRow(const BalanceSummary& s) {
        setObjectName(QStringLiteral("history-balance-row"));
        _row = ui::hbox(this, 16);
        add(kWalletGlyph, s.available, QStringLiteral("Current"), QStringLiteral("Balance"));
        add(kClockGlyph, s.pending, QStringLiteral("Pending"), QStringLiteral("Balance"));
        add(kStackGlyph, s.allTime, QStringLiteral("Total"), QStringLiteral("Earned"));
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        // Decided by the row's own width, not the window's, and again on each resize: 519 is
        // narrow with a gap of 8, while 520 has the gap of 16 and unbroken labels.
        const bool narrow = e->size().width() < kNarrowRow;
        _row->setSpacing(narrow ? 8 : 16);
        for (WalletSplitLabel* l : _labels) l->setNarrow(narrow);
        QWidget::resizeEvent(e);
    }

  private:
    // walletBalanceCard returns the card together with its inner layout, to which the label is
    // added after the amount. The equal stretch of 1 keeps the three cards the same width whatever
    // their amounts.
    void add(char32_t glyph, qint64 amount, const QString& a, const QString& b) {
        const auto [card, c] = walletBalanceCard(glyph, amount, QStringLiteral("history-balance-amount"));
        auto* label = new WalletSplitLabel(a, b, QStringLiteral("history-balance-label"));
        c->addWidget(label);
        _labels.append(label);
        _row->addWidget(card, 1);
    }

    QHBoxLayout* _row;
    // Kept so that resizeEvent can switch the labels; the cards in the widget tree own them.
    QList<WalletSplitLabel*> _labels;
};

// The action is passed in, so the card itself knows nothing of routes.
QWidget* getStartedCard(std::function<void()> onLearnMore) {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.fill = paint::withAlpha(s.primary, 0.06),
                                                          .border = paint::withAlpha(s.primary, 0.15),
                                                          .radius = core::tokens::radius::xl});
    card->setObjectName(QStringLiteral("history-get-started"));
    auto* c = ui::vbox(card, 8, QMargins(20, 18, 20, 18));
    c->addWidget(ui::styledText(QStringLiteral("Get Started with Cashback"), 16, 700, s.onSurface, 1));
    c->addWidget(
        ui::styledText(QStringLiteral("Visit our FAQs to learn the ins and outs of Tovik.com Cashback."), 14,
                       400, s.onSurfaceVariant));
    ui::TovikAppButton::Options o;
    // Without expansion and with a width of 140, the button stays a small one at the left edge of
    // the card.
    o.expand = false;
    o.width = 140;
    o.labelColor = s.primary;
    o.outlineColor = s.primary;
    o.suffix = ui::TovikIcon::material(kArrowForward);
    auto* learn = ui::TovikAppButton::outlined(QStringLiteral("Learn More"), std::move(onLearnMore), o);
    learn->setObjectName(QStringLiteral("history-learn-more"));
    c->addWidget(learn, 0, Qt::AlignLeft);
    return card;
}

QWidget* infoFooter() {
    const auto& s = ui::schemeOf(nullptr);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = paint::withAlpha(s.primary, 0.06),
                                                         .border = QColor(Qt::transparent),
                                                         .radius = core::tokens::radius::lg});
    auto* l = ui::hbox(box, 10, QMargins(14, 12, 14, 12));
    // Aligned to the top, so the icon stays beside the first line when the text wraps. The text's
    // stretch of 1 gives it the remaining width.
    l->addWidget(new ui::TovikGlyph(kInfoGlyph, 18, s.primary), 0, Qt::AlignTop);
    l->addWidget(
        ui::styledText(QStringLiteral("Cashback will be added to your account when Tovik.com receives order "
                                      "information from stores, usually within 2-3 days."),
                       13, 400, s.onSurfaceVariant),
        1);
    return box;
}

// A rounded label for an entry's status. It uses the primary colour for every status and tells a
// confirmed one apart by a fainter fill.
class StatusPill : public QWidget {
  public:
    // Every status but confirmed counts as strong and gets a fill of 0.14 instead of 0.08, so a
    // status added later would be strong as well.
    explicit StatusPill(CashbackStatus status) : _strong(status != CashbackStatus::confirmed) {
        setObjectName(QStringLiteral("history-status"));
        const QString label = cashbackStatusLabel(status);
        setAccessibleName(label);
        ui::hbox(this, 0, QMargins(10, 4, 10, 4))
            ->addWidget(ui::styledText(label, 12, 500, ui::schemeOf(nullptr).primary, 1));
        // Fixed in both directions, so the pill keeps the size of its text and margins instead of
        // growing with its cell.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(ui::schemeOf(nullptr).primary, _strong ? 0.14 : 0.08));
        // A radius of half the height makes the ends semicircles: a pill 24 high is rounded by 12.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

  private:
    bool _strong;
};

QWidget* giftBox() {
    const auto& s = ui::schemeOf(nullptr);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = paint::withAlpha(s.primary, 0.1),
                                                         .border = QColor(Qt::transparent),
                                                         .radius = core::tokens::radius::chip});
    // Margins of 9 on each side of 36 leave exactly the 18 that the glyph needs; the three numbers
    // have to change together.
    box->setFixedSize(36, 36);
    ui::hbox(box, 0, QMargins(9, 9, 9, 9))->addWidget(new ui::TovikGlyph(kGiftGlyph, 18, s.primary));
    return box;
}

// `card` says whether the message needs a panel of its own. The list asks for one, while the table
// already places it inside its panel, where a second border would show.
QWidget* noPurchases(bool card) {
    ui::TovikEmptyWidget::Options o;
    o.title = QStringLiteral("No purchases yet");
    o.message = QStringLiteral("Purchases eligible for cashback will appear here.");
    auto* empty = new ui::TovikEmptyWidget(o);
    empty->setObjectName(QStringLiteral("history-empty"));
    QWidget* centred = ui::TovikEmptyWidget::centred(empty);
    if (!card) return centred;
    auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xl});
    ui::vbox(panel)->addWidget(centred);
    return panel;
}

// The compact form: one panel with a tile per purchase, the shop and date at the left, the status
// above the amount at the right. An empty list returns before that panel is made, so
// "history-list" exists only when there are tiles.
QWidget* entryList(const QList<CashbackItem>& items) {
    const auto& s = ui::schemeOf(nullptr);
    if (items.isEmpty()) return noPurchases(true);
    auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                           .radius = core::tokens::radius::xl});
    panel->setObjectName(QStringLiteral("history-list"));
    auto* c = ui::vbox(panel, 0, QMargins(0, 4, 0, 4));
    for (int i = 0; i < items.size(); ++i) {
        // Placed before each tile but the first, so the panel does not end with a line.
        if (i > 0) c->addWidget(hair());
        const CashbackItem& item = items[i];
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("history-tile"));
        auto* r = ui::hbox(tile, 12, QMargins(14, 12, 14, 12));
        r->addWidget(giftBox(), 0, Qt::AlignVCenter);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 2);
        lc->addWidget(ui::styledText(item.advertiserName, 14, 700, s.onSurface, 1));
        lc->addWidget(ui::styledText(formatCashbackDate(item), 12, 400, s.onSurfaceVariant, 1));
        // The stretch gives the names the spare width; the status and amount column keeps to its
        // own size at the right edge.
        r->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 4);
        rc->addWidget(new StatusPill(item.status), 0, Qt::AlignRight);
        // The amount is already text and is joined as it stands, without rounding or grouping
        // here. The list puts a plus sign before it, the table does not.
        auto* amount =
            ui::styledText(QStringLiteral("+ $") + item.amount, 14, 700, s.primary, 1, Qt::AlignRight);
        amount->setObjectName(QStringLiteral("history-amount"));
        rc->addWidget(amount, 0, Qt::AlignRight);
        r->addWidget(right);
        c->addWidget(tile);
    }
    return panel;
}

// A column's heading and its share of the width.
struct TableColumn {
    const char* header;
    int flex;
};
// The shares 2, 3, 2, 2, 2 are written again as literals where entryTable() adds the cells. Both
// places must agree in order and value, or the headings no longer stand above their columns.
constexpr TableColumn kTable[] = {
    {"Date", 2}, {"Brand / Order ID", 3}, {"Status", 2}, {"Type", 2}, {"Amount", 2}};

// The wide form: a header and one row per purchase, each a separate horizontal layout with equal
// margins and gaps. In a panel 800 wide, 64 go to margins and gaps and 736 are split into 11
// parts, so the brand column gets about 200 and each of the others about 134.
QWidget* entryTable(const QList<CashbackItem>& items) {
    const auto& s = ui::schemeOf(nullptr);
    auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                           .radius = core::tokens::radius::xl});
    panel->setObjectName(QStringLiteral("history-table"));
    auto* c = ui::vbox(panel, 0, QMargins(0, 4, 0, 4));
    const auto cellRow = [](QWidget* row) { return ui::hbox(row, 8, QMargins(16, 12, 16, 12)); };
    // Makes the layout ignore a cell's natural width, so the stretch factors alone decide it. A
    // long shop name then cannot shift the columns of its row.
    const auto sized = [](QWidget* w) {
        w->setMinimumWidth(0);
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return w;
    };
    auto* header = new QWidget;
    auto* hl = cellRow(header);
    for (const auto& col : kTable) {
        // QByteArray compares the characters; == on two plain char pointers would compare
        // addresses. The heading is set to the right because the amounts below it are.
        const bool end = QByteArray(col.header) == "Amount";
        hl->addWidget(sized(ui::styledText(QString::fromUtf8(col.header), 12, 500, s.onSurfaceVariant, 1,
                                           end ? Qt::AlignRight : Qt::AlignLeft)),
                      col.flex);
    }
    c->addWidget(header);
    c->addWidget(hair());
    // The message stands under the header inside the same panel, and the loop that follows has
    // nothing to add.
    if (items.isEmpty()) c->addWidget(noPurchases(false));
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) c->addWidget(hair());
        const CashbackItem& item = items[i];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("history-row"));
        auto* rl = cellRow(row);
        rl->addWidget(sized(ui::styledText(formatCashbackDate(item), 14, 400, s.onSurface, 1)), 2,
                      Qt::AlignVCenter);
        auto* brand = new QWidget;
        auto* bl = ui::hbox(brand, 8);
        bl->addWidget(giftBox());
        bl->addWidget(ui::styledText(item.advertiserName, 14, 700, s.onSurface, 1), 1, Qt::AlignVCenter);
        rl->addWidget(sized(brand), 3, Qt::AlignVCenter);
        // The pill sits in a plain holder because sized() changes the size policy of what it is
        // given. Applied to the pill itself, it would undo the fixed size and stretch the pill
        // across the column.
        auto* status = new QWidget;
        ui::hbox(status)->addWidget(new StatusPill(item.status), 0, Qt::AlignLeft | Qt::AlignVCenter);
        rl->addWidget(sized(status), 2, Qt::AlignVCenter);
        rl->addWidget(sized(ui::styledText(item.cashbackType, 14, 400, s.onSurface, 1)), 2, Qt::AlignVCenter);
        auto* amount =
            ui::styledText(QStringLiteral("$") + item.amount, 14, 700, s.onSurface, 1, Qt::AlignRight);
        amount->setObjectName(QStringLiteral("history-amount"));
        rl->addWidget(sized(amount), 2, Qt::AlignVCenter);
        c->addWidget(row);
    }
    return panel;
}

// Imitates the loaded page from top to bottom so that little moves when the data arrives: three
// blocks for the balances, one for the card beneath, a heading, five or seven rows and a page bar.
// Margins and gaps match those of build() and BalanceSummaryRow.
QWidget* placeholder(bool compact) {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("history-shimmer"));
    auto* c = ui::vbox(column, 16, compact ? QMargins(20, 8, 20, 24) : QMargins(32, 8, 32, 24));
    auto* cards = new QWidget;
    auto* cl = ui::hbox(cards, compact ? 8 : 16);
    for (int i = 0; i < 3; ++i) cl->addWidget(shimmer::shimmerBox(0, 110, 16), 1);
    c->addWidget(cards);
    c->addWidget(shimmer::shimmerBox(0, 120, 16));
    c->addWidget(shimmer::shimmerBox(200, 18));
    for (int i = 0; i < (compact ? 5 : 7); ++i) c->addWidget(shimmer::shimmerBox(0, compact ? 56 : 40, 8));
    c->addWidget(shimmer::shimmerBox(120, 28, 14), 0, Qt::AlignHCenter);
    c->addStretch();
    return walletLoadingScroll(column, compact);
}

// Shows one bloc's states in one layout, which is fixed at construction. The frame stays for the
// life of the view, and the states change what is in `_body`.
class HistoryPayoutView : public QWidget {
  public:
    HistoryPayoutView(std::shared_ptr<HistoryPayoutBloc> cubit, bool compact, bool embedded)
        : _cubit(std::move(cubit)), _compact(compact) {
        setObjectName(compact ? QStringLiteral("history-compact") : QStringLiteral("history-expanded"));
        _body = walletViewFrame(this, QStringLiteral("History & Payout"), QStringLiteral("history_payout"),
                                compact, embedded);
    }

    void apply(const HistoryPayoutState& s) {
        // The whole state is compared, so a repeated one costs no rebuilding.
        if (_shown && *_shown == s) return;
        // Both comparisons need the previous state, so they come before `_shown` is overwritten.
        const bool sameKind = _shown && _shown->kind == s.kind;
        const bool sameTotals = sameKind && _shown->summary == s.summary;
        _shown = s;
        // `_entries` is set only while the loaded layout stands, so this branch never runs over a
        // loading or error view. Turning a page thus replaces the entries and the bar and leaves
        // the balances and the surrounding column untouched.
        if (sameKind && s.isLoaded() && _entries) {
            if (!sameTotals) ui::replaceContent(_totals, new BalanceSummaryRow(s.summary));
            entries(s);
            return;
        }
        build(s);
    }

  private:
    void build(const HistoryPayoutState& s) {
        // These widgets are removed along with the old body content. They are cleared before
        // anything else so that no later apply() writes into a deleted holder when the call below
        // shows a pending view and returns early.
        _totals = _entries = _pages = nullptr;
        if (walletShowsPending(
                _body, s, [this] { return placeholder(_compact); }, _cubit, QStringLiteral("history-error"),
                this))
            return;
        auto* column = new QWidget;
        auto* c = ui::vbox(column, 16, _compact ? QMargins(20, 8, 20, 32) : QMargins(32, 8, 32, 32));
        _totals = new QWidget;
        ui::replaceContent(_totals, new BalanceSummaryRow(s.summary));
        c->addWidget(_totals);
        // The action captures nothing and looks the router up when pressed, so it does not depend
        // on the view; without a router the press has no effect.
        c->addWidget(getStartedCard([] {
            if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/settings-main/faq"));
        }));
        c->addWidget(ui::styledText(QStringLiteral("Purchases & Payouts History"), 16, 600,
                                    ui::schemeOf(nullptr).onSurface, 1));
        _entries = new QWidget;
        c->addWidget(_entries);
        _pages = new QWidget;
        c->addWidget(_pages);
        c->addWidget(infoFooter());
        c->addStretch();
        // Fills the entries and the page bar while the column is still detached, so the body
        // receives it complete.
        entries(s);
        ui::replaceContent(_body,
                           walletRefreshable(column, _compact, _cubit, QStringLiteral("history-refresh")));
    }

    // Serves both build() and apply(), and needs the two holders to exist. The layouts differ only
    // in the widget made for the page's items; the bar is the same for both.
    void entries(const HistoryPayoutState& s) {
        const QList<CashbackItem> page = s.pageItems();
        ui::replaceContent(_entries, _compact ? entryList(page) : entryTable(page));
        ui::replaceContent(_pages, walletPageBar(s, _cubit));
    }

    std::shared_ptr<HistoryPayoutBloc> _cubit;
    bool _compact;
    QWidget* _body = nullptr;
    QWidget* _totals = nullptr;
    QWidget* _entries = nullptr;
    QWidget* _pages = nullptr;
    // The last state applied; empty until the first one, which therefore always goes to build().
    std::optional<HistoryPayoutState> _shown;
};

}  // namespace history_page
}  // namespace

// The page takes over the caller's share of the bloc and hands it to the view it creates.
QWidget* makeHistoryPayoutPage(std::shared_ptr<HistoryPayoutBloc> cubit, bool embedded) {
    return new WalletPage<history_page::HistoryPayoutView, HistoryPayoutBloc>(std::move(cubit), embedded,
                                                                              QStringLiteral("history-page"));
}

// Registers a new scope on each call and passes makeHistoryPayoutPage as the function that builds
// the page from the scope's bloc.
QWidget* makeHistoryPayoutScope(bool embedded) {
    return new WalletScope<HistoryPayoutBloc>(registerHistoryPayoutScope(), QStringLiteral("history-scope"),
                                              makeHistoryPayoutPage, embedded);
}

}  // namespace tovik::settings
