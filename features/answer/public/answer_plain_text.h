#pragma once
// The plain text of answer HTML, as a conversation's export shows it.
#include <QString>

namespace tovik::answer {

// Tags removed (an unfinished last tag too), white space collapsed, trimmed.
QString answerPlainText(const QString& html);

}  // namespace tovik::answer
