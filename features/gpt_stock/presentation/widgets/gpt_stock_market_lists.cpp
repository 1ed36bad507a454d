/*
 * Builds the list-like sections of the stock home page: sector rows, a short coin list and
 * prediction questions. The section builders take plain data and return a new widget, or nullptr
 * for an empty list, so a caller has to test or filter the result before using it. Rows are made
 * in a loop and wrapped in one outer card, with changePill supplying the coloured change label for
 * sector and prediction rows. No state is kept here, so new data means building the section again.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock::home_parts {

// ---- Lists: sectors, coins, prediction markets -------------------------------------------------

QWidget* changePill(const QString& text, double change) {
    // Zero counts as a rise, and assetListCard passes 0 for a missing change, so an unknown change
    // gets the rising colours. The text is made by the caller, so its sign has to agree with
    // `change`.
    const bool rising = change >= 0;
    QColor fill = QColor::fromRgba(rising ? 0xFFF0FDF4 : 0xFFFEF2F2);
    // Both fill constants are opaque (alpha FF); this replaces that alpha, leaving a
    // quarter-strength tint over the row behind.
    fill.setAlphaF(0.25);
    auto* pill = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = fill, .border = QColor(Qt::transparent), .radius = core::tokens::radius::md});
    ui::hbox(pill, 0, QMargins(10, 4, 10, 4))
        ->addWidget(ui::styledText(
            text, 12, 700, rising ? core::tokens::color::trendUp : core::tokens::color::trendDownLight, 1));
    pill->setObjectName(QStringLiteral("stock-change-pill"));
    return pill;
}

QWidget* assetListCard(const QString& title, const QList<MarketSector>& items,
                       std::function<void(const QString&)> onSelect) {
    if (items.isEmpty()) return nullptr;
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-asset-list"));
    c->addWidget(heading(title));
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(12, {}, &lc);
    for (const MarketSector& item : items) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(10, {}, &r);
        r->addWidget(ui::styledText(item.name, 16, 600, s.onSurface, 1), 1);
        // A missing price shows as $0.00 rather than as a gap, and two decimals are kept: 12.5
        // becomes $12.50.
        r->addWidget(
            ui::styledText(u'$' + QString::number(item.price.value_or(0), 'f', 2), 16, 700, s.onSurface, 1));
        // The formatter receives the optional itself and can tell missing from zero, while the
        // colour only sees the substituted 0.
        r->addWidget(changePill(rules::pillChangeText(item.change), item.change.value_or(0)));
        // The press handler runs long after this loop, so it captures its own trimmed copy instead
        // of a reference to `item`.
        const QString symbol = item.symbol.trimmed();
        auto* tile = new GptStockCard(
            line,
            [symbol, onSelect] {
                // A row with a blank symbol, or a list built without a handler, still shows but
                // its press does nothing.
                if (!symbol.isEmpty() && onSelect) onSelect(symbol);
            },
            QMargins(12, 12, 12, 12));
        QColor fill = s.surfaceContainerLow;
        fill.setAlphaF(0.6);
        tile->setStyle(ui::TovikPanel::Style{
            .fill = fill, .border = QColor(Qt::transparent), .radius = core::tokens::radius::xl});
        tile->setAccessibleName(symbol);
        lc->addWidget(tile);
    }
    c->addWidget(new GptStockCard(list, {}, QMargins(16, 16, 16, 16)));
    return w;
}

QWidget* popularCrypto(const QList<CryptoQuote>& items) {
    if (items.isEmpty()) return nullptr;
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-popular-crypto"));
    c->addWidget(heading(QStringLiteral("Popular Cryptocurrencies")));
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(12, {}, &lc);
    // mid() returns what there is when fewer than four coins exist, so no size check is needed.
    for (const CryptoQuote& coin : items.mid(0, 4)) {
        QColor fill = s.surfaceContainerHighest;
        fill.setAlphaF(0.6);
        auto* box = new ui::TovikPanel(ui::TovikPanel::Style{
            .fill = fill, .border = QColor(Qt::transparent), .radius = core::tokens::radius::lg});
        QHBoxLayout* r = ui::hbox(box, 12, QMargins(12, 12, 12, 12));
        r->addWidget(webImage(coin.imageUrl, 32, 32, 6, homeGlyph::bitcoin, 28));
        QVBoxLayout* nc = nullptr;
        QWidget* names = vbox(2, {}, &nc);
        nc->addWidget(ui::styledText(coin.symbol, 14, 600, s.onSurface, 1));
        nc->addWidget(ui::styledText(coin.name, 12, 400, s.onSurfaceVariant, 1));
        // The names take the stretch, which pushes the price and change column to the right edge.
        r->addWidget(names, 1);
        QVBoxLayout* vc = nullptr;
        QWidget* values = vbox(2, {}, &vc);
        vc->addWidget(
            ui::styledText(num_format::toCurrency(coin.price), 14, 600, s.onSurface, 1, Qt::AlignRight));
        // As in changePill, a missing or zero change is coloured as a rise.
        const bool up = coin.changePercentage.value_or(0) >= 0;
        vc->addWidget(ui::styledText(rules::pillChangeText(coin.changePercentage), 12, 600,
                                     up ? core::tokens::color::trendUp : core::tokens::color::trendDown, 1,
                                     Qt::AlignRight));
        r->addWidget(values);
        lc->addWidget(box);
    }
    c->addWidget(new GptStockCard(list, {}, QMargins(16, 16, 16, 16)));
    return w;
}

QWidget* questionBlock(const PredictionQuestion& q) {
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(10, {}, &c);
    c->addWidget(ui::styledText(q.question, 15, 700, s.onSurface));
    c->addSpacing(6);
    for (const PredictionOption& o : q.options) {
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        r->addWidget(ui::styledText(o.label, 14, 600, s.onSurface, 1), 1);
        r->addWidget(ui::styledText(QString::number(o.probability) + u'%', 14, 700, s.onSurface, 1));
        // Only the plus has to be added, since a negative number brings its own minus: 3 gives
        // +3%, 0 gives +0% and -2 gives -2%.
        const QString change =
            (o.change >= 0 ? QStringLiteral("+") : QString()) + QString::number(o.change) + u'%';
        r->addWidget(changePill(change, double(o.change)));
        c->addWidget(line);
    }
    // Volume and insight are optional lines; an empty string adds no row, so no blank gap is left
    // under the options.
    if (!q.volume.isEmpty())
        c->addWidget(ui::styledText(rules::volumeText(q.volume), 13, 600, s.onSurfaceVariant));
    if (!q.insight.isEmpty()) c->addWidget(ui::styledText(q.insight, 13, 600, s.onSurfaceVariant));
    return w;
}

QWidget* predictionMarketsCard(const QList<PredictionQuestion>& questions, bool showTitle) {
    if (questions.isEmpty()) return nullptr;
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, {}, &c);
    w->setObjectName(QStringLiteral("stock-prediction-card"));
    if (showTitle) c->addWidget(heading(QStringLiteral("Prediction Markets"), 18));
    QVBoxLayout* bc = nullptr;
    QWidget* body = vbox(16, {}, &bc);
    // Index 0 is valid because the empty list returned above. At most two questions are shown;
    // further ones are ignored.
    bc->addWidget(questionBlock(questions[0]));
    // The divider is added together with the second question, so a single question has no line
    // under it.
    if (questions.size() >= 2) {
        bc->addWidget(divider());
        bc->addWidget(questionBlock(questions[1]));
    }
    c->addWidget(new GptStockCard(body, {}, QMargins(16, 16, 16, 16)));
    return w;
}

}  // namespace tovik::gpt_stock::home_parts
