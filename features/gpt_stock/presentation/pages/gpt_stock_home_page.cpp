/*
 * Builds the stock home page: a header with tabs and market sentiment above one scrollable tab.
 * HomePage renders from the cubit's state. A change of width band rebuilds the whole frame, while
 * any other render keeps the frame and replaces only the tab's content and, if it changed, the
 * sentiment. User actions travel back as callbacks that hold the cubit weakly, so a widget or
 * dialog that outlives the page does nothing. In the widest layout the header also carries an
 * inline search with its own cubit, whose result list floats over the page.
 */
#include "features/gpt_stock/presentation/pages/gpt_stock_home_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_search_page.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_state_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_sentiments_widget.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace tovik::gpt_stock {
namespace {

// Labels by bar position. They must stay in step with gptStockHomeTabOrder(), because the bar
// reports only a position and that list turns it back into a tab.
const QStringList kHomeTabLabels{"US Market", "Crypto", "Earnings", "Politicians", "Predictions"};

// The tab's position in the bar, by name (the enumeration's order differs).
int displayIndexOf(GptStockHomeTab tab) {
    return int(gptStockHomeTabOrder().indexOf(tab));
}

// The inline ticker search of the expanded header: its own state holder and a drop-down list
// 6 below the field while it has a query, at most 280 high (scrolling past that), hidden by a
// press outside field and list and shown again when the field regains focus with a query.
class InlineSearchBar : public QWidget {
  public:
    // Takes the widget the result list floats in. It must be an ancestor of the bar by the time a
    // result is shown, since the list's position is computed with mapTo().
    explicit InlineSearchBar(QWidget* overlayHost) : _host(overlayHost) {
        setObjectName(QStringLiteral("stock-search-bar"));
        setFixedWidth(380);
        _cubit = locator().get<GptStockSearchCubit>();
        ui::TovikInputField::Options o;
        o.hintText = QStringLiteral("Search stocks by symbol or name");
        o.prefix = new ui::TovikGlyph(ui::TovikIcon::material(ui::MaterialIcons::search), 20,
                                      ui::schemeOf(nullptr).onSurfaceVariant);
        _clear = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::clear),
                                          [this] { clearField(); });
        _clear->setObjectName(QStringLiteral("stock-search-bar-clear"));
        _clear->setVisible(false);
        o.suffix = _clear;
        o.onChanged = [this](const QString& text) { changed(text); };
        // Submitting runs the same path as typing, so Enter repeats the query and does not open a
        // result.
        o.onFieldSubmitted = [this](const QString& text) { changed(text); };
        _field = new ui::TovikInputField(o);
        _field->setObjectName(QStringLiteral("stock-search-bar-field"));
        ui::vbox(this)->addWidget(_field);
        // The list is a child of the host and not of the bar, so it can extend below the bar and
        // cover the page's content without moving the layout.
        _list = new ui::TovikPanel(ui::TovikPanel::Style{.radius = 14}, _host);
        _list->setObjectName(QStringLiteral("stock-search-bar-list"));
        _scroll = new QScrollArea;
        _scroll->setObjectName(QStringLiteral("stock-search-bar-scroll"));
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        ui::vbox(_list, 0, QMargins(1, 1, 1, 1))->addWidget(_scroll);
        _list->hide();
        if (QWidget* editor = _field->editor()) editor->installEventFilter(this);
        // The application-wide filter is what lets the bar notice presses on unrelated widgets. It
        // also sees the editor's FocusIn, so that event arrives twice, and the isHidden() test in
        // eventFilter() skips the second pass once the list is open.
        qApp->installEventFilter(this);
        _sub = _cubit->stream().listen([self = QPointer<InlineSearchBar>(this)](GptStockSearchState s) {
            if (self) self->show(s);
        });
    }
    // The list belongs to the host, which outlives the bar when the header is rebuilt, so it has
    // to be deleted here or it would stay behind on the page.
    ~InlineSearchBar() override {
        qApp->removeEventFilter(this);
        _sub.cancel();
        delete _list;
        _cubit->close();
    }

  protected:
    // Only observes: the result comes from the base class, so a press that hides the list still
    // reaches the widget under it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && watched == _field->editor()) {
            // Reopens from the cubit's last state, so returning to the field shows the earlier
            // results without a new query.
            if (!_field->text().trimmed().isEmpty() && _list->isHidden()) show(_cubit->state());
        } else if (e->type() == QEvent::MouseButtonPress && _list->isVisible()) {
            // Field and list are one tap group: a press anywhere else hides the list.
            const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            const auto inside = [&](QWidget* w) {
                // The press can belong to any widget, so the rectangles are compared in global
                // coordinates, the one system they share.
                return QRect(w->mapToGlobal(QPoint()), w->size()).contains(at);
            };
            if (!inside(this) && !inside(_list)) _list->hide();
        }
        return QWidget::eventFilter(watched, e);
    }

  private:
    // An emptied or blank field hides the list at once, without waiting for the cubit's next
    // state. The cubit is told as well, with the trimmed text, so " AAPL " and "AAPL" are the same
    // query.
    void changed(const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) _list->hide();
        _cubit->onQueryChanged(trimmed);
    }
    void clearField() {
        _field->setText(QString());
        _cubit->clear();
        _list->hide();
    }
    // Resets the search before navigating: with the field empty, a later FocusIn fails the text
    // test in eventFilter() and the list stays closed. The symbol refers to the copy held by the
    // clicked row's callback, so that row must survive until the last line; show() leaves the rows
    // in place when it merely hides the list.
    void select(const QString& symbol) {
        _list->hide();
        _field->clearFocus();
        _field->setText(QString());
        _cubit->clear();
        openStockDetails(symbol);
    }
    // Turns one search state into the visible list. The rows are built anew for each state, and a
    // state without a query or of kind initial returns early with the list hidden.
    void show(const GptStockSearchState& s) {
        _clear->setVisible(s.hasQuery());
        if (!s.hasQuery() || s.kind == GptStockSearchState::Kind::initial) {
            _list->hide();
            return;
        }
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("stock-search-bar-results"));
        QVBoxLayout* l = ui::vbox(content, 8, QMargins(12, 12, 12, 12));
        const auto& sc = ui::schemeOf(nullptr);
        switch (s.kind) {
            case GptStockSearchState::Kind::loading:
                for (int i = 0; i < 4; ++i) l->addWidget(gptStockSearchShimmerTile());
                break;
            case GptStockSearchState::Kind::loaded:
                l->setSpacing(12);
                // A finished search with no hits still opens the list, with a message in place of
                // rows.
                if (s.results.isEmpty())
                    l->addWidget(ui::styledText(QStringLiteral("No items available!"), 14, 400,
                                                sc.onSurfaceVariant, 0, Qt::AlignCenter));
                // Each row copies its symbol, because the state passed in need not live as long as
                // the row.
                for (const StockSearchResult& r : s.results)
                    l->addWidget(gptStockSearchTile(r, [this, sym = r.symbol] { select(sym); }));
                break;
            case GptStockSearchState::Kind::failure:
                l->addWidget(ui::styledText(s.message, 14, 400, sc.onSurfaceVariant, 0, Qt::AlignCenter));
                break;
            case GptStockSearchState::Kind::initial:
                break;
        }
        // takeWidget() gives the old rows back to the caller, who must delete them. On the first
        // call it returns null, and deleting null does nothing.
        delete _scroll->takeWidget();
        _scroll->setWidget(content);
        // The 2 extra pixels are the panel's margins of 1 at top and bottom. Rows 150 high give a
        // list of 152; rows 400 high would give 402, are cut to 280 and scroll.
        const int h = std::min(280, content->sizeHint().height() + 2);
        // The offset starts at the bar's own height: a bar 48 high puts the list 54 below the
        // bar's top edge, in the host's coordinates.
        const QPoint at = mapTo(_host, QPoint(0, height() + 6));
        _list->setGeometry(at.x(), at.y(), width(), h);
        _list->show();
        // Lifts the list above its siblings in the host, which would otherwise paint over it if
        // they were added later.
        _list->raise();
    }

    // Not owned; it serves as the list's parent and as the coordinate system for placing it.
    QWidget* _host;
    std::shared_ptr<GptStockSearchCubit> _cubit;
    ui::TovikInputField* _field = nullptr;
    QWidget* _clear = nullptr;
    ui::TovikPanel* _list = nullptr;
    QScrollArea* _scroll = nullptr;
    StreamSubscription _sub;
};

