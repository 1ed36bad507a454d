#pragma once
// Small pieces that pages built from code repeat: box layouts with their spacing and margins, a
// layout emptied for a rebuild, a slot whose one child is swapped, a wrapping text centred.
#include "ui_kit/public/tovik_glyph.h"

#include <QBoxLayout>
#include <QWidget>

namespace tovik::ui {

QVBoxLayout* vbox(QWidget* on, int spacing = 0, QMargins margins = {});
QHBoxLayout* hbox(QWidget* on, int spacing = 0, QMargins margins = {});
// Takes every item out; widgets leave the tree at once (a search finds only what is shown) and
// are deleted once their pending events are done, so a button may empty the layout it sits in.
void clearLayout(QLayout* layout);
// What `slot` (when not null) shows becomes `child` (nothing when null): its layout (a vertical
// box when it has none) emptied as by clearLayout.
void replaceContent(QWidget* slot, QWidget* child);
// Adds `w` to `column` between two stretches, at most `maxWidth` wide. Not centred by an alignment
// flag: an aligned wrapping label gets its size hint's width but the height that the column's full
// width needs, and its lines overlap.
void addCentred(QBoxLayout* column, QWidget* w, int maxWidth);

// A material glyph of a fixed size and colour (the older name of TovikGlyph, a class so that
// headers may declare it ahead).
class GlyphView : public TovikGlyph {
  public:
    using TovikGlyph::TovikGlyph;
};

}  // namespace tovik::ui
