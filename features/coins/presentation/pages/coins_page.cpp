/*
 * Shows the coins screen and keeps it in step with its cubit. CoinsPage listens to the state
 * stream, starts the first load and hands each state to the CoinsLayout on screen, which redraws
 * only the parts that changed. A layout made later, for another width or theme, starts from the
 * cubit's current state. Redeem, retry, refresh and tab taps go to the cubit, whose next states
 * bring their effect. One-shot texts are shown as snack bars by the page and then cleared in the
 * cubit.
 */
#include "features/coins/presentation/pages/coins_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/presentation/widgets/coins_cards.h"
#include "features/coins/public/coins_money.h"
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
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QPointer>

namespace tovik::coins {
namespace {

// Plain digits without thousands separators: 12500 gives "12500 TC", unlike the sidebar badge.
QString coinsChip(qint64 coins) {
    return QString::number(coins) + QStringLiteral(" TC");
}

QWidget* greenDot() {
    auto* dot = new ui::TovikPanel(ui::TovikPanel::Style{.fill = core::tokens::color::statusGreen,
                                                         .border = QColor(Qt::transparent),
                                                         .radius = core::tokens::radius::xs});
    dot->setFixedSize(8, 8);
    return dot;
}

QWidget* pill(const QString& text, const QColor& fg, const QColor& bg) {
    auto* p = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = bg, .border = QColor(Qt::transparent), .radius = core::tokens::radius::xxl});
    ui::hbox(p, 0, QMargins(10, 4, 10, 4))->addWidget(ui::styledText(text, 12, 600, fg, 1));
    p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return p;
}

// The four figures in reading order; `expanded` adds the dashboard's corner marks.
QList<QWidget*> metricCards(const CoinBalanceEntity& b, bool expanded) {
    const auto& s = ui::schemeOf(nullptr);
    const QString minimum = QStringLiteral("Min $") + QString::number(b.minimumRedeemDollars);
    // The order of the four matters to content(), which pairs them by index: balance with
    // redeemable, approved with redeemed. A fifth card would never be placed there.
    QList<QWidget*> out;
    out << coinMetricCard(ui::MaterialIcons::coin, coinsChip(b.availableCoins),
                          dollarsFromCoins(b.availableCoins), QStringLiteral("Total Balance"),
                          core::tokens::color::statusAmberTint, core::tokens::color::statusAmber,
                          expanded ? static_cast<QWidget*>(new ui::TovikGlyph(
                                         ui::MaterialIcons::accountBalance, 20, s.onSurfaceVariant))
                                   : greenDot(),
                          expanded ? pill(QStringLiteral("Active"), core::tokens::color::statusGreen,
                                          core::tokens::color::statusGreenTint)
                                   : nullptr);
    out << coinMetricCard(ui::MaterialIcons::lock, coinsChip(b.redeemableCoins),
                          dollarsFromCoins(b.redeemableCoins), QStringLiteral("Redeemable"), std::nullopt,
                          std::nullopt, ui::styledText(minimum, 12, 600, s.onSurfaceVariant, 1));
    out << coinMetricCard(
        ui::MaterialIcons::checkCircle, coinsChip(b.approvedCoins), dollarsFromCoins(b.approvedCoins),
        QStringLiteral("Approved"), core::tokens::color::statusGreenTint, core::tokens::color::statusGreen,
        expanded ? new ui::TovikGlyph(ui::MaterialIcons::verifiedUser, 20, s.onSurfaceVariant) : nullptr,
        expanded
            ? ui::styledText(QStringLiteral("100% Cleared"), 12, 600, core::tokens::color::statusGreen, 1)
            : nullptr);
    out << coinMetricCard(
        ui::MaterialIcons::history, coinsChip(b.redeemedCoins), dollarsFromCoins(b.redeemedCoins),
        QStringLiteral("Redeemed"), std::nullopt, std::nullopt,
        expanded ? new ui::TovikGlyph(ui::MaterialIcons::update, 20, s.onSurfaceVariant) : nullptr);
    return out;
}

