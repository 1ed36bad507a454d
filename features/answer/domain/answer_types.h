#pragma once
// The values that carry one answer request through the engine and what its stream yields.
#include "platform/json/json_fwd.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tovik::answer {

enum class AnswerAttachmentKind { image, pdf };
enum class AnswerPromptTool {
    search,
    createImage,
    editImage,
    imageToVideo,
    deepResearch,
    canvas,
    cloudShopping
};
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

// "AnswerPromptTool.search" and the like.
QString toString(AnswerAttachmentKind v);
QString toString(AnswerPromptTool v);
QString toString(AnswerLoadPhase v);
QString toString(AnswerEntryStatus v);
QString toString(AnswerPromptKind v);

struct AnswerAttachment {
    QString path;
    AnswerAttachmentKind kind = AnswerAttachmentKind::image;

    // The last segment of the path, backslashes read as "/".
    QString name() const;
    bool operator==(const AnswerAttachment&) const = default;
};

struct AnswerPrompt {
    QString query;
    std::optional<AnswerAttachment> attachment;
    AnswerPromptTool tool = AnswerPromptTool::search;
    bool isIncognito = false;
    std::optional<QString> selectedContext;
    std::optional<int> selectedContextIndex;
    std::optional<QString> spaceId;
    std::optional<QString> chatId;

    struct Changes {
        std::optional<QString> query;
        std::optional<AnswerAttachment> attachment;
        std::optional<AnswerPromptTool> tool;
        std::optional<bool> isIncognito;
        std::optional<QString> selectedContext;
        std::optional<int> selectedContextIndex;
        std::optional<QString> spaceId;
        std::optional<QString> chatId;
    };
    // Keeps every field not given; cannot clear an optional field.
    AnswerPrompt copyWith(const Changes& c) const;
    bool isMediaJob() const;
    bool operator==(const AnswerPrompt&) const = default;
};

struct AnswerRequest {
    AnswerPrompt prompt;
    QString chatId;
    QString tempSessionId;
    bool operator==(const AnswerRequest&) const = default;
};

struct AnswerSource {
    QString url;
    QString siteName;
    QString domain;
    QString title;
    QString description;
    QString favicon;

    // Every non-empty field of `other` wins.
    AnswerSource merge(const AnswerSource& other) const;
    bool operator==(const AnswerSource&) const = default;
};

struct AnswerImage {
    QString thumbnailUrl;
    QString imageUrl;
    QString title;
    QString source;
    QString link;
    bool operator==(const AnswerImage&) const = default;
};

struct AnswerProduct {
    QString title;
    QString link;
    QString subtitle;
    QString price;
    QString store;
    QString image;
    QString actionLink;
    bool operator==(const AnswerProduct&) const = default;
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

// The video of a turn. Shared by identity: the video card stores the playable URL it obtains in
// `src`, so every later view of the same turn sees it.
struct VideoModel {
    QString videoId;
    QString poster;
    QString src;

    static std::shared_ptr<VideoModel> parseFromHtml(const QString& html);
};
using VideoRef = std::shared_ptr<VideoModel>;

struct Coordinates {
    std::optional<double> latitude;
    std::optional<double> longitude;

    static Coordinates fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Coordinates&) const = default;
};

struct MapData {
    std::optional<Coordinates> coordinates;
    QString placeId;
    QString title;
    QString url;
    bool paid = false;
    QString address;
    double stars = 0;
    QString phone;
    QString type;
    QString photo;
    QString mapUrl;
    qint64 userRatingCount = 0;

    static MapData fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const MapData&) const = default;
};

struct AnswerChatTurn {
    AnswerPrompt prompt;
    QString html;
    QList<AnswerSource> sources;
    QList<AnswerImage> images;
    QList<AnswerProduct> products;
    int likeStatus = 2;
    std::optional<QString> deepResearchTitle;
    std::optional<QString> deepResearchDescription;
    std::optional<QString> canvasTitle;
    std::optional<QString> canvasDescription;
    std::optional<QList<MapData>> places;
    VideoRef video;  // null when the turn has no video
    std::optional<QString> shoppingHtml;
    bool operator==(const AnswerChatTurn&) const = default;
};

struct AnswerChatThread {
    QString chatId;
    QList<AnswerChatTurn> turns;
    bool operator==(const AnswerChatThread&) const = default;
};

}  // namespace tovik::answer
