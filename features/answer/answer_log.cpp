/*
 * Defines the answer engine's two log categories and sends homeLog text, unquoted, to the error
 * one.
 */
#include "features/answer/answer_log.h"

namespace tovik::answer {

Q_LOGGING_CATEGORY(answerErrorLog, "E")
Q_LOGGING_CATEGORY(answerDebugLog, "tovik.answer", QtInfoMsg)

void homeLog(const QString& text) {
    qCWarning(answerErrorLog).noquote() << text;
}

}  // namespace tovik::answer
