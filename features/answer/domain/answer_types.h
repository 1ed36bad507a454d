#pragma once
// The values that carry one answer request through the engine and what its stream yields; the
// prompt and the turns, which other features see too, are in the public face.
#include "features/answer/public/answer_turn.h"
#include "features/prompt_bar/public/answer_prompt.h"

#include <QList>
#include <QString>

namespace tovik::answer {

enum class AnswerLoadPhase {
    none,
    searchingSources,
    sourcesFound,
    findingImages,
    imagesFound,
    usingGatheredInfo,
    writing
};
enum class AnswerEntryStatus { answering, done, stopped, failed, blocked, notSafe, guestLimit };
enum class AnswerPromptKind { text, image, video };

// "AnswerLoadPhase.none" and the like.
QString toString(AnswerLoadPhase v);
QString toString(AnswerEntryStatus v);
QString toString(AnswerPromptKind v);

struct AnswerRequest {
    prompt_bar::AnswerPrompt prompt;
    QString chatId;
    QString tempSessionId;
    bool operator==(const AnswerRequest&) const = default;
};

struct AnswerAdvertiser {
    QString articleUrl;
    QString publication;
    QString publisher;
    bool operator==(const AnswerAdvertiser&) const = default;
};

// One card of a buy-now list (an intermediate of the product reader).
struct ShoppingBuyNowModel {
    QString link, image, heading, productTitle, availability, buyNowLink, seeDetails;

    static QList<ShoppingBuyNowModel> extractPreviewImages(const QString& html);
    bool operator==(const ShoppingBuyNowModel&) const = default;
};

}  // namespace tovik::answer
