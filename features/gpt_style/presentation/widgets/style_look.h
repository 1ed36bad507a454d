#pragma once
// What the outfit views share: Material glyphs in rich text and as labels, the choice pills and
// cards with their press, small device pictures, captions, headings, the continue button and
// wrapping rows of buttons.
#include "core/theme/theme_data.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/theme_of.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
namespace tovik::ui {
class GlyphView;
class RoundPanel;
}  // namespace tovik::ui
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tovik::gpt_style {

inline constexpr char32_t kCheckroom = 0xf19e, kShoppingBag = 0xf1cc, kFullscreen = 0xe5d0,
                          kVisibility = 0xe8f4, kOpenInNew = 0xe89e, kBookmark = 0xe866, kChildCare = 0xeb41;

// A Material glyph inside rich text, so a pill keeps one label for its icon and words.
QString glyphSpan(char32_t code, const QString& color = {});
// A label showing one Material glyph, for places with no picture.
QLabel* glyphLabel(char32_t code, double size, const QColor& color);
QString cssColor(const QColor& c);
using ui::schemeOf;  // the theme's colours where a widget stands
// A pill or card that shows a choice: filled in the primary colour when chosen.
QPushButton* choice(const QString& text, const QWidget* themed, bool card = false);
// Marks a pill chosen or not: chosen, a small check stands before its label.
void choosePill(QPushButton* pill, bool chosen);
// A choice card of the wizard (a persona, a body shape): its icon in a tile, its name over its line
// and, at its end, a ring that turns into a check when chosen; `pressable` then takes its taps.
struct OptionCard {
    QPushButton* button;
    ui::RoundPanel* tile;
    ui::GlyphView* icon;
    QLabel* label;
    ui::GlyphView* mark;
};
struct OptionCardLook {
    int tile;       // the tile's side
    int corner;     // the tile's corners
    int glyph;      // the icon's size
    int mark;       // the ring's size
    double tint;    // the primary's opacity in a chosen tile
};
OptionCard optionCard(char32_t glyph, const QString& label, const QString& line, const OptionCardLook& look,
                      const QWidget* themed);
void showOptionCardChosen(const OptionCard& card, bool chosen, double tint, const QWidget* themed);
// A choice card that sinks to `scale` while pressed: the card around it takes the press (and
// Space or Enter) and clicks the button, which only draws itself.
ui::TovikCard* pressable(QPushButton* b, double scale);
// A picture of the device, decoded small (the network image loads http and https only), cropped to
// fill `box` with `radius` corners.
QLabel* localPicture(const QString& path, QSize box, int radius);
QLabel* caption(const QString& text);
// A small count on a primary tint beside a heading, named `objectName`.
QLabel* countChip(const QString& text, const QString& objectName, const QWidget* themed);
// Puts `leading` in front of a name field and returns the check that shows at its end once a name
// is given (hidden at first).
QAction* decorateNameField(QLineEdit* field, char32_t leading, const QWidget* themed);
// A line laid on a choice card: its name (semi-bold) or its wrapped description in `color`.
QLabel* cardLine(const QString& text, bool strong, const QColor& color);
// The children laid on a choice button let its press card take every tap.
void passTapsThrough(QWidget* button);
QLabel* heading(const QString& text);
ui::TovikAppButton* continueButton(const QString& label, std::function<void()> press);
// A wrapping row of buttons (Qt has no flow layout: rows are filled to a fixed count).
QWidget* wrapRow(const QList<QPushButton*>& buttons, int perRow);

}  // namespace tovik::gpt_style
