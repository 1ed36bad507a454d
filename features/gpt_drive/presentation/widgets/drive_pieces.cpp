/*
 * Builds small styled widgets from a theme colour, a glyph or a callback; the caller passes the
 * parent that owns them.
 */
#include "features/gpt_drive/presentation/widgets/drive_pieces.h"

#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QLabel>

namespace tovik::gpt_drive {

QLabel* driveNameLabel(const QString& t, int lines, const core::ColorScheme& scheme, QWidget* parent) {
    auto* l = ui::sizedLabel(t, 15, 600, scheme.onSurface, parent);
    l->setWordWrap(true);
    // The line limit is really a height cap, with 2 px to spare; the tooltip still gives the full
    // name.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    l->setToolTip(t);
    return l;
}

QWidget* driveIconTile(char32_t glyph, const QColor& color, int size, QWidget* parent) {
    auto* tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setPixmap(assistant_kit::glyphOnTint(glyph, size, size * 0.5, color, 2, 0.14, 12));
    return tile;
}

QWidget* driveRoundAction(char32_t glyph, const QString& tooltip, std::function<void()> action,
                          QWidget* parent) {
    auto* b = new ui::TovikToolbarButton(ui::TovikIcon::material(glyph).withSize(18), std::move(action),
                                         tooltip, parent);
    b->setFixedSize(34, 34);
    // The object name follows the tooltip, "Restore" giving "drive-action-restore", so rewording a
    // tooltip also breaks lookups by name.
    b->setObjectName(QStringLiteral("drive-action-") + tooltip.toLower());
    return b;
}

ui::TovikCard* driveCard(QWidget* child, std::function<void()> onTap, QWidget* parent) {
    ui::TovikCard::Options o;
    o.onTap = std::move(onTap);
    o.margin = QMargins(0, 0, 0, 0);
    o.padding = QMargins(14, 12, 14, 12);
    // Tests the options' copy because the parameter has already been moved from. A card without a
    // tap handler keeps its full size when pressed.
    o.pressedScale = o.onTap ? 0.98 : 1.0;
    auto* c = new ui::TovikCard(child, o, parent);
    return c;
}

}  // namespace tovik::gpt_drive
