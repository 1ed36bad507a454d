// A block of a reply that may be wider than the column (a display formula, a table) sits in a
// scroll area of its own that this sets up: no frame, a bar of `barHeight` below only while the
// block is wider, no vertical scrolling, no background of its own (the bubble's shows through), as
// wide as the column and as high as its width makes the block.
#pragma once

class QScrollArea;
class QWidget;

namespace tovik::markdown {

void holdSideways(QScrollArea* area, QWidget* block, int barHeight);

}  // namespace tovik::markdown
