#pragma once
// The answer engine's developer log (the name "E"), which other features' failure paths share.
#include <QString>

namespace tovik::answer {

void homeLog(const QString& text);

}  // namespace tovik::answer
