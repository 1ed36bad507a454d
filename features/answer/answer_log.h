#pragma once
// The answer engine's error log: the developer log under the name "E".
#include "features/answer/public/home_log.h"

#include <QLoggingCategory>
#include <QString>

namespace tovik::answer {

Q_DECLARE_LOGGING_CATEGORY(answerErrorLog)
Q_DECLARE_LOGGING_CATEGORY(answerDebugLog)

}  // namespace tovik::answer
