#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What of a growing answer may be shown now: the last segment keeps an open code fence as it
// grows, gets an open formula completed provisionally, and, while streaming, hides a short tail
// of half-written inline markup. Pure functions; the view owns the timer and the state.
namespace tovik::markdown {

struct MathCompletion {
    QString text;  // the opener, the body without a half-typed command, a space and the closer
    int cut = 0;   // where the unclosed opener starts in the examined text
};

std::optional<MathCompletion> completeOpenMath(QStringView text, bool dollarMath);
int inlineSafeLength(QStringView text, bool dollarMath);
bool hasOpenFence(QStringView segment);
int afterLastFence(QStringView segment);

// The state of a view that the computation reads and writes.
struct HoldState {
    bool streaming = false;
    bool dollarMath = false;
    bool grown = false;
    bool holdReleased = false;
    int shownEnd = 0;
};

struct VisibleSegments {
    QStringList segments;
    bool armHold = false;  // the view starts its release timer unless one is pending
};

VisibleSegments visibleSegments(const QString& text, const QStringList& segments, HoldState& state);

// The same as the change to `segments` it makes: the first `keep` of them shown as they are,
// then `last` when there is one. A view of a long answer updates its list from this in place.
struct VisibleTail {
    int keep = 0;
    std::optional<QString> last;
    bool armHold = false;
};
VisibleTail visibleTail(const QString& text, const QStringList& segments, HoldState& state);

}  // namespace tovik::markdown
