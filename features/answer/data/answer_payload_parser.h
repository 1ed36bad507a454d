#pragma once
// Reads the answer backend's payloads (source cards, image lists, product grids, advertisement
// blocks, follow-up questions, keywords, refusals, advertiser links) into answer values. Nothing
// here throws: unreadable input gives an empty list or the documented fallback.
#include "features/answer/domain/answer_types.h"

namespace tovik::answer {

struct KeywordPair {
    QString keyword;
    QString url;  // "__KEYWORD__" stands for the linked word
    bool operator==(const KeywordPair&) const = default;
};

class AnswerPayloadParser {
  public:
    static QList<AnswerSource> sources(const QString& html);
    static QList<AnswerImage> images(const QString& jsonText);
    static QList<AnswerProduct> products(const QString& html);
    static QList<QString> followUps(const QString& jsonText);
    static QList<KeywordPair> keywords(const QString& jsonText);
    static QString refusal(const QString& text);
    static QList<AnswerAdvertiser> advertisers(const QString& html);

    // The host of a link without a leading "www.", "" when it does not parse.
    static QString host(const QString& link);
    // The body's words separated by single spaces (the text itself when it holds no markup).
    static QString visibleText(const QString& text);
};

}  // namespace tovik::answer
