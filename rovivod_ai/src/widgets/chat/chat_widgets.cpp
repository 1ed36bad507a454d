/*
 * Builds the small parts that chat cards are made of: styled texts, icon tiles, list headers, file
 * badges and the actions button. A style starts in chatTextStyle, which takes a type step from the
 * theme at a widget, and goes through chatText into a TovikText. Tiles and badges are drawn with
 * QPainter instead. The text, tile and badge code calls ensureChatAssets first, so the bundled
 * drawings are registered before a badge asks for one.
 */
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include <QPainter>
#include <QPainterPath>

// The library is static: the file-kind drawings register with the first chat widget built.
static void initChatAssets() {
    // The macro declares an external function and therefore has to be used outside any namespace,
    // which is why this helper stands apart from ensureChatAssets.
    Q_INIT_RESOURCE(rovivod_ai_assets);
}

namespace tovik::rovivod_ai::chat {

void ensureChatAssets() {
    // The initializer of a local static runs once, so repeated calls cost only a check.
    static const bool registered = (initChatAssets(), true);
    Q_UNUSED(registered);
}

ui::AppTextStyle chatTextStyle(const QWidget* widget, int size, int weight, QColor color) {
    const ui::AppTextStyles& s = ui::AppTheme::textStylesOrCompact(widget);
    ui::AppTextStyle style;
    switch (size) {
        case 10:
            style = s.text10;
            break;
        case 11:
            style = s.text11;
            break;
        case 12:
            style = s.text12;
            break;
        case 14:
            style = s.text14;
            break;
        case 16:
            style = s.text16;
            break;
        case 18:
            style = s.text18;
            break;
        case 21:
            style = s.text21;
            break;
        default:
            // A size without a step of its own borrows the 14 step: size 13 gets text14 with the
            // font size set to 13, and the step's other settings stay.
            style = s.text14;
            style.fontSize = size;
            break;
    }
    style.fontWeight = weight;
    style.color = color;
    return style;
}

ui::TovikText* chatText(const QString& text, const ui::AppTextStyle& style, int maxLines, QWidget* parent,
                        Qt::Alignment alignment) {
    ensureChatAssets();
    // Only maxLines 1 turns wrapping off; 0 and 2 both wrap.
    return new ui::TovikText(text, style,
                             {.maxLines = maxLines, .wrap = maxLines != 1, .alignment = alignment}, parent);
}

ui::TovikText* chatText(const QString& text, const QWidget* at, int size, int weight, QColor color,
                        int maxLines, QWidget* parent, Qt::Alignment alignment) {
    return chatText(text, chatTextStyle(at, size, weight, color), maxLines, parent, alignment);
}

IconTile::IconTile(QSize size, ui::BoxDecoration decoration, ui::TovikIcon icon, QWidget* parent)
    : QWidget(parent), _size(size), _decoration(std::move(decoration)), _icon(std::move(icon)) {
    ensureChatAssets();
    setFixedSize(size);
}

// A caption set earlier stays and still hides the new icon; setCaption with an empty text brings
// the icon back.
void IconTile::setLook(ui::BoxDecoration decoration, ui::TovikIcon icon) {
    _decoration = std::move(decoration);
    _icon = std::move(icon);
    update();
}

void IconTile::setCaption(const QString& caption, const ui::AppTextStyle& style) {
    _caption = caption;
    _captionStyle = style;
    update();
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _painter.paint(p, QRectF(rect()), _decoration);
    if (!_caption.isEmpty()) {
        p.setFont(_captionStyle.font());
        p.setPen(_captionStyle.color.value_or(Qt::black));
        p.drawText(rect(), Qt::AlignCenter, _caption);
        return;
    }
    // The size handed to the icon follows the shorter side: 22 for a 40 by 40 tile.
    _icon.paint(p, QRectF(rect()), std::min(width(), height()) * 0.55, Qt::black);
}

QWidget* cardListHeader(char32_t icon, const QString& text, QWidget* parent) {
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new IconTile(QSize(14, 14), {},
                              ui::TovikIcon::material(icon).withSize(14).withColor(scheme.onSurfaceVariant),
                              row));
    auto* caption = chatText(text, chatTextStyle(parent, 12, 600, scheme.onSurfaceVariant), 1, row);
    caption->setObjectName(QStringLiteral("cardListHeaderText"));
    // The stretch gives the caption all the width that the icon leaves.
    l->addWidget(caption, 1);
    return row;
}

// With limit 20, "quarterly-report-final.pdf" (26 characters) keeps 20 - 4 - 4 = 12 characters of
// its stem and becomes "quarterly-re... .pdf", exactly 20 long.
QString truncateMiddleName(const QString& name, int limit) {
    if (name.size() <= limit) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place, as in ".gitignore", starts a name rather than an extension, so such a
    // name is cut at its end.
    if (dot > 0) {
        const QString ext = name.mid(dot);
        // The bound leaves at least four characters of room for the stem: with limit 20 the
        // longest extension kept has 12 characters, and 20 - 4 - 12 = 4.
        if (ext.size() < limit - 7)
            return name.left(dot).left(limit - 4 - ext.size()) + QStringLiteral("... ") + ext;
    }
    return name.left(limit - 3) + QStringLiteral("...");
}

void paintFileBadge(QPainter& painter, const QRectF& box, double radius, QColor accent,
                    const QString& iconAsset, double iconSize) {
    // A caller may paint a badge without having built any chat widget, so the drawings are
    // registered here too.
    ensureChatAssets();
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, accent);
    QColor end = accent;
    // The accent's own alpha is scaled, so a half-transparent accent ends at 0.4 instead of
    // jumping to 0.8.
    end.setAlphaF(accent.alphaF() * 0.8f);
    g.setColorAt(1, end);
    painter.fillPath(path, g);
    ui::TovikIcon::svg(iconAsset).paint(painter, box, iconSize, Qt::white);
}

QLabel* plainLabel(const QString& text, int px, QColor color, QWidget* parent, bool bold) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setWordWrap(true);
    // Without this, QLabel would guess the format and could render tags in the text as rich text.
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QToolButton* messageActionsButton(QWidget* parent) {
    auto* actions = new QToolButton(parent);
    actions->setObjectName(QStringLiteral("messageActions"));
    // The glyph is rendered once, for the parent's current theme colour and pixel ratio. The
    // parent must not be null, as its ratio is read directly.
    actions->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ChatIcons::moreHoriz), 18,
                                          core::ThemeScope::refOf(parent)->scheme.onSurfaceVariant,
                                          parent->devicePixelRatioF())));
    actions->setIconSize(QSize(18, 18));
    actions->setToolTip(QStringLiteral("Message actions"));
    actions->setAutoRaise(true);
    actions->setFixedSize(24, 24);
    return actions;
}

}  // namespace tovik::rovivod_ai::chat
