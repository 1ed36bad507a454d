// The US Market tab's skeleton while its first data load: the real sections' cards, order and
// widths with shimmering blocks, so nothing moves when the data arrive.
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"

#include <QGridLayout>

namespace tovik::gpt_stock::home_parts {
namespace {

// The end stretch keeps the blocks together at the left. Callers with a zero-width block pass
// false, so that no stretch competes with that block for the free width.
QWidget* row(const QList<QWidget*>& items, int spacing = 8, bool stretchEnd = true) {
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(spacing, {}, &r);
    for (QWidget* i : items) r->addWidget(i);
    if (stretchEnd) r->addStretch();
    return w;
}

// The name goes on the wrapper, so looking it up finds title and card together. A null card leaves
// the title block alone.
QWidget* titled(double titleWidth, QWidget* card, const QString& name) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(name);
    c->addWidget(shimmer::shimmerBox(titleWidth, 22, 6));
    if (card) c->addWidget(card);
    return w;
}

// The body is 28 + 10 + 22 + 10 + 14 = 84 high before the card's padding; changing a block or the
// spacing shifts everything below the cards.
QWidget* overviewCard() {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(10, {}, &c);
    c->addWidget(row({shimmer::shimmerBox(28, 28, 14), shimmer::shimmerBox(70, 16)}));
    c->addWidget(shimmer::shimmerBox(110, 22));
    c->addWidget(shimmer::shimmerBox(80, 14));
    auto* card = new GptStockCard(body, {}, QMargins(16, 14, 16, 14));
    card->setObjectName(QStringLiteral("stock-overview-shimmer"));
    return card;
}

QWidget* statsPanelShimmer() {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(12, {}, &c);
    // Seven lines of 14 with six gaps of 12 make the body 170 high. The stretch in the middle
    // pushes the two blocks to opposite edges.
    for (int i = 0; i < 7; ++i) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(0, {}, &r);
        r->addWidget(shimmer::shimmerBox(110, 14));
        r->addStretch();
        r->addWidget(shimmer::shimmerBox(80, 14));
        c->addWidget(line);
    }
    return new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
}

QWidget* summaryShimmer() {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(16, {}, &c);
    for (int i = 0; i < 4; ++i)
        c->addWidget(row({shimmer::shimmerBox(0, 16), shimmer::shimmerBox(20, 16)}, 12, false));
    return titled(180, new GptStockCard(body, {}, QMargins(16, 16, 16, 16)),
                  QStringLiteral("stock-summary-shimmer"));
}

QWidget* heatmapShimmer() {
    auto* tiles = new QWidget;
    auto* g = new QGridLayout(tiles);
    g->setContentsMargins(16, 16, 16, 16);
    g->setSpacing(8);
    // Twelve tiles fill two rows of six: tile 7 lands in row 1, column 1. The margins are the
    // grid's own here, unlike the cards that are given their padding.
    for (int i = 0; i < 12; ++i) g->addWidget(shimmer::shimmerBox(0, 64, 10), i / 6, i % 6);
    auto* card = new GptStockCard(tiles);
    return titled(200, card, QStringLiteral("stock-heatmap-shimmer"));
}

QWidget* newsShimmer() {
    QHBoxLayout* r = nullptr;
    QWidget* block = hbox(16, {}, &r);
    // The height matches the right column, two blocks of 144 and a gap of 12, so both sides end on
    // the same line. The 38 and 62 factors share what the 16 gap leaves: 1016 wide gives 380 and
    // 620.
    block->setFixedHeight(300);
    r->addWidget(shimmer::shimmerBox(0, 300, 16), 38);
    QVBoxLayout* c = nullptr;
    QWidget* side = vbox(12, {}, &c);
    c->addWidget(shimmer::shimmerBox(0, 144, 16));
    c->addWidget(shimmer::shimmerBox(0, 144, 16));
    r->addWidget(side, 62);
    return titled(160, block, QStringLiteral("stock-news-shimmer"));
}

