/*
 * Builds the shopping parts of an answer: a sideways-scrolling banner, a results grid, a strip of
 * cards read from html, and chips for the preferences in a query. The banner and the grid share
 * productCard() and differ in the link they prefer and in the "See Details" bar. The strip gets
 * its items from ShoppingCardItem::parse(). The grid and the chips place their content by hand, so
 * their height calculation has to use the same numbers as their placing or painting.
 */
#include "features/answer/widgets/answer_shopping.h"

#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/html/html_document.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::answer {
namespace {

using html::HtmlDocument;
using html::kNoNode;
using html::NodeId;

QString firstText(const HtmlDocument& d, NodeId scope, QStringView selector) {
    // A missing element and a blank one both give an empty text, so callers need one test for
    // either.
    const NodeId n = d.querySelector(scope, selector);
    return n == kNoNode ? QString() : d.textContent(n).trimmed();
}

ui::AppTextStyle styled(ui::AppTextStyle s, int weight) {
    s.fontWeight = weight;
    return s;
}

QWidget* productImage(const QString& src, int cacheWidth, ui::BoxFit fit, QWidget* parent) {
    ui::TovikNetworkImage::Options o;
    o.src = src;
    o.radius = 12;
    o.fit = fit;
    o.errorIcon = glyph::shoppingBag;
    // With 0 the field keeps the default of the options; the collage calls it that way.
    if (cacheWidth > 0) o.cacheWidth = cacheWidth;
    return new ui::TovikNetworkImage(o, parent);
}

// A product card: picture, title, description, store and price, and a tap that opens `link`.
AnswerFrame* productCard(const HomeShoppingItem& item, const QString& link, int imageHeight, bool seeDetails,
                         QWidget* parent) {
    auto* card = new AnswerFrame(
        [](const core::ColorScheme& s) { return decoration(s.surface, outlineVariantOf(s), 16); },
        QMargins(12, 12, 12, 12), QBoxLayout::TopToBottom, parent);
    const auto& t = textStylesOf(parent);
    auto* image = productImage(item.imageUrl, 480, ui::BoxFit::cover, card);
    image->setFixedHeight(imageHeight);
    card->box()->addWidget(image);
    card->box()->addSpacing(8);
    card->box()->addWidget(new ui::TovikText(item.title, styled(t.text14, 600), {.maxLines = 2}, card));
    if (!item.description.isEmpty()) {
        card->box()->addSpacing(4);
        card->box()->addWidget(
            new ui::TovikText(item.description, styled(t.text12, 300), {.maxLines = 1}, card));
    }
    auto* row = new QHBoxLayout;
    // The stretch lets the store name take the free width, which keeps the price at the right
    // edge.
    row->addWidget(new ui::TovikText(item.store, styled(t.text12, 500), {.maxLines = 1, .wrap = false}, card),
                   1);
    row->addWidget(
        new ui::TovikText(item.price, styled(t.text14, 700), {.maxLines = 1, .wrap = false}, card));
    card->box()->addSpacing(8);
    card->box()->addLayout(row);
    if (seeDetails) {
        auto* bar =
            new AnswerFrame([](const core::ColorScheme& s) { return decoration(s.primary, s.primary, 10); },
                            QMargins(8, 8, 8, 8), QBoxLayout::LeftToRight, card);
        auto label = styled(t.text12, 500);
        label.color = ui::schemeOf(parent).onPrimary;
        bar->box()->addStretch(1);
        bar->box()->addWidget(
            new ui::TovikText(QStringLiteral("See Details"), label, {.maxLines = 1, .wrap = false}, bar));
        bar->box()->addStretch(1);
        // The bar looks like a button but has no action. Letting the mouse through hands the click
        // to the card, whose tap opens the link.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->box()->addSpacing(8);
        card->box()->addWidget(bar);
    }
    card->setOnTap([link] { openAnswerLink(link); });
    card->setAccessibleName(item.title);
    return card;
}

}  // namespace

// The banner prefers the purchase address and the results prefer the product page; both fall back
// to the other field. The link is empty when both fields are.
QString bannerLinkOf(const HomeShoppingItem& item) {
    return item.buyUrl.isEmpty() ? item.url : item.buyUrl;
}

QString resultLinkOf(const HomeShoppingItem& item) {
    return item.url.isEmpty() ? item.buyUrl : item.url;
}

bool shoppingHasPreferences(const QString& query) {
    return query.contains(u"Preferences:");
}

