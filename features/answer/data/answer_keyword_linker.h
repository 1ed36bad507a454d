#pragma once
// Turns keyword occurrences in a finished answer into links. The walk parses and re-serialises the
// whole answer, so it runs on a worker thread with copies of its inputs.
#include "features/answer/data/answer_payload_parser.h"

#include <QCoroTask>

namespace tovik::answer {

class AnswerKeywordLinker {
  public:
    // The HTML unchanged (at once) when it is empty or there are no pairs; else the linked HTML,
    // computed on a worker.
    static QCoro::Task<QString> link(QString html, QList<KeywordPair> pairs);
    // The worker's part, on the calling thread.
    static QString linkNow(const QString& html, const QList<KeywordPair>& pairs);
};

// encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay, the rest is UTF-8 percent-encoded.
QString encodeUriComponent(const QString& text);

}  // namespace tovik::answer
