#pragma once
// The keyboard's road through the window. Tab and Shift+Tab go from control to control in
// reading order (the navigation column, then the page: top to bottom, a row left to right, then
// what is marked to come last),
// whatever order the controls were made in; an open dialog keeps Tab inside it. Enter presses a
// focused button that does not take the key itself (Space already does), and the focus ring
// shows where the keyboard is.

#include <QList>

class QWidget;

namespace tovik::sidebar {

// The controls Tab stops at under `root`, in reading order: visible, enabled widgets that take
// the focus by Tab, inside the topmost open dialog when there is one. Scroll areas are passed by
// (their controls are the stops), and a child that lies outside its parent (a page slid aside
// by the drawer) is not reachable.
QList<QWidget*> tabStops(QWidget* root);

// Gives the focus to the stop after (or before) the focused widget, wrapping around, and
// scrolls it into view. False when `root` holds no stop.
bool moveFocusInReadingOrder(QWidget* root, bool next);

// Marks `w` (and the controls inside it) to be walked after every other stop of the window: a
// long list (the conversation history) that Tab would otherwise cross before the page.
void walkLast(QWidget* w);

// Enter on the window's buttons and the focus ring (idempotent).
void installKeyboardWalk(QWidget* window);

}  // namespace tovik::sidebar