// "shoes Preferences: Color: red; Size: 42;" gives "red" and "42". The names before the colons are
// dropped, and so is the empty part after the last semicolon.
QList<QString> shoppingPreferenceValues(const QString& query) {
    QList<QString> out;
    const qsizetype at = query.indexOf(u"Preferences:");
    if (at < 0) return out;
    // 12 is the length of "Preferences:", so the rest starts just after the colon.
    const QString rest = query.mid(at + 12).trimmed();
    if (rest.isEmpty()) return out;
    for (const QString& part : rest.split(u';')) {
        QString p = part.trimmed();
        if (p.isEmpty()) continue;
        // The last colon counts: "Shoe: Size: 42" gives "42". A part without a colon is kept
        // whole, and "Size:" leaves nothing and is skipped.
        const qsizetype colon = p.lastIndexOf(u':');
        if (colon >= 0) p = p.mid(colon + 1).trimmed();
        if (!p.isEmpty()) out << p;
    }
    return out;
}

// Tries two kinds of markup in turn. The links of an ad block are read only if the product cards
// gave no item, so the two are never mixed in one result.
QList<ShoppingCardItem> ShoppingCardItem::parse(const QString& html) {
    QList<ShoppingCardItem> out;
    const HtmlDocument d = HtmlDocument::parse(html);
    for (NodeId card : d.querySelectorAll(d.root(), u".product-card")) {
        ShoppingCardItem item;
        const NodeId a = d.querySelector(card, u"a[href]");
        item.link = a == kNoNode ? QString() : d.attr(a, QStringLiteral("href"));
        const NodeId img = d.querySelector(card, u"img");
        item.imageUrl = img == kNoNode ? QString() : d.attr(img, QStringLiteral("src"));
        const NodeId h3 = d.querySelector(card, u"h3");
        item.title = h3 != kNoNode ? d.textContent(h3).trimmed() : firstText(d, card, u".product-title");
        item.price = firstText(d, card, u".availability");
        item.detail = firstText(d, card, u".see-details");
        // A picture or a title is enough here; the link may stay empty.
        if (!item.imageUrl.isEmpty() || !item.title.isEmpty()) out << item;
    }
    if (!out.isEmpty()) return out;
    for (NodeId a : d.querySelectorAll(d.root(), u".ai-ads-block a")) {
        NodeId picture = d.querySelector(a, u"img.ad-product-img");
        // Without the marked product image, the first image that is not the visit icon is used. If
        // there is none, the item has no picture and is dropped below.
        if (picture == kNoNode) {
            for (NodeId img : d.querySelectorAll(a, u"img")) {
                if (!d.hasClass(img, QStringLiteral("visit-icon"))) {
                    picture = img;
                    break;
                }
            }
        }
        ShoppingCardItem item;
        item.link = d.attr(a, QStringLiteral("href"));
        item.imageUrl = picture == kNoNode ? QString() : d.attr(picture, QStringLiteral("src"));
        const NodeId title = d.querySelector(a, u".ai-ads-title");
        // The title element comes first, then the alternative text of the picture, then a fixed
        // wording, so a title is always present in this branch.
        item.title =
            title != kNoNode
                ? d.textContent(title).trimmed()
                : (picture == kNoNode ? QString() : d.attr(picture, QStringLiteral("alt")).trimmed());
        if (item.title.isEmpty()) item.title = QStringLiteral("Recommended Product");
        item.price = firstText(d, a, u".ai-ads-price");
        // The title cannot tell a usable item here, since it is never empty, so both a picture and
        // a link are required.
        if (!item.imageUrl.isEmpty() && !item.link.isEmpty()) out << item;
    }
    return out;
}

double AnswerShoppingBanner::cardWidth(double available) {
    // 62 percent of the width, held between 220 and 280: 300 gives 220, 400 gives 248, and 600
    // gives 280.
    return std::clamp(0.62 * available, 220.0, 280.0);
}

