/*
 * Builds the ticker search screen and the two navigation helpers that other stock pages share.
 * Text from the field goes to the cubit, and the cubit's states come back through a stream to
 * SearchPage::show, which replaces the whole results area with a loading list, a message or tiles.
 * A tapped tile leaves through openStockDetails. The page draws the cubit's current state before
 * it listens for later ones, and it closes the cubit when it is destroyed, so a cubit must not be
 * shared with something that outlives the page.
 */
#include "features/gpt_stock/presentation/pages/gpt_stock_search_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>

namespace tovik::gpt_stock {

// An empty symbol opens nothing. The symbol travels as a QString inside std::any, so the receiving
// route has to cast it back to exactly that type.
void openStockDetails(const QString& symbol) {
    if (symbol.isEmpty()) return;
    if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/stock-details"), std::any(symbol));
}

void leaveStockPage() {
    if (auto* r = core::AppRouter::router()) r->popOr(QStringLiteral("/stock"));
}

// One result: the symbol with its exchange badge, the company name (two lines at most) and an
// outward arrow in its rounded square.
QWidget* gptStockSearchTile(const StockSearchResult& result, std::function<void()> onTap) {
    const auto& s = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 8);
    auto* texts = new QWidget;
    auto* c = ui::vbox(texts, 6);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 6);
    tr->addWidget(ui::styledText(result.symbol, 15, 600, s.onSurface, 1));
    auto* chip = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = s.surfaceContainerHighest, .border = QColor(Qt::transparent), .radius = 4});
    // A result without an exchange shows "-", so the badge keeps its place beside the symbol.
    ui::hbox(chip, 0, QMargins(8, 3, 8, 3))
        ->addWidget(ui::styledText(result.exchange.isEmpty() ? QStringLiteral("-") : result.exchange, 11, 500,
                                   s.onSurfaceVariant, 1));
    tr->addWidget(chip);
    tr->addStretch();
    c->addWidget(top);
    c->addWidget(ui::styledText(result.name, 13, 400, s.onSurfaceVariant, 2));
    // The texts take the spare width, which pushes the arrow to the right end of the tile.
    r->addWidget(texts, 1);
    auto* arrow = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = s.surfaceContainerHighest, .border = QColor(Qt::transparent), .radius = 8});
    arrow->setObjectName(QStringLiteral("stock-search-tile-arrow"));
    arrow->setFixedSize(32, 32);
    ui::vbox(arrow)->addWidget(
        new ui::TovikGlyph(ui::TovikIcon::material(ui::MaterialIcons::northEast), 18, s.onSurfaceVariant), 0,
        Qt::AlignCenter);
    r->addWidget(arrow, 0, Qt::AlignVCenter);
    auto* card = new GptStockCard(body, std::move(onTap), QMargins(14, 10, 14, 10));
    card->setObjectName(QStringLiteral("stock-search-tile"));
    // The card is built from separate labels, so it is given the symbol as its name for assistive
    // tools.
    card->setAccessibleName(result.symbol);
    return card;
}

namespace {

// A result's stand-in: two bars side by side over a full-width one, a square at the end.
struct PlaceholderShape {
    // Sizes in pixels: first and second are the widths of the two upper bars, which share
    // barHeight; square is both sides of the end block.
    int first, second, barHeight, lineHeight, square;
    QMargins padding;
};

QWidget* placeholderTile(const PlaceholderShape& p) {
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* left = new QWidget;
    auto* lc = ui::vbox(left, 8);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    tr->addWidget(shimmer::shimmerBox(p.first, p.barHeight));
    tr->addWidget(shimmer::shimmerBox(p.second, p.barHeight));
    tr->addStretch();
    lc->addWidget(top);
    // Width 0 stands for the full-width bar here, not an invisible one.
    lc->addWidget(shimmer::shimmerBox(0, p.lineHeight));
    r->addWidget(left, 1);
    r->addWidget(shimmer::shimmerBox(p.square, p.square, 8));
    return new GptStockCard(body, {}, p.padding);
}

QWidget* loadingList() {
    auto* list = new QWidget;
    auto* l = ui::vbox(list, 8);
    for (int i = 0; i < 10; ++i)
        l->addWidget(placeholderTile({64, 56, 20, 16, 36, QMargins(16, 14, 16, 14)}));
    l->addStretch();
    return list;
}

}  // namespace