// The politicians tab, split into a fixed search field and a replaceable body. The field sits
// outside the slot, so new results can arrive while the user types without disturbing the text or
// the focus.
class PoliticiansView : public QWidget {
  public:
    PoliticiansView(std::function<void(const QString&)> onQuery) {
        setObjectName(QStringLiteral("stock-politicians"));
        QVBoxLayout* c = ui::vbox(this, 16, QMargins(16, 24, 16, 24));
        c->addWidget(
            ui::styledText(QStringLiteral("Trading Activity"), 20, 700, ui::schemeOf(nullptr).onSurface, 1));
        ui::TovikInputField::Options o;
        o.hintText = QStringLiteral("Search politician");
        o.prefix = new ui::TovikGlyph(ui::TovikIcon::material(ui::MaterialIcons::search), 18,
                                      ui::schemeOf(nullptr).onSurfaceVariant);
        o.fillColor = ui::schemeOf(nullptr).surfaceContainerHighest;
        o.borderColor = QColor(Qt::transparent);
        o.borderRadius = ui::CornerRadii::all(10);
        o.onChanged = std::move(onQuery);
        _field = new ui::TovikInputField(o);
        _field->setObjectName(QStringLiteral("stock-politicians-search"));
        c->addWidget(_field);
        _slot = new QWidget;
        _slotLayout = ui::vbox(_slot);
        c->addWidget(_slot);
        c->addStretch();
    }
    // Takes ownership of the body and deletes the previous one. A layout item does not own its
    // widget, so widget and item are deleted separately. A caller must not keep a pointer to an
    // earlier body.
    void setBody(QWidget* body) {
        while (QLayoutItem* item = _slotLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _slotLayout->addWidget(body);
    }

  private:
    ui::TovikInputField* _field;
    QWidget* _slot;
    QVBoxLayout* _slotLayout;
};

// The page itself. It remembers which band, tab, sentiment and width it last drew, and render()
// compares them with the current state to decide how much to rebuild. Widget pointers kept here
// are not owners: the Qt parents delete the widgets, so a pointer must be cleared or replaced
// whenever its widget goes.
class HomePage : public GptStockStatePage<GptStockHomeCubit> {
  public:
    explicit HomePage(std::shared_ptr<GptStockHomeCubit> cubit)
        : GptStockStatePage(std::move(cubit), QStringLiteral("stock-home-page")) {
        follow();
        _cubit->loadInitial();
        scheduleRender();
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The content depends on width alone, so a change of height does not cause a render. The
        // comparison is with the width of the last render, not with the previous resize.
        if (e->size().width() != _renderedWidth) scheduleRender();
    }