AnswerShoppingBanner::AnswerShoppingBanner(QList<HomeShoppingItem> items, QWidget* parent) : QWidget(parent) {
    const auto& t = textStylesOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(8);
    header->addWidget(new AnswerIcon(
        glyph::shoppingBag, 18, [](const core::ColorScheme& s) { return s.primary; }, this));
    header->addWidget(
        new ui::TovikText(QStringLiteral("Related Products & Tools"), styled(t.text14, 600), this), 1);
    header->addWidget(
        new ui::TovikText(QStringLiteral("Sponsored"), styled(t.text12, 500), {.wrap = false}, this));
    column->addLayout(header);
    // Taken once, from the parent's width at construction. Without a parent 600 is assumed, which
    // gives cards of 280.
    const int cardW = int(cardWidth(parent ? parent->width() : 600));
    auto* grid = new QWidget;
    // Two cards to a column, rounded up: five items need three columns, and the last one holds a
    // single card.
    const int columns = int((items.size() + 1) / 2);
    const int rowH = (532 - 12) / 2;
    // Three columns of 280 px cards make 16 + 3 * 292 + 4 = 896. The last card ends at 880, so the
    // margin on the right is 16 as on the left.
    grid->setFixedSize(16 + columns * (cardW + 12) + 4, 532);
    for (int i = 0; i < items.size(); ++i) {
        // A row is (532 - 12) / 2 = 260 px high. 170 of these are kept for the texts, the bar and
        // the spacing, which leaves 90 for the picture.
        auto* card = productCard(items[i], bannerLinkOf(items[i]), rowH - 170, true, grid);
        // Fills downwards first, then to the right: with 280 px cards, item 3 is in column 1 and
        // row 1, at x = 16 + 292 = 308 and y = 272.
        card->setGeometry(16 + (i / 2) * (cardW + 12), (i % 2) * (rowH + 12), cardW, rowH);
    }
    auto* scroll = new widgets::HorizontalScroll(grid, this);
    scroll->setFixedHeight(grid->height());
    column->addWidget(scroll);
}

int AnswerShoppingResults::columns(double width) {
    return width >= 680 ? 4 : width >= 480 ? 3 : 2;
}

AnswerShoppingResults::AnswerShoppingResults(QList<HomeShoppingItem> items, QWidget* parent)
    : QWidget(parent), _items(std::move(items)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // The cards are children without a layout; resizeEvent() gives them their places.
    for (const auto& item : _items) _cards << productCard(item, resultLinkOf(item), 150, false, this);
}

QString AnswerShoppingResults::headline() const {
    const int n = int(_items.size());
    return n == 1 ? QStringLiteral("Found 1 result")
                  : QStringLiteral("Found %1 results (showing 1-%1)").arg(n);
}

int AnswerShoppingResults::heightForWidth(int width) const {
    if (_items.isEmpty()) return 0;
    // 16 px on both sides outside the panel and 12 px on both sides inside it. resizeEvent() has
    // to take off the same amounts, or the two would disagree on the number of columns.
    const int inner = width - 32 - 24;
    const int cols = columns(inner);
    const int rows = int((_items.size() + cols - 1) / cols);
    // At a width of 756 the inner width is 700, so there are four columns, and five items need two
    // rows. The height is 14 + 24 + 14 for the headline, 600 + 12 for the rows and 14 below, 678
    // in all.
    return 14 + 24 + 14 + rows * 300 + (rows - 1) * 12 + 14;
}

void AnswerShoppingResults::resizeEvent(QResizeEvent*) {
    const int inner = width() - 32 - 24;
    const int cols = columns(inner);
    // Three gaps of 12 px between four columns leave (700 - 36) / 4 = 166 px for a card. The row
    // step of 312 further down is the card's 300 px plus one gap.
    const int cellW = (inner - (cols - 1) * 12) / cols;
    for (int i = 0; i < _cards.size(); ++i)
        _cards[i]->setGeometry(16 + 12 + (i % cols) * (cellW + 12), 14 + 24 + 14 + (i / cols) * 312, cellW,
                               300);
}

