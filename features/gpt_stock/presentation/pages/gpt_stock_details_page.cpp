/*
 * Shows one stock and redraws itself from the cubit's state. The constructor builds the fixed app
 * bar and an empty body, then starts the load; render() fills the body with a loading skeleton, an
 * error view or the content. State flows down into freshly built widgets, and their callbacks
 * reach the cubit through weak pointers. Because most changes rebuild the content, whatever must
 * outlast a rebuild (tab offset, view memory, scroll position) is kept by the page or carried over
 * in render(). Width picks one of three layouts, at 600 and 840.
 */
#include "features/gpt_stock/presentation/pages/gpt_stock_details_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_search_page.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_state_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_predictions_tab.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"

#include "platform/widgets/horizontal_scroll.h"

#include <QGridLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::gpt_stock {
namespace {

// A label's place is its tab's number: tabBar() casts between this index and GptStockDetailsTab,
// so a label added or moved here needs the same change in that enum.
const QStringList kTabLabels{"Overview",    "Financial",       "Earnings", "Holders",
                             "Predictions", "Historical Data", "Analysis"};

// A bar of up to `width`, narrower when its column is (a fraction of the window may not fit a column).
QWidget* upTo(double width, int height) {
    auto* bar = shimmer::shimmerBox(0, height);
    bar->setMaximumWidth(int(width));
    return bar;
}

// The card becomes the parent of `content` through its layout, so callers hand over ownership.
QWidget* borderedShimmerCard(QWidget* content) {
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    ui::vbox(card, 0, QMargins(16, 16, 16, 16))->addWidget(content);
    return card;
}

// `width` is the window's width, not the column's, which is why the bar derived from it goes
// through upTo() and can shrink in a narrow column.
QWidget* headerShimmer(int width) {
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 12);
    hr->addWidget(shimmer::shimmerBox(72, 72, 14), 0, Qt::AlignTop);
    auto* lines = new QWidget;
    auto* lc = ui::vbox(lines, 8);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    tr->addWidget(shimmer::shimmerBox(90, 18));
    tr->addWidget(shimmer::shimmerBox(56, 18, 8));
    tr->addStretch();
    lc->addWidget(top);
    lc->addWidget(shimmer::shimmerBox(0, 16));
    lc->addWidget(upTo(width * 0.35, 14));
    // The stretch gives the text lines all the room left between the two squares.
    hr->addWidget(lines, 1);
    hr->addWidget(shimmer::shimmerBox(36, 36, 10), 0, Qt::AlignTop);
    return head;
}

QWidget* graphShimmer() {
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    c->addWidget(shimmer::shimmerBox(140, 18));
    auto* chips = new QWidget;
    auto* cr = ui::hbox(chips, 8);
    for (int i = 0; i < 5; ++i) cr->addWidget(shimmer::shimmerBox(40, 24, 8));
    // Takes up the spare width, so the chips stay together at the left.
    cr->addStretch();
    c->addWidget(chips);
    c->addWidget(shimmer::shimmerBox(120, 24));
    c->addWidget(shimmer::shimmerBox(90, 14));
    c->addWidget(shimmer::shimmerBox(0, 220, 12));
    return borderedShimmerCard(w);
}

// A titled card of `lines` bars (full width at even places, 72 % of the window at odd ones), or
// of four label/value tiles.
QWidget* sectionShimmer(int width, int lines, bool grid = false) {
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    c->addWidget(shimmer::shimmerBox(150, 18));
    if (grid) {
        auto* tiles = new QWidget;
        auto* g = new QGridLayout(tiles);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(10);
        for (int i = 0; i < 4; ++i) {
            auto* tile = new QWidget;
            // Half of the window after 72 is taken off: 375 gives 151. A window narrower than 72
            // would give a negative maximum, which Qt does not accept, hence the floor of 0.
            tile->setMaximumWidth(std::max(0, (width - 72) / 2));
            auto* tc = ui::vbox(tile, 6);
            tc->addWidget(shimmer::shimmerBox(70, 12));
            tc->addWidget(shimmer::shimmerBox(110, 16));
            // Fills row by row: tiles 0 and 1 in the first row, 2 and 3 in the second.
            g->addWidget(tile, i / 2, i % 2, Qt::AlignLeft);
        }
        c->addWidget(tiles);
    }
    // With `grid` set the loop does not run, so `lines` has no effect there. At a width of 375 an
    // odd bar may be up to 270 wide.
    for (int i = 0; !grid && i < lines; ++i)
        c->addWidget(i % 2 ? upTo(width * 0.72, 16) : shimmer::shimmerBox(0, 16));
    QWidget* card = borderedShimmerCard(w);
    card->setObjectName(QStringLiteral("stock-section-shimmer"));
    return card;
}

