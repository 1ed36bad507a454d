#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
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

namespace tovik::gpt_stock {

using namespace home_parts;

namespace {

PoliticianSort sortOfColumn(int column) {
    static const PoliticianSort keys[] = {PoliticianSort::name, PoliticianSort::symbol, PoliticianSort::type,
                                          PoliticianSort::filedAfter, PoliticianSort::amount};
    return keys[column];
}

int columnOfSort(PoliticianSort sort) {
    for (int i = 0; i < 5; ++i)
        if (sortOfColumn(i) == sort) return i;
    return 1;
}

QWidget* tierDots(int tier) {
    const auto& s = ui::schemeOf(nullptr);
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(3, {}, &r);
    r->addStretch();
    for (int i = 0; i < 4; ++i) {
        const bool on = i < tier;
        QColor fill = s.onSurface;
        fill.setAlphaF(0.12);
        auto* dot = new ui::TovikPanel(ui::TovikPanel::Style{.fill = on ? fill : QColor(Qt::transparent),
                                                             .border = on ? s.onSurface : s.outlineVariant,
                                                             .radius = core::tokens::radius::md});
        dot->setFixedSize(16, 16);
        ui::vbox(dot)->addWidget(ui::styledText(QStringLiteral("$"), 10, 600,
                                                on ? s.onSurface : s.onSurfaceVariant, 1, Qt::AlignCenter),
                                 0, Qt::AlignCenter);
        dot->setObjectName(on ? QStringLiteral("stock-tier-on") : QStringLiteral("stock-tier-off"));
        r->addWidget(dot);
    }
    r->addStretch();
    return w;
}

QWidget* cell(QList<QWidget*> lines, Qt::Alignment align) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(2, QMargins(10, 8, 10, 8), &c);
    for (QWidget* l : lines) c->addWidget(l, 0, align);
    return w;
}

}  // namespace

QWidget* gptStockPoliticiansBody(const GptStockHomeState& st, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    const QList<PoliticianTrade> visible = st.visiblePoliticians();
    if (st.politiciansLoading && st.politicians.isEmpty()) {
        auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::card});
        card->setObjectName(QStringLiteral("stock-politicians-loading"));
        QVBoxLayout* c = ui::vbox(card, 14, QMargins(12, 12, 12, 12));
        for (int i = 0; i < 11; ++i) {
            QHBoxLayout* r = nullptr;
            QWidget* line = hbox(6, {}, &r);
            for (int k = 0; k < 5; ++k) r->addWidget(shimmer::shimmerBox(0, i == 0 ? 14 : 26, 4), 1);
            c->addWidget(line);
        }
        return card;
    }
    if (visible.isEmpty())
        return centredNote(QStringLiteral("No politician trades found"),
                           QStringLiteral("stock-politicians-empty"));

    QVBoxLayout* outer = nullptr;
    QWidget* w = vbox(0, {}, &outer);
    w->setObjectName(QStringLiteral("stock-politicians-table"));
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::card});
    QVBoxLayout* cl = ui::vbox(card, 0, QMargins(1, 1, 1, 1));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setObjectName(QStringLiteral("stock-politicians-scroll"));
    auto* table = new QWidget;
    table->setMinimumWidth(640);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    static const char* const headers[] = {"Recent Transactions", "Transaction", "Type", "Filed After",
                                          "Amount"};
    static const int stretch[] = {10, 10, 8, 8, 10};
    const int sorted = columnOfSort(st.politicianSort);
    for (int col = 0; col < 5; ++col) {
        auto* head = new PressArea;
        QHBoxLayout* hr = ui::hbox(head, 4, QMargins(10, 10, 10, 10));
        hr->addWidget(ui::styledText(QString::fromLatin1(headers[col]), 13, 600, s.onSurface, 1));
        const char32_t icon = col != sorted            ? homeGlyph::unfold
                              : st.politicianAscending ? homeGlyph::arrowUpward
                                                       : homeGlyph::arrowDownward;
        auto* arrow = new ui::TovikGlyph(ui::TovikIcon::material(icon), 15,
                                         col == sorted ? s.onSurface : s.onSurfaceVariant);
        arrow->setObjectName(col != sorted            ? QStringLiteral("stock-sort-none")
                             : st.politicianAscending ? QStringLiteral("stock-sort-up")
                                                      : QStringLiteral("stock-sort-down"));
        hr->addWidget(arrow);
        hr->addStretch();
        head->setObjectName(QStringLiteral("stock-politicians-header-%1").arg(col));
        auto sort = a.sortPoliticians;
        QObject::connect(head, &QAbstractButton::clicked, head, [sort, col] {
            if (sort) sort(sortOfColumn(col));
        });
        grid->addWidget(head, 0, col);
        grid->setColumnStretch(col, stretch[col]);
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    int r = 1;
    for (const PoliticianTrade& t : visible) {
        grid->addWidget(divider(), r++, 0, 1, 5);
        const StockDate when = t.transactionDate ? t.transactionDate : t.disclosureDate;
        const QString type = home_rules::tradeTypeText(t);
        grid->addWidget(
            cell({ui::styledText(t.name.isEmpty() ? QStringLiteral("-") : t.name, 13, 600, s.onSurface, 2),
                  ui::styledText(home_rules::tradeSeat(t), 12, 400, s.onSurfaceVariant, 1)},
                 Qt::AlignLeft),
            r, 0);
        grid->addWidget(cell({ui::styledText(t.symbol, 13, 600, s.onSurface, 1, Qt::AlignCenter),
                              ui::styledText(when ? english.toString(*when, QStringLiteral("dd MMM, yyyy"))
                                                  : QStringLiteral("-"),
                                             12, 400, s.onSurfaceVariant, 1, Qt::AlignCenter)},
                             Qt::AlignHCenter),
                        r, 1);
        auto* owner = new ui::TovikPanel(ui::TovikPanel::Style{.fill = s.surfaceContainerHighest,
                                                               .border = s.outlineVariant,
                                                               .radius = core::tokens::radius::chip});
        ui::hbox(owner, 0, QMargins(8, 3, 8, 3))
            ->addWidget(ui::styledText(t.owner.isEmpty() ? QStringLiteral("Undisclosed") : t.owner, 11, 500,
                                       s.onSurface, 1));
        grid->addWidget(
            cell({ui::styledText(type, 13, 600,
                                 home_rules::tradeBuys(type) ? core::tokens::color::trendUp
                                                             : core::tokens::color::trendDownLight,
                                 1, Qt::AlignCenter),
                  owner},
                 Qt::AlignHCenter),
            r, 2);
        grid->addWidget(
            cell({ui::styledText(home_rules::filedAfterLabel(t), 13, 600, s.onSurface, 1, Qt::AlignCenter)},
                 Qt::AlignHCenter),
            r, 3);
        grid->addWidget(cell({ui::styledText(t.amount.isEmpty() ? QStringLiteral("-") : t.amount, 13, 600,
                                             s.onSurface, 1, Qt::AlignCenter),
                              tierDots(home_rules::amountTier(t.amount))},
                             Qt::AlignHCenter),
                        r, 4);
        ++r;
    }
    scroll->setWidget(table);
    // Only sideways: the card is as tall as the table and its bar.
    scroll->setFixedHeight(table->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    cl->addWidget(scroll);
    outer->addWidget(card);
    outer->addSpacing(16);
    const int p = st.politicianPage, count = st.politicianPageCount();
    auto* pageLine =
        ui::styledText(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count), 13, 600, s.onSurfaceVariant, 1);
    pageLine->setObjectName(QStringLiteral("stock-politicians-page"));
    outer->addWidget(pageLine);
    outer->addSpacing(10);
    auto go = a.politicianPage;
    outer->addWidget(
        pagerButtons(p >= 1 ? std::function<void()>([go, p] { go(p - 1); }) : std::function<void()>(),
                     p < count - 1 ? std::function<void()>([go, p] { go(p + 1); }) : std::function<void()>(),
                     50, QStringLiteral("stock-politicians")));
    return w;
}

