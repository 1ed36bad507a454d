/*
 * Builds the heatmap section, a sideways strip of sector cards with a legend under it, and the
 * card that shows one stock of it in a dialog. heatmapSection makes a heatmapSectorCard per
 * sector, and that one makes a heatmapTile per stock; a tap on a tile goes out through the
 * openTile action. Tiles, sector panels, legend and dialog take their colours from the same rule,
 * rules::heatmapTileColor, so a given change starts from the same base colour in all four.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock {
namespace home_parts {

// ---- Heatmap ---------------------------------------------------------------------------------

namespace {

QWidget* heatmapTile(const StockQuote& q, const QString& sector, const GptStockHomeActions& a) {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(2, {}, &c);
    c->addWidget(ui::styledText(q.symbol, 14, 700, core::tokens::color::tileInkStrong, 1));
    c->addWidget(ui::styledText(rules::heatmapChangeText(q.changePercentage), 12, 700,
                                core::tokens::color::tileInkSoft, 1));
    // The action, quote and sector name are copied into the handler, since the tile can be tapped
    // long after the references passed in here have gone. An unset action makes the tap do
    // nothing.
    auto open = a.openTile;
    auto* tile = new GptStockCard(
        body,
        [open, q, sector] {
            if (open) open(q, sector);
        },
        QMargins(10, 10, 10, 10));
    // A missing change is coloured as 0, while the text above receives the optional itself and can
    // tell the two apart.
    tile->setStyle(ui::TovikPanel::Style{
        .fill = gptStockHeatmapTileColor(nullptr,
                                         argbColor(rules::heatmapTileColor(q.changePercentage.value_or(0)))),
        .border = QColor(Qt::transparent),
        .radius = core::tokens::radius::card});
    tile->setObjectName(QStringLiteral("stock-heatmap-tile"));
    tile->setAccessibleName(q.symbol);
    return tile;
}

// Lays the sector's stocks out in rows of three inside a column 260 wide. The panel behind the
// tiles is coloured by the sector's own change, again with 0 for a missing one.
QWidget* heatmapSectorCard(const HeatmapSector& sector, const GptStockHomeActions& a) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(6, {}, &c);
    w->setFixedWidth(260);
    c->addWidget(ui::styledText(sector.sector + u' ' + rules::heatmapChangeText(sector.change), 16, 600,
                                ui::schemeOf(nullptr).onSurface, 1));
    auto* gridBody = new QWidget;
    auto* grid = ui::vbox(gridBody, 8);
    // Seven stocks give i = 0, 3 and 6, so rows of 3, 3 and 1. std::min stops the last row at the
    // end of the list; no empty cells are added, so a short row's tiles share its whole width.
    for (qsizetype i = 0; i < sector.stocks.size(); i += 3) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        for (qsizetype k = i; k < std::min(i + 3, sector.stocks.size()); ++k)
            r->addWidget(heatmapTile(sector.stocks[k], sector.sector, a), 1);
        grid->addWidget(line);
    }
    // The panel gets an empty action, which leaves opening a stock to the tiles inside it.
    auto* card = new GptStockCard(gridBody, {}, QMargins(10, 10, 10, 10));
    card->setStyle(ui::TovikPanel::Style{
        .fill =
            gptStockHeatmapPanelColor(nullptr, argbColor(rules::heatmapTileColor(sector.change.value_or(0)))),
        .border = QColor(Qt::transparent),
        .radius = core::tokens::radius::xl});
    c->addWidget(card);
    c->addStretch();
    w->setObjectName(QStringLiteral("stock-heatmap-sector"));
    return w;
}

QWidget* heatmapLegend() {
    const auto& s = ui::schemeOf(nullptr);
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(4, QMargins(18, 0, 0, 18), &r);
    r->addWidget(ui::styledText(QStringLiteral("-3%"), 12, 600, s.onSurface, 1));
    r->addSpacing(4);
    // Swatches use the base colour directly, without the gptStockHeatmapTileColor step that tiles
    // go through. The "-3%" and "+3%" labels are fixed text, so they must be edited by hand if the
    // ends of kLegendChanges move.
    for (double change : rules::kLegendChanges) {
        auto* swatch =
            new ui::TovikPanel(ui::TovikPanel::Style{.fill = argbColor(rules::heatmapTileColor(change)),
                                                     .border = QColor(Qt::transparent),
                                                     .radius = core::tokens::radius::xs});
        swatch->setFixedSize(12, 12);
        r->addWidget(swatch);
    }
    r->addWidget(ui::styledText(QStringLiteral("+3%"), 12, 600, s.onSurface, 1));
    r->addStretch();
    return w;
}

}  // namespace

QWidget* heatmapSection(const QList<HeatmapSector>& sectors, const GptStockHomeActions& a) {
    // Returns null for an empty list, so callers must test the result or add it with addIf, which
    // skips null.
    if (sectors.isEmpty()) return nullptr;
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(2, {}, &c);
    w->setObjectName(QStringLiteral("stock-heatmap"));
    c->addWidget(heading(QStringLiteral("S&P 500 Heatmap")));
    // The clock is read once, while the section is being built, and in UTC as heatmapTimeLine is
    // given it.
    auto* time = ui::styledText(rules::heatmapTimeLine(QDateTime::currentDateTimeUtc()), 12, 600,
                                s.onSurfaceVariant, 1);
    time->setObjectName(QStringLiteral("stock-heatmap-time"));
    c->addWidget(time);
    c->addSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the strip widen to the viewport when there are few sectors; its closing stretch then
    // takes the spare width and the cards stay at the left.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHBoxLayout* r = nullptr;
    QWidget* strip = hbox(12, QMargins(18, 18, 18, 18), &r);
    for (const HeatmapSector& sector : sectors) r->addWidget(heatmapSectorCard(sector, a), 0, Qt::AlignTop);
    r->addStretch();
    scroll->setWidget(strip);
    // With the vertical bar off, the area itself must be tall enough for the cards. The hint is
    // read after the loop has filled the strip, because an empty strip would give just its
    // margins; a hint of 400 makes the minimum 412.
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

}  // namespace home_parts

using namespace home_parts;

// Shows the sector name, a coloured square with the symbol's letters beside symbol and name, then
// price and change. `onTap` is moved into the card, which runs up to 400 wide.
QWidget* gptStockHeatmapDialogCard(const StockQuote& q, const QString& sectorName,
                                   std::function<void()> onTap) {
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(0, {}, &c);
    c->addWidget(ui::styledText(sectorName, 12, 600, s.onSurfaceVariant, 1));
    c->addSpacing(12);
    QHBoxLayout* r = nullptr;
    QWidget* line = hbox(12, {}, &r);
    // Coloured exactly as the stock's tile in the strip, so the dialog matches what was tapped.
    auto* tile = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = gptStockHeatmapTileColor(nullptr,
                                         argbColor(rules::heatmapTileColor(q.changePercentage.value_or(0)))),
        .border = QColor(Qt::transparent),
        .radius = core::tokens::radius::md});
    tile->setFixedSize(45, 45);
    ui::vbox(tile)->addWidget(ui::styledText(rules::tileLetters(q.symbol), 14, 600,
                                             core::tokens::color::tileInk, 1, Qt::AlignCenter),
                              0, Qt::AlignCenter);
    r->addWidget(tile);
    QVBoxLayout* nc = nullptr;
    QWidget* names = vbox(2, {}, &nc);
    nc->addWidget(ui::styledText(q.symbol, 16, 700, s.onSurface, 1));
    nc->addWidget(ui::styledText(q.name, 13, 400, s.onSurfaceVariant, 1));
    r->addWidget(names, 1);
    c->addWidget(line);
    c->addSpacing(16);
    QHBoxLayout* pr = nullptr;
    QWidget* prices = hbox(16, {}, &pr);
    // A missing, zero or negative price shows "-" and not an amount.
    auto* price =
        ui::styledText(q.price.value_or(0) > 0 ? num_format::toCurrency(q.price) : QStringLiteral("-"), 18,
                       700, s.onSurface, 1);
    price->setObjectName(QStringLiteral("stock-heatmap-dialog-price"));
    pr->addWidget(price);
    const double change = q.changePercentage.value_or(0);
    // The plus is added by hand and a minus comes from the number: 1.234 gives "+1.23%", -0.5
    // gives "-0.50%". A missing change counts as 0, so it reads "+0.00%" in the rising colour.
    auto* changeText = ui::styledText(
        (change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2) + u'%', 16, 700,
        change >= 0 ? core::tokens::color::trendUp : core::tokens::color::trendDownLight, 1);
    changeText->setObjectName(QStringLiteral("stock-heatmap-dialog-change"));
    pr->addWidget(changeText);
    pr->addStretch();
    c->addWidget(prices);
    auto* card = new GptStockCard(body, std::move(onTap), QMargins(20, 20, 20, 20));
    card->setObjectName(QStringLiteral("stock-heatmap-dialog"));
    card->setMaximumWidth(400);
    return card;
}

}  // namespace tovik::gpt_stock
