#include "features/gpt_stock/presentation/widgets/gpt_stock_overview_card.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "platform/paint/smooth_painter.h"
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

class RangeBar : public QWidget {
  public:
    explicit RangeBar(int percent) : _percent(percent) {
        setObjectName(QStringLiteral("stock-range-bar"));
        setFixedHeight(6);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(gptStockTrackColor(this));
        p.drawRoundedRect(rect(), 3, 3);
        QRectF bar = rect();
        bar.setWidth(bar.width() * _percent / 100.0);
        p.setBrush(core::tokens::color::highlightYellow);
        if (bar.width() > 0) p.drawRoundedRect(bar, 3, 3);
    }

  private:
    int _percent;
};

}  // namespace

QWidget* GptStockOverviewCard::content(const StockQuote& q) {
    const auto& s = ui::schemeOf(nullptr);
    const bool falling = q.changePercentage.value_or(0) < 0;
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(10, {}, &c);
    QHBoxLayout* top = nullptr;
    QWidget* topRow = hbox(10, {}, &top);
    QColor fill = falling ? core::tokens::color::trendDownLight : core::tokens::color::trendUpLight;
    fill.setAlphaF(0.25);
    top->addWidget(ui::TovikPanel::disc(
        40, fill,
        new ui::TovikGlyph(ui::TovikIcon::material(falling ? ui::MaterialIcons::trendingDown
                                                           : ui::MaterialIcons::trendingUp),
                           22, falling ? core::tokens::color::trendDown : core::tokens::color::trendUp)));
    QVBoxLayout* names = nullptr;
    QWidget* nameCol = vbox(2, {}, &names);
    names->addWidget(ui::styledText(q.name.isEmpty() ? q.symbol : q.name, 13, 400, s.onSurfaceVariant, 1));
    names->addWidget(ui::styledText(num_format::toCommaSeparated(q.price), 18, 600,
                                    falling ? core::tokens::color::trendDown : core::tokens::color::trendUp,
                                    1));
    top->addWidget(nameCol, 1);
    c->addWidget(topRow);
    const rules::Signal signal = rules::signalOf(q);
    QHBoxLayout* sig = nullptr;
    QWidget* sigRow = hbox(6, {}, &sig);
    sig->addWidget(new ui::TovikGlyph(ui::TovikIcon::material(homeGlyph::chart), 16, s.onSurfaceVariant));
    sig->addWidget(ui::styledText(QStringLiteral("Signal: "), 13, 400, s.onSurfaceVariant, 1));
    auto* word = ui::styledText(signal.word, 13, 600, argbColor(signal.color), 1);
    word->setObjectName(QStringLiteral("stock-overview-signal"));
    sig->addWidget(word);
    sig->addStretch();
    c->addWidget(sigRow);
    const int position = rules::rangePosition(q);
    QHBoxLayout* rr = nullptr;
    QWidget* rangeRow = hbox(8, {}, &rr);
    rr->addWidget(new RangeBar(position), 1);
    rr->addWidget(ui::styledText(QString::number(position) + u'%', 12, 500, s.onSurfaceVariant, 1));
    c->addWidget(rangeRow);
    return body;
}

GptStockOverviewCard::GptStockOverviewCard(const StockQuote& q, bool selected, std::function<void()> onTap)
    : GptStockCard(content(q), std::move(onTap), QMargins(16, 14, 16, 14)) {
    const auto& s = ui::schemeOf(nullptr);
    setStyle(ui::TovikPanel::Style{.fill = s.surface,
                                   .border = selected ? core::tokens::color::trendUp : s.outlineVariant,
                                   .radius = core::tokens::radius::xl});
    setObjectName(selected ? QStringLiteral("stock-overview-card-selected")
                           : QStringLiteral("stock-overview-card"));
    setAccessibleName(q.symbol);
}

namespace home_parts {

QWidget* statsPanel(const StockQuote& q) {
    const auto& s = ui::schemeOf(nullptr);
    QList<std::pair<QString, QString>> rowsOf{{"Volume", num_format::compact(q.volume)},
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
        if (value == u"-") continue;
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(8, {}, &r);
        r->addWidget(ui::styledText(label, 14, 400, s.onSurfaceVariant, 1), 1);
        r->addWidget(ui::styledText(value, 14, 600, s.onSurface, 1));
        c->addWidget(line);
        ++shown;
    }
    if (shown == 0) {
        delete body;
        return nullptr;
    }
    auto* card = new GptStockCard(body, {}, QMargins(16, 20, 16, 20));
    card->setObjectName(QStringLiteral("stock-stats-panel"));
    return card;
}

}  // namespace home_parts

}  // namespace tovik::gpt_stock
