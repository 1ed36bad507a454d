/*
 * Builds the small widgets and the fallback title that the player's dialog, stage and full-window
 * page have in common, so that they look alike.
 */
#include "features/gpt_imagine/presentation/dialogs/imagine_player_pieces.h"

#include "features/gpt_imagine/presentation/widgets/imagine_section_label.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QLabel>

namespace tovik::gpt_imagine {

QLabel* imagineLabel(const QString& text, int px, int weight, QColor color, QWidget* parent) {
    auto* l = imagineSectionLabel(text, px, weight, parent);
    // The colour goes into a copy of the palette, which must be set back on the label to take
    // effect.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

ui::TovikToolbarButton* imagineIconButton(char32_t g, std::function<void()> action, const QString& tip,
                                          QWidget* parent, QColor color, double size) {
    auto* b = new ui::TovikToolbarButton(ui::TovikIcon::material(g).withColor(color).withSize(size),
                                         std::move(action), tip, parent);
    return b;
}

QString imagineHeadingOr(const QString& heading) {
    // Blank counts as none: "  " gives the fallback, while " Cat " comes back with its spaces.
    return heading.trimmed().isEmpty() ? QStringLiteral("Vuvazur AZA Video") : heading;
}

}  // namespace tovik::gpt_imagine
