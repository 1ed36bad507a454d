#pragma once
// What the answer state holder's files share: the message of an answer that could not be made.
#include <QString>

namespace tovik::answer {

inline const QString kCantGenerateAnswer = QStringLiteral("Can't generate an answer. Please try again.");

}  // namespace tovik::answer
