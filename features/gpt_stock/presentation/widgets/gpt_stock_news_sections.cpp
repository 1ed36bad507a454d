/*
 * Builds the news side of the stock home page: a summary card whose rows unfold, and a trending
 * section that is a scrolling strip on narrow pages and a lead card with a small grid on wide
 * ones. Both section builders return nullptr for an empty list. News cards send presses to the
 * openNews callback after checking the address, while summary rows keep their open state to
 * themselves and lose it when the section is rebuilt.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "platform/paint/smooth_painter.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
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
    // Builds a header that can be pressed and, below it, the item's text, hidden at first. An item
    // without text gets no detail widget, and its header then ignores presses.
    ExpandableRow(const NewsItem& item) {
        const auto& s = ui::schemeOf(nullptr);
        QVBoxLayout* c = ui::vbox(this, 8, QMargins(16, 12, 16, 12));
        auto* head = new PressArea;
        QHBoxLayout* hr = ui::hbox(head, 8);
        hr->addWidget(ui::styledText(item.title, 14, 600, s.onSurface), 1);
        // expand_more, and expand_less while the text shows
        auto* more = new ui::TovikGlyph(ui::TovikIcon::material(0xe5cf), 20, s.onSurfaceVariant);
        auto* less = new ui::TovikGlyph(ui::TovikIcon::material(0xe5ce), 20, s.onSurfaceVariant);
        // Both arrows exist from the start and swap visibility, so opening a row creates nothing
        // new.
        less->setVisible(false);
        hr->addWidget(more);
        hr->addWidget(less);
        c->addWidget(head);
        if (!item.text.isEmpty()) {
            _detail = ui::styledText(item.text, 13, 400, s.onSurfaceVariant);
            _detail->setVisible(false);
            c->addWidget(_detail);
        }
        // Using `this` as the context object drops the connection with the row, so the captured
        // pointers are not used after it is gone.
        QObject::connect(head, &QAbstractButton::clicked, this, [this, more, less] {
            if (!_detail) return;
            // The state is kept in a flag because isVisible() also turns false when a parent is
            // hidden, which would make it unreliable here.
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
    // A plain QWidget does not paint its own palette background unless this is set; without it the
    // line would be invisible.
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
    // Full width adds no margins, for pages that already have them; otherwise the section insets
    // itself by 24 on both sides.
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
        // Lines go between rows only, so neither the first nor the last row touches one at the
        // card's edge.
        if (i > 0) lc->addWidget(divider());
        lc->addWidget(new ExpandableRow(items[i]));
    }
    c->addWidget(new GptStockCard(list));
    return w;
}

namespace {

// The wide card's caption: a strip fading from clear to 75 % black along the bottom edge (its
// lower corners rounded with the card's), the headline in white over it.
class CaptionStrip : public QWidget {
  public:
    CaptionStrip(const QString& title, bool large) {
        setObjectName(QStringLiteral("stock-news-caption"));
        // The top margin is 12 larger than the others, so the fade starts above the headline: 28
        // over 16 for a large card, 24 over 12 for the rest.
        const int pad = large ? 16 : 12;
        auto* t = ui::styledText(title, large ? 16 : 14, 600, QColor(Qt::white), large ? 6 : 4);
        t->setObjectName(QStringLiteral("stock-news-title"));
        ui::vbox(this, 0, QMargins(pad, pad + 12, pad, pad))->addWidget(t);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 191));
        QPainterPath path;
        const QRectF r = rect();
        const double k = 16;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - k);
        // The corner is only the control point: the curve runs from 16 above it to 16 left of it,
        // and the left side mirrors this.
        path.quadTo(r.bottomRight(), QPointF(r.right() - k, r.bottom()));
        path.lineTo(r.left() + k, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - k));
        path.closeSubpath();
        p.fillPath(path, fade);
    }
};

}  // namespace

QWidget* newsCard(const NewsItem& item, bool large, bool narrow, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    QWidget* body = nullptr;
    if (narrow) {
        QVBoxLayout* c = nullptr;
        body = vbox(0, {}, &c);
        // The picture has the stretch, so it takes whatever height the texts leave within the
        // card's fixed 287.
        c->addWidget(webImage(item.image, 0, 190, 16, homeGlyph::article, 32), 1);
        QVBoxLayout* tc = nullptr;
        QWidget* texts = vbox(4, QMargins(14, 14, 14, 14), &tc);
        tc->addWidget(ui::styledText(item.title, 14, 600, s.onSurface, 1));
        tc->addWidget(ui::styledText(item.text, 12, 400, s.onSurface, 2));
        c->addWidget(texts);
    } else {
        // The picture covers the whole card; the caption lies over its lower edge.
        body = new QWidget;
        auto* g = new QGridLayout(body);
        g->setContentsMargins(0, 0, 0, 0);
        QWidget* picture = webImage(item.image, 0, 0, 16, homeGlyph::article, 32);
        // Ignoring the picture's size hint lets the surrounding layout set the card's size, so a
        // large image can't push the grid apart.
        picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        g->addWidget(picture, 0, 0);
        // Both widgets share cell 0,0, and the one added later is drawn on top, so the caption has
        // to follow the picture.
        g->addWidget(new CaptionStrip(item.title, large), 0, 0, Qt::AlignBottom);
    }
    // The callback and the whole item are copied into the handler, because the card outlives the
    // references passed in.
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
    // Narrow pages show every item in the strip and return early; sideMargin plays no part, as the
    // strip has its own insets.
    if (width < 600) {
        // A strip of 287-high cards, inset 24 at both ends, scrolled without a bar.
        QHBoxLayout* r = nullptr;
        QWidget* strip = hbox(15, QMargins(24, 0, 24, 0), &r);
        for (const NewsItem& n : items) r->addWidget(newsCard(n, false, true, a));
        auto* scroll = new widgets::HorizontalScroll(strip);
        scroll->setObjectName(QStringLiteral("stock-news-strip"));
        dragScroll(scroll);
        c->addWidget(scroll);
        return w;
    }
    auto* block = new QWidget;
    // The wide cards' pictures claim no height of their own, so the block has to fix one.
    block->setFixedHeight(300);
    QHBoxLayout* br = ui::hbox(block, 16);
    // The lead card and the grid share the width 38 to 62; with a single item there is no grid and
    // the lead card takes it all.
    br->addWidget(newsCard(items[0], true, false, a), 38);
    // At most four items follow the lead, so a wide page shows five and leaves out the rest.
    const QList<NewsItem> side = items.mid(1, 4);
    if (!side.isEmpty()) {
        auto* right = new QWidget;
        auto* grid = new QGridLayout(right);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        // Two per row: index 3 lands in row 1, column 1.
        for (qsizetype i = 0; i < side.size(); ++i)
            grid->addWidget(newsCard(side[i], false, false, a), int(i / 2), int(i % 2));
        if (side.size() == 3) grid->addWidget(new QWidget, 1, 1);  // the empty slot keeps the widths
        grid->setColumnStretch(0, 1);
        // With a single side card the second column gets no stretch, so that card fills the whole
        // right part.
        grid->setColumnStretch(1, side.size() >= 2 ? 1 : 0);
        br->addWidget(right, 62);
    }
    c->addWidget(block);
    return sideMargin ? inset(w, 32) : w;
}

}  // namespace tovik::gpt_stock::home_parts
