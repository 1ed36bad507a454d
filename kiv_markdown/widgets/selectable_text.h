#pragma once

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <utility>
#include <vector>

class QWidget;

// The text of a widget that a SelectionArea selects in, in the widget's own offsets: where a
// point falls, what a range reads as, and painting a range as selected.
namespace tovik::markdown {

class SelectableText {
  public:
    virtual ~SelectableText() = default;
    virtual int selectableLength() const = 0;
    // The offset nearest to a point in the widget's coordinates, 0 ... length.
    virtual int selectableOffsetAt(const QPointF& point) const = 0;
    // What [start, end) reads as in plain text.
    virtual QString selectableText(int start, int end) const = 0;
    // One character per offset; words are found in it.
    virtual QString selectableRawText() const = 0;
    // Paints [start, end) as selected; an empty range paints nothing.
    virtual void setSelectedRange(int start, int end) = 0;
    // Embedded widgets with their offsets, in text order. One that holds selectable text of its
    // own is read in place of its character.
    virtual std::vector<std::pair<int, QWidget*>> selectableChildren() const { return {}; }

  protected:
    // Keeps a newly selected range in (start, end), an empty one as (0, 0); true when it changed,
    // so the piece repaints only then.
    static bool keepSelectedRange(int& start, int& end, int newStart, int newEnd) {
        if (newEnd <= newStart) newStart = newEnd = 0;
        if (newStart == start && newEnd == end) return false;
        start = newStart;
        end = newEnd;
        return true;
    }
};

}  // namespace tovik::markdown