// Stands in for the page while the first overview loads, in its layout, so nothing jumps when
// the data arrives.
QWidget* loadingView(int width) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-details-loading"));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(w);
    // The same bound as the compact layout in layoutFor() and the first band in resizeEvent();
    // change them together.
    if (width < 600) {
        auto* c = ui::vbox(w, 16, QMargins(24, 16, 24, 16));
        c->addWidget(headerShimmer(width));
        c->addWidget(graphShimmer());
        c->addWidget(sectionShimmer(width, 5));
        c->addWidget(sectionShimmer(width, 0, true));
        c->addWidget(sectionShimmer(width, 4));
        c->addWidget(shimmer::shimmerBox(180, 38, 19));
        c->addWidget(sectionShimmer(width, 6));
        c->addStretch();
        return scroll;
    }
    auto* c = ui::vbox(w, 16, QMargins(32, 16, 32, 16));
    auto* tabs = new QWidget;
    auto* tr = ui::hbox(tabs, 6);
    // One box for each entry of kTabLabels.
    for (int i = 0; i < 7; ++i) tr->addWidget(shimmer::shimmerBox(88, 40, 12));
    tr->addStretch();
    // Seven boxes of 88 with six gaps of 6 need 652, more than a window of 600 offers inside its
    // margins, so the row must be able to scroll.
    c->addWidget(new widgets::HorizontalScroll(tabs));
    auto* split = new QWidget;
    auto* sr = ui::hbox(split, 24);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16);
    auto* leftCard = new QWidget;
    auto* lc = ui::vbox(leftCard, 16);
    lc->addWidget(headerShimmer(width));
    lc->addWidget(graphShimmer());
    lc->addWidget(sectionShimmer(width, 5));
    lc->addWidget(sectionShimmer(width, 4));
    ll->addWidget(borderedShimmerCard(leftCard));
    // The real section draws its own placeholder when given empty lists and the loading flag, as
    // layoutFor() also does while movers are missing.
    ll->addWidget(gptStockGainersLosersSection({}, {}, true, false));
    ll->addStretch();
    auto* right = new QWidget;
    auto* rl = ui::vbox(right, 16);
    rl->addWidget(sectionShimmer(width, 8));
    rl->addWidget(sectionShimmer(width, 5));
    rl->addWidget(gptStockRelatedPredictionsSection({}, true, false));
    rl->addStretch();
    // Ignoring the size hints leaves the split to the stretch factors alone: a window of 1000 has
    // 912 left after margins and gap, shared about 638 to 274.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sr->addWidget(left, 7, Qt::AlignTop);
    sr->addWidget(right, 3, Qt::AlignTop);
    c->addWidget(split);
    c->addStretch();
    return scroll;
}

