#pragma once
// The way back from every pushed page: Escape, Alt+Left, the Back key and the mouse's back button
// pop the router's top page. Only what nothing below took arrives here: an open dialog, menu or
// drawer closes first, and a field that uses the key keeps it.

class QWidget;

namespace tovik::sidebar {

void installBackKeys(QWidget* window);

}  // namespace tovik::sidebar
