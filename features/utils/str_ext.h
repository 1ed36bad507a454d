#pragma once

#include <QString>

namespace tovik::app {

// Keeps the first two characters and the part from the first "@" on, with an "x" for each
// character between; texts shorter than 2 are unchanged.
QString obscureEmail(const QString& text);

}  // namespace tovik::app
