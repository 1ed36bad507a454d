#pragma once
// The shared frame of the state views: content centred, at most `maxWidth` wide, inside an
// inset, optionally in a vertically scrolling view that stops at its ends.
#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

namespace tovik::ui {

// A column of children centred horizontally; returns the column's layout.
QVBoxLayout* centredColumn(QWidget* host, const QMargins& inset, int maxWidth, bool scrolls);
void addGap(QVBoxLayout* column, int height);

}  // namespace tovik::ui