QWidget* noTransactions() {
    ui::TovikEmptyWidget::Options o;
    o.title = QStringLiteral("No transactions found");
    o.message = QStringLiteral("Transactions will appear here once you earn or spend coins.");
    o.icon = ui::TovikIcon::material(ui::MaterialIcons::receipt);
    auto* empty = new ui::TovikEmptyWidget(o);
    empty->setObjectName(QStringLiteral("coins-empty"));
    return ui::TovikEmptyWidget::centred(empty);
}

QWidget* placeholder(bool compact) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("coins-shimmer"));
    auto* c = ui::vbox(w, 14, compact ? QMargins(16, 8, 16, 16) : QMargins(32, 8, 32, 24));
    c->addWidget(shimmer::shimmerBox(0, compact ? 110 : 130, 16));
    auto* grid = new CoinsDirectionBox(compact ? 100000 : 0, 12);
    // Compact draws two rows of two figure boxes, expanded one row of four, so both show four; the
    // five boxes further down stand for the list.
    for (int pair = 0; pair < (compact ? 2 : 1); ++pair) {
        auto* r = new QWidget;
        auto* rl = ui::hbox(r, 12);
        for (int i = 0; i < (compact ? 2 : 4); ++i) rl->addWidget(shimmer::shimmerBox(0, 110, 16));
        grid->add(r);
    }
    c->addWidget(grid);
    if (compact) c->addWidget(shimmer::shimmerBox(0, 48, 14));
    for (int i = 0; i < 5; ++i) c->addWidget(shimmer::shimmerBox(0, 64, 14));
    c->addStretch();
    return w;
}