  private:
    // Bundles the callbacks given to the tab builders. Those that reach the cubit lock a weak
    // pointer on each call, and those that open a dialog or web page check that this page still
    // exists.
    GptStockHomeActions actions() {
        const std::weak_ptr<GptStockHomeCubit> weak = _cubit;
        const QPointer<HomePage> self(this);
        GptStockHomeActions a;
        a.refresh = [weak] {
            if (auto c = weak.lock()) c->refresh();
        };
        a.selectQuote = [weak](const QString& s) {
            if (auto c = weak.lock()) c->selectQuote(s);
        };
        a.selectChartRange = [weak](const QString& r) {
            if (auto c = weak.lock()) c->selectChartRange(r);
        };
        a.openSymbol = [](const QString& s) { openStockDetails(s.trimmed()); };
        a.openNews = [self](const NewsItem& n) {
            const QString url = n.url.trimmed();
            // An address that gptStockWebAddress() rejects is ignored without any message, so such
            // a news item does nothing when pressed.
            if (!self || !gptStockWebAddress(url)) return;
            // The web page is titled with the publisher, or with the headline when the publisher
            // is empty.
            ui::AppWebViewPage::open(self, url, n.publisher.isEmpty() ? n.title : n.publisher);
        };
        a.openTile = [self](const StockQuote& q, const QString& sector) {
            if (self) self->openTileDialog(q, sector);
        };
        a.selectEarningsDate = [weak](const QDate& d) {
            if (auto c = weak.lock()) c->selectEarningsDate(d);
        };
        a.pickDate = [self] {
            if (self) self->pickDate();
        };
        a.earningsPage = [weak](int p) {
            if (auto c = weak.lock()) c->earningsPage(p);
        };
        a.sortPoliticians = [weak](PoliticianSort s) {
            if (auto c = weak.lock()) c->sortPoliticians(s);
        };
        a.politicianPage = [weak](int p) {
            if (auto c = weak.lock()) c->politicianPage(p);
        };
        a.selectPredictionSector = [weak](const QString& s) {
            if (auto c = weak.lock()) c->selectPredictionSector(s);
        };
        return a;
    }

