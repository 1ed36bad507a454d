#include "features/gpt_stock/presentation/widgets/gpt_stock_sentiments_widget.h"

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

GptStockSentimentsWidget::GptStockSentimentsWidget(const std::optional<MarketSentiment>& sentiment,
                                                   bool expanded, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("stock-sentiment"));
    QVBoxLayout* c = ui::vbox(this, 4, expanded ? QMargins() : QMargins(24, 12, 24, 12));
    if (!sentiment) {
        setFixedHeight(0);
        return;
    }
    const auto& s = ui::schemeOf(nullptr);
    const rules::SentimentGauge gauge = rules::sentimentGauge(sentiment->sentiment);
    QHBoxLayout* r = nullptr;
    QWidget* top = hbox(4, {}, &r);
    r->addStretch();
    for (int i = 0; i < 10; ++i) {
        auto* bar = new ui::TovikPanel(ui::TovikPanel::Style{
            .fill = i <= gauge.level ? argbColor(gauge.color) : s.surfaceContainerHighest,
            .border = QColor(Qt::transparent),
            .radius = 2});
        bar->setFixedSize(4, 10);
        bar->setObjectName(i <= gauge.level ? QStringLiteral("stock-sentiment-bar-on")
                                            : QStringLiteral("stock-sentiment-bar-off"));
        r->addWidget(bar);
    }
    r->addSpacing(4);
    r->addWidget(ui::styledText(sentiment->sentiment, expanded ? 16 : 14, 600, s.onSurface, 1));
    c->addWidget(top);
    QHBoxLayout* lr = nullptr;
    QWidget* line = hbox(0, {}, &lr);
    lr->addStretch();
    lr->addWidget(ui::styledText(sentiment->market, 12, 400, core::tokens::color::trendDownLight, 1));
    const QString rest = rules::sentimentLine(*sentiment).mid(sentiment->market.size());
    if (!rest.isEmpty()) lr->addWidget(ui::styledText(rest, 12, 400, s.onSurfaceVariant, 1));
    c->addWidget(line);
}

}  // namespace tovik::gpt_stock