// One form of the screen, compact or expanded, fixed when it is made. apply compares each state
// with the last one drawn and either rebuilds the body or updates slots inside it; the app bar
// outlives the rebuilds. Pointers into the body hold only until the next build or fillTab.
class CoinsLayout : public QWidget {
  public:
    // Leaves the body and the redeem slot empty, so apply must be called once before the layout is
    // shown. Only compact creates _barRedeem; in expanded it stays null and apply skips the bar's
    // button.
    CoinsLayout(std::shared_ptr<CoinsCubit> cubit, bool compact)
        : _cubit(std::move(cubit)), _compact(compact) {
        setObjectName(compact ? QStringLiteral("coins-compact") : QStringLiteral("coins-expanded"));
        auto* outer = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Coins History");
        bar.description = QStringLiteral("Review coins you earned and how you used them.");
        auto* router = core::AppRouter::router();
        bar.automaticallyImplyLeading = router && router->canPop();
        if (compact) {
            auto* info = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::info),
                                                  [this] { showCoinsInfoDialog(this); });
            info->setToolTip(QStringLiteral("Earn Coins Info"));
            info->setObjectName(QStringLiteral("coins-info"));
            _barRedeem = new QWidget;
            _barRedeem->setObjectName(QStringLiteral("coins-bar-redeem-slot"));
            ui::hbox(_barRedeem);
            bar.actions = {info, _barRedeem};
        } else {
            bar.horizontalInset = 32;
        }
        outer->addWidget(new ui::TovikAppBar(bar));
        _body = new QWidget;
        ui::vbox(_body);
        outer->addWidget(_body, 1);
    }

    // Order matters: the comparison needs the old _shown, and the buttons and the referral card
    // are updated last, since build or fillTab may just have made the slots they go into.
    void apply(const CoinsState& s) {
        // After the first draw, only a new kind, balance or list of transactions rebuilds the
        // body. Flags, texts, the link and the tab do not, so a redeem going busy leaves the
        // scroll view in place.
        const bool rebuild = !_shown || _shown->kind != s.kind || _shown->balance != s.balance ||
                             _shown->transactions != s.transactions;
        if (rebuild) {
            build(s);
        } else if (_compact && _tabSlot && _shown->selectedTab != s.selectedTab) {
            // Only what stands under the switch changes: the switch itself stays, so its thumb can slide.
            _header->selector()->setSelected(s.selectedTab);
            fillTab(s);
        }
        _shown = s;
        // An empty _barBusy forces the first button. Afterwards it is remade only when the busy
        // state flips: loading, then loaded and idle, are both false, so the button stays as it
        // is.
        if (_barRedeem && (!_barBusy || *_barBusy != (s.isLoaded() && s.isRedeeming))) {
            _barBusy = s.isLoaded() && s.isRedeeming;
            ui::TovikAppButton::Options o;
            o.expand = false;
            o.size = ui::TovikAppButtonSize::small;
            o.backgroundColor = ui::schemeOf(nullptr).primary;
            o.labelColor = QColor(Qt::white);
            o.borderRadius = ui::CornerRadii::all(10);
            o.prefix = ui::TovikIcon::material(ui::MaterialIcons::wallet);
            auto* b = ui::TovikAppButton::elevated(
                *_barBusy ? QStringLiteral("Redeeming...") : QStringLiteral("Redeem Now"),
                *_barBusy ? std::function<void()>() : [this] { _cubit->redeemCoins(); }, o);
            b->setObjectName(QStringLiteral("coins-redeem"));
            ui::replaceContent(_barRedeem, b);
        }
        // Unlike the bar's button, this one is remade on every loaded state and keeps its label
        // while busy; only its action is taken away.
        if (_redeemSlot && s.isLoaded()) {
            ui::TovikAppButton::Options o;
            o.expand = false;
            o.size = ui::TovikAppButtonSize::large;
            o.backgroundColor = ui::schemeOf(nullptr).primary;
            o.labelColor = QColor(Qt::white);
            o.prefix = ui::TovikIcon::material(ui::MaterialIcons::wallet);
            auto* b = ui::TovikAppButton::elevated(
                QStringLiteral("Redeem Now"),
                s.isRedeeming ? std::function<void()>() : [this] { _cubit->redeemCoins(); }, o);
            b->setObjectName(QStringLiteral("coins-redeem"));
            ui::replaceContent(_redeemSlot, b);
        }
        // A card just made by build or fillTab receives its first state here.
        if (_referral) _referral->apply(s);
    }

  private:
    // The four pointers lead into the body about to be replaced. They are cleared before content()
    // runs, because content() sets those the new body has; an error or loading body leaves them
    // null.
    void build(const CoinsState& s) {
        _referral = nullptr;
        _redeemSlot = nullptr;
        _tabSlot = nullptr;
        _header = nullptr;
        ui::replaceContent(_body, content(s));
    }

    // Returns the widget for one kind of state. For loaded it also sets the pointers that apply
    // and fillTab use, so call it only through build, which clears them first.
    QWidget* content(const CoinsState& s) {
        switch (s.kind) {
            case CoinsState::Kind::initial:
            case CoinsState::Kind::loading:
                return placeholder(_compact);
            case CoinsState::Kind::error: {
                ui::TovikErrorWidget::Options o;
                o.title = QStringLiteral("Something went wrong");
                o.message = s.message;
                o.icon = ui::TovikIcon::material(ui::MaterialIcons::error);
                // Not a refresh, so the error gives way to the loading placeholder. The callback
                // holds the cubit itself and does not depend on this layout.
                o.retry = [cubit = _cubit] { cubit->loadCoins(); };
                return ui::TovikErrorWidget::centred(o, QStringLiteral("coins-error"));
            }
            case CoinsState::Kind::loaded:
                break;
        }
        auto* column = new QWidget;
        auto* c = ui::vbox(column, 14, _compact ? QMargins(16, 8, 16, 32) : QMargins(32, 8, 32, 32));
        c->addWidget(coinsWelcomeCard(
            _compact, s.balance.exchangeRateLabel, [cubit = _cubit] { cubit->redeemCoins(); }, &_redeemSlot));
        const auto& sc = ui::schemeOf(nullptr);
        if (_compact) {
            auto* heading = new QWidget;
            auto* hr = ui::hbox(heading, 8);
            auto* twoLines = new QWidget;
            auto* tl = ui::vbox(twoLines, 0);
            tl->addWidget(ui::styledText(QStringLiteral("Transactions & Coin"), 17, 700, sc.onSurface, 1));
            tl->addWidget(ui::styledText(QStringLiteral("History"), 17, 700, sc.onSurface, 1));
            hr->addWidget(twoLines, 1);
            hr->addWidget(pill(s.balance.exchangeRateLabel, sc.primary, core::tokens::color::indigoTint), 0,
                          Qt::AlignVCenter);
            c->addWidget(heading);
        }
        const QList<QWidget*> metrics = metricCards(s.balance, !_compact);
        auto* grid = new CoinsDirectionBox(_compact ? 100000 : 840, 12);
        for (int pair = 0; pair < 2; ++pair) {
            auto* r = new QWidget;
            auto* rl = ui::hbox(r, 12);
            // Pair 0 takes cards 0 and 1, pair 1 takes cards 2 and 3.
            rl->addWidget(metrics[pair * 2], 1);
            rl->addWidget(metrics[pair * 2 + 1], 1);
            grid->add(r);
        }
        c->addWidget(grid);
        QWidget* headerSlot = nullptr;
        if (_compact) {
            // The switch's place in the column; the switch itself is pinned over the scroll view.
            headerSlot = new QWidget;
            headerSlot->setObjectName(QStringLiteral("coins-tab-slot"));
            c->addWidget(headerSlot);
            // Must exist before fillTab, which replaces its content. Only compact sets it,
            // together with _header, so apply can rely on the one when it finds the other.
            _tabSlot = new QWidget;
            ui::vbox(_tabSlot);
            c->addWidget(_tabSlot);
            fillTab(s);
        } else {
            // Expanded shows the list and the referral card at once, in shares of 3 to 2, so
            // selectedTab has no effect here.
            auto* split = new CoinsDirectionBox(960, 16);
            split->add(transactionsPanel(s), 3, Qt::AlignTop);
            _referral = new CoinsReferralCard(_cubit, true);
            split->add(_referral, 2, Qt::AlignTop);
            c->addWidget(split);
        }
        c->addStretch();
        // The reload keeps the tab already chosen, and the body stays unless the figures or the
        // transactions differ.
        auto* refresh = new ui::TovikPullToRefresh(column, [cubit = _cubit]() -> QCoro::Task<void> {
            co_await cubit->loadCoins(std::nullopt, true);
        });
        refresh->setObjectName(QStringLiteral("coins-refresh"));
        if (headerSlot) {
            // Made after the column is wrapped, since the pinned header needs the scroll area that
            // `refresh` provides.
            auto* selector =
                new CoinsTabSelector(s.selectedTab, [cubit = _cubit](CoinsTab t) { cubit->switchTab(t); });
            _header = new CoinsPinnedHeader(refresh->scrollArea(), headerSlot, selector);
        }
        return refresh;
    }

    // Compact only. The referral card sits inside the old tab, so its pointer is cleared before
    // that tab is replaced; apply then feeds a new card its state.
    void fillTab(const CoinsState& s) {
        _referral = nullptr;
        auto* tab = new QWidget;
        auto* c = ui::vbox(tab, 14);
        if (s.selectedTab == CoinsTab::transactions) {
            for (const auto& t : s.transactions) c->addWidget(coinsTransactionCard(t, false));
            if (s.transactions.isEmpty()) c->addWidget(noTransactions());
        } else {
            _referral = new CoinsReferralCard(_cubit, false);
            c->addWidget(_referral);
        }
        ui::replaceContent(_tabSlot, tab);
    }

    // An empty list keeps the headings and reads "0 total" above the empty notice.
    QWidget* transactionsPanel(const CoinsState& s) {
        const auto& sc = ui::schemeOf(nullptr);
        auto* panel = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xl,
                                                               .shadow = ui::TovikPanel::Shadow::soft});
        panel->setObjectName(QStringLiteral("coins-transactions-panel"));
        auto* c = ui::vbox(panel, 10, QMargins(20, 18, 20, 12));
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        hr->addWidget(new ui::TovikGlyph(ui::MaterialIcons::receipt, 20, sc.onSurface));
        hr->addWidget(ui::styledText(QStringLiteral("Transactions & History"), 16, 700, sc.onSurface, 1), 1);
        hr->addWidget(pill(QString::number(s.transactions.size()) + QStringLiteral(" total"), sc.primary,
                           sc.surfaceContainerLow));
        c->addWidget(head);
        auto* headings = new QWidget;
        auto* hl = ui::hbox(headings, 12, QMargins(14, 0, 14, 0));
        // This gap and the last two headings have fixed widths, so the merchant heading alone
        // takes up the remaining width.
        hl->addSpacing(42);
        hl->addWidget(
            ui::styledText(QStringLiteral("MERCHANT & VERIFICATION DATE"), 11, 600, sc.onSurfaceVariant, 1),
            1);
        auto* earn = ui::styledText(QStringLiteral("EARNINGS"), 11, 600, sc.onSurfaceVariant, 1);
        earn->setFixedWidth(140);
        hl->addWidget(earn);
        auto* status = ui::styledText(QStringLiteral("STATUS"), 11, 600, sc.onSurfaceVariant, 1);
        status->setFixedWidth(110);
        hl->addWidget(status);
        c->addWidget(headings);
        auto* line = new ui::TovikPanel(
            ui::TovikPanel::Style{.fill = sc.outlineVariant, .border = QColor(Qt::transparent), .radius = 0});
        line->setFixedHeight(1);
        c->addWidget(line);
        for (const auto& t : s.transactions) c->addWidget(coinsTransactionCard(t, true));
        if (s.transactions.isEmpty()) c->addWidget(noTransactions());
        return panel;
    }

    std::shared_ptr<CoinsCubit> _cubit;
    bool _compact;
    QWidget* _body = nullptr;
    QWidget* _barRedeem = nullptr;
    // From here to _header: pointers into the present body, null when it has no such part.
    QWidget* _redeemSlot = nullptr;
    CoinsReferralCard* _referral = nullptr;
    QWidget* _tabSlot = nullptr;
    CoinsPinnedHeader* _header = nullptr;
    std::optional<bool> _barBusy;
    // The state last drawn, kept whole even where only a part was updated; empty before the first
    // apply, which forces a build.
    std::optional<CoinsState> _shown;
};

