/*
 * Paints a clickable row for a web page and passes the page's HTML to a callback when it is
 * activated. A left click released inside the outline and the Enter, Return and Space keys all end
 * in activate(). The row has no child widgets: paintEvent draws everything, and it shares
 * pillSize() and the padding constants with the size hints, so a change to one measure must be
 * made in both places.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_card.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

constexpr char32_t kCardHtmlIcon = 0xeb7e;
constexpr char32_t kCardArrowIcon = 0xe5c8;
constexpr int kCardPadH = 14, kCardPadV = 12, kCardTile = 38, kCardTileGap = 12, kCardPillGap = 8;

ui::AppTextStyle cardTextStyle(ui::AppTextStyle style, int weight) {
    style.fontWeight = weight;
    return style;
}

}  // namespace

AgentHtmlPreviewCard::AgentHtmlPreviewCard(QString html, QString title, QWidget* parent, Open open)
    : QWidget(parent), _html(std::move(html)), _title(std::move(title)), _open(std::move(open)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(_title);
    // An empty callback is replaced here, after _open has been moved into the member, so the
    // parameter itself must no longer be read.
    if (!_open)
        _open = [](QWidget* context, const QString& page) { AgentHtmlPreviewPage::open(context, page); };
}

QSize AgentHtmlPreviewCard::pillSize() const {
    const auto& styles = ui::AppTheme::textStylesOrCompact(this);
    const QFontMetrics fm(cardTextStyle(styles.text12, 600).font());
    // Padding, text, gap, arrow, padding: a 44 px text gives 10 + 44 + 4 + 14 + 10 = 82. With a
    // font 15 px high the height is 15 + 12 = 27.
    return {10 + fm.horizontalAdvance(u"Preview"_s) + 4 + 14 + 10, std::max(fm.height(), 14) + 12};
}

QSize AgentHtmlPreviewCard::sizeHint() const {
    const auto& styles = ui::AppTheme::textStylesOrCompact(this);
    const int texts = QFontMetrics(cardTextStyle(styles.text14, 600).font()).height() + 2 +
                      QFontMetrics(styles.text11.font()).height();
    // The tallest of tile, texts and pill sets the height. Texts of 17 + 2 + 13 = 32 lose to the
    // 38 px tile, so the row is 12 + 38 + 12 = 62 high.
    const int inner = std::max({kCardTile, texts, pillSize().height()});
    return {320, kCardPadV + inner + kCardPadV};
}

QSize AgentHtmlPreviewCard::minimumSizeHint() const {
    // Leaves no room for the texts, which may be elided away; the tile and the pill stay whole. An
    // 82 px pill gives 14 + 38 + 12 + 8 + 82 + 14 = 168.
    return {kCardPadH + kCardTile + kCardTileGap + kCardPillGap + pillSize().width() + kCardPadH,
            sizeHint().height()};
}

void AgentHtmlPreviewCard::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const auto& styles = ui::AppTheme::textStylesOrCompact(this);
    const QColor accent = AgentMessageAccent::colorOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.2 px pen falls outside its path, so the frame is inset by 0.6 to keep the
    // outline within the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    QPainterPath shape;
    shape.addRoundedRect(frame, 12, 12);
    if (_pressed || hasFocus()) p.fillPath(shape, paint::withAlpha(scheme.onSurface, _pressed ? 0.08 : 0.04));
    p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, 0.6), 1.2));
    p.drawPath(shape);

    const int innerTop = kCardPadV, innerHeight = height() - 2 * kCardPadV;
    // Icon tile: the accent running to 80 % of it, with a soft accent shadow below.
    const QRectF tile(kCardPadH, innerTop + (innerHeight - kCardTile) / 2.0, kCardTile, kCardTile);
    // Three overlapping fills, each 1 px smaller than the last, add up towards the tile, which
    // makes the glow fade outwards.
    for (int i = 3; i >= 1; --i) {
        QPainterPath glow;
        glow.addRoundedRect(tile.translated(0, 2).adjusted(-i, -i, i, i), 10 + i, 10 + i);
        p.fillPath(glow, paint::withAlpha(accent, 0.3 / 4));
    }
    QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
    gradient.setColorAt(0, accent);
    gradient.setColorAt(1, paint::withAlpha(accent, 0.8));
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 10, 10);
    p.fillPath(tilePath, gradient);
    ui::TovikIcon::material(kCardHtmlIcon).paint(p, tile, 22, Qt::white);

    // The pill stays whole at the right; the texts take what is left.
    const QSize pill = pillSize();
    const QRectF pillRect(width() - kCardPadH - pill.width(), innerTop + (innerHeight - pill.height()) / 2.0,
                          pill.width(), pill.height());
    QPainterPath pillPath;
    pillPath.addRoundedRect(pillRect, 20, 20);
    p.fillPath(pillPath, paint::withAlpha(scheme.surfaceContainerHighest, 0.55));
    const QFont pillFont = cardTextStyle(styles.text12, 600).font();
    p.setFont(pillFont);
    p.setPen(scheme.onSurface);
    // Takes the arrow, its gap and the right padding, 28 px in all, off the text's area.
    const QRectF pillText = pillRect.adjusted(10, 0, -(10 + 4 + 14), 0);
    p.drawText(pillText, Qt::AlignVCenter | Qt::AlignLeft, u"Preview"_s);
    ui::TovikIcon::material(kCardArrowIcon)
        .paint(p, QRectF(pillRect.right() - 10 - 14, pillRect.center().y() - 7, 14, 14), 14,
               scheme.onSurfaceVariant);

    const double textLeft = tile.right() + kCardTileGap;
    // On a very narrow row the pill can reach past the start of the texts; the width is then 0 and
    // not negative.
    const double textWidth = std::max(0.0, pillRect.left() - kCardPillGap - textLeft);
    const QFont titleFont = cardTextStyle(styles.text14, 600).font();
    const QFont hintFont = styles.text11.font();
    const QFontMetrics titleMetrics(titleFont), hintMetrics(hintFont);
    const double block = titleMetrics.height() + 2 + hintMetrics.height();
    const double top = innerTop + (innerHeight - block) / 2.0;
    p.setFont(titleFont);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(_title, Qt::ElideRight, int(textWidth)));
    p.setFont(hintFont);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(
        QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, hintMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        hintMetrics.elidedText(u"Tap to preview live rendered page"_s, Qt::ElideRight, int(textWidth)));
}

void AgentHtmlPreviewCard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    update();
}

void AgentHtmlPreviewCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !_pressed) return QWidget::mouseReleaseEvent(e);
    _pressed = false;
    update();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // A press dragged off the card before release does nothing, and the corners outside the
    // rounding do not count. activate() comes last, so nothing of the card is touched after the
    // callback has run.
    if (shape.contains(e->position())) activate();
}

void AgentHtmlPreviewCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AgentHtmlPreviewCard::activate() {
    if (_open) _open(this, _html);
}

}  // namespace tovik::rovivod_ai::chat
