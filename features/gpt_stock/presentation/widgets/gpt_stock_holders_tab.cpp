/*
 * Turns a list of disclosed trades into the Holders tab: a card per person with the range of their
 * amounts, then cards for single trades. gptStockHoldersTab settles the loading and empty cases
 * first, then passes the list to gptStockGroupHolders, which reads numbers out of the free-text
 * amounts with amountsIn and merges trades under one name. groupCard and tradeCard draw the
 * results, sharing statRow and divider for their lower half. Nothing is kept between calls; the
 * tab is built afresh from its arguments.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_holders_tab.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "platform/text/trim.h"

#include <cmath>

namespace tovik::gpt_stock {

QString gptStockHolderRepresentative(const HolderTrade& t) {
    return t.office.isEmpty() ? t.name : t.office;
}

namespace {

// Every run of digits and commas (a "$" before it changes nothing), commas dropped; runs that read
// as no finite number are skipped.
QList<double> amountsIn(const QString& amount) {
    // "$1,001 - $15,000" gives 1001 and 15000: the comma extends a run without being stored, and
    // the space after the first number closes it.
    QList<double> out;
    QString digits;
    bool inRun = false;
    const auto flush = [&] {
        // A run made of commas alone has no digits and adds nothing. Both variables are reset
        // whether or not a number came out, so the next run starts clean.
        if (inRun && !digits.isEmpty()) {
            bool ok = false;
            const double v = digits.toDouble(&ok);
            if (ok && std::isfinite(v)) out << v;
        }
        digits.clear();
        inRun = false;
    };
    for (const QChar c : amount) {
        // isDigit() also accepts digits of other scripts; the limit of 128 narrows it to 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            inRun = true;
        } else if (c == u',') {
            inRun = true;
        } else {
            flush();
        }
    }
    // Closes a run that reaches the end of the text, which the loop leaves open. Without it the
    // upper figure of "$1,001 - $15,000" would be lost.
    flush();
    return out;
}

QString dashed(const QString& s) {
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// A small label above its value; statRow sets several side by side.
QWidget* statBox(const QString& label, const QString& value) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = scheme.surfaceContainerLow, .border = QColor(Qt::transparent), .radius = 8});
    box->setObjectName(QStringLiteral("stock-amount-box"));
    auto* l = ui::vbox(box, 4, QMargins(8, 8, 8, 8));
    l->addWidget(ui::styledText(label, 11, 600, scheme.onSurfaceVariant, 1));
    auto* v = ui::styledText(value, 13, 600, scheme.onSurface, 1);
    v->setObjectName(QStringLiteral("stock-amount-value"));
    l->addWidget(v);
    // Ignoring the width hint, together with the equal stretch in statRow, gives the boxes of a
    // row the same width however long their texts are.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

QWidget* statRow(const QList<std::pair<QString, QString>>& boxes) {
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 12);
    for (const auto& [label, value] : boxes) r->addWidget(statBox(label, value), 1);
    return row;
}

QWidget* divider() {
    auto* box = new QWidget;
    box->setFixedHeight(16);
    auto* line = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = ui::schemeOf(nullptr).outlineVariant, .border = QColor(Qt::transparent), .radius = 0});
    line->setFixedHeight(1);
    ui::vbox(box)->addWidget(line, 0, Qt::AlignVCenter);
    return box;
}

// Shows what gptStockGroupHolders worked out. The three amounts may be empty when no trade of the
// group had a readable number, and they go to compact() as optionals.
QWidget* groupCard(const GptStockPoliticianGroup& g) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 0);
    c->addWidget(ui::styledText(g.name, 14, 600, scheme.onSurface, 1));
    c->addSpacing(2);
    c->addWidget(
        ui::styledText(g.symbol + QStringLiteral(" • ") + g.district, 12, 400, scheme.onSurfaceVariant, 1));
    c->addWidget(divider());
    c->addWidget(statRow({{QStringLiteral("Min"), num_format::compact(g.min)},
                          {QStringLiteral("Mid"), num_format::compact(g.mid)},
                          {QStringLiteral("Max"), num_format::compact(g.max)}}));
    auto* card = new GptStockCard(body, {}, QMargins(12, 12, 12, 12));
    card->setObjectName(QStringLiteral("stock-holder-group"));
    return card;
}

QWidget* tradeCard(const HolderTrade& t) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 0);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    auto* left = new QWidget;
    auto* lc = ui::vbox(left, 2);
    lc->addWidget(ui::styledText(dashed(t.symbol), 14, 600, scheme.onSurface, 1));
    lc->addWidget(
        ui::styledText(t.assetDescription.isEmpty() ? gptStockHolderRepresentative(t) : t.assetDescription,
                       12, 400, scheme.onSurfaceVariant, 1));
    tr->addWidget(left, 1);
    tr->addWidget(ui::styledText(dashed(t.amount), 14, 600, scheme.onSurface, 1), 0, Qt::AlignTop);
    c->addWidget(top);
    c->addWidget(divider());
    // The disclosure date is preferred and the transaction date fills in for it. This is a
    // reference into `t`, so it holds only as long as the trade does.
    const StockDate& filed = t.disclosureDate ? t.disclosureDate : t.transactionDate;
    c->addWidget(statRow({{QStringLiteral("Transaction"), t.assetType.isEmpty() ? t.type : t.assetType},
                          {QStringLiteral("Type"), dashed(t.type)},
                          {QStringLiteral("Filed After"),
                           filed ? date_format::formatYYYYMMdd(filed->date()) : QStringLiteral("-")}}));
    auto* card = new GptStockCard(body, {}, QMargins(12, 12, 12, 12));
    card->setObjectName(QStringLiteral("stock-holder-trade"));
    return card;
}

QWidget* heading(const QString& text) {
    return ui::styledText(text, 15, 600, ui::schemeOf(nullptr).onSurface, 1);
}

}  // namespace

QList<GptStockPoliticianGroup> gptStockGroupHolders(const QList<HolderTrade>& holders) {
    QList<GptStockPoliticianGroup> groups;
    for (const HolderTrade& t : holders) {
        // Trimming comes before the empty test, so an office of blanks falls through to the name.
        // The match is exact: names that differ in case make separate groups.
        QString key = text::trim(t.office);
        if (key.isEmpty()) key = text::trim(t.name);
        if (key.isEmpty()) key = QStringLiteral("Unknown");
        const QList<double> amounts = amountsIn(t.amount);
        // Both are set or both stay empty. An amount with a single number gives the same value for
        // the two.
        StockNum lo, hi;
        if (!amounts.isEmpty()) {
            lo = *std::min_element(amounts.begin(), amounts.end());
            hi = *std::max_element(amounts.begin(), amounts.end());
        }
        // A linear search over a list, not a map, which keeps the groups in the order they were
        // first seen.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == key; });
        if (it == groups.end()) {
            // Symbol and district come from the first trade of the group, and later trades leave
            // them as they are.
            GptStockPoliticianGroup g{.name = key,
                                      .symbol = t.symbol.isEmpty() ? QStringLiteral("-") : t.symbol,
                                      .district = t.district,
                                      .trades = {t},
                                      .min = lo,
                                      .mid = lo && hi ? StockNum((*lo + *hi) / 2) : std::nullopt,
                                      .max = hi};
            groups << g;
            continue;
        }
        // Widens the range, and also fills it in when the earlier trades had no readable amount. A
        // trade without amounts leaves it alone but is still added to the group.
        if (lo && (!it->min || *lo < *it->min)) it->min = lo;
        if (hi && (!it->max || *hi > *it->max)) it->max = hi;
        // The middle is halfway between the group's ends, not an average over trades. "$1,001 -
        // $15,000" gives 8000.5; adding "$15,001 - $50,000" moves the top to 50000 and the middle
        // to 25500.5.
        if (it->min && it->max) it->mid = (*it->min + *it->max) / 2;
        it->trades << t;
    }
    return groups;
}

QWidget* gptStockHoldersTab(const QList<HolderTrade>& holders, bool loading, bool inCard) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-holders-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = ui::vbox(w, 0, QMargins(side, 16, side, 16));
    const auto& scheme = ui::schemeOf(nullptr);
    // Loading wins over the list, so trades passed along with it are not drawn. The property marks
    // this state on the widget.
    if (loading) {
        w->setProperty("loading", true);
        for (int i = 0; i < 4; ++i) {
            c->addWidget(shimmer::shimmerBox(0, 110, 14));
            c->addSpacing(12);
        }
        return w;
    }
    if (holders.isEmpty()) {
        c->addSpacing(32);
        auto* t = ui::styledText(QStringLiteral("No holders and transaction data available."), 14, 400,
                                 scheme.onSurfaceVariant, 0, Qt::AlignCenter);
        t->setObjectName(QStringLiteral("stock-tab-empty"));
        c->addWidget(t);
        c->addSpacing(32);
        return w;
    }
    auto* banner = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = scheme.surfaceContainerHighest, .border = QColor(Qt::transparent), .radius = 8});
    ui::vbox(banner, 0, QMargins(12, 12, 12, 12))
        ->addWidget(ui::styledText(QStringLiteral("Politicians"), 14, 600, scheme.onSurface, 1));
    c->addWidget(banner);
    c->addSpacing(24);
    c->addWidget(heading(QStringLiteral("Current Holders")));
    c->addSpacing(10);
    // Groups are made from the full list, while the trade cards below stop at twelve, so a person
    // can have a group card and no trade shown.
    const QList<GptStockPoliticianGroup> groups = gptStockGroupHolders(holders);
    for (int i = 0; i < groups.size(); ++i) {
        if (i) c->addSpacing(12);
        c->addWidget(groupCard(groups[i]));
    }
    c->addSpacing(20);
    c->addWidget(heading(QStringLiteral("Recent Transactions")));
    c->addSpacing(10);
    // Takes the trades in the order given; no sorting happens here, so "recent" depends on the
    // caller's order.
    for (int i = 0; i < holders.size() && i < 12; ++i) {
        if (i) c->addSpacing(12);
        c->addWidget(tradeCard(holders[i]));
    }
    return w;
}

}  // namespace tovik::gpt_stock