void AnswerShoppingResults::paintEvent(QPaintEvent*) {
    // Matches the height of 0 for an empty list, so no empty panel with a headline appears.
    if (_items.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(s.surfaceContainer.isValid() ? s.surfaceContainer : s.surface);
    p.drawRoundedRect(QRectF(16, 0, width() - 32, height()), 16, 16);
    ui::TovikIcon::material(glyph::search).paint(p, QRectF(28, 14, 18, 24), 18, s.onSurface);
    ui::paintSingleLine(p, QRectF(54, 14, width() - 80, 24), headline(),
                        styled(textStylesOf(this).text14, 600), s.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
}

AnswerShoppingCollage::AnswerShoppingCollage(const QString& bannerHtml, QWidget* parent)
    : QWidget(parent), _cards(ShoppingCardItem::parse(bannerHtml)) {
    // Nothing was recognised in the html, so the widget takes no height and builds no frame or
    // headline.
    if (_cards.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    const auto& t = textStylesOf(parent ? parent : this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 8);
    auto* frame = new AnswerFrame(
        [](const core::ColorScheme& s) { return decoration(s.surface, outlineVariantOf(s), 18); },
        QMargins(14, 14, 14, 14), QBoxLayout::TopToBottom, this);
    outer->addWidget(frame);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new AnswerIcon(
        glyph::shoppingBag, 18, [](const core::ColorScheme& s) { return s.primary; }, frame));
    header->addWidget(
        new ui::TovikText(QStringLiteral("Shopping Recommendations"), styled(t.text14, 600), frame), 1);
    frame->box()->addLayout(header);
    frame->box()->addSpacing(12);
    auto* strip = new QWidget;
    // Cards are 140 px wide and set 150 px apart, which leaves gaps of 10 px. Three cards make a
    // strip of 450 px.
    strip->setFixedSize(int(_cards.size()) * 150, 170);
    for (int i = 0; i < _cards.size(); ++i) {
        const ShoppingCardItem& c = _cards[i];
        auto* card = new AnswerFrame(
            [](const core::ColorScheme& s) {
                return decoration(paint::scaleAlpha(highestOf(s), 0.35), outlineVariantOf(s), 12);
            },
            QMargins(8, 8, 8, 8), QBoxLayout::TopToBottom, strip);
        auto* image = productImage(c.imageUrl, 0, ui::BoxFit::cover, card);
        image->setFixedHeight(90);
        card->box()->addWidget(image);
        card->box()->addSpacing(8);
        card->box()->addWidget(new ui::TovikText(c.title, styled(t.text12, 600), {.maxLines = 2}, card));
        if (!c.price.isEmpty()) {
            auto price = styled(t.text11, 700);
            price.color = ui::schemeOf(parent ? parent : this).primary;
            card->box()->addWidget(new ui::TovikText(c.price, price, {.maxLines = 1}, card));
        }
        // The handler copies the link instead of referring to the loop's item, so it does not
        // depend on that item later.
        card->setOnTap([link = c.link] { openAnswerLink(link); });
        card->setGeometry(i * 150, 0, 140, 170);
    }
    auto* scroll = new widgets::HorizontalScroll(strip, frame);
    scroll->setFixedHeight(strip->height());
    frame->box()->addWidget(scroll);
}

AnswerShoppingPromptChips::AnswerShoppingPromptChips(QList<QString> values, QWidget* parent)
    : QWidget(parent), _values(std::move(values)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// Works in two passes: the first breaks the chips into lines by width, and the second places the
// lines against the right edge. The rectangles come out in the order of the values, which the
// painting relies on.
QList<QRectF> AnswerShoppingPromptChips::layoutFor(int width) const {
    QList<QRectF> out;
    const auto st = styled(textStylesOf(this).text14, 500);
    // In a widget narrower than its 32 px of margins the line width is held at 0 instead of
    // turning negative.
    const double h = st.lineHeight() + 16, max = std::max(0, width - 32);
    // Starts with one empty line, so last() is valid from the first chip on.
    QList<QList<double>> lines{{}};
    double used = 0;
    for (const QString& v : _values) {
        // The text plus 14 px on both sides, cut to the line width so that a long value does not
        // run past the margin.
        const double w = std::min(max, ui::textWidth(v, st) + 28);
        // At a width of 332 a line holds 300. Chips of 120 and 100 use 228; a third of 90 would
        // reach 326 and starts a new line. The test for an empty line keeps a chip of full width
        // from leaving a blank line before it.
        if (!lines.last().isEmpty() && used + 8 + w > max) {
            lines.append(QList<double>());
            used = 0;
        }
        used += (lines.last().isEmpty() ? 0 : 8) + w;
        lines.last() << w;
    }
    double y = 16;
    for (const auto& line : lines) {
        double total = 0;
        for (double w : line) total += w;
        total += 8 * std::max<qsizetype>(0, line.size() - 1);
        // In that example the first line starts at 332 - 16 - 228 = 88 and the second at 226, and
        // both end at 316.
        double x = width - 16 - total;
        for (double w : line) {
            out << QRectF(x, y, w, h);
            x += w + 8;
        }
        y += h + 8;
    }
    return out;
}

int AnswerShoppingPromptChips::heightForWidth(int width) const {
    // Has to come before last(), since without values there are no rectangles to take it from.
    if (_values.isEmpty()) return 0;
    const auto rects = layoutFor(width);
    return int(rects.last().bottom()) + 2;
}

void AnswerShoppingPromptChips::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    // The same function gives the height, so the painted chips fit into the room asked for. The
    // inset of 14 px below is the one added to the chip's width.
    const auto rects = layoutFor(width());
    const auto st = styled(textStylesOf(this).text14, 500);
    for (int i = 0; i < rects.size(); ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(highestOf(s));
        p.drawRoundedRect(rects[i], 20, 20);
        ui::paintSingleLine(p, rects[i].adjusted(14, 0, -14, 0), _values[i], st, s.onSurface);
    }
}

}  // namespace tovik::answer