// The title block sits inside the card here, not above it as in titled(). The page uses this list
// twice, and both cards carry the same object name, so a lookup by name must expect two.
QWidget* assetListShimmer(double titleWidth) {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(14, {}, &c);
    c->addWidget(shimmer::shimmerBox(titleWidth, 20, 6));
    for (int i = 0; i < 4; ++i) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(12, {}, &r);
        r->addWidget(shimmer::shimmerBox(36, 36, 18));
        QVBoxLayout* tc = nullptr;
        QWidget* texts = vbox(6, {}, &tc);
        tc->addWidget(shimmer::shimmerBox(90, 14));
        tc->addWidget(shimmer::shimmerBox(60, 12));
        // The stretch factor gives the spare width to the texts, which holds the values at the
        // right edge.
        r->addWidget(texts, 1);
        QVBoxLayout* vc = nullptr;
        QWidget* values = vbox(6, {}, &vc);
        vc->addWidget(shimmer::shimmerBox(70, 14));
        vc->addWidget(shimmer::shimmerBox(50, 12));
        r->addWidget(values);
        c->addWidget(line);
    }
    auto* card = new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("stock-asset-shimmer"));
    return card;
}

QWidget* predictionShimmer() {
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(12, {}, &c);
    c->addWidget(shimmer::shimmerBox(0, 18));
    for (int i = 0; i < 2; ++i)
        c->addWidget(row({shimmer::shimmerBox(0, 14), shimmer::shimmerBox(40, 14)}, 12, false));
    return titled(190, new GptStockCard(body, {}, QMargins(16, 16, 16, 16)),
                  QStringLiteral("stock-prediction-shimmer"));
}

}  // namespace

// The width is read once, for the insets and the card grid; nothing here follows a later resize,
// so a new width needs a new skeleton.
QWidget* usMarketLoading(int width) {
    const int side = core::tokens::inset::pageFor(width);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(24, QMargins(side, 8, side, 24), &c);
    w->setObjectName(QStringLiteral("stock-us-loading"));
    // Four overview placeholders as the four quotes would stand: one row from 1200, else the wrap.
    auto* cards = new QWidget;
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const bool oneRow = rules::overviewCardsInOneRow(4, width);
    const double available = width - 2 * side;
    // The rule gets the page width, while this test uses the width inside the insets. With insets
    // of 24, a width of 1000 leaves 952: if the rule refuses one row, that is below 1200 and the
    // cards stand two by two.
    const int columns = oneRow ? 4 : (available >= 1200 ? 4 : 2);
    for (int i = 0; i < 4; ++i) {
        QWidget* card = overviewCard();
        // Wrapped cards get the width the shared rule computes, cut to whole pixels; in one row
        // the equal column stretches below divide the space instead.
        if (!oneRow) card->setFixedWidth(int(rules::overviewCardWidth(available)));
        grid->addWidget(card, i / columns, i % columns, Qt::AlignLeft);
    }
    if (oneRow)
        for (int k = 0; k < columns; ++k) grid->setColumnStretch(k, 1);
    c->addWidget(cards);
    GptStockGraphOptions g;
    g.embedded = true;
    // The graph section is the real widget in its loading state, so its placeholder is not built
    // here.
    g.isLoading = true;
    c->addWidget(gptStockGraphWidget(g));
    c->addWidget(statsPanelShimmer());
    c->addWidget(summaryShimmer());
    c->addWidget(heatmapShimmer());
    c->addWidget(newsShimmer());
    c->addWidget(assetListShimmer(100));
    c->addWidget(predictionShimmer());
    c->addWidget(assetListShimmer(160));
    // Takes the spare height of a tall viewport, which would otherwise be spread among the
    // sections.
    c->addStretch();
    return scrollable(w);
}

}  // namespace tovik::gpt_stock::home_parts
