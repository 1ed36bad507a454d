#pragma once
// Shared-element flights between a turn's rail and its sources page: a favicon or picture tagged
// alike on both sides flies from where it was tapped to where the opened page shows it, and back
// when the page is left by its back arrow.
#include <QString>

class QWidget;

namespace tovik::answer::hero {

inline constexpr int kFlightMs = 300;

void setTag(QWidget* widget, const QString& tag);
QString tagOf(const QWidget* widget);

// Remembers how every tagged widget under `root` looks and where it is on screen, for the page
// opened next.
void depart(QWidget* root);

// Flies the departed widgets to their tagged counterparts under `page` (which must be laid out and
// shown), hiding each counterpart until its flight lands. A departure flies once, and only soon
// after it left. Returns how many flights started.
int arrive(QWidget* page);

// Flights in the air (tests wait for them).
int flying();

}  // namespace tovik::answer::hero
