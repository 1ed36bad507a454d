#pragma once
// Small drawing and building helpers that the library's pieces share: a styled one-line label,
// the broken-picture fallback, the eased selection border and a row cut at the window's edge.
#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace tovik::library {

// A plain-text label of `px` pixels and `weight` in `color`.
QLabel* label(const QString& t, int px, int weight, const QColor& color, QWidget* parent);
// The same, wrapping its words.
QLabel* wrappedLabel(const QString& t, int px, int weight, const QColor& color, QWidget* parent);
// The count of creations on a primary pill; the pill and the count's label are named "library-count".
QWidget* countBadge(int count, QWidget* parent);
// What a picture that did not load shows: the broken-image icon and, when there is one, the prompt.
QWidget* brokenPicture(QWidget* parent, const std::optional<QString>& prompt);
// A selection border `t` of the way from 1 px in the outline colour to 2 px of `to`, inside the
// widget's rect.
void paintEasedBorder(QWidget* widget, double t, const QColor& to, double radius);
// A row that does not scroll and is cut at the window's edge rather than widening the page.
QWidget* clippedRow(QWidget* content, QWidget* parent);

}  // namespace tovik::library