QWidget* gptStockPredictionsTab(const GptStockHomeState& st, const GptStockHomeActions& a) {
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(0, QMargins(0, 24, 0, 24), &c);
    w->setObjectName(QStringLiteral("stock-predictions"));
    const QStringList& sectors = gptStockPredictionSectors();
    const int index = std::clamp(int(sectors.indexOf(st.predictionSector)), 0, int(sectors.size()) - 1);
    auto select = a.selectPredictionSector;
    auto* bar = new GptStockTabBar(
        sectors, index,
        [select, sectors](int i) {
            if (select) select(sectors[i]);
        },
        16, 44);
    bar->setObjectName(QStringLiteral("stock-prediction-sectors"));
    c->addWidget(bar);
    c->addSpacing(20);
    if (st.predictionsLoading) {
        QVBoxLayout* lc = nullptr;
        QWidget* block = vbox(16, QMargins(16, 0, 16, 0), &lc);
        block->setObjectName(QStringLiteral("stock-predictions-loading"));
        for (int i = 0; i < 3; ++i) lc->addWidget(shimmer::shimmerBox(0, 160, 16));
        c->addWidget(block);
    } else if (st.predictionsError) {
        c->addWidget(centredNote(*st.predictionsError, QStringLiteral("stock-predictions-error")));
    } else if (st.predictions.isEmpty()) {
        c->addWidget(centredNote(QStringLiteral("No predictions available for ") + st.predictionSector,
                                 QStringLiteral("stock-predictions-empty")));
    } else {
        QVBoxLayout* lc = nullptr;
        QWidget* list = vbox(16, QMargins(16, 0, 16, 0), &lc);
        for (const PredictionQuestion& q : st.predictions) addIf(lc, predictionMarketsCard({q}, false));
        c->addWidget(list);
    }
    c->addStretch();
    return w;
}

}  // namespace tovik::gpt_stock