// Ties the cubit's life to the screen: it starts the load on creation and closes the cubit on
// destruction, so one cubit serves one page. States reach the layout and the snack bars through
// show.
class CoinsPage : public QWidget {
  public:
    CoinsPage(std::shared_ptr<CoinsCubit> cubit, CoinsTab initialTab) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("coins-page"));
        auto* l = ui::vbox(this);
        // A new layout is drawn at once from the current state, without waiting for the stream to
        // bring one.
        const auto make = [this](bool compact) {
            return [this, compact]() -> QWidget* {
                auto* layout = new CoinsLayout(_cubit, compact);
                layout->apply(_cubit->state());
                return layout;
            };
        };
        _adaptive = new ui::AppAdaptiveLayout(make(true), make(false), make(false));
        // The layouts keep the colours they were made in: a theme change makes them anew from the state.
        _adaptive->rebuildOnThemeChange();
        l->addWidget(_adaptive);
        // QPointer turns null with the page, so a state delivered late touches nothing freed.
        _sub = _cubit->stream().listen([self = QPointer<CoinsPage>(this)](CoinsState s) {
            if (self) self->show(s);
        });
        // Called after listening, so the states of this first load reach show. initialTab is
        // ignored when the cubit is already loaded. The task is not awaited; the state tells its
        // outcome.
        _cubit->loadCoins(initialTab);
    }
    // The subscription ends first, so nothing emitted while closing reaches a page being
    // destroyed.
    ~CoinsPage() override {
        _sub.cancel();
        _cubit->close();
    }

  private:
    void show(const CoinsState& s) {
        // Only the layout on screen is updated; the cast gives null for no child or one of another
        // type, and the drawing is then skipped.
        if (auto* layout = dynamic_cast<CoinsLayout*>(_adaptive->currentChild())) layout->apply(s);
        if (!s.isLoaded()) return;
        // The kind travels with the text: a success text is never shown as an error, nor the reverse.
        if (s.actionMessage)
            ui::TovikSnackBar::showSuccess(this, *s.actionMessage);
        else if (s.actionError)
            ui::TovikSnackBar::showError(this, *s.actionError);
        else
            return;
        // Without this the same text would pop up again with the next state, such as a tab switch.
        // The clearing emits a state without texts, which ends at the return above.
        _cubit->clearActionMessage();
    }

    std::shared_ptr<CoinsCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _sub;
};

}  // namespace

// The widget comes without a parent, so the caller must place or delete it. The page closes
// `cubit` in the end: pass one that nothing else keeps using.
QWidget* makeCoinsPage(std::shared_ptr<CoinsCubit> cubit, CoinsTab initialTab) {
    return new CoinsPage(std::move(cubit), initialTab);
}

}  // namespace tovik::coins
