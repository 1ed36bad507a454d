#pragma once
// Readers of the image-improvement replies. A tool reply is never refused: plain text, a log line
// before the JSON and error bodies all become a map read like any other.
#include "features/gpt_improve/domain/improve_entities.h"
#include "platform/json/json_fwd.h"

#include <QList>
#include <stdexcept>

namespace tovik::gpt_improve {

// A record whose picture paths are not texts.
struct ImproveFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any reply to a string-keyed map; text without a readable object gives {"status": "error", "error": text}.
Json normalizeImproveReply(const Json& reply);
ImproveImageResultEntity readImproveResult(const Json& map);
Json improveResultToJson(const ImproveImageResultEntity& e);
// Throws ImproveFormatError when "img_path" or "result_img_path" is neither text nor null.
ImproveImageHistoryItemEntity readImproveRecord(const Json& map);
// "data" as a list of records, newest first (undated last); anything else gives an empty list.
QList<ImproveImageHistoryItemEntity> readImproveHistory(const Json& reply);
ImproveImageDetailEntity readImproveDetail(const Json& reply);
// "success" or "1" (any letter case, also the number 1).
bool isDeletionConfirmed(const Json& reply);

}  // namespace tovik::gpt_improve