    void openTileDialog(const StockQuote& q, const QString& sector) {
        QPointer<HomePage> self(this);
        // Quote and sector are captured by value, so the builder does not depend on the caller's
        // references when the dialog calls it.
        auto builder = [q, sector]() -> QWidget* {
            auto* holder = new QWidget;
            holder->setMinimumWidth(320);
            holder->setMaximumWidth(400);
            QVBoxLayout* l = ui::vbox(holder);
            QPointer<QWidget> hold(holder);
            l->addWidget(gptStockHeatmapDialogCard(q, sector, [hold, symbol = q.symbol] {
                // The dialog closes before the details page opens. A tile with an empty symbol
                // only closes it.
                if (hold) ui::popRoute(hold);
                if (!symbol.isEmpty()) openStockDetails(symbol);
            }));
            return holder;
        };
        ui::TovikAppDialog::show(this, builder);
    }

    // Shows a calendar dialog and, once a day is confirmed, passes it to the cubit. It returns
    // while the dialog is still open; the waiting happens in the coroutine at the end.
    void pickDate() {
        const QDate today = QDate::currentDate();
        const auto [first, last] = home_rules::pickerRange(today);
        const QDate initial = home_rules::pickerInitialDate(_cubit->state().earningsDate, today);
        const std::weak_ptr<GptStockHomeCubit> weak = _cubit;
        auto builder = [first = first, last = last, initial]() -> QWidget* {
            auto* calendar = new QCalendarWidget;
            calendar->setObjectName(QStringLiteral("stock-date-picker"));
            calendar->setDateRange(first, last);
            calendar->setSelectedDate(initial);
            calendar->setGridVisible(false);
            calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            calendar->setMinimumSize(340, 300);
            // The theme's colours: a selected day in the surface colour on the main text colour, a
            // plain navigation row, arrows drawn as text.
            const auto& sc = ui::schemeOf(nullptr);
            QPalette pal = calendar->palette();
            pal.setColor(QPalette::Highlight, sc.onSurface);
            pal.setColor(QPalette::HighlightedText, sc.surface);
            pal.setColor(QPalette::Base, sc.surface);
            pal.setColor(QPalette::Text, sc.onSurface);
            calendar->setPalette(pal);
            calendar->setStyleSheet(
                QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                               "#qt_calendar_navigationbar QToolButton { color: %2; font-weight: 600; }")
                    .arg(sc.surface.name(), sc.onSurface.name()));
            // These are the object names Qt gives the calendar's inner buttons. If a lookup finds
            // nothing, the button keeps its usual look and the picker still works.
            for (const auto& [name, arrow] :
                 {std::pair{"qt_calendar_prevmonth", "\u2039"}, std::pair{"qt_calendar_nextmonth", "\u203A"}})
                if (auto* b = calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
                    b->setIcon(QIcon());
                    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
                    b->setText(QString::fromUtf8(arrow));
                }
            ui::TovikAppDialog::Options o;
            o.title = QStringLiteral("Select date");
            o.content = calendar;
            o.maxWidth = 400;
            o.radius = core::tokens::radius::xxl;
            QPointer<QCalendarWidget> cal(calendar);
            ui::TovikAppButton::Options bo;
            bo.expand = false;
            bo.width = 84;
            bo.labelColor = sc.onSurface;
            auto* cancel = ui::TovikAppButton::text(
                QStringLiteral("Cancel"),
                [cal] {
                    // Closes the route without a value, which the waiting coroutine treats as no
                    // choice.
                    if (cal) ui::popRoute(cal);
                },
                bo);
            cancel->setObjectName(QStringLiteral("stock-date-picker-cancel"));
            auto* ok = ui::TovikAppButton::text(
                QStringLiteral("OK"),
                [cal] {
                    // The date is read as an argument, before popRoute() runs, so it is copied
                    // while the calendar still exists.
                    if (cal) ui::popRoute(cal, std::any(cal->selectedDate()));
                },
                bo);
            ok->setObjectName(QStringLiteral("stock-date-picker-ok"));
            o.actions = {cancel, ok};
            return new ui::TovikAppDialog(o);
        };
        // The lambda takes parameters and captures nothing on purpose: parameters are copied into
        // the coroutine's frame, while captures would live in this temporary lambda and be gone
        // after the first suspension. The context is a plain pointer, so it may be used only
        // before the first await.
        [](QWidget* context, std::function<QWidget*()> build,
           std::weak_ptr<GptStockHomeCubit> weak) -> QCoro::Task<void> {
            auto shown = ui::TovikAppDialog::show(context, std::move(build));  // named before the await
            const std::optional<std::any> picked = co_await std::move(shown);
            if (!picked || !picked->has_value()) co_return;
            // The pointer form of any_cast returns null for a value of another type, where the
            // reference form would throw.
            const QDate* day = std::any_cast<QDate>(&*picked);
            if (!day) co_return;
            // The cubit is locked only after the dialog closes, as the page may have gone
            // meanwhile. The local pointer then keeps it alive until the selection has finished.
            if (auto c = weak.lock()) {
                auto selected = c->selectEarningsDate(*day, true);
                co_await std::move(selected);
            }
        }(this, builder, weak);
    }