// Uses smaller measures than loadingList: the padding of 14 and 10 and the block of 32 are those
// of gptStockSearchTile, so change them together if the real tile changes.
QWidget* gptStockSearchShimmerTile() {
    QWidget* card = placeholderTile({64, 50, 18, 14, 32, QMargins(14, 10, 14, 10)});
    card->setObjectName(QStringLiteral("stock-search-shimmer-tile"));
    return card;
}

namespace {

// The equal stretches above and below hold the children in the middle of the height; the layout
// takes them over in the order given.
QWidget* centred(QList<QWidget*> children) {
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 8);
    l->addStretch();
    for (QWidget* c : children) l->addWidget(c, 0, Qt::AlignHCenter);
    l->addStretch();
    return w;
}

// The search page over one cubit. The field and the clear button live as long as the page, so
// typing keeps its focus and text while show() replaces what is under them.
class SearchPage : public QWidget {
  public:
    explicit SearchPage(std::shared_ptr<GptStockSearchCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("stock-search-page"));
        auto* outer = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.leading = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::arrowBack),
                                               [] { leaveStockPage(); });
        bar.leading->setObjectName(QStringLiteral("stock-search-back"));
        outer->addWidget(new ui::TovikAppBar(bar));

        auto* body = new QWidget;
        // On a page wider than 1200 the body stops at this width; the row around it takes the
        // rest.
        body->setMaximumWidth(1200);
        auto* bl = ui::vbox(body, 16, QMargins(24, 8, 24, 16));
        ui::TovikInputField::Options field;
        field.hintText = QStringLiteral("Search stocks by symbol or name");
        field.prefix = new ui::TovikGlyph(ui::TovikIcon::material(ui::MaterialIcons::search), 20,
                                          ui::schemeOf(nullptr).onSurfaceVariant);
        // The button has to exist before the field, being its suffix, so the handler reaches the
        // field through _field, which is set by the time anyone can click. It empties the text and
        // also tells the cubit directly to drop the search.
        _clear = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::clear), [this] {
            _field->setText(QString());
            _cubit->clear();
        });
        _clear->setObjectName(QStringLiteral("stock-search-clear"));
        field.suffix = _clear;
        field.autofocus = true;
        field.onChanged = [this](const QString& text) { _cubit->onQueryChanged(text); };
        // Enter takes the same path as typing: both hand the full text to the cubit, which decides
        // what to do with it.
        field.onFieldSubmitted = [this](const QString& text) { _cubit->onQueryChanged(text); };
        _field = new ui::TovikInputField(field);
        _field->setObjectName(QStringLiteral("stock-search-field"));
        bl->addWidget(_field);
        _results = new QWidget;
        _resultsLayout = ui::vbox(_results);
        bl->addWidget(_results, 1);
        auto* centreRow = new QWidget;
        auto* cr = ui::hbox(centreRow);
        cr->addWidget(body, 1);
        outer->addWidget(centreRow, 1);

        // Fills the results area from the state the cubit is already in, so the page isn't blank
        // until the next one arrives. It must come after _clear and _resultsLayout are set,
        // because show() uses both.
        show(_cubit->state());
        // The QPointer turns null when the page is destroyed, so a state delivered after that is
        // dropped instead of reaching a dead page.
        _sub = _cubit->stream().listen([self = QPointer<SearchPage>(this)](GptStockSearchState s) {
            if (self) self->show(s);
        });
    }
    // The subscription is cancelled first, so nothing that closing the cubit may send comes back
    // to a page being torn down.
    ~SearchPage() override {
        _sub.cancel();
        _cubit->close();
    }

  private:
    // Draws a state. The name hides QWidget::show() inside this class, so making the page itself
    // visible from here needs the qualified call; callers holding a QWidget pointer are not
    // affected.
    void show(const GptStockSearchState& s) {
        // Set before the early return, because the comparison below leaves the query out: the
        // first typed letter can need the clear button while kind, results and message are still
        // the same.
        _clear->setVisible(s.hasQuery());
        // A state that would look the same keeps the present widgets, and with them the list's
        // scroll position.
        if (_shown && _shown->kind == s.kind && _shown->results == s.results && _shown->message == s.message)
            return;
        _shown = s;
        // takeAt hands over the layout item but not its widget, so both are deleted here. Deleting
        // the item alone would leave the old content on the page under the new one.
        while (QLayoutItem* item = _resultsLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto& scheme = ui::schemeOf(nullptr);
        // Every case has to set this, since it is used without a check after the switch; a new
        // Kind needs its own case.
        QWidget* content = nullptr;
        switch (s.kind) {
            case GptStockSearchState::Kind::loading:
                content = loadingList();
                break;
            case GptStockSearchState::Kind::failure: {
                ui::TovikAppButton::Options o;
                o.expand = false;
                o.backgroundColor = scheme.primary;
                o.labelColor = QColor(Qt::white);
                // Retry searches for what the field holds at the click, so an edit made since the
                // failure counts.
                auto* retry = ui::TovikAppButton::elevated(
                    QStringLiteral("Retry"), [this] { _cubit->retry(_field->text()); }, o);
                retry->setObjectName(QStringLiteral("stock-search-retry"));
                content = centred(
                    {ui::styledText(QStringLiteral("Unable to perform search"), 16, 600, scheme.onSurface),
                     ui::styledText(s.message, 14, 400, scheme.onSurfaceVariant, 0, Qt::AlignCenter), retry});
                break;
            }
            case GptStockSearchState::Kind::loaded: {
                // A search that succeeded with no hits gets its own message, apart from the
                // failure one, and has no retry button.
                if (s.results.isEmpty()) {
                    content = centred({ui::styledText(QStringLiteral("No items available!"), 15, 600,
                                                      scheme.onSurfaceVariant)});
                    break;
                }
                auto* scroll = new QScrollArea;
                scroll->setFrameShape(QFrame::NoFrame);
                // Lets the list follow the width of the scroll area instead of keeping its own
                // size.
                scroll->setWidgetResizable(true);
                auto* list = new QWidget;
                auto* l = ui::vbox(list, 14);
                // The handler copies the symbol, because the state behind r may be replaced while
                // the tile is still waiting for a tap.
                for (const StockSearchResult& r : s.results)
                    l->addWidget(gptStockSearchTile(r, [symbol = r.symbol] { openStockDetails(symbol); }));
                // With few results the stretch takes the spare height, so the tiles stay at the
                // top at their own size.
                l->addStretch();
                scroll->setWidget(list);
                content = scroll;
                break;
            }
            case GptStockSearchState::Kind::initial:
                content = centred({ui::styledText(QStringLiteral("Type a ticker or company name to search"),
                                                  14, 400, scheme.onSurfaceVariant)});
                break;
        }
        // Whatever the state drew carries this one name, so the current content can be found the
        // same way in each state.
        content->setObjectName(QStringLiteral("stock-search-results"));
        _resultsLayout->addWidget(content);
    }

    std::shared_ptr<GptStockSearchCubit> _cubit;
    ui::TovikInputField* _field = nullptr;
    QWidget* _clear = nullptr;
    QWidget* _results = nullptr;
    QVBoxLayout* _resultsLayout = nullptr;
    // The last state drawn, compared by show(). It is empty until the first call, which is why
    // that call always builds.
    std::optional<GptStockSearchState> _shown;
    StreamSubscription _sub;
};

}  // namespace

// The page comes back without a parent, so the caller has to place it in one or delete it; the
// page shares ownership of the cubit until then.
QWidget* makeGptStockSearchPage(std::shared_ptr<GptStockSearchCubit> cubit) {
    return new SearchPage(std::move(cubit));
}

}  // namespace tovik::gpt_stock
