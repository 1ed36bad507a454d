#pragma once
// The image-to-video assistant's values: one creation of the user, one fixed sample video and
// the result of one generation request.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_imagine {

struct ImagineCreationEntity {
    QString creationId;  // "temp_" + milliseconds for the entry shown while a request runs
    std::optional<QString> ownerId;
    std::optional<QString> conversationId;
    std::optional<QString> requestPrompt;
    std::optional<QString> sourceImageUrl;  // a local path only on a "temp_" entry
    bool isFavourite = false;
    bool isDeleted = false;
    std::optional<QString> uploadTime;
    bool isVideo = false;
    std::optional<QString> imageKind;
    std::optional<QString> videoUrl;
    std::optional<QString> videoJobId;
    std::optional<QString> uploadStatus;  // "1" once the video is uploaded

    bool isReady() const { return uploadStatus == QStringLiteral("1") && videoUrl && !videoUrl->isEmpty(); }
    bool isOptimistic() const { return creationId.startsWith(QStringLiteral("temp_")); }
    // How a finished poll marks a creation ready.
    ImagineCreationEntity withVideo(const QString& url) const {
        ImagineCreationEntity c = *this;
        c.videoUrl = url;
        c.uploadStatus = QStringLiteral("1");
        return c;
    }
    bool operator==(const ImagineCreationEntity&) const = default;
};

struct ImagineShowcaseItemEntity {
    QString posterUrl;
    QString videoUrl;
    QString label;
    bool operator==(const ImagineShowcaseItemEntity&) const = default;
};

struct ImagineGenerationResultEntity {
    bool succeeded = false;
    std::optional<QString> videoJobId;  // only when succeeded
    std::optional<QString> message;     // the cleaned reply text, none when empty
    bool operator==(const ImagineGenerationResultEntity&) const = default;
};

// What a generation that failed without a message of its own says.
inline const QString kGenerationFailed = QStringLiteral("Failed to generate video. Please try again.");

}  // namespace tovik::gpt_imagine
