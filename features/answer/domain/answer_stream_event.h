/*
 * Defines one small value type for each thing an answer stream can report and joins them in a
 * single variant, so a receiver tells events apart by type and not by a tag field. Each type
 * compares field by field through a defaulted operator, which lets whole events be compared as
 * well. A new event type must also join the variant before a stream can yield it.
 */
#pragma once
// What one answer stream yields, folded into the turn by the answer state machine.
#include "features/answer/domain/answer_types.h"

#include <nlohmann/json.hpp>  // map events carry the places as JSON values

#include <variant>

namespace tovik::answer {

struct AnswerTextUpdated {
    QString html;
    bool operator==(const AnswerTextUpdated&) const = default;
};
// Has the same field as AnswerTextUpdated; the type alone marks the difference, so the two never
// compare equal as events.
struct AnswerTextCompleted {
    QString html;
    bool operator==(const AnswerTextCompleted&) const = default;
};
struct AnswerSourcesReceived {
    QList<AnswerSource> sources;
    // False unless the sender sets it, so a list counts as partial by default.
    bool isComplete = false;
    bool operator==(const AnswerSourcesReceived&) const = default;
};
struct AnswerImagesReceived {
    // Compared in order: the same images in another order make a different event.
    QList<AnswerImage> images;
    bool operator==(const AnswerImagesReceived&) const = default;
};
struct AnswerProductsReceived {
    QList<AnswerProduct> products;
    QString bannerHtml;
    bool operator==(const AnswerProductsReceived&) const = default;
};
struct AnswerFollowUpsReceived {
    QList<QString> questions;
    bool operator==(const AnswerFollowUpsReceived&) const = default;
};
struct AnswerChatIdReceived {
    QString chatId;
    bool operator==(const AnswerChatIdReceived&) const = default;
};
struct AnswerDeepResearchTitleReceived {
    QString title;
    bool operator==(const AnswerDeepResearchTitleReceived&) const = default;
};
struct AnswerDeepResearchDescriptionReceived {
    QString description;
    bool operator==(const AnswerDeepResearchDescriptionReceived&) const = default;
};
struct AnswerMapDataReceived {
    QList<Json> places;
    bool operator==(const AnswerMapDataReceived&) const = default;
};
struct AnswerBlocked {
    QString message;
    bool operator==(const AnswerBlocked&) const = default;
};
struct AnswerRestricted {
    QString message;
    bool operator==(const AnswerRestricted&) const = default;
};
struct AnswerLimitReached {
    bool isGuest = false;
    bool operator==(const AnswerLimitReached&) const = default;
};
// Without fields, two of these are always equal; the arrival is the whole message.
struct AnswerPayloadFinished {
    bool operator==(const AnswerPayloadFinished&) const = default;
};
struct AnswerCompleted {
    bool operator==(const AnswerCompleted&) const = default;
};
struct AnswerUploadProgressed {
    // Compared exactly, as a double; the type itself sets no range.
    double progress = 0;
    bool operator==(const AnswerUploadProgressed&) const = default;
};

using AnswerStreamEvent =
    std::variant<AnswerTextUpdated, AnswerTextCompleted, AnswerSourcesReceived, AnswerImagesReceived,
                 AnswerProductsReceived, AnswerFollowUpsReceived, AnswerChatIdReceived,
                 AnswerDeepResearchTitleReceived, AnswerDeepResearchDescriptionReceived,
                 AnswerMapDataReceived, AnswerBlocked, AnswerRestricted, AnswerLimitReached,
                 AnswerPayloadFinished, AnswerCompleted, AnswerUploadProgressed>;

// The event's type name, for the debug log ("AnswerTextUpdated").
QString eventTypeName(const AnswerStreamEvent& event);

}  // namespace tovik::answer
