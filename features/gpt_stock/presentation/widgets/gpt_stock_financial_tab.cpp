/*
 * Builds the financial tab: two summary cards drawn from the ratio values, then a bar of four
 * sub-tabs over a slot holding one statement table or the key ratios. Figures are looked up by key
 * in JSON records, and the lookup helpers here turn a missing field into a dash, so tables and
 * cards keep their shape when data is incomplete. Loading shows only placeholders, and absent data
 * only a notice. Choosing a sub-tab replaces the slot's content alone and stores the index in the
 * shared view memory, which lets the choice outlive a rebuild of the whole tab.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_financial_tab.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_table.h"
#include "platform/json/json_getters.h"

#include <QPointer>

namespace tovik::gpt_stock {

using namespace num_format;

namespace {

const QColor kGreen = core::tokens::color::trendUp;
const QColor kBlue = core::tokens::color::timeline;
const QColor kAmber = QColor::fromRgba(0xFFEAB308);  // the debt ratio's caution colour, used nowhere else

// One line of a statement table. The keys are tried in order, and they are plain pointers, so they
// must point at text that lives as long as the static row lists, as string literals do.
struct RowDef {
    QString label;
    QList<const char*> keys;  // empty: a section heading
    std::optional<QColor> colour;
};

// The list order is the order on screen. The list is built at the first call and shared from then
// on, so callers get a reference that stays valid.
const QList<RowDef>& incomeRows() {
    static const QList<RowDef> rows{{"Revenue", {"revenue"}},
                                    {"Cost of Revenue", {"costOfRevenue"}},
                                    {"Gross Profit", {"grossProfit"}},
                                    {"Operating Expenses", {"operatingExpenses"}},
                                    {"Operating Income", {"operatingIncome"}},
                                    {"Interest Expense", {"interestExpense"}},
                                    {"Tax Expense", {"incomeTaxExpense", "taxExpense"}},
                                    {"Net Income", {"netIncome"}, kGreen},
                                    {"EPS (Basic)", {"eps"}},
                                    {"Shares Outstanding", {"weightedAverageShsOut"}}};
    return rows;
}

// A heading is just a row without keys; nothing ties the rows below to it, so moving a row across
// a heading changes the group it appears in.
const QList<RowDef>& balanceRows() {
    static const QList<RowDef> rows{{"ASSETS", {}},
                                    {"Cash & Cash Equivalents", {"cashAndCashEquivalents"}},
                                    {"Short-term Investments", {"shortTermInvestments"}},
                                    {"Accounts Receivable", {"accountsReceivables", "netReceivables"}},
                                    {"Inventory", {"inventory"}},
                                    {"Total Assets", {"totalAssets"}},
                                    {"LIABILITIES", {}},
                                    {"Accounts Payable", {"accountPayables", "accountsPayables"}},
                                    {"Short-term Debt", {"shortTermDebt"}},
                                    {"Total Current Liabilities", {"totalCurrentLiabilities"}},
                                    {"Long-term Debt", {"longTermDebt"}},
                                    {"Total Liabilities", {"totalLiabilities"}},
                                    {"Shareholder Equity", {"totalStockholdersEquity"}, kGreen}};
    return rows;
}

// Two keys mean a fallback: netDividendsPaid is read only when commonDividendsPaid is missing or
// null.
const QList<RowDef>& cashRows() {
    static const QList<RowDef> rows{{"OPERATING ACTIVITIES", {}},
                                    {"Operating Cash Flow", {"operatingCashFlow"}},
                                    {"Depreciation & Amortization", {"depreciationAndAmortization"}},
                                    {"Changes in Working Capital", {"changeInWorkingCapital"}},
                                    {"INVESTING ACTIVITIES", {}},
                                    {"Capital Expenditures", {"capitalExpenditure"}},
                                    {"Investing Cash Flow", {"netCashProvidedByInvestingActivities"}},
                                    {"FINANCING ACTIVITIES", {}},
                                    {"Dividends Paid", {"commonDividendsPaid", "netDividendsPaid"}},
                                    {"Debt Proceeds", {"netDebtIssuance"}},
                                    {"Financing Cash Flow", {"netCashProvidedByFinancingActivities"}},
                                    {"Net Cash Flow", {"netChangeInCash"}},
                                    {"Free Cash Flow", {"freeCashFlow"}, kGreen}};
    return rows;
}

// An absent key and a value that stockNum cannot read both come back as nullopt, so callers have a
// single missing case to handle.
StockNum numberAt(const Json& map, const char* key) {
    const Json* v = json::member(map, key);
    return v ? stockNum(*v) : std::nullopt;
}

QString percentAt(const Json& map, const char* key) {
    const StockNum v = numberAt(map, key);
    return v ? toPercent(*v) : QStringLiteral("-");
}

// For plain ratios, always with two decimals: 1.5 becomes "1.50" and 1.068 becomes "1.07".
QString fixed2At(const Json& map, const char* key) {
    const StockNum v = numberAt(map, key);
    return v ? QString::number(*v, 'f', 2) : QStringLiteral("-");
}

// Return on equity worked out per share: earnings of 6 on a book value of 40 give 0.15. A missing
// or zero book value gives a dash, which also avoids the division by zero, while missing earnings
// count as 0.
QString snapshotRoe(const Json& ratios) {
    const double eps = numberAt(ratios, "netIncomePerShare").value_or(0);
    const double book = numberAt(ratios, "bookValuePerShare").value_or(0);
    return book == 0 ? QStringLiteral("-") : toPercent(eps / book);
}

// Divides only when both figures are there and the book value is not zero; otherwise it falls back
// to the record's own "roe", then to a dash. Unlike snapshotRoe it does not count missing earnings
// as 0, so the two can show different results.
QString keyRatioRoe(const Json& map) {
    const StockNum eps = numberAt(map, "netIncomePerShare"), book = numberAt(map, "bookValuePerShare");
    if (eps && book && *book != 0) return toPercent(*eps / *book);
    return percentAt(map, "roe");
}

// A missing, null or empty period all end as a dash, so the column head keeps its first line.
QString periodLabel(const Json& period) {
    const Json* v = json::member(period, "period");
    const QString text = v && !v->is_null() ? json::asText(*v) : QString();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The margin of 1 keeps the child off the panel's edge, so a child with its own fill does not
// paint over the outline. The box becomes the child's parent and deletes it.
QWidget* bordered(QWidget* child, double radius = 14) {
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.radius = radius});
    ui::vbox(box, 0, QMargins(1, 1, 1, 1))->addWidget(child);
    return box;
}

// The caller passes the name its filled view would have, so the view is found under one name with
// or without data; the inner text's name tells the empty case apart.
QWidget* mutedBox(const QString& text, const QString& name) {
    auto* t = ui::styledText(text, 14, 600, ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
    t->setObjectName(QStringLiteral("stock-tab-empty"));
    auto* inner = new QWidget;
    ui::vbox(inner, 0, QMargins(16, 24, 16, 24))->addWidget(t);
    QWidget* box = bordered(inner);
    box->setObjectName(name);
    return box;
}

// Makes one column per period, in the order the periods arrive; nothing is sorted here, so the
// list's first four are the ones shown.
QWidget* statementTable(const QList<Json>& periods, const QList<RowDef>& rows) {
    // mid() returns what there is when the list is shorter, so two periods give two columns.
    const QList<Json> shown = periods.mid(0, 4);
    if (shown.isEmpty())
        return mutedBox(QStringLiteral("No financial records found for this period."),
                        QStringLiteral("stock-statement"));
    const auto& scheme = ui::schemeOf(nullptr);
    // Relative widths, one entry for each cell of a row: with four periods the label gets 220 of
    // 620, about 35 percent. The header and body rows share this list, which keeps the columns in
    // line.
    QList<int> stretch{220};
    for (int i = 0; i < shown.size(); ++i) stretch << 100;
    auto* table = new QWidget;
    auto* t = ui::vbox(table, 0);
    const QMargins pad(12, 10, 12, 10);
    // The period heads are put together by hand below because they hold two lines, the label over
    // the date.
    QList<QWidget*> head{gptStockTableCell(QStringLiteral("Item"), 700, Qt::AlignLeft, pad)};
    for (const Json& p : shown) {
        auto* cell = new QWidget;
        auto* c = ui::vbox(cell, 2, pad);
        auto* label = ui::styledText(periodLabel(p), 13, 700, scheme.onSurface, 1, Qt::AlignRight);
        label->setObjectName(QStringLiteral("stock-cell"));
        auto* date = ui::styledText(gptStockFinancialDate(json::member(p, "date")), 11, 400,
                                    scheme.onSurfaceVariant, 1, Qt::AlignRight);
        date->setObjectName(QStringLiteral("stock-cell-sub"));
        c->addWidget(label);
        c->addWidget(date);
        head << cell;
    }
    t->addWidget(gptStockTableRow(head, stretch));
    QColor sectionFill = scheme.surfaceContainerHighest;
    sectionFill.setAlphaF(0.6);
    for (const RowDef& r : rows) {
        // A heading still gets an empty cell for each period, so its cell count matches the
        // stretch list; it differs by tighter padding, bolder text and a tinted fill.
        const bool section = r.keys.isEmpty();
        const QMargins cellPad = section ? QMargins(12, 6, 12, 6) : pad;
        QList<QWidget*> cells{gptStockTableCell(r.label, section ? 700 : 600, Qt::AlignLeft, cellPad)};
        for (const Json& p : shown)
            cells << gptStockTableCell(section ? QString() : gptStockStatementValue(p, r.keys), 600,
                                       Qt::AlignRight, cellPad, r.colour);
        // The rule goes before each row, so there is one under the header and none after the last
        // row, where the box's own edge closes the table.
        t->addWidget(gptStockTableRule());
        t->addWidget(
            gptStockTableRow(cells, stretch, section ? std::optional<QColor>(sectionFill) : std::nullopt));
    }
    // The scroller sits inside the border, so the frame stays still while the columns move
    // sideways.
    QWidget* box = bordered(gptStockSideScroll(table, 650));
    box->setObjectName(QStringLiteral("stock-statement"));
    return box;
}

// The value is finished text, dash included; without a colour the card uses the normal text
// colour.
struct RatioItem {
    QString label, value;
    std::optional<QColor> colour;
};

QWidget* ratioCard(const QString& title, const QList<RatioItem>& items) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 8);
    // These are copies, so changing the alpha leaves the shared colour scheme untouched.
    QColor fill = scheme.surfaceContainerLow, line = scheme.outlineVariant;
    fill.setAlphaF(0.5);
    line.setAlphaF(0.6);
    for (const RatioItem& i : items) {
        auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = fill, .border = line, .radius = 10});
        box->setObjectName(QStringLiteral("stock-ratio-line"));
        auto* r = ui::hbox(box, 8, QMargins(12, 10, 12, 10));
        r->addWidget(ui::styledText(i.label, 13, 600, scheme.onSurfaceVariant, 1), 1);
        r->addWidget(
            ui::styledText(i.value, 14, 700, i.colour.value_or(scheme.onSurface), 1, Qt::AlignRight));
        c->addWidget(box);
    }
    return gptStockSectionCard(title, QString(), body);
}

// The colours below are fixed per ratio and do not react to the value: a low debt-to-equity is as
// amber as a high one.
QWidget* keyRatiosView(const StockFinancials& f) {
    // The choice is between whole records, not fields: once keyRatios has an entry, a field
    // missing from it shows a dash even if ratioValues has it.
    const Json& map = !f.keyRatios.isEmpty() ? f.keyRatios.first() : f.ratioValues;
    if (!map.is_object() || map.empty())
        return mutedBox(QStringLiteral("No key ratios available"), QStringLiteral("stock-key-ratios"));
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-key-ratios"));
    auto* c = ui::vbox(w, 12);
    c->addWidget(ratioCard(QStringLiteral("Profitability Ratios"),
                           {{"Gross Margin", percentAt(map, "grossProfitMargin")},
                            {"Operating Margin", percentAt(map, "operatingProfitMargin")},
                            {"Net Margin", percentAt(map, "netProfitMargin"), kGreen},
                            {"ROE (Return on Equity)", keyRatioRoe(map), kGreen}}));
    c->addWidget(ratioCard(QStringLiteral("Liquidity Ratios"),
                           {{"Current Ratio", fixed2At(map, "currentRatio"), kBlue},
                            {"Quick Ratio", fixed2At(map, "quickRatio"), kBlue},
                            {"Cash Ratio", fixed2At(map, "cashRatio"), kGreen}}));
    c->addWidget(ratioCard(QStringLiteral("Efficiency Ratios"),
                           {{"Asset Turnover", fixed2At(map, "assetTurnover"), kBlue},
                            {"Receivables Turnover", fixed2At(map, "receivablesTurnover"), kBlue},
                            {"Debt-to-Equity", fixed2At(map, "debtToEquityRatio"), kAmber}}));
    return w;
}

// The cases follow the order of the labels given to the tab bar in gptStockFinancialTab, so the
// two must change together. The key ratios are index 3 and also the answer to an index out of
// range.
QWidget* subTabContent(const StockFinancials& f, int index) {
    switch (index) {
        case 0:
            return statementTable(f.incomeStatement, incomeRows());
        case 1:
            return statementTable(f.balanceSheet, balanceRows());
        case 2:
            return statementTable(f.cashFlow, cashRows());
        default:
            return keyRatiosView(f);
    }
}

// The Ignored width policy with equal stretch makes the blocks equally wide whatever their text,
// and a single pair takes the full row.
QWidget* blockRow(const QList<std::pair<QString, QString>>& pairs) {
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 12);
    for (const auto& p : pairs) {
        QWidget* block = gptStockInfoBlock({p});
        block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        r->addWidget(block, 1);
    }
    return row;
}

// Outlines the loaded tab: two cards for the summaries and a third for the tab bar with its table
// rows. The helper lambdas run before this function returns, so capturing local layouts is enough.
QWidget* placeholder() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-financial-loading"));
    auto* c = ui::vbox(w, 12);
    const auto card = [c](const std::function<void(QVBoxLayout*)>& fill) {
        auto* inner = new QWidget;
        auto* l = ui::vbox(inner, 10, QMargins(16, 16, 16, 16));
        fill(l);
        c->addWidget(bordered(inner, 20));
    };
    const auto pair = [](int height) {
        auto* row = new QWidget;
        auto* r = ui::hbox(row, 12);
        r->addWidget(shimmer::shimmerBox(0, height, 10), 1);
        r->addWidget(shimmer::shimmerBox(0, height, 10), 1);
        return row;
    };
    card([&](QVBoxLayout* l) {
        l->addWidget(shimmer::shimmerBox(160, 18));
        l->addWidget(pair(56));
        l->addWidget(shimmer::shimmerBox(0, 56, 10));
    });
    card([&](QVBoxLayout* l) {
        l->addWidget(shimmer::shimmerBox(180, 18));
        for (int i = 0; i < 4; ++i) {
            auto* line = new QWidget;
            auto* r = ui::hbox(line, 0);
            r->addWidget(shimmer::shimmerBox(110, 14));
            r->addStretch();
            r->addWidget(shimmer::shimmerBox(60, 14));
            l->addWidget(line);
        }
    });
    card([&](QVBoxLayout* l) {
        l->addWidget(shimmer::shimmerBox(0, 40, 12));
        for (int i = 0; i < 6; ++i) l->addWidget(shimmer::shimmerBox(0, 32, 8));
    });
    return w;
}

}  // namespace

// Only a missing or null field passes the turn to the next key. With incomeTaxExpense null and
// taxExpense 500 the second is used, but a first field holding unreadable text ends the search
// with a dash.
QString gptStockStatementValue(const Json& period, const QList<const char*>& keys) {
    for (const char* key : keys) {
        const Json* v = json::member(period, key);
        if (!v || v->is_null()) continue;
        const StockNum n = stockNum(*v);
        return n ? toCompactCurrency(*n) : QStringLiteral("-");
    }
    return QStringLiteral("-");
}

// Cuts the time off: "2024-09-28T00:00:00" stops at the T, and "2024-09-28 00:00:00" is cut to its
// first ten characters. Shorter text such as "2024" stays whole, and nothing checks that the text
// is a date.
QString gptStockFinancialDate(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("-");
    const QString text = json::asText(*value);
    const qsizetype t = text.indexOf(u'T');
    if (t >= 0) return text.left(t);
    return text.size() < 10 ? text : text.left(10);
}

// The memory may be null; the sub-tabs still work, but a rebuilt tab then starts at the income
// statement.
QWidget* gptStockFinancialTab(const std::optional<StockFinancials>& financials, bool loading, bool inCard,
                              std::shared_ptr<GptStockDetailsViewMemory> memory) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-financial-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = ui::vbox(w, 16, QMargins(side, 16, side, 16));
    // Tested before the data, so figures already held are hidden while a load runs.
    if (loading) {
        w->setProperty("loading", true);
        c->addWidget(placeholder());
        return w;
    }
    if (!financials) {
        c->addSpacing(16);
        auto* t = ui::styledText(QStringLiteral("No financial data available."), 14, 400,
                                 ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
        t->setObjectName(QStringLiteral("stock-tab-empty"));
        c->addWidget(t);
        c->addSpacing(16);
        return w;
    }
    const StockFinancials& f = *financials;
    // Both summary cards read this record alone, while the Key Ratios sub-tab prefers keyRatios,
    // so the same ratio can differ between them.
    const Json& r = f.ratioValues;
    const StockNum pe = numberAt(r, "priceToEarningsRatio"), eps = numberAt(r, "netIncomePerShare"),
                   pb = numberAt(r, "priceToBookRatio");
    auto* snapshot = new QWidget;
    auto* sl = ui::vbox(snapshot, 12);
    // The optionals go to the formatters unchecked, so the text for a missing P/E or EPS is chosen
    // there and not by the dash helpers here.
    sl->addWidget(blockRow({{"P/E Ratio", compact(pe)}, {"EPS", toCurrency(eps)}}));
    sl->addWidget(blockRow({{"Dividend Yield", percentAt(r, "dividendYield")}}));
    QWidget* snapshotCard = gptStockSectionCard(QStringLiteral("Financial Snapshot"), QString(), snapshot);
    snapshotCard->setObjectName(QStringLiteral("stock-financial-snapshot"));
    c->addWidget(snapshotCard);
    auto* ratios = new QWidget;
    auto* rl = ui::vbox(ratios, 12);
    rl->addWidget(blockRow({{"P/B Ratio", compact(pb)}, {"ROE", snapshotRoe(r)}}));
    rl->addWidget(blockRow({{"Operating Margin", percentAt(r, "operatingProfitMargin")},
                            {"Profit Margin", percentAt(r, "netProfitMargin")}}));
    QWidget* ratiosCard = gptStockSectionCard(QStringLiteral("Key Financial Ratios"), QString(), ratios);
    ratiosCard->setObjectName(QStringLiteral("stock-financial-ratios"));
    c->addWidget(ratiosCard);

    // The slot is made before the bar because the bar's callback needs its layout, though it is
    // added below the bar.
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("stock-financial-sub"));
    auto* slotLayout = ui::vbox(slot);
    // Keeps a remembered index within the four sub-tabs, so the bar and the content start on the
    // same one.
    const int index = std::clamp(memory ? memory->financialSubTab : 0, 0, 3);
    slotLayout->addWidget(subTabContent(f, index));
    // The callback outlives this call, so it holds its own copy of the financials and a share of
    // the memory. The raw layout pointer relies on the slot and the bar having the same parent and
    // going away together.
    auto* bar = new GptStockTabBar(
        {"Income Statement", "Balance Sheet", "Cash Flow", "Key Ratios"}, index,
        [memory, slotLayout, f](int i) {
            if (memory) memory->financialSubTab = i;
            // takeAt() only detaches the layout item and leaves the widget a child of the slot, so
            // both are deleted by hand, the widget first because it is reached through the item.
            // Without this the old content would stay under the new.
            while (QLayoutItem* item = slotLayout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            slotLayout->addWidget(subTabContent(f, i));
        },
        0, 40);
    bar->setObjectName(QStringLiteral("stock-financial-tabs"));
    c->addWidget(bar);
    c->addWidget(slot);
    return w;
}

}  // namespace tovik::gpt_stock