    // Builds the header for one band and, as a side effect, points _tabBar, _sentimentSlot and
    // _sentimentLayout at the new widgets. The narrow form stacks title, tabs and sentiment and
    // has a button to the search page; the expanded form puts the sentiment beside the title and
    // the search field under the tabs.
    QWidget* header(bool expanded, int width, const GptStockHomeState& s) {
        const int side = core::tokens::inset::pageFor(width);
        auto* w = new QWidget;
        w->setObjectName(expanded ? QStringLiteral("stock-home-expanded-header")
                                  : QStringLiteral("stock-home-compact-header"));
        QVBoxLayout* c = ui::vbox(w, 0);
        const std::weak_ptr<GptStockHomeCubit> weak = _cubit;
        _tabBar = new GptStockTabBar(
            kHomeTabLabels, displayIndexOf(s.tab),
            [weak](int i) {
                // The bar's position is translated through the display order; casting it to the
                // enumeration would choose the wrong tab, as the two orders differ.
                if (auto cubit = weak.lock()) cubit->selectTab(gptStockHomeTabOrder()[i]);
            },
            side, 48);
        _tabBar->setObjectName(QStringLiteral("stock-home-tabs"));
        _sentimentSlot = new QWidget;
        _sentimentLayout = ui::vbox(_sentimentSlot);
        if (!expanded) {
            auto* top = new QWidget;
            QHBoxLayout* r = ui::hbox(top, 8, QMargins(side, 8, side, 8));
            r->addWidget(ui::styledText(QStringLiteral("Market Snapshot"), 22, 700,
                                        ui::schemeOf(nullptr).onSurface, 1),
                         1);
            ui::TovikAppButton::Options o;
            o.width = 40;
            o.height = 36;
            o.backgroundColor = ui::schemeOf(nullptr).surfaceContainerHighest;
            o.borderRadius = ui::CornerRadii::all(4);
            auto* search = ui::TovikAppButton::icon(
                ui::TovikIcon::material(ui::MaterialIcons::search).withSize(20),
                [] {
                    if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/stock-search"));
                },
                o);
            search->setObjectName(QStringLiteral("stock-home-search"));
            r->addWidget(search);
            c->addWidget(top);
            c->addWidget(_tabBar);
            c->addWidget(_sentimentSlot);
            c->addSpacing(12);
        } else {
            auto* top = new QWidget;
            QHBoxLayout* r = ui::hbox(top, 16, QMargins(side, 8, side, 8));
            // Stretches 2 and 3 share the free width: with 1000 to divide, the title gets about
            // 400 and the sentiment 600.
            r->addWidget(ui::styledText(QStringLiteral("Market Snapshot"), 28, 700,
                                        ui::schemeOf(nullptr).onSurface, 1),
                         2, Qt::AlignTop);
            r->addWidget(_sentimentSlot, 3, Qt::AlignTop);
            c->addWidget(top);
            c->addWidget(_tabBar);
            c->addSpacing(12);
            auto* bar = new QWidget;
            QHBoxLayout* br = ui::hbox(bar, 0, QMargins(side, 0, side, 0));
            br->addStretch();
            // The page is the host, not the header, so the result list can reach over the tab
            // content below.
            br->addWidget(new InlineSearchBar(this));
            c->addWidget(bar);
            c->addSpacing(16);
        }
        // Must be set before setSentiment(), which reads it to choose the widget's form.
        _expandedSentiment = expanded;
        setSentiment(s.sentiment);
        return w;
    }

