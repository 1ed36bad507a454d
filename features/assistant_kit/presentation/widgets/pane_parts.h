#pragma once
// The pieces the assistants' panes are cut with: a scroll area, the hairline between panes and a
// glyph on a tinted tile.
#include <QColor>

class QScrollArea;
class QWidget;

namespace tovik::assistant_kit {

// A frameless scroll area that resizes its body to its width.
QScrollArea* paneScroller(QWidget* body);
// A 1 px line in the outline colour of `ctx`'s theme at a quarter strength, standing (between two
// columns) or lying (between two rows).
QWidget* paneDivider(const QWidget* ctx, bool vertical);
// A square tile of `fill`, its corners a 3.5th of its side (round: a disc), with the glyph centred
// in `ink`.
QWidget* iconTile(char32_t glyph, int size, int glyphSize, QColor ink, QColor fill, bool round = false);

}  // namespace tovik::assistant_kit