// Holds the cubit strongly, while the callbacks given to child widgets hold it weakly; after the
// cubit is gone they do nothing. The app bar is built once, and render() replaces only what lies
// inside _body.
class DetailsPage : public GptStockStatePage<GptStockDetailsCubit> {
  public:
    explicit DetailsPage(std::shared_ptr<GptStockDetailsCubit> cubit)
        : GptStockStatePage(std::move(cubit), QStringLiteral("stock-details-page")) {
        const GptStockDetailsState& s = _cubit->state();
        ui::TovikAppBar::Options bar;
        // Read once: render() does not touch the bar, so a later change of the symbol would not
        // reach the title.
        bar.title = s.symbol.isEmpty() ? QStringLiteral("Stock Details") : s.symbol;
        bar.leading = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::arrowBack),
                                               [] { leaveStockPage(); });
        bar.leading->setObjectName(QStringLiteral("stock-details-back"));
        _outer->addWidget(new ui::TovikAppBar(bar));
        _body = new QWidget;
        _bodyLayout = ui::vbox(_body);
        _outer->addWidget(_body, 1);
        // _body and _bodyLayout must exist by now, because render() measures the one and fills the
        // other.
        follow();
        _cubit->loadOverview();
        scheduleRender();
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const int w = e->size().width();
        // The bounds are those of layoutFor(). Going from 590 to 610 schedules a redraw; going
        // from 610 to 830 does not, as the layout of that band stretches by itself.
        const auto band = [](int x) { return x < 600 ? 0 : x < 840 ? 1 : 2; };
        if (band(w) != band(_renderedWidth)) scheduleRender();
    }

  private:
    // Built anew for each content, but always with the same _memory pointer, so what the tab's
    // widgets keep there outlasts the rebuild that deletes them.
    GptStockDetailsActions actions() {
        const std::weak_ptr<GptStockDetailsCubit> weak = _cubit;
        return {.selectChartRange =
                    [weak](const QString& range) {
                        if (auto c = weak.lock()) c->selectChartRange(range);
                    },
                .setPredictionsQuery =
                    [weak](const QString& q) {
                        if (auto c = weak.lock()) c->setPredictionsQuery(q);
                    },
                .clearPredictionsQuery =
                    [weak] {
                        if (auto c = weak.lock()) c->clearPredictionsQuery();
                    },
                .memory = _memory};
    }

    QWidget* tabBar(int side) {
        const std::weak_ptr<GptStockDetailsCubit> weak = _cubit;
        auto* bar = new GptStockTabBar(
            kTabLabels, int(_cubit->state().tab),
            [weak](int i) {
                if (auto c = weak.lock()) c->selectTab(GptStockDetailsTab(i));
            },
            side);
        bar->keepOffsetIn(&_tabOffset);
        return bar;
    }

    // The framed form of the tab's content for widths from 600 up; the compact layout places the
    // content directly and passes false instead.
    QWidget* tabCard(const GptStockDetailsState& s) {
        auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
        card->setObjectName(QStringLiteral("stock-tab-card"));
        ui::vbox(card, 0, QMargins(1, 1, 1, 1))->addWidget(gptStockDetailsTabContent(s, true, actions()));
        return card;
    }

    // Returns a widget without a parent, so the caller must hand it to an owner; render() gives it
    // to the refresh view. The sections are the same data in each layout, but the compact one adds
    // no separate About section.
    QWidget* layoutFor(const GptStockDetailsState& s, int width) {
        auto* w = new QWidget;
        auto* c = ui::vbox(w, 16, QMargins(0, 8, 0, 24));
        // Only an empty list shows the placeholder, so a refresh keeps the earlier movers on
        // screen until new ones arrive; the predictions below follow the same rule.
        const bool moversLoading = s.overviewLoading && s.gainers.isEmpty();
        const bool predictionsLoading = s.overviewLoading && s.predictions.isEmpty();
        if (width < 600) {
            w->setObjectName(QStringLiteral("stock-details-compact"));
            c->addWidget(tabBar(24));
            c->addWidget(gptStockDetailsTabContent(s, false, actions()));
            c->addWidget(gptStockGainersLosersSection(s.gainers, s.losers, moversLoading, true));
            c->addWidget(gptStockCompanyDetailsSection(s.profile, true));
            c->addWidget(gptStockRelatedPredictionsSection(s.predictions, predictionsLoading, true));
            c->addStretch();
            return w;
        }
        c->addWidget(tabBar(32));
        auto* inset = new QWidget;
        auto* il = ui::hbox(inset, 24, QMargins(32, 0, 32, 0));
        if (width < 840) {
            w->setObjectName(QStringLiteral("stock-details-stacked"));
            auto* col = new QWidget;
            auto* cl = ui::vbox(col, 16);
            cl->addWidget(tabCard(s));
            cl->addWidget(gptStockGainersLosersSection(s.gainers, s.losers, moversLoading, false));
            cl->addWidget(gptStockCompanyDetailsSection(s.profile, false));
            cl->addWidget(gptStockCompanyAboutSection(s.profile));
            cl->addWidget(gptStockRelatedPredictionsSection(s.predictions, predictionsLoading, false));
            il->addWidget(col);
        } else {
            w->setObjectName(QStringLiteral("stock-details-two-columns"));
            auto* left = new QWidget;
            auto* ll = ui::vbox(left, 16);
            ll->addWidget(tabCard(s));
            ll->addWidget(gptStockGainersLosersSection(s.gainers, s.losers, moversLoading, false));
            ll->addStretch();
            auto* right = new QWidget;
            auto* rl = ui::vbox(right, 16);
            rl->addWidget(gptStockCompanyDetailsSection(s.profile, false));
            rl->addWidget(gptStockCompanyAboutSection(s.profile));
            rl->addWidget(gptStockRelatedPredictionsSection(s.predictions, predictionsLoading, false));
            rl->addStretch();
            // Aligned to the top so that the shorter column keeps its own height instead of being
            // centred beside the longer one.
            il->addWidget(left, 7, Qt::AlignTop);
            il->addWidget(right, 3, Qt::AlignTop);
        }
        c->addWidget(inset);
        c->addStretch();
        return w;
    }

    // Typing in the Predictions field changes only the query: the list below the field follows,
    // and the field keeps its focus and cursor.
    bool onlyTheQueryChanged(const GptStockDetailsState& s, int width) const {
        // The shortcut needs content already on screen, the Predictions tab and the same width; a
        // resize inside one band therefore still leads to a full rebuild at the next state.
        if (!_rendered || !_refresh || s.tab != GptStockDetailsTab::predictions || width != _renderedWidth)
            return false;
        // Copies the last drawn state, gives it the new query and compares the whole, so a
        // difference in another compared field rules the shortcut out. Two equal states pass as
        // well.
        GptStockDetailsState before = *_rendered;
        before.predictionsQuery = s.predictionsQuery;
        return before == s;
    }

    void render() override {
        const GptStockDetailsState s = _cubit->state();
        // Uses the page's own width while the body has none to speak of, and never less than 1, so
        // that the layout choice has a usable number.
        const int width = std::max(1, _body->width() > 1 ? _body->width() : this->width());
        // Must run before _rendered is overwritten, or the change of tab would go unseen.
        // Assigning through the pointer resets the object that holders of _memory already share,
        // instead of leaving them with an old one.
        if (_rendered && _rendered->tab != s.tab) *_memory = GptStockDetailsViewMemory();
        // When the tab cannot be found, control falls through to the full rebuild below.
        if (onlyTheQueryChanged(s, width)) {
            // No Q_OBJECT on the tab: found by name, told apart by dynamic_cast.
            if (auto* tab = dynamic_cast<GptStockPredictionsTab*>(
                    _refresh->findChild<QWidget*>(QStringLiteral("stock-predictions-tab")))) {
                tab->showState(s);
                _rendered = s;
                return;
            }
        }
        _rendered = s;
        _renderedWidth = width;
        enum class Screen { loading, error, content };
        // A loaded profile keeps the content on screen: during a refresh, and also after one that
        // failed, the reader goes on seeing the old data. Without a profile, loading takes
        // precedence over an error.
        const Screen screen = s.overviewLoading && !s.profile ? Screen::loading
                              : s.overviewError && !s.profile ? Screen::error
                                                              : Screen::content;
        // Only a step from content to content skips the clearing; it reuses _refresh and with it
        // the scroll area. Coming from the skeleton or the error view, _refresh is null and the
        // old view is removed.
        if (screen != Screen::content || !_refresh) {
            // takeAt() takes the item out of the layout but frees nothing, so both the widget and
            // its item are deleted here.
            while (QLayoutItem* item = _bodyLayout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // The refresh view was among the deleted widgets; left set, the pointer would dangle
            // and the next render would use it.
            _refresh = nullptr;
        }
        if (screen == Screen::loading) {
            _bodyLayout->addWidget(loadingView(width));
            return;
        }
        if (screen == Screen::error) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("stock-details-error"));
            auto* c = ui::vbox(box, 10);
            // This stretch and the one at the end centre the message vertically.
            c->addStretch();
            c->addWidget(ui::styledText(QStringLiteral("Unable to load stock details"), 16, 600,
                                        ui::schemeOf(nullptr).onSurface, 0, Qt::AlignCenter));
            // Dereferenced without a test, since Screen::error is chosen only when overviewError
            // is set.
            c->addWidget(ui::styledText(*s.overviewError, 14, 400, ui::schemeOf(nullptr).onSurfaceVariant, 0,
                                        Qt::AlignCenter));
            ui::TovikAppButton::Options o;
            o.expand = false;
            o.backgroundColor = ui::schemeOf(nullptr).primary;
            o.labelColor = QColor(Qt::white);
            const std::weak_ptr<GptStockDetailsCubit> weak = _cubit;
            auto* retry = ui::TovikAppButton::elevated(
                QStringLiteral("Retry"),
                [weak] {
                    if (auto cubit = weak.lock()) cubit->refresh();
                },
                o);
            retry->setObjectName(QStringLiteral("stock-details-retry"));
            c->addWidget(retry, 0, Qt::AlignHCenter);
            c->addStretch();
            _bodyLayout->addWidget(box);
            return;
        }
        QWidget* content = layoutFor(s, width);
        if (!_refresh) {
            const std::weak_ptr<GptStockDetailsCubit> weak = _cubit;
            _refresh = new ui::TovikPullToRefresh(content, [weak]() -> QCoro::Task<void> {
                // The locked pointer lives in the coroutine, so the cubit stays alive until
                // refresh() has finished.
                if (auto cubit = weak.lock()) co_await cubit->refresh();
            });
            _refresh->setObjectName(QStringLiteral("stock-details-refresh"));
            _bodyLayout->addWidget(_refresh);
            return;
        }
        // Keep the reader's place while the content is rebuilt.
        QScrollBar* bar = _refresh->scrollArea()->verticalScrollBar();
        // Read before the old content leaves, because the bar's range shrinks with it and would
        // pull the value down.
        const int at = bar->value();
        // takeWidget() hands ownership back, so the old content has to be deleted here.
        delete _refresh->scrollArea()->takeWidget();
        _refresh->scrollArea()->setWidget(content);
        // An event filter sits on one object; the new content has none until it is installed
        // again.
        content->installEventFilter(_refresh);
        // The new content is laid out only once the event loop runs, and until then the bar's
        // range may be too short for the old value. With _refresh as context the call is dropped
        // if the view is deleted first.
        QTimer::singleShot(0, _refresh, [bar = QPointer<QScrollBar>(bar), at] {
            if (bar) bar->setValue(at);
        });
    }

    QWidget* _body = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    // Null unless content is on screen; the body owns the widget, and render() uses the pointer to
    // tell a first build from an update.
    ui::TovikPullToRefresh* _refresh = nullptr;
    int _tabOffset = 0;  // the tab strip's scroll, kept across rebuilds
    std::shared_ptr<GptStockDetailsViewMemory> _memory = std::make_shared<GptStockDetailsViewMemory>();
    // The state last drawn, empty before the first render; the next one is compared with it to
    // find a change of tab or of the query alone.
    std::optional<GptStockDetailsState> _rendered;
};

}  // namespace

// The page has no parent yet, so the caller takes ownership; the page keeps its share of the
// cubit.
QWidget* makeGptStockDetailsPage(std::shared_ptr<GptStockDetailsCubit> cubit) {
    return new DetailsPage(std::move(cubit));
}

}  // namespace tovik::gpt_stock