    // Replaces the sentiment widget and records the value drawn, so that render() can skip this
    // while the sentiment stays the same.
    void setSentiment(const std::optional<MarketSentiment>& sentiment) {
        _shownSentiment = sentiment;
        while (QLayoutItem* item = _sentimentLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _sentimentLayout->addWidget(new GptStockSentimentsWidget(sentiment, _expandedSentiment));
    }

    // Returns the widget for the current tab, for render() to place. The politicians view is the
    // exception to building anew: the same widget comes back with a new body, so render() has to
    // cope with content that is already in place.
    QWidget* tabContent(const GptStockHomeState& s, int width) {
        const GptStockHomeActions a = actions();
        // The earnings tab gets the window's width and not the capped content width: in a window
        // 1600 wide it receives 1600, where the US market and crypto tabs receive 1200.
        const int screenWidth = window() ? window()->width() : width;
        switch (s.tab) {
            case GptStockHomeTab::usMarket:
                return gptStockUsMarketTab(s, width, a);
            case GptStockHomeTab::crypto:
                return gptStockCryptoTab(s, width, a);
            case GptStockHomeTab::earnings:
                return gptStockEarningsTab(s, screenWidth, a);
            case GptStockHomeTab::predictions:
                return gptStockPredictionsTab(s, a);
            case GptStockHomeTab::politicians: {
                if (!_politicians) {
                    const std::weak_ptr<GptStockHomeCubit> weak = _cubit;
                    _politicians = new PoliticiansView([weak](const QString& text) {
                        if (auto c = weak.lock()) c->politicianQuery(text);
                    });
                }
                _politicians->setBody(gptStockPoliticiansBody(s, a));
                return _politicians;
            }
        }
        return new QWidget;
    }

    // The bar, the header and the sentiment are kept across renders: made anew in the new theme.
    void restyle() override {
        // No width yields band -1, so the next render takes the full rebuild path.
        _band = -1;
        _shownSentiment.reset();
        scheduleRender();
    }

    // Brings the page in line with the cubit's state in three steps: rebuild the frame if the band
    // changed, update tab bar and sentiment, then build and place the tab content. The order
    // matters, since the later steps use widgets the first one creates.
    void render() override {
        const GptStockHomeState s = _cubit->state();
        const int width = std::max(1, this->width());
        const bool expanded = width >= 840;
        // Widths up to 599 give band 0, 600 to 839 band 1, and 840 or more band 2. Bands 0 and 1
        // share the compact header and differ in the app bar's inset.
        const int band = width < 600 ? 0 : expanded ? 2 : 1;
        if (band != _band) {
            _band = band;
            while (QLayoutItem* item = _outer->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // Both widgets were deleted with the old frame. Null makes tabContent() and the code
            // below create new ones instead of using dangling pointers.
            _refresh = nullptr;
            _politicians = nullptr;
            ui::TovikAppBar::Options bar;
            bar.title = QStringLiteral("Stock");
            if (width >= 600) bar.horizontalInset = 32;
            auto* appBar = new ui::TovikAppBar(bar);
            appBar->setObjectName(QStringLiteral("stock-home-app-bar"));
            _outer->addWidget(appBar);
            auto* centre = new QWidget;
            QHBoxLayout* cr = ui::hbox(centre);
            auto* body = new QWidget;
            body->setObjectName(QStringLiteral("stock-home-body"));
            body->setMaximumWidth(1200);
            _bodyLayout = ui::vbox(body);
            cr->addWidget(body, 1);
            _outer->addWidget(centre, 1);
            _bodyLayout->addWidget(header(expanded, std::min(width, 1200), s));
            _shownTab.reset();
        }
        if (_tabBar->currentIndex() != displayIndexOf(s.tab)) _tabBar->setCurrentIndex(displayIndexOf(s.tab));
        if (s.sentiment != _shownSentiment) setSentiment(s.sentiment);

        const int contentWidth = std::min(width, 1200);
        const bool tabChanged = !_shownTab || *_shownTab != s.tab;
        // The view is still inside the scroll area here and is deleted when the new content
        // replaces it. Dropping the pointer first makes the next visit to the tab build a new view
        // rather than return a deleted one.
        if (tabChanged && _politicians && s.tab != GptStockHomeTab::politicians)
            _politicians = nullptr;  // deleted below
        _renderedWidth = width;
        _shownTab = s.tab;
        QWidget* content = tabContent(s, contentWidth);
        // In a new frame the content goes in through the constructor, and there is no old widget
        // to delete or scroll position to restore.
        if (!_refresh) {
            const std::weak_ptr<GptStockHomeCubit> weak = _cubit;
            _refresh = new ui::TovikPullToRefresh(content, [weak]() -> QCoro::Task<void> {
                // The local pointer keeps the cubit alive for the whole refresh, even if the page
                // closes meanwhile.
                if (auto cubit = weak.lock()) co_await cubit->refresh();
            });
            _refresh->setObjectName(QStringLiteral("stock-home-refresh"));
            _bodyLayout->addWidget(_refresh, 1);
            return;
        }
        QScrollArea* area = _refresh->scrollArea();
        QScrollBar* scrollBar = area->verticalScrollBar();
        // Read before the swap, which can reset the bar. A new tab starts at the top; a refresh of
        // the same tab keeps its place, so a list scrolled to 300 returns to 300.
        const int at = tabChanged ? 0 : scrollBar->value();
        // The kept politicians view is already in place, so it is not taken out and put back,
        // which spares its search field the loss of focus.
        if (area->widget() != content) {
            QWidget* old = area->takeWidget();
            area->setWidget(content);
            // Content swapped in here does not pass through the constructor of _refresh, so its
            // event filter is installed by hand.
            content->installEventFilter(_refresh);
            if (old != content) delete old;
        }
        // Waits for the event loop, because the scroll range follows the new content only after
        // layout, and an earlier setValue() would be clamped to the old range. With _refresh as
        // context, the call is dropped if the frame is rebuilt first.
        QTimer::singleShot(0, _refresh, [bar = QPointer<QScrollBar>(scrollBar), at] {
            if (bar) bar->setValue(at);
        });
    }

    QVBoxLayout* _bodyLayout = nullptr;
    GptStockTabBar* _tabBar = nullptr;
    QWidget* _sentimentSlot = nullptr;
    QVBoxLayout* _sentimentLayout = nullptr;
    bool _expandedSentiment = false;
    std::optional<MarketSentiment> _shownSentiment;
    // Null means the current frame has no tab content yet.
    ui::TovikPullToRefresh* _refresh = nullptr;
    // Set only while the politicians tab is shown; the scroll area's content tree owns the widget.
    PoliticiansView* _politicians = nullptr;
    std::optional<GptStockHomeTab> _shownTab;
    int _band = -1;
};

}  // namespace

// The page is created without a parent, so the caller has to place or delete it.
QWidget* makeGptStockHomePage(std::shared_ptr<GptStockHomeCubit> cubit) {
    return new HomePage(std::move(cubit));
}

}  // namespace tovik::gpt_stock
