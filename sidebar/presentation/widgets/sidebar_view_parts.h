#pragma once
// Pieces the sidebar and the drawer share: colours, fonts, icons, labels and a row's menu.
#include "sidebar/presentation/widgets/sidebar_view.h"
#include "ui_kit/public/theme_of.h"

#include <QFont>

class QLabel;
class QScrollArea;

namespace tovik::core {
struct ColorScheme;
}
namespace tovik::ui {
class TovikActionMenu;
}

namespace tovik::sidebar::parts {

QFont styleFont(int weight, double size);
// Material glyphs for the artwork paths of the catalogue.
char32_t glyphOf(const QString& id);
// Section and date labels: muted, or in the accent.
QLabel* sectionLabel(const QString& text, bool accent, const core::ColorScheme& s);
// Asks for more history whenever the list's end comes within 200 px: by a scroll, and, while `more`,
// when the list ends within reach without one (short, or in a tall window), once per list built.
void watchHistoryEnd(QScrollArea* scroll, bool more, std::function<void()> loadMore);
// A conversation's menu of Share, Download and Delete.
ui::TovikActionMenu* historyMenu(const SidebarHistoryEntry& entry, int buttonSize,
                                 const SidebarCallbacks& callbacks);
// A destination's badge: the text on one line, bold, in a rounded box of the tone's colours.
void paintBadge(QPainter& p, const QRectF& box, const QString& text, const QColor& background,
                const QColor& color, double opacity);
double badgeWidth(const QString& text);

}  // namespace tovik::sidebar::parts
