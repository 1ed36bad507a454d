#pragma once
// One answered question of a conversation and the conversation itself, as the answer engine reads
// them back from the services: the answer's HTML with its sources, images, products, places and
// video.
#include "features/prompt_bar/public/answer_prompt.h"
#include "platform/json/json_fwd.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::answer {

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
    prompt_bar::AnswerPrompt prompt;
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
