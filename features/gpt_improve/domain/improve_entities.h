#pragma once
// What the image-improvement endpoints answer: one tool run, and the earlier creations.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tovik::gpt_improve {

struct ImproveImageResultEntity {
    QString status;                 // "" when the server sent none
    std::optional<QString> image;   // the server's copy of the input
    std::optional<QString> result;  // the processed picture
    std::optional<QString> error;
    std::optional<int> type;
};

// One earlier creation, as the history list and the detail endpoint give it.
struct ImproveImageHistoryItemEntity {
    QString id;
    std::optional<QString> userId;
    std::optional<QString> imgPath;
    std::optional<QString> resultImgPath;
    std::optional<QString> type;  // the tool's action code
    std::optional<QDateTime> uploadedAt;
    std::optional<QString> prompt;
};
using ImproveImageDetailEntity = ImproveImageHistoryItemEntity;

}  // namespace tovik::gpt_improve
