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

// ---- Summary and news ------------------------------------------------------------------------

class ExpandableRow : public QWidget {
  public:
    ExpandableRow(const NewsItem& item) {
        const auto& s = ui::schemeOf(nullptr);
        QVBoxLayout* c = ui::vbox(this, 8, QMargins(16, 12, 16, 12));
        auto* head = new PressArea;
        QHBoxLayout* hr = ui::hbox(head, 8);
        hr->addWidget(ui::styledText(item.title, 14, 600, s.onSurface), 1);
        // expand_more, and expand_less while the text shows
        auto* more = new ui::TovikGlyph(ui::TovikIcon::material(0xe5cf), 20, s.onSurfaceVariant);
        auto* less = new ui::TovikGlyph(ui::TovikIcon::material(0xe5ce), 20, s.onSurfaceVariant);
        less->setVisible(false);
        hr->addWidget(more);
        hr->addWidget(less);
        c->addWidget(head);
        if (!item.text.isEmpty()) {
            _detail = ui::styledText(item.text, 13, 400, s.onSurfaceVariant);
            _detail->setVisible(false);
            c->addWidget(_detail);
        }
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
    QWidget* _detail = nullptr;
    bool _open = false;
};

QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, ui::schemeOf(nullptr).outlineVariant);
    line->setPalette(p);
    return line;
}

QWidget* marketSummary(const QList<NewsItem>& items, const QString& time, bool fullWidth) {
    if (items.isEmpty()) return nullptr;
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(12, fullWidth ? QMargins() : QMargins(24, 0, 24, 0), &c);
    w->setObjectName(QStringLiteral("stock-market-summary"));
    QHBoxLayout* hr = nullptr;
    QWidget* head = hbox(8, {}, &hr);
    hr->addWidget(heading(QStringLiteral("Market Summary")), 1);
    if (!time.isEmpty())
        hr->addWidget(ui::styledText(date_format::toRelativeTime(time), 13, 400, s.onSurfaceVariant, 1));
    c->addWidget(head);
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(0, {}, &lc);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) lc->addWidget(divider());
        lc->addWidget(new ExpandableRow(items[i]));
    }
    c->addWidget(new GptStockCard(list));
    return w;
}

QWidget* newsCard(const NewsItem& item, bool large, bool narrow, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* body = vbox(0, {}, &c);
    c->addWidget(webImage(item.image, 0, narrow ? 190 : (large ? 220 : 100), 16,
                          narrow ? homeGlyph::article : homeGlyph::article, 32),
                 1);
    QVBoxLayout* tc = nullptr;
    QWidget* texts = vbox(4, QMargins(14, 12, 14, 12), &tc);
    tc->addWidget(
        ui::styledText(item.title, large ? 16 : 14, 600, s.onSurface, narrow ? 1 : (large ? 6 : 4)));
    if (narrow) tc->addWidget(ui::styledText(item.text, 12, 400, s.onSurface, 2));
    c->addWidget(texts);
    auto open = a.openNews;
    // Only http and https reach the in-app page.
    auto* card = new GptStockCard(body, [open, item] {
        if (open && gptStockWebAddress(item.url)) open(item);
    });
    card->setObjectName(QStringLiteral("stock-news-card"));
    card->setAccessibleName(item.title);
    if (narrow) card->setFixedSize(240, 287);
    return card;
}

QWidget* trendingNews(const QList<NewsItem>& items, int width, bool sideMargin,
                      const GptStockHomeActions& a) {
    if (items.isEmpty()) return nullptr;
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(4, {}, &c);
    w->setObjectName(QStringLiteral("stock-trending-news"));
    c->addWidget(heading(QStringLiteral("Trending News")));
    c->addWidget(
        ui::styledText(QStringLiteral("Real-time market insights and data"), 12, 400, s.onSurfaceVariant, 1));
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
        r->addStretch();
        scroll->setWidget(strip);
        dragScroll(scroll);
        c->addWidget(scroll);
        return w;
    }
    auto* block = new QWidget;
    block->setFixedHeight(300);
    QHBoxLayout* br = ui::hbox(block, 16);
    br->addWidget(newsCard(items[0], true, false, a), 38);
    const QList<NewsItem> side = items.mid(1, 4);
    if (!side.isEmpty()) {
        auto* right = new QWidget;
        auto* grid = new QGridLayout(right);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        for (qsizetype i = 0; i < side.size(); ++i)
            grid->addWidget(newsCard(side[i], false, false, a), int(i / 2), int(i % 2));
        if (side.size() == 3) grid->addWidget(new QWidget, 1, 1);  // the empty slot keeps the widths
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, side.size() >= 2 ? 1 : 0);
        br->addWidget(right, 62);
    }
    c->addWidget(block);
    return sideMargin ? inset(w, 32) : w;
}

}  // namespace tovik::gpt_stock::home_parts
