/*
 * Builds the tabs and cards of the stock home as widget trees from a GptStockHomeState. The tab
 * functions first choose between loading, error, empty and content views, then stack section
 * builders into one column and return a widget without a parent, which the caller must place or
 * delete. Section builders such as heatmapSection and trendingNews return nullptr when they have
 * no data, so callers use addIf or test the pointer. The state is only read: taps leave through
 * callbacks from GptStockHomeActions, copied into the click handlers so they don't depend on the
 * reference passed in. A changed state shows only after the tab is built again.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock {
namespace {

namespace rules = home_rules;

namespace homeGlyph {
// Code points from the Unicode private use area, handed to ui::TovikIcon::material as they are.
// unfold, arrowUp and arrowDown mark the sort state in the politicians table header; the others
// decorate cards, fallback pictures and the date button.
inline constexpr char32_t calendar = 0xe916;  // date_range
inline constexpr char32_t bitcoin = 0xebc5;
inline constexpr char32_t article = 0xef42;
inline constexpr char32_t arrowUp = 0xe5d8;
inline constexpr char32_t arrowDown = 0xe5db;
inline constexpr char32_t unfold = 0xe5d7;
inline constexpr char32_t showChart = 0xe6e1;
}  // namespace homeGlyph

// fromRgba keeps the alpha byte, while the QColor constructor taking a QRgb would ignore it and
// give an opaque colour. So 0x80FF0000 becomes a half transparent red.
QColor argbColor(rules::Argb c) { return QColor::fromRgba(c); }

// Drags by mouse, touch and trackpad; a press reaches the tiles at once, so taps stay taps.
void dragScroll(QScrollArea* area) {
    // The gesture is grabbed on the viewport, since that is the widget the scroll area scrolls
    // through and the one that receives the events of its content.
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(area->viewport());
    // scrollerProperties() returns a copy. The changes below take effect only through
    // setScrollerProperties at the end.
    QScrollerProperties p = scroller->scrollerProperties();
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    // The areas that use this helper move sideways only, so without this a drag could pull their
    // content up or down and let it spring back. The horizontal overshoot keeps its default.
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(p);
}

// The widget comes back without a parent and owns its layout, so the pointer written to `out` is
// good only while the widget lives. Widgets added to the layout become children of this widget, so
// deleting it deletes everything built into it.
QWidget* vbox(int spacing = 0, QMargins margins = {}, QVBoxLayout** out = nullptr) {
    auto* w = new QWidget;
    QVBoxLayout* l = column(w, spacing, margins);
    if (out) *out = l;
    return w;
}

QWidget* hbox(int spacing = 0, QMargins margins = {}, QHBoxLayout** out = nullptr) {
    auto* w = new QWidget;
    QHBoxLayout* l = row(w, spacing, margins);
    if (out) *out = l;
    return w;
}

// Adds space on the left and right only. The child must not be null: the wrapper itself is never
// null, so callers test a section before wrapping it, as addIf on the result would be too late.
QWidget* inset(QWidget* child, int side) {
    QVBoxLayout* l = nullptr;
    QWidget* w = vbox(0, QMargins(side, 0, side, 0), &l);
    l->addWidget(child);
    return w;
}

QWidget* heading(const QString& text, double size = 20) {
    return stockText(text, size, 700, appScheme().onSurface, 1);
}

// The 48 px above and below set the note apart from the tab's other content. The object name is
// set only when one is given, so other notes stay unnamed.
QWidget* centredNote(const QString& text, const QString& name = {}) {
    auto* t = stockText(text, 15, 600, appScheme().onSurfaceVariant, 0, Qt::AlignCenter);
    QVBoxLayout* l = nullptr;
    QWidget* w = vbox(0, QMargins(16, 48, 16, 48), &l);
    l->addWidget(t);
    if (!name.isEmpty()) w->setObjectName(name);
    return w;
}

// The fill follows the theme's primary colour, but the label is white in every scheme, so a
// primary colour that is very light would make the label hard to read.
ui::TovikAppButton* primaryButton(const QString& label, std::function<void()> onPressed) {
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.backgroundColor = appScheme().primary;
    o.labelColor = QColor(Qt::white);
    return ui::TovikAppButton::elevated(label, std::move(onPressed), o);
}

// Previous / Next of equal width; an absent action disables its button.
QWidget* pagerButtons(std::function<void()> onPrevious, std::function<void()> onNext, int height,
                      const QString& namePrefix) {
    // Both halves follow one rule: an empty function means there is no page in that direction. The
    // caller decides that from the page number, and this helper only turns it into an enabled or
    // disabled button.
    const auto& s = appScheme();
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(16, {}, &r);
    ui::TovikAppButton::Options prev;
    prev.height = height;
    prev.outlineColor = s.outlineVariant;
    prev.labelColor = onPrevious ? s.onSurface : s.onSurfaceVariant;
    // An empty std::function throws when it is called, so the button gets a do-nothing lambda
    // instead and is disabled on the next line.
    auto* p = ui::TovikAppButton::outlined(QStringLiteral("Previous"), onPrevious ? onPrevious : [] {}, prev);
    p->setEnabled(bool(onPrevious));
    // The prefix keeps the pagers of different tabs apart: "stock-earnings" gives
    // "stock-earnings-previous" and "stock-earnings-next".
    p->setObjectName(namePrefix + QStringLiteral("-previous"));
    ui::TovikAppButton::Options next;
    next.height = height;
    next.backgroundColor = s.onSurface;
    next.labelColor = s.surface;
    auto* n = ui::TovikAppButton::elevated(QStringLiteral("Next"), onNext ? onNext : [] {}, next);
    n->setEnabled(bool(onNext));
    n->setObjectName(namePrefix + QStringLiteral("-next"));
    r->addWidget(p, 1);
    r->addWidget(n, 1);
    return w;
}

// A picture from the network, only for web addresses; anything else shows the fallback icon.
QWidget* webImage(const QString& src, int w, int h, double radius, char32_t fallback, double iconSize) {
    // A width or height of 0 leaves that side to the layout. newsCard passes width 0 and height
    // 190, for instance, so its picture is as wide as the card and 190 px high, whether the
    // picture or the fallback box is built.
    if (!gptStockWebAddress(src)) {
        auto* box = new StockPanel(StockPanel::Style{.fill = appScheme().surfaceContainerHighest,
                                                     .border = QColor(Qt::transparent), .radius = radius});
        if (w > 0) box->setFixedWidth(w);
        if (h > 0) box->setFixedHeight(h);
        QVBoxLayout* l = column(box);
        l->addWidget(new StockIconView(ui::TovikIcon::material(fallback), iconSize, appScheme().onSurfaceVariant), 0,
                     Qt::AlignCenter);
        return box;
    }
    ui::TovikNetworkImage::Options o;
    // gptStockWebAddress trims before it tests, so the address has to be trimmed here as well.
    // Otherwise the text that is loaded would differ from the text that passed the test.
    o.src = src.trimmed();
    if (w > 0) o.width = w;
    if (h > 0) o.height = h;
    o.radius = radius;
    // The fallback glyph is also handed over as the error icon, so one argument serves both an
    // address that is refused here and a picture that can't be shown.
    o.errorIcon = fallback;
    auto* img = new ui::TovikNetworkImage(o);
    if (w > 0) img->setFixedWidth(w);
    if (h > 0) img->setFixedHeight(h);
    return img;
}

// A flat pressable area sized by its own layout (a QPushButton ignores a layout's size).
class PressArea : public QAbstractButton {
  public:
    // The fixed vertical policy holds the height at sizeHint(), which is the layout's own height,
    // while the width may grow to fill a table column or a row.
    PressArea() {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Without a layout this is the invalid size (-1, -1), which Qt reads as having no preference.
    // Install the layout before relying on the size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

  protected:
    // QAbstractButton leaves paintEvent pure virtual, so it must be defined. It stays empty
    // because the child labels and icons draw themselves.
    void paintEvent(QPaintEvent*) override {}
};

// ---- Overview cards, standouts, stats -------------------------------------------------------

class RangeBar : public QWidget {
  public:
    // percent is meant to lie between 0 and 100 and is not clamped here. It is set once and has no
    // setter, so the bar never needs to ask for a repaint by itself.
    explicit RangeBar(int percent) : _percent(percent) { setFixedHeight(6); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kLightGrey);
        p.drawRoundedRect(rect(), 3, 3);
        // Held as QRectF so that the share keeps its fraction. A bar 200 px wide at 35 percent is
        // filled for 200 * 35 / 100 = 70 px, from the left.
        QRectF bar = rect();
        bar.setWidth(bar.width() * _percent / 100.0);
        p.setBrush(QColor::fromRgba(0xFFFFDF20));
        // At 0 percent the filled part has no width and is skipped, leaving only the grey track.
        if (bar.width() > 0) p.drawRoundedRect(bar, 3, 3);
    }

  private:
    int _percent;
};

// One quote as a tappable card. Trend icon, circle and price share the `falling` test, in which a
// missing change counts as 0 and therefore as not falling. The signal word has its own colour from
// rules::signalOf, so it need not match them.
QWidget* overviewCard(const StockQuote& q, bool selected, std::function<void()> onTap) {
    const auto& s = appScheme();
    const bool falling = q.changePercentage.value_or(0) < 0;
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(10, {}, &c);
    QHBoxLayout* top = nullptr;
    QWidget* topRow = hbox(10, {}, &top);
    // fill is a copy, so lowering its alpha leaves the shared colour constant untouched.
    QColor fill = falling ? kLightRed : kLightGreen;
    fill.setAlphaF(0.25);
    top->addWidget(new StockCircle(40, fill,
                              new StockIconView(ui::TovikIcon::material(falling ? glyph::trendingDown : glyph::trendingUp),
                                                22, falling ? kDownRed : kUpGreen)));
    QVBoxLayout* names = nullptr;
    QWidget* nameCol = vbox(2, {}, &names);
    // A quote without a name shows its symbol, so the line isn't left blank while a symbol is
    // known.
    names->addWidget(stockText(q.name.isEmpty() ? q.symbol : q.name, 13, 400, s.onSurfaceVariant, 1));
    names->addWidget(stockText(num_format::toCommaSeparated(q.price), 18, 600, falling ? kDownRed : kUpGreen, 1));
    top->addWidget(nameCol, 1);
    c->addWidget(topRow);
    const rules::Signal signal = rules::signalOf(q);
    QHBoxLayout* sig = nullptr;
    QWidget* sigRow = hbox(6, {}, &sig);
    sig->addWidget(new StockIconView(ui::TovikIcon::material(homeGlyph::showChart), 16, s.onSurfaceVariant));
    sig->addWidget(stockText(QStringLiteral("Signal: "), 13, 400, s.onSurfaceVariant, 1));
    auto* word = stockText(signal.word, 13, 600, argbColor(signal.color), 1);
    word->setObjectName(QStringLiteral("stock-overview-signal"));
    sig->addWidget(word);
    sig->addStretch();
    c->addWidget(sigRow);
    // The bar and the percent text both use this one value, so they can't disagree.
    const int position = rules::rangePosition(q);
    QHBoxLayout* rr = nullptr;
    QWidget* rangeRow = hbox(8, {}, &rr);
    rr->addWidget(new RangeBar(position), 1);
    rr->addWidget(stockText(QString::number(position) + u'%', 12, 500, s.onSurfaceVariant, 1));
    c->addWidget(rangeRow);
    auto* card = new GptStockCard(body, std::move(onTap), QMargins(16, 14, 16, 14));
    // Selection changes only the border colour and the object name. The card keeps no selected
    // flag, so moving the selection means building the cards again.
    card->setStyle(StockPanel::Style{.fill = s.surface, .border = selected ? kUpGreen : s.outlineVariant, .radius = 16});
    card->setObjectName(selected ? QStringLiteral("stock-overview-card-selected") : QStringLiteral("stock-overview-card"));
    card->setAccessibleName(q.symbol);
    return card;
}

// Returns nullptr when no figure is known, so call it through addIf. The order of the pairs below
// is the order on screen.
QWidget* statsPanel(const StockQuote& q) {
    const auto& s = appScheme();
    QList<std::pair<QString, QString>> rowsOf{
        {"Volume", num_format::compact(q.volume)},
        {"Market Cap", num_format::compact(q.marketCap)},
        {"Day Low", num_format::toCommaSeparated(q.dayLow)},
        {"Day High", num_format::toCommaSeparated(q.dayHigh)},
        {"Year Low", num_format::toCommaSeparated(q.yearLow)},
        {"Year High", num_format::toCommaSeparated(q.yearHigh)},
        {"Open", num_format::toCommaSeparated(q.open)},
        {"Prev Close", num_format::toCommaSeparated(q.previousClose)}};
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(14, {}, &c);
    int shown = 0;
    for (const auto& [label, value] : rowsOf) {
        // The filter relies on the formatters giving exactly "-" for a figure they can't show. If
        // that placeholder changed, rows without a value would appear and the panel would no
        // longer be dropped when it is empty.
        if (value == u"-") continue;
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        r->addWidget(stockText(label, 14, 400, s.onSurfaceVariant, 1), 1);
        r->addWidget(stockText(value, 14, 600, s.onSurface, 1));
        c->addWidget(line);
        ++shown;
    }
    if (shown == 0) {
        // body has no parent at this point, so nobody else would free it. Once it is handed to the
        // card below it must not be deleted here.
        delete body;
        return nullptr;
    }
    auto* card = new GptStockCard(body, {}, QMargins(16, 20, 16, 20));
    card->setObjectName(QStringLiteral("stock-stats-panel"));
    return card;
}

// ---- Summary and news ------------------------------------------------------------------------

class ExpandableRow : public QWidget {
  public:
    // The header is one PressArea, so a click on the title or the icon toggles the text. Both
    // icons are created up front and swapped by visibility. The row starts closed.
    ExpandableRow(const NewsItem& item) {
        const auto& s = appScheme();
        QVBoxLayout* c = column(this, 8, QMargins(16, 12, 16, 12));
        auto* head = new PressArea;
        QHBoxLayout* hr = row(head, 8);
        hr->addWidget(stockText(item.title, 14, 600, s.onSurface), 1);
        // expand_more, and expand_less while the text shows
        auto* more = new StockIconView(ui::TovikIcon::material(0xe5cf), 20, s.onSurfaceVariant);
        auto* less = new StockIconView(ui::TovikIcon::material(0xe5ce), 20, s.onSurfaceVariant);
        less->setVisible(false);
        hr->addWidget(more);
        hr->addWidget(less);
        c->addWidget(head);
        // An item without text gets no detail label, and _detail stays null. The click handler
        // checks for that and returns before it changes the icons.
        if (!item.text.isEmpty()) {
            _detail = stockText(item.text, 13, 400, s.onSurfaceVariant);
            _detail->setVisible(false);
            c->addWidget(_detail);
        }
        // With `this` as context the connection ends with the row. more and less are children of
        // the row, so the captured pointers stay good for as long as the handler can run.
        QObject::connect(head, &QAbstractButton::clicked, this, [this, more, less] {
            if (!_detail) return;
            _open = !_open;
            _detail->setVisible(_open);
            more->setVisible(!_open);
            less->setVisible(_open);
        });
        setObjectName(QStringLiteral("stock-summary-row"));
    }

  private:
    // Null when the item has no text; otherwise a child owned by the row's layout parent, not
    // deleted by hand.
    QWidget* _detail = nullptr;
    // Kept as a flag because isVisible() is also false while a parent is hidden, so toggling on it
    // could go the wrong way.
    bool _open = false;
};

QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget inside another doesn't paint its own background. Without this the palette
    // colour set below would not show and the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, appScheme().outlineVariant);
    line->setPalette(p);
    return line;
}

// `time` is the moment shown beside the heading, as relative text; both tabs pass the published
// date of the first item. With fullWidth the section has no side margins, because the US tab's
// column already has them; the crypto tab's column has none and passes false.
QWidget* marketSummary(const QList<NewsItem>& items, const QString& time, bool fullWidth) {
    if (items.isEmpty()) return nullptr;
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, fullWidth ? QMargins() : QMargins(24, 0, 24, 0), &c);
    w->setObjectName(QStringLiteral("stock-market-summary"));
    QHBoxLayout* hr = nullptr;
    QWidget* head = hbox(8, {}, &hr);
    hr->addWidget(heading(QStringLiteral("Market Summary")), 1);
    if (!time.isEmpty()) hr->addWidget(stockText(date_format::toRelativeTime(time), 13, 400, s.onSurfaceVariant, 1));
    c->addWidget(head);
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(0, {}, &lc);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Lines go between rows only, so five items get four dividers and a single item gets none.
        if (i > 0) lc->addWidget(divider());
        lc->addWidget(new ExpandableRow(items[i]));
    }
    c->addWidget(new GptStockCard(list));
    return w;
}

// Three shapes come from two flags. narrow gives the fixed 240 by 287 tile of the sideways strip,
// large gives the lead card with a 220 px picture, and neither gives a grid card with a 100 px
// picture. When narrow is set it decides the picture height whatever large says.
QWidget* newsCard(const NewsItem& item, bool large, bool narrow, const GptStockHomeActions& a) {
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(0, {}, &c);
    c->addWidget(webImage(item.image, 0, narrow ? 190 : (large ? 220 : 100), 16, narrow ? homeGlyph::article : homeGlyph::article, 32), 1);
    QVBoxLayout* tc = nullptr;
    QWidget* texts = vbox(4, QMargins(14, 12, 14, 12), &tc);
    tc->addWidget(stockText(item.title, large ? 16 : 14, 600, s.onSurface, narrow ? 1 : (large ? 6 : 4)));
    if (narrow) tc->addWidget(stockText(item.text, 12, 400, s.onSurface, 2));
    c->addWidget(texts);
    // The callback and, below, the item are copied, because the click comes long after this
    // function and the references it was given have ended.
    auto open = a.openNews;
    // Only http and https reach the in-app page.
    auto* card = new GptStockCard(body, [open, item] {
        // The card still takes the click when the address is not a web address, but then does
        // nothing. The same holds when no callback was set.
        if (open && gptStockWebAddress(item.url)) open(item);
    });
    card->setObjectName(QStringLiteral("stock-news-card"));
    card->setAccessibleName(item.title);
    if (narrow) card->setFixedSize(240, 287);
    return card;
}

// Below 600 px every item goes into a strip that scrolls sideways. From 600 px on there is a lead
// card and at most four smaller ones, so of eight items the strip shows eight and the block five.
// sideMargin is used only for the block.
QWidget* trendingNews(const QList<NewsItem>& items, int width, bool sideMargin, const GptStockHomeActions& a) {
    if (items.isEmpty()) return nullptr;
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(4, {}, &c);
    w->setObjectName(QStringLiteral("stock-trending-news"));
    c->addWidget(heading(QStringLiteral("Trending News")));
    c->addWidget(stockText(QStringLiteral("Real-time market insights and data"), 12, 400, s.onSurfaceVariant, 1));
    c->addSpacing(10);
    if (width < 600) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(300);
        QHBoxLayout* r = nullptr;
        QWidget* strip = hbox(15, {}, &r);
        for (const NewsItem& n : items) r->addWidget(newsCard(n, false, true, a));
        // The resizable scroll area widens the strip when the cards don't fill it. This stretch
        // takes the spare room, so the cards stay together on the left.
        r->addStretch();
        scroll->setWidget(strip);
        dragScroll(scroll);
        c->addWidget(scroll);
        return w;
    }
    auto* block = new QWidget;
    block->setFixedHeight(300);
    QHBoxLayout* br = row(block, 16);
    // The stretch factors split the row 38 to 62 between the lead card and the grid. When there is
    // only one item no grid is added, and the lead card gets the whole row.
    br->addWidget(newsCard(items[0], true, false, a), 38);
    // mid() stops at the end of the list, so fewer than five items give a shorter list and a
    // single item gives an empty one.
    const QList<NewsItem> side = items.mid(1, 4);
    if (!side.isEmpty()) {
        auto* right = new QWidget;
        auto* grid = new QGridLayout(right);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        // Fills two columns row by row: items 0 and 1 land in row 0, items 2 and 3 in row 1.
        for (qsizetype i = 0; i < side.size(); ++i) grid->addWidget(newsCard(side[i], false, false, a), int(i / 2), int(i % 2));
        if (side.size() == 3) grid->addWidget(new QWidget, 1, 1);  // the empty slot keeps the widths
        grid->setColumnStretch(0, 1);
        // With one side card the second column gets no stretch, so the card takes the grid's full
        // width instead of half of it.
        grid->setColumnStretch(1, side.size() >= 2 ? 1 : 0);
        br->addWidget(right, 62);
    }
    c->addWidget(block);
    return sideMargin ? inset(w, 32) : w;
}

// ---- Heatmap ---------------------------------------------------------------------------------

QWidget* heatmapTile(const StockQuote& q, const QString& sector, const GptStockHomeActions& a) {
    // The text is black with some transparency, alpha 199 of 255 (about 78 percent) for the symbol
    // and 173 (about 68 percent) for the change, so it takes on a little of the tile's colour.
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(2, {}, &c);
    c->addWidget(stockText(q.symbol, 14, 700, QColor(0, 0, 0, 199), 1));
    c->addWidget(stockText(rules::heatmapChangeText(q.changePercentage), 12, 700, QColor(0, 0, 0, 173), 1));
    // openTile, the quote and the sector name are copied into the handler, so a tap still has them
    // after the state the tile was built from has changed.
    auto open = a.openTile;
    auto* tile = new GptStockCard(body, [open, q, sector] {
        if (open) open(q, sector);
    }, QMargins(10, 10, 10, 10));
    // A missing change is coloured like 0. The text above receives the optional itself, so the
    // rule that words it can still tell missing from zero.
    tile->setStyle(StockPanel::Style{.fill = argbColor(rules::heatmapTileColor(q.changePercentage.value_or(0))),
                                     .border = QColor(Qt::transparent), .radius = 14});
    tile->setObjectName(QStringLiteral("stock-heatmap-tile"));
    tile->setAccessibleName(q.symbol);
    return tile;
}

QWidget* heatmapSectorCard(const HeatmapSector& sector, const GptStockHomeActions& a) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(6, {}, &c);
    // All sector cards share this width, whatever the number of stocks. Only their height differs.
    w->setFixedWidth(260);
    c->addWidget(stockText(sector.sector + u' ' + rules::heatmapChangeText(sector.change), 16, 600, appScheme().onSurface, 1));
    auto* gridBody = new QWidget;
    auto* grid = new QVBoxLayout(gridBody);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Cuts the stocks into rows of three; seven stocks give rows of 3, 3 and 1. Each row is a
    // layout of its own with equal stretch, so a lone tile in the last row spreads over the full
    // width instead of keeping a third.
    for (qsizetype i = 0; i < sector.stocks.size(); i += 3) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        for (qsizetype k = i; k < std::min(i + 3, sector.stocks.size()); ++k)
            r->addWidget(heatmapTile(sector.stocks[k], sector.sector, a), 1);
        grid->addWidget(line);
    }
    // The card behind the tiles is coloured by the change of the sector itself, with the same
    // scale as the tiles, so the sector's trend can be compared with its stocks.
    auto* card = new GptStockCard(gridBody, {}, QMargins(10, 10, 10, 10));
    card->setStyle(StockPanel::Style{.fill = argbColor(rules::heatmapTileColor(sector.change.value_or(0))),
                                     .border = QColor(Qt::transparent), .radius = 16});
    c->addWidget(card);
    c->addStretch();
    w->setObjectName(QStringLiteral("stock-heatmap-sector"));
    return w;
}

QWidget* heatmapLegend() {
    const auto& s = appScheme();
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(4, QMargins(18, 0, 0, 18), &r);
    r->addWidget(stockText(QStringLiteral("-3%"), 12, 600, s.onSurface, 1));
    r->addSpacing(4);
    // The swatches use heatmapTileColor just as the tiles do, so a change to the colour scale
    // reaches the legend without an edit here. The texts at both ends are fixed and would need
    // one.
    for (double change : rules::kLegendChanges) {
        auto* swatch = new StockPanel(StockPanel::Style{.fill = argbColor(rules::heatmapTileColor(change)),
                                                        .border = QColor(Qt::transparent), .radius = 4});
        swatch->setFixedSize(12, 12);
        r->addWidget(swatch);
    }
    r->addWidget(stockText(QStringLiteral("+3%"), 12, 600, s.onSurface, 1));
    r->addStretch();
    return w;
}

// Returns nullptr without sectors. Otherwise it stacks the heading, a time line and one card that
// holds the scrolling strip with the legend under it, so the legend stays in place while the
// sectors move.
QWidget* heatmapSection(const QList<HeatmapSector>& sectors, const GptStockHomeActions& a) {
    if (sectors.isEmpty()) return nullptr;
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(2, {}, &c);
    w->setObjectName(QStringLiteral("stock-heatmap"));
    c->addWidget(heading(QStringLiteral("S&P 500 Heatmap")));
    // The time is read once, while the section is built, and this function starts no timer. The
    // line moves on only when the section is built again.
    auto* time = stockText(rules::heatmapTimeLine(QDateTime::currentDateTimeUtc()), 12, 600, s.onSurfaceVariant, 1);
    time->setObjectName(QStringLiteral("stock-heatmap-time"));
    c->addWidget(time);
    c->addSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHBoxLayout* r = nullptr;
    QWidget* strip = hbox(12, QMargins(18, 18, 18, 18), &r);
    for (const HeatmapSector& sector : sectors) r->addWidget(heatmapSectorCard(sector, a), 0, Qt::AlignTop);
    r->addStretch();
    scroll->setWidget(strip);
    // The hint depends on the tallest sector card, so this must come after the strip is filled.
    // The vertical bar is off, so a strip taller than the area would be cut with no bar to reach
    // the rest.
    scroll->setMinimumHeight(strip->sizeHint().height() + 12);
    // Dragging sideways by mouse, touch and trackpad.
    dragScroll(scroll);
    scroll->setObjectName(QStringLiteral("stock-heatmap-row"));
    QVBoxLayout* cc = nullptr;
    QWidget* inner = vbox(0, {}, &cc);
    cc->addWidget(scroll);
    cc->addWidget(heatmapLegend());
    c->addWidget(new GptStockCard(inner));
    return w;
}

// ---- Lists: sectors, coins, prediction markets -------------------------------------------------

QWidget* changePill(const QString& text, double change) {
    // The text is shown as given and `change` only picks the colours, so the caller must pass two
    // values that agree. Zero counts as rising and is green.
    const bool rising = change >= 0;
    QColor fill = QColor::fromRgba(rising ? 0xFFF0FDF4 : 0xFFFEF2F2);
    fill.setAlphaF(0.25);
    auto* pill = new StockPanel(StockPanel::Style{.fill = fill, .border = QColor(Qt::transparent), .radius = 8});
    row(pill, 0, QMargins(10, 4, 10, 4))->addWidget(stockText(text, 12, 700, rising ? kUpGreen : kLightRed, 1));
    pill->setObjectName(QStringLiteral("stock-change-pill"));
    return pill;
}

// Used for equity sectors and for fixed income, with the title as the only difference. Returns
// nullptr for an empty list.
QWidget* assetListCard(const QString& title, const QList<MarketSector>& items, std::function<void(const QString&)> onSelect) {
    if (items.isEmpty()) return nullptr;
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-asset-list"));
    c->addWidget(heading(title));
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(12, {}, &lc);
    for (const MarketSector& item : items) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(10, {}, &r);
        r->addWidget(stockText(item.name, 16, 600, s.onSurface, 1), 1);
        r->addWidget(stockText(u'$' + QString::number(item.price.value_or(0), 'f', 2), 16, 700, s.onSurface, 1));
        r->addWidget(changePill(rules::pillChangeText(item.change), item.change.value_or(0)));
        // Trimmed once for both the handler and the accessible name. An item whose symbol is blank
        // still gets a tile, but a tap on it does nothing.
        const QString symbol = item.symbol.trimmed();
        auto* tile = new GptStockCard(line, [symbol, onSelect] {
            if (!symbol.isEmpty() && onSelect) onSelect(symbol);
        }, QMargins(12, 12, 12, 12));
        // A copy of the scheme colour, made 60 percent opaque so that the card behind shows
        // through a little.
        QColor fill = s.surfaceContainerLow;
        fill.setAlphaF(0.6);
        tile->setStyle(StockPanel::Style{.fill = fill, .border = QColor(Qt::transparent), .radius = 16});
        tile->setAccessibleName(symbol);
        lc->addWidget(tile);
    }
    c->addWidget(new GptStockCard(list, {}, QMargins(16, 16, 16, 16)));
    return w;
}

// A short list for the US tab: the first four coins in the order given, or all of them if there
// are fewer. The crypto tab's leaderboard builds its own cards and shows every coin.
QWidget* popularCrypto(const QList<CryptoQuote>& items) {
    if (items.isEmpty()) return nullptr;
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-popular-crypto"));
    c->addWidget(heading(QStringLiteral("Popular Cryptocurrencies")));
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(12, {}, &lc);
    for (const CryptoQuote& coin : items.mid(0, 4)) {
        QColor fill = s.surfaceContainerHighest;
        fill.setAlphaF(0.6);
        auto* box = new StockPanel(StockPanel::Style{.fill = fill, .border = QColor(Qt::transparent), .radius = 12});
        QHBoxLayout* r = row(box, 12, QMargins(12, 12, 12, 12));
        r->addWidget(webImage(coin.imageUrl, 32, 32, 6, homeGlyph::bitcoin, 28));
        QVBoxLayout* nc = nullptr;
        QWidget* names = vbox(2, {}, &nc);
        nc->addWidget(stockText(coin.symbol, 14, 600, s.onSurface, 1));
        nc->addWidget(stockText(coin.name, 12, 400, s.onSurfaceVariant, 1));
        r->addWidget(names, 1);
        QVBoxLayout* vc = nullptr;
        QWidget* values = vbox(2, {}, &vc);
        vc->addWidget(stockText(num_format::toCurrency(coin.price), 14, 600, s.onSurface, 1, Qt::AlignRight));
        // A missing change counts as 0, so its text is green. The wording for that case comes from
        // pillChangeText, which receives the optional.
        const bool up = coin.changePercentage.value_or(0) >= 0;
        vc->addWidget(stockText(rules::pillChangeText(coin.changePercentage), 12, 600, up ? kUpGreen : kDownRed, 1,
                                Qt::AlignRight));
        r->addWidget(values);
        lc->addWidget(box);
    }
    c->addWidget(new GptStockCard(list, {}, QMargins(16, 16, 16, 16)));
    return w;
}

// One row per option with its label, its probability and a pill for the change, followed by volume
// and insight if they are not empty. A question without options still shows its text.
QWidget* questionBlock(const PredictionQuestion& q) {
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(10, {}, &c);
    c->addWidget(stockText(q.question, 15, 700, s.onSurface));
    c->addSpacing(6);
    for (const PredictionOption& o : q.options) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        r->addWidget(stockText(o.label, 14, 600, s.onSurface, 1), 1);
        r->addWidget(stockText(QString::number(o.probability) + u'%', 14, 700, s.onSurface, 1));
        // A negative number brings its own minus, so only the plus has to be added: 3 gives "+3%",
        // -2 gives "-2%" and 0 gives "+0%", which fits the pill's rule that zero is rising.
        const QString change = (o.change >= 0 ? QStringLiteral("+") : QString()) + QString::number(o.change) + u'%';
        r->addWidget(changePill(change, double(o.change)));
        c->addWidget(line);
    }
    if (!q.volume.isEmpty()) c->addWidget(stockText(rules::volumeText(q.volume), 13, 600, s.onSurfaceVariant));
    if (!q.insight.isEmpty()) c->addWidget(stockText(q.insight, 13, 600, s.onSurfaceVariant));
    return w;
}

// Shows the first question and, after a divider, the second; further questions are ignored. To
// show more, call it several times, as the predictions tab does with one question per card.
QWidget* predictionMarketsCard(const QList<PredictionQuestion>& questions, bool showTitle) {
    if (questions.isEmpty()) return nullptr;
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-prediction-card"));
    if (showTitle) c->addWidget(heading(QStringLiteral("Prediction Markets"), 18));
    QVBoxLayout* bc = nullptr;
    QWidget* body = vbox(16, {}, &bc);
    bc->addWidget(questionBlock(questions[0]));
    if (questions.size() >= 2) {
        bc->addWidget(divider());
        bc->addWidget(questionBlock(questions[1]));
    }
    c->addWidget(new GptStockCard(body, {}, QMargins(16, 16, 16, 16)));
    return w;
}

// Lets the section builders answer nullptr for having no content, so the tabs can list their
// sections without a test around each one.
void addIf(QVBoxLayout* l, QWidget* w) {
    if (w) l->addWidget(w);
}

QWidget* scrollable(QWidget* content) { return content; }  // the page's pull-to-refresh scrolls

}  // namespace

// The test that both pictures and news links go through before they are loaded or opened. It
// accepts http and https with a host, after trimming. Empty text, a relative path, another scheme
// or an address without a host returns false. Strict mode refuses malformed text that QUrl would
// otherwise try to repair.
bool gptStockWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Never returns nullptr. Without a sentiment the caller gets a widget of the same name with height
// 0, which can be placed in a layout but takes up no height.
QWidget* gptStockSentimentsWidget(const std::optional<MarketSentiment>& sentiment, bool expanded) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-sentiment"));
    QVBoxLayout* c = column(w, 4, expanded ? QMargins() : QMargins(24, 12, 24, 12));
    if (!sentiment) {
        w->setFixedHeight(0);
        return w;
    }
    const auto& s = appScheme();
    const rules::SentimentGauge gauge = rules::sentimentGauge(sentiment->sentiment);
    QHBoxLayout* r = nullptr;
    QWidget* top = hbox(4, {}, &r);
    r->addStretch();
    // The comparison is i <= level, so level 0 lights one bar, level 4 lights five and level 9
    // lights all ten. A negative level lights none.
    for (int i = 0; i < 10; ++i) {
        auto* bar = new StockPanel(StockPanel::Style{
            .fill = i <= gauge.level ? argbColor(gauge.color) : s.surfaceContainerHighest,
            .border = QColor(Qt::transparent), .radius = 2});
        bar->setFixedSize(4, 10);
        bar->setObjectName(i <= gauge.level ? QStringLiteral("stock-sentiment-bar-on")
                                            : QStringLiteral("stock-sentiment-bar-off"));
        r->addWidget(bar);
    }
    r->addSpacing(4);
    r->addWidget(stockText(sentiment->sentiment, expanded ? 16 : 14, 600, s.onSurface, 1));
    c->addWidget(top);
    QHBoxLayout* lr = nullptr;
    QWidget* line = hbox(0, {}, &lr);
    lr->addStretch();
    lr->addWidget(stockText(sentiment->market, 12, 400, kLightRed, 1));
    // Cuts the market name off the full line, so that the name can be red and the rest grey. This
    // works only while sentimentLine starts with the market name; for a name of two characters the
    // first two are dropped.
    const QString rest = rules::sentimentLine(*sentiment).mid(sentiment->market.size());
    if (!rest.isEmpty()) lr->addWidget(stockText(rest, 12, 400, s.onSurfaceVariant, 1));
    c->addWidget(line);
    return w;
}

// Larger card for one heatmap quote, narrowed to at most 400 px. onTap belongs to the card as a
// whole, not to a button inside it.
QWidget* gptStockHeatmapDialogCard(const StockQuote& q, const QString& sectorName, std::function<void()> onTap) {
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(0, {}, &c);
    c->addWidget(stockText(sectorName, 12, 600, s.onSurfaceVariant, 1));
    c->addSpacing(12);
    QHBoxLayout* r = nullptr;
    QWidget* line = hbox(12, {}, &r);
    // Coloured by the same rule as the tile in the heatmap, so the square here matches the tile of
    // the same quote.
    auto* tile = new StockPanel(StockPanel::Style{.fill = argbColor(rules::heatmapTileColor(q.changePercentage.value_or(0))),
                                                  .border = QColor(Qt::transparent), .radius = 8});
    tile->setFixedSize(45, 45);
    column(tile)->addWidget(stockText(rules::tileLetters(q.symbol), 14, 600, QColor(0, 0, 0, 191), 1, Qt::AlignCenter), 0,
                            Qt::AlignCenter);
    r->addWidget(tile);
    QVBoxLayout* nc = nullptr;
    QWidget* names = vbox(2, {}, &nc);
    nc->addWidget(stockText(q.symbol, 16, 700, s.onSurface, 1));
    nc->addWidget(stockText(q.name, 13, 400, s.onSurfaceVariant, 1));
    r->addWidget(names, 1);
    c->addWidget(line);
    c->addSpacing(16);
    QHBoxLayout* pr = nullptr;
    QWidget* prices = hbox(16, {}, &pr);
    // A price that is missing, zero or negative reads "-". The US tab's chart title follows the
    // same rule.
    auto* price = stockText(q.price.value_or(0) > 0 ? num_format::toCurrency(q.price) : QStringLiteral("-"), 18, 700,
                            s.onSurface, 1);
    price->setObjectName(QStringLiteral("stock-heatmap-dialog-price"));
    pr->addWidget(price);
    const double change = q.changePercentage.value_or(0);
    // Two decimals, with the plus added by hand: 1.5 gives "+1.50%", -0.256 gives "-0.26%". A
    // missing change was turned into 0 above and reads "+0.00%".
    auto* changeText = stockText((change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2) + u'%',
                                 16, 700, change >= 0 ? kUpGreen : kLightRed, 1);
    changeText->setObjectName(QStringLiteral("stock-heatmap-dialog-change"));
    pr->addWidget(changeText);
    pr->addStretch();
    c->addWidget(prices);
    auto* card = new GptStockCard(body, std::move(onTap), QMargins(20, 20, 20, 20));
    card->setObjectName(QStringLiteral("stock-heatmap-dialog"));
    card->setMaximumWidth(400);
    return card;
}

QWidget* gptStockUsMarketTab(const GptStockHomeState& st, int width, const GptStockHomeActions& a) {
    const auto& s = appScheme();
    const int side = sideInsetFor(width);
    // The placeholder is for the first load only. Once there are quotes, a later load or error
    // leaves the content on screen, because both this branch and the next need an empty list. With
    // no quotes, no load and no error, the content branch runs without overview cards.
    if (st.usLoading && st.quotes.isEmpty()) {
        QVBoxLayout* c = nullptr;
        QWidget* w = vbox(24, QMargins(side, 8, side, 24), &c);
        w->setObjectName(QStringLiteral("stock-us-loading"));
        QHBoxLayout* r = nullptr;
        QWidget* cards = hbox(12, {}, &r);
        for (int i = 0; i < (width >= 1200 ? 4 : 2); ++i) r->addWidget(gptStockShimmer(0, 120, 16), 1);
        c->addWidget(cards);
        c->addWidget(gptStockShimmer(0, 300, 18));
        c->addWidget(gptStockShimmer(0, 200, 16));
        c->addWidget(gptStockShimmer(0, 240, 16));
        c->addWidget(gptStockShimmer(0, 300, 16));
        c->addStretch();
        return w;
    }
    // Tested after loading, so pressing Retry brings back the placeholder once the state reports a
    // load. The test of usError also makes it right to dereference it below.
    if (st.quotes.isEmpty() && st.usError) {
        QVBoxLayout* c = nullptr;
        QWidget* w = vbox(10, QMargins(side, 48, side, 48), &c);
        w->setObjectName(QStringLiteral("stock-us-error"));
        c->addWidget(stockText(QStringLiteral("Unable to load market snapshot"), 16, 600, s.onSurface, 0, Qt::AlignCenter));
        c->addWidget(stockText(*st.usError, 14, 400, s.onSurfaceVariant, 0, Qt::AlignCenter));
        auto* retry = primaryButton(QStringLiteral("Retry"), a.refresh);
        retry->setObjectName(QStringLiteral("stock-us-retry"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
        c->addStretch();
        return w;
    }
    QVBoxLayout* c = nullptr;
    // The column carries the side margins for all its sections, which is why marketSummary is
    // called with fullWidth true and trendingNews with sideMargin false further down.
    QWidget* w = vbox(24, QMargins(side, 8, side, 24), &c);
    w->setObjectName(QStringLiteral("stock-us-market"));

    // Overview cards: one row of equal shares, or a wrap of fixed widths.
    StockQuote selected;
    // These zeros last only when there are no quotes. The name and symbol are then empty, and the
    // price text below becomes "-" unless the chart brings a price of its own.
    selected.price = 0;
    selected.changePercentage = 0;
    for (const StockQuote& q : st.quotes)
        if (st.selectedSymbol && q.symbol == *st.selectedSymbol) {
            selected = q;
            break;
        }
    // An empty symbol means the loop found no match, either because none is selected or because
    // the selected one is not in the list. The first quote is then charted, while the highlighted
    // card still follows st.selectedSymbol.
    if (selected.symbol.isEmpty() && !st.quotes.isEmpty()) selected = st.quotes.first();
    if (!st.quotes.isEmpty()) {
        auto* cards = new QWidget;
        cards->setObjectName(QStringLiteral("stock-overview-cards"));
        auto* grid = new QGridLayout(cards);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        // Two layouts share one grid. In one row each quote has its own column with equal stretch;
        // in a wrap the cards have a fixed width and fill two or four columns.
        const bool oneRow = rules::overviewCardsInOneRow(st.quotes.size(), width);
        // The width left between both side margins: at a width of 1000 and a side of 24 it is 952.
        const double available = width - 2 * side;
        const int cardWidth = int(rules::overviewCardWidth(available));
        // Six quotes that don't fit in one row, with 952 available, give 2 columns and so 3 rows.
        // The value is never 0, because this block runs only with quotes, so the division below is
        // sound.
        const int columns = oneRow ? int(st.quotes.size()) : (available >= 1200 ? 4 : 2);
        for (qsizetype i = 0; i < st.quotes.size(); ++i) {
            const StockQuote& q = st.quotes[i];
            // The callback and the symbol are copied into the handler; q is a reference into the
            // state and must not be captured as such.
            auto select = a.selectQuote;
            QWidget* card = overviewCard(q, st.selectedSymbol && q.symbol == *st.selectedSymbol, [select, sym = q.symbol] {
                if (select) select(sym);
            });
            // Only the wrap fixes the width. In one row it would work against the equal stretch
            // set after the loop.
            if (!oneRow) card->setFixedWidth(cardWidth);
            grid->addWidget(card, int(i / columns), int(i % columns), Qt::AlignLeft);
        }
        // Equal stretch gives each column the same share of the row. It must cover exactly the
        // columns that are used.
        if (oneRow)
            for (int k = 0; k < columns; ++k) grid->setColumnStretch(k, 1);
        c->addWidget(cards);
    }

    // Standouts: the chart of the selected quote and its figures.
    StockChart chart;
    chart.symbol = selected.symbol;
    chart.range = st.chartRange;
    chart.values = st.chartValues;
    // Each figure falls back on its own: the chart's value if there is one, otherwise that of the
    // quote. So a price from the chart can stand beside a change from the quote.
    chart.price = st.chartPrice ? st.chartPrice : selected.price;
    chart.change = st.chartChange ? st.chartChange : selected.change;
    chart.changePercentage = st.chartChangePercent ? st.chartChangePercent : selected.changePercentage;
    chart.exchange = st.chartExchange;
    GptStockGraphOptions g;
    // chart is copied here, so it has to be complete by now. Fields set on it later would not
    // reach the graph.
    g.chart = chart;
    g.title = selected.name;
    g.subtitle = selected.symbol;
    g.selectedRange = st.chartRange;
    g.onRangeChanged = a.selectChartRange;
    // Here the quote's price comes first and the chart's is the reserve, the reverse of
    // chart.price above. With a quote price of 0 and a chart price of 12.5 the text shows 12.5;
    // with neither above 0 it is "-".
    g.priceText = selected.price.value_or(0) > 0 ? num_format::toCommaSeparated(selected.price)
                  : chart.price.value_or(0) > 0 ? num_format::toCommaSeparated(chart.price)
                                                : QStringLiteral("-");
    g.embedded = true;
    g.isLoading = st.chartLoading;
    c->addWidget(gptStockGraphWidget(g));
    addIf(c, statsPanel(selected));

    // The news is split at five: the first five items feed the summary and the rest the trending
    // block, so no entry is shown twice. Seven items give five and two. Both cuts must use the
    // same number.
    const QList<NewsItem> summary = st.news.mid(0, 5);
    // The emptiness test has to come first, because first() may not be called on an empty list.
    if (!summary.isEmpty()) addIf(c, marketSummary(summary, summary.first().publishedDate, true));
    addIf(c, heatmapSection(st.heatmap, a));
    if (st.news.size() > 5) addIf(c, trendingNews(st.news.mid(5), width, false, a));
    QWidget* equity = assetListCard(QStringLiteral("Equity Sector"), st.equitySectors, a.openSymbol);
    QWidget* coins = popularCrypto(st.topCrypto);
    // Side by side needs both sections and at least 840 px; otherwise they are stacked and a
    // missing one is skipped. Both widgets already exist without a parent, so each branch must
    // place whichever is not null, or it would leak.
    if (equity && coins && width >= 840) {
        QHBoxLayout* r = nullptr;
        QWidget* pair = hbox(24, {}, &r);
        r->addWidget(equity, 1, Qt::AlignTop);
        r->addWidget(coins, 1, Qt::AlignTop);
        c->addWidget(pair);
    } else {
        addIf(c, equity);
        addIf(c, coins);
    }
    addIf(c, predictionMarketsCard(st.ideaPredictions, true));
    c->addStretch();
    return scrollable(w);
}

QWidget* gptStockCryptoTab(const GptStockHomeState& st, int width, const GptStockHomeActions& a) {
    const auto& s = appScheme();
    (void)width;
    // While a load runs this is skipped even if an old error is still set, so a retry shows the
    // placeholder and not the error.
    if (st.crypto.isEmpty() && st.cryptoError && !st.cryptoLoading) {
        QVBoxLayout* c = nullptr;
        QWidget* w = vbox(8, QMargins(24, 48, 24, 48), &c);
        w->setObjectName(QStringLiteral("stock-crypto-error"));
        c->addWidget(stockText(QStringLiteral("Unable to load crypto leaderboard"), 16, 600, s.onSurface, 0, Qt::AlignCenter));
        c->addWidget(stockText(*st.cryptoError, 14, 400, s.onSurfaceVariant, 0, Qt::AlignCenter));
        c->addSpacing(8);
        auto* retry = primaryButton(QStringLiteral("Retry"), a.refresh);
        retry->setObjectName(QStringLiteral("stock-crypto-retry"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
        c->addStretch();
        return w;
    }
    QVBoxLayout* c = nullptr;
    // The column has no side margins here, unlike in the US tab. Each section brings its own:
    // board and loading block set 24, marketSummary adds them when fullWidth is false, and the
    // others go through inset.
    QWidget* w = vbox(24, QMargins(0, 24, 0, 24), &c);
    if (st.cryptoLoading && st.crypto.isEmpty()) {
        w->setObjectName(QStringLiteral("stock-crypto-loading"));
        QVBoxLayout* lc = nullptr;
        QWidget* block = vbox(8, QMargins(24, 0, 24, 0), &lc);
        lc->addWidget(gptStockShimmer(140, 26, 6));
        lc->addWidget(gptStockShimmer(250, 14, 4));
        for (int i = 0; i < 4; ++i) lc->addWidget(gptStockShimmer(0, 96, 16));
        c->addWidget(block);
        c->addWidget(inset(gptStockShimmer(0, 180, 16), 24));
        c->addStretch();
        return w;
    }
    w->setObjectName(QStringLiteral("stock-crypto"));
    QVBoxLayout* lc = nullptr;
    QWidget* board = vbox(8, QMargins(24, 0, 24, 0), &lc);
    lc->addWidget(heading(QStringLiteral("Leaderboard")));
    lc->addWidget(stockText(QStringLiteral("Data from spot transactions on Coinbase"), 14, 400, s.onSurfaceVariant));
    lc->addSpacing(8);
    // Every coin gets a card, in the order of the list. The cards have no tap handler.
    for (const CryptoQuote& coin : st.crypto) {
        QVBoxLayout* cc = nullptr;
        QWidget* body = vbox(8, {}, &cc);
        QHBoxLayout* nr = nullptr;
        QWidget* nameRow = hbox(4, {}, &nr);
        nr->addWidget(stockText(coin.name.isEmpty() ? QStringLiteral("Unknown") : coin.name, 15, 600, s.onSurface, 1));
        nr->addWidget(stockText(coin.symbol, 12, 400, s.onSurfaceVariant, 1));
        nr->addStretch();
        cc->addWidget(nameRow);
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(12, {}, &r);
        r->addWidget(webImage(coin.imageUrl, 40, 40, 8, homeGlyph::bitcoin, 32));
        QVBoxLayout* vc = nullptr;
        QWidget* values = vbox(2, {}, &vc);
        vc->addWidget(stockText(QStringLiteral("Price: ") + num_format::toCurrency(coin.price), 13, 400, s.onSurface, 1));
        // The fallback is chosen here instead of in the formatter, so a missing volume reads "N/A"
        // and not the formatter's own placeholder.
        vc->addWidget(stockText(QStringLiteral("Volume: ") + (coin.volume ? num_format::compact(coin.volume) : QStringLiteral("N/A")),
                                13, 400, s.onSurfaceVariant, 1));
        r->addWidget(values, 1);
        const bool up = coin.changePercentage.value_or(0) >= 0;
        r->addWidget(stockText(QStringLiteral("Price Change: "), 13, 400, s.onSurface, 1));
        auto* change = stockText(rules::pillChangeText(coin.changePercentage), 13, 600, up ? kUpGreen : kLightRed, 1);
        change->setObjectName(QStringLiteral("stock-crypto-change"));
        r->addWidget(change);
        cc->addWidget(line);
        auto* card = new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
        card->setObjectName(QStringLiteral("stock-crypto-card"));
        lc->addWidget(card);
    }
    c->addWidget(board);
    const QList<NewsItem> summary = st.news.mid(0, 5);
    if (!summary.isEmpty()) addIf(c, marketSummary(summary, summary.first().publishedDate, false));
    // The pointer is tested before inset, because inset would wrap a null section in a widget that
    // is not null and leave an empty gap in the column.
    if (QWidget* fixed = assetListCard(QStringLiteral("Fixed Income"), st.fixedIncome, a.openSymbol)) c->addWidget(inset(fixed, 24));
    if (st.news.size() > 5) addIf(c, trendingNews(st.news.mid(5), width, true, a));
    // Coins' own predictions win, and the general ones step in only when there are none; the two
    // lists are never mixed. Both choices are members of the state, so the reference makes no
    // copy.
    const QList<PredictionQuestion>& source = st.cryptoPredictions.isEmpty() ? st.ideaPredictions : st.cryptoPredictions;
    if (QWidget* p = predictionMarketsCard(source.mid(0, 2), true)) c->addWidget(inset(p, 24));
    if (QWidget* eq = assetListCard(QStringLiteral("Equity Sectors"), st.equitySectors, a.openSymbol)) c->addWidget(inset(eq, 24));
    c->addStretch();
    return w;
}

namespace {

// The chip row of the strip; centres the selected chip once it is laid out.
class DateStrip : public QScrollArea {
  public:
    // Builds all chips at once and remembers where the selected one is. screenWidth is needed for
    // centring only and does not size the strip.
    DateStrip(const QList<QDate>& days, const QDate& selected, int screenWidth, std::function<void(const QDate&)> onSelect)
        : _screenWidth(screenWidth) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(64);
        setObjectName(QStringLiteral("stock-date-strip"));
        const auto& s = appScheme();
        QHBoxLayout* r = nullptr;
        QWidget* strip = hbox(12, QMargins(24, 2, 24, 2), &r);
        // QDate counts days from 1 for Monday to 7 for Sunday, hence the minus 1 below. An invalid
        // date has day 0 and would index before the array, so `days` must hold valid dates only.
        static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        // The English locale is fixed, so month names match the English weekday names whatever the
        // system language is.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        for (int i = 0; i < days.size(); ++i) {
            const QDate d = days[i];
            const bool on = d == selected;
            // Keeps the first match. If the selected date is not among the days, _index stays -1,
            // no chip is highlighted and the strip is not moved.
            if (on && _index < 0) _index = i;
            QVBoxLayout* cc = nullptr;
            QWidget* body = vbox(2, {}, &cc);
            cc->addWidget(stockText(QString::fromLatin1(weekdays[d.dayOfWeek() - 1]), 11, 400,
                                    on ? s.onSurface : s.onSurfaceVariant, 1, Qt::AlignCenter));
            cc->addWidget(stockText(english.toString(d, QStringLiteral("dd MMM")), 14, 600, s.onSurface, 1, Qt::AlignCenter));
            auto* chip = new GptStockCard(body, [onSelect, d] {
                if (onSelect) onSelect(d);
            }, QMargins(6, 6, 6, 6));
            chip->setStyle(StockPanel::Style{.fill = on ? s.surfaceContainerHighest : s.surface,
                                             .border = on ? s.onSurface : s.outlineVariant, .radius = 16});
            // With the 12 px spacing and 24 px left margin, chip i starts at 24 + 112 * i, so chip
            // 5 starts at 584. stripTarget gets the index but not these sizes, so check it when
            // changing any of them.
            chip->setFixedSize(100, 60);
            chip->setObjectName(on ? QStringLiteral("stock-date-chip-selected") : QStringLiteral("stock-date-chip"));
            chip->setAccessibleName(d.toString(Qt::ISODate));
            r->addWidget(chip);
        }
        r->addStretch();
        setWidget(strip);
        dragScroll(this);
        // During construction the strip has no final size and the scroll bar no real range, so
        // moving it now would have no effect. The zero timer waits until control is back in the
        // event loop. If the strip is deleted first, the handler doesn't run.
        QTimer::singleShot(0, this, [self = QPointer<DateStrip>(this)] {
            if (self) self->centre();
        });
    }
    // Worked out on each call, since the scroll bar's maximum changes with the layout. Valid only
    // when a chip is selected, which centre() checks first.
    double target() const {
        return home_rules::stripTarget(_index, _screenWidth, horizontalScrollBar()->maximum());
    }

  private:
    void centre() {
        if (_index < 0) return;
        horizontalScrollBar()->setValue(int(target()));
    }
    // The width given by the caller, not the strip's own, and not updated on a resize.
    int _screenWidth;
    // Position of the selected chip, or -1 when the selected date is not in the strip.
    int _index = -1;
};

QWidget* earningsCard(const EarningsItem& e) {
    const auto& s = appScheme();
    const QString shown = e.symbol.isEmpty() ? QStringLiteral("-") : e.symbol;
    QString initials;
    // Keeps the plain letters A to Z and cuts them to three: "AB.CDE" gives "ABC". A symbol
    // without letters, such as "7203", falls back to its first character "7", and an empty one to
    // "-", so the circle is never blank.
    for (QChar ch : e.symbol)
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) initials.append(ch);
    initials = initials.left(3);
    if (initials.isEmpty()) initials = shown.left(1);
    const QString date = e.date ? QLocale(QLocale::English, QLocale::UnitedStates).toString(*e.date, QStringLiteral("MMM dd, yyyy"))
                                : QStringLiteral("-");
    QHBoxLayout* r = nullptr;
    QWidget* body = hbox(12, {}, &r);
    r->addWidget(new StockCircle(45, s.onSurface, stockText(initials, 12, 600, s.surface, 1, Qt::AlignCenter)));
    QVBoxLayout* nc = nullptr;
    QWidget* names = vbox(2, {}, &nc);
    nc->addWidget(stockText(shown, 15, 600, s.onSurface, 1));
    nc->addWidget(stockText(e.symbol + QStringLiteral(" • ") + date, 12, 400, s.onSurfaceVariant, 1));
    r->addWidget(names, 1);
    QVBoxLayout* vc = nullptr;
    QWidget* values = vbox(2, {}, &vc);
    vc->addWidget(stockText(QStringLiteral("EPS Est: ") + (e.epsEstimated ? num_format::toCurrency(e.epsEstimated) : QStringLiteral("N/A")),
                            12, 600, s.onSurface, 1, Qt::AlignRight));
    // The dollar sign is added inside the branch that has a figure, so "N/A" stays without one.
    vc->addWidget(stockText(QStringLiteral("Rev Est: ") +
                                (e.revenueEstimated ? u'$' + num_format::compact(e.revenueEstimated) : QStringLiteral("N/A")),
                            12, 600, s.onSurface, 1, Qt::AlignRight));
    r->addWidget(values);
    auto* card = new GptStockCard(body, {}, QMargins(16, 14, 16, 14));
    card->setObjectName(QStringLiteral("stock-earnings-card"));
    return card;
}

}  // namespace

// The heading and the date strip are always there; only the list below them changes between
// loading, empty and filled. So another day can be picked while one is loading or has no entries.
QWidget* gptStockEarningsTab(const GptStockHomeState& st, int screenWidth, const GptStockHomeActions& a) {
    const auto& s = appScheme();
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, QMargins(0, 24, 0, 24), &c);
    w->setObjectName(QStringLiteral("stock-earnings"));
    QHBoxLayout* hr = nullptr;
    QWidget* head = hbox(8, QMargins(24, 0, 24, 0), &hr);
    hr->addWidget(stockText(QStringLiteral("Earnings Calendar"), 18, 700, s.onSurface, 1), 1);
    ui::TovikAppButton::Options o;
    o.width = 38;
    o.height = 38;
    o.outlineColor = s.outline;
    o.backgroundColor = QColor(Qt::transparent);
    auto* pick = ui::TovikAppButton::icon(ui::TovikIcon::material(homeGlyph::calendar).withSize(20), a.pickDate, o);
    pick->setObjectName(QStringLiteral("stock-earnings-pick"));
    hr->addWidget(pick);
    c->addWidget(head);
    // The days come from the window's centre and not from the selected date, which only decides
    // the highlighted chip. Selecting another day therefore keeps the same chips as long as the
    // centre stays.
    c->addWidget(new DateStrip(home_rules::stripDays(st.earningsDateWindowCenter), st.earningsDate, screenWidth,
                               a.selectEarningsDate));
    c->addSpacing(12);
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(14, QMargins(24, 0, 24, 0), &lc);
    const QString day = QLocale(QLocale::English, QLocale::UnitedStates).toString(st.earningsDate, QStringLiteral("MMM dd, yyyy"));
    // Unlike the US and crypto tabs, loading wins here even when earlier entries exist, so entries
    // of the previous day don't stand under the newly selected date.
    if (st.earningsLoading) {
        list->setObjectName(QStringLiteral("stock-earnings-loading"));
        for (int i = 0; i < 10; ++i) lc->addWidget(gptStockShimmer(0, 72, 16));
    } else if (st.earnings.isEmpty()) {
        lc->addWidget(new GptStockCard(stockText(QStringLiteral("No earnings scheduled for ") + day + u'.', 14, 600,
                                                 s.onSurfaceVariant),
                                       {}, QMargins(16, 16, 16, 16)));
    } else {
        // Only the current page is built into cards. The line below sets its size against the full
        // list, so 20 entries on a page out of 45 read "Showing 20 of 45".
        const QList<EarningsItem> page = st.visibleEarnings();
        auto* line = stockText(QStringLiteral("Showing %1 of %2 earnings for %3").arg(page.size()).arg(st.earnings.size()).arg(day),
                               14, 600, s.onSurfaceVariant);
        line->setObjectName(QStringLiteral("stock-earnings-showing"));
        lc->addWidget(line);
        for (const EarningsItem& e : page) lc->addWidget(earningsCard(e));
        // Pages count from 0. Of three pages, page 0 offers only Next, page 1 both and page 2 only
        // Previous; an empty function disables the button. p is captured by value, so the buttons
        // step from the page they were built for.
        const int p = st.earningsPage;
        auto go = a.earningsPage;
        lc->addWidget(pagerButtons(p >= 1 ? std::function<void()>([go, p] { go(p - 1); }) : std::function<void()>(),
                                   p < st.earningsPageCount() - 1 ? std::function<void()>([go, p] { go(p + 1); })
                                                                  : std::function<void()>(),
                                   54, QStringLiteral("stock-earnings")));
    }
    c->addWidget(list);
    c->addStretch();
    return w;
}

namespace {

// Ties a table column to its sort key. The order must match the headers in
// gptStockPoliticiansBody, and column must lie between 0 and 4, as it is not checked.
PoliticianSort sortOfColumn(int column) {
    static const PoliticianSort keys[] = {PoliticianSort::name, PoliticianSort::symbol, PoliticianSort::type,
                                          PoliticianSort::filedAfter, PoliticianSort::amount};
    return keys[column];
}

// The inverse of sortOfColumn, found by trying each column, so the pairing is written down only
// once. A key without a column falls back to column 1.
int columnOfSort(PoliticianSort sort) {
    for (int i = 0; i < 5; ++i)
        if (sortOfColumn(i) == sort) return i;
    return 1;
}

// Four dots of which the first `tier` are lit: tier 2 gives two on and two off. Values of 4 and
// above light all, 0 and below none. The stretches on both sides keep the group centred in its
// cell.
QWidget* tierDots(int tier) {
    const auto& s = appScheme();
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(3, {}, &r);
    r->addStretch();
    for (int i = 0; i < 4; ++i) {
        const bool on = i < tier;
        QColor fill = s.onSurface;
        fill.setAlphaF(0.12);
        auto* dot = new StockPanel(StockPanel::Style{.fill = on ? fill : QColor(Qt::transparent),
                                                     .border = on ? s.onSurface : s.outlineVariant, .radius = 8});
        dot->setFixedSize(16, 16);
        column(dot)->addWidget(stockText(QStringLiteral("$"), 10, 600, on ? s.onSurface : s.onSurfaceVariant, 1, Qt::AlignCenter), 0,
                               Qt::AlignCenter);
        dot->setObjectName(on ? QStringLiteral("stock-tier-on") : QStringLiteral("stock-tier-off"));
        r->addWidget(dot);
    }
    r->addStretch();
    return w;
}

// Stacks ready-made widgets and takes them over through the layout. The alignment is set per line,
// so a line keeps its own width instead of being stretched across the cell.
QWidget* cell(QList<QWidget*> lines, Qt::Alignment align) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(2, QMargins(10, 8, 10, 8), &c);
    for (QWidget* l : lines) c->addWidget(l, 0, align);
    return w;
}

}  // namespace

QWidget* gptStockPoliticiansBody(const GptStockHomeState& st, const GptStockHomeActions& a) {
    const auto& s = appScheme();
    const QList<PoliticianTrade> visible = st.visiblePoliticians();
    // Checks the full list and not the visible page, so the placeholder appears only before there
    // are any trades. A later load leaves the table in place.
    if (st.politiciansLoading && st.politicians.isEmpty()) {
        auto* card = new StockPanel(StockPanel::Style{.radius = 14});
        card->setObjectName(QStringLiteral("stock-politicians-loading"));
        QVBoxLayout* c = column(card, 14, QMargins(12, 12, 12, 12));
        // Eleven rows of five bars: a low first one like the table's header, then ten taller ones
        // like its entries.
        for (int i = 0; i < 11; ++i) {
            QHBoxLayout* r = nullptr;
            QWidget* line = hbox(6, {}, &r);
            for (int k = 0; k < 5; ++k) r->addWidget(gptStockShimmer(0, i == 0 ? 14 : 26, 4), 1);
            c->addWidget(line);
        }
        return card;
    }
    if (visible.isEmpty()) return centredNote(QStringLiteral("No politician trades found"), QStringLiteral("stock-politicians-empty"));

    QVBoxLayout* outer = nullptr;
    QWidget* w = vbox(0, {}, &outer);
    w->setObjectName(QStringLiteral("stock-politicians-table"));
    auto* card = new StockPanel(StockPanel::Style{.radius = 14});
    // The 1 px margin keeps the table from covering the edge of the card.
    QVBoxLayout* cl = column(card, 0, QMargins(1, 1, 1, 1));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setObjectName(QStringLiteral("stock-politicians-scroll"));
    auto* table = new QWidget;
    // The resizable scroll area shrinks the table down to this width and no further. In a view
    // narrower than 640 px the table scrolls sideways instead of squeezing its columns.
    table->setMinimumWidth(640);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    static const char* const headers[] = {"Recent Transactions", "Transaction", "Type", "Filed After", "Amount"};
    // Relative widths that add up to 46, so a column with 10 gets about 22 percent and one with 8
    // about 17, as far as the contents allow. headers, stretch and the keys in sortOfColumn must
    // keep the same length and order.
    static const int stretch[] = {10, 10, 8, 8, 10};
    const int sorted = columnOfSort(st.politicianSort);
    for (int col = 0; col < 5; ++col) {
        auto* head = new PressArea;
        QHBoxLayout* hr = row(head, 4, QMargins(10, 10, 10, 10));
        hr->addWidget(stockText(QString::fromLatin1(headers[col]), 13, 600, s.onSurface, 1));
        // Only the sorted column shows an arrow, for ascending or descending; the others show the
        // unfold glyph. The object name below follows the same three cases.
        const char32_t icon = col != sorted ? homeGlyph::unfold : st.politicianAscending ? homeGlyph::arrowUp : homeGlyph::arrowDown;
        auto* arrow = new StockIconView(ui::TovikIcon::material(icon), 15, col == sorted ? s.onSurface : s.onSurfaceVariant);
        arrow->setObjectName(col != sorted ? QStringLiteral("stock-sort-none")
                             : st.politicianAscending ? QStringLiteral("stock-sort-up")
                                                      : QStringLiteral("stock-sort-down"));
        hr->addWidget(arrow);
        hr->addStretch();
        head->setObjectName(QStringLiteral("stock-politicians-header-%1").arg(col));
        // A click reports only the column's key. Whether that changes the column or turns the
        // direction round is for the receiver to decide, and the arrows follow once the table is
        // built again.
        auto sort = a.sortPoliticians;
        QObject::connect(head, &QAbstractButton::clicked, head, [sort, col] {
            if (sort) sort(sortOfColumn(col));
        });
        grid->addWidget(head, 0, col);
        grid->setColumnStretch(col, stretch[col]);
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Counts grid rows, not trades. Row 0 is the header, and each trade takes two rows, a divider
    // and its cells: the first uses rows 1 and 2, the second rows 3 and 4. The r++ below and the
    // ++r at the end of the loop belong together.
    int r = 1;
    for (const PoliticianTrade& t : visible) {
        grid->addWidget(divider(), r++, 0, 1, 5);
        // The date of the trade itself if it is known, otherwise the date it was disclosed, and
        // "-" if both are missing.
        const StockDate when = t.transactionDate ? t.transactionDate : t.disclosureDate;
        // Read once, so the word in the cell and its colour come from the same text.
        const QString type = home_rules::tradeTypeText(t);
        grid->addWidget(cell({stockText(t.name.isEmpty() ? QStringLiteral("-") : t.name, 13, 600, s.onSurface, 2),
                              stockText(home_rules::tradeSeat(t), 12, 400, s.onSurfaceVariant, 1)},
                             Qt::AlignLeft),
                        r, 0);
        grid->addWidget(cell({stockText(t.symbol, 13, 600, s.onSurface, 1, Qt::AlignCenter),
                              stockText(when ? english.toString(*when, QStringLiteral("dd MMM, yyyy")) : QStringLiteral("-"), 12, 400,
                                        s.onSurfaceVariant, 1, Qt::AlignCenter)},
                             Qt::AlignHCenter),
                        r, 1);
        auto* owner = new StockPanel(StockPanel::Style{.fill = s.surfaceContainerHighest, .border = s.outlineVariant, .radius = 10});
        row(owner, 0, QMargins(8, 3, 8, 3))
            ->addWidget(stockText(t.owner.isEmpty() ? QStringLiteral("Undisclosed") : t.owner, 11, 500, s.onSurface, 1));
        grid->addWidget(cell({stockText(type, 13, 600, home_rules::tradeBuys(type) ? kUpGreen : kLightRed, 1, Qt::AlignCenter), owner},
                             Qt::AlignHCenter),
                        r, 2);
        grid->addWidget(cell({stockText(home_rules::filedAfterLabel(t), 13, 600, s.onSurface, 1, Qt::AlignCenter)}, Qt::AlignHCenter), r,
                        3);
        // The amount is shown as written, and the dots below it are derived from the same text
        // through amountTier.
        grid->addWidget(cell({stockText(t.amount.isEmpty() ? QStringLiteral("-") : t.amount, 13, 600, s.onSurface, 1, Qt::AlignCenter),
                              tierDots(home_rules::amountTier(t.amount))},
                             Qt::AlignHCenter),
                        r, 4);
        ++r;
    }
    // The height set next comes from the table's size hint, so all rows must be in the grid by
    // now. Read earlier it would be too small, and with the vertical bar off the lower rows would
    // be cut.
    scroll->setWidget(table);
    // Only sideways: the card is as tall as the table and its bar.
    scroll->setFixedHeight(table->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    cl->addWidget(scroll);
    outer->addWidget(card);
    outer->addSpacing(16);
    // The page counts from 0 and is shown from 1, so page 0 of 3 reads "Page 1 of 3". Next is
    // offered while p is below count - 1.
    const int p = st.politicianPage, count = st.politicianPageCount();
    auto* pageLine = stockText(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count), 13, 600, s.onSurfaceVariant, 1);
    pageLine->setObjectName(QStringLiteral("stock-politicians-page"));
    outer->addWidget(pageLine);
    outer->addSpacing(10);
    auto go = a.politicianPage;
    outer->addWidget(pagerButtons(p >= 1 ? std::function<void()>([go, p] { go(p - 1); }) : std::function<void()>(),
                                  p < count - 1 ? std::function<void()>([go, p] { go(p + 1); }) : std::function<void()>(), 50,
                                  QStringLiteral("stock-politicians")));
    return w;
}

// The sector bar stays on top in every case. Below it stands exactly one of four views, tested in
// the order loading, error, empty and list, so a running load hides an earlier error and earlier
// questions.
QWidget* gptStockPredictionsTab(const GptStockHomeState& st, const GptStockHomeActions& a) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(0, QMargins(0, 24, 0, 24), &c);
    w->setObjectName(QStringLiteral("stock-predictions"));
    const QStringList& sectors = gptStockPredictionSectors();
    // indexOf gives -1 for an unknown sector, and the clamp turns that into 0, the first tab. The
    // sector list must not be empty, since the upper bound would then be below the lower one.
    const int index = std::clamp(int(sectors.indexOf(st.predictionSector)), 0, int(sectors.size()) - 1);
    auto select = a.selectPredictionSector;
    // The handler holds its own copy of the list, so the index it receives always matches the
    // labels the bar was built with.
    auto* bar = new GptStockTabBar(sectors, index, [select, sectors](int i) {
        if (select) select(sectors[i]);
    }, 16, 44);
    bar->setObjectName(QStringLiteral("stock-prediction-sectors"));
    c->addWidget(bar);
    c->addSpacing(20);
    if (st.predictionsLoading) {
        QVBoxLayout* lc = nullptr;
        QWidget* block = vbox(16, QMargins(16, 0, 16, 0), &lc);
        block->setObjectName(QStringLiteral("stock-predictions-loading"));
        for (int i = 0; i < 3; ++i) lc->addWidget(gptStockShimmer(0, 160, 16));
        c->addWidget(block);
    } else if (st.predictionsError) {
        c->addWidget(centredNote(*st.predictionsError, QStringLiteral("stock-predictions-error")));
    } else if (st.predictions.isEmpty()) {
        c->addWidget(centredNote(QStringLiteral("No predictions available for ") + st.predictionSector,
                                 QStringLiteral("stock-predictions-empty")));
    } else {
        QVBoxLayout* lc = nullptr;
        QWidget* list = vbox(16, QMargins(16, 0, 16, 0), &lc);
        // Each question is passed as a list of one, so it gets a card of its own, and the title is
        // left out because it would repeat on every card.
        for (const PredictionQuestion& q : st.predictions) addIf(lc, predictionMarketsCard({q}, false));
        c->addWidget(list);
    }
    c->addStretch();
    return w;
}

}  // namespace tovik::gpt_stock
