#pragma once
// The outfit-styling assistant's values: the styled look with its products, an earlier photo of
// the user, and one fixed choice of the wizard.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_style {

struct StyleProductEntity {
    QString id;
    QString title;
    double price = 0;
    QString priceText;  // the price as the reply wrote it; totals are summed from it in cents
    QString description;
    QString imageUrl;
    QString imageZoomUrl;
    std::optional<QString> redirectUrl;
    std::optional<QString> merchant;
    std::optional<QString> brand;
    std::optional<QString> category;
    std::optional<QString> sku;
    bool operator==(const StyleProductEntity&) const = default;
};

struct StyleRedesignResultEntity {
    bool success = false;
    std::optional<QString> image;  // an absolute address or a "data:image" URI
    std::optional<QString> message;
    QList<StyleProductEntity> products;
    bool operator==(const StyleRedesignResultEntity&) const = default;
};

struct StyleHistoryItemEntity {
    QString id;
    QString userId;
    QString imagePath;
    std::optional<QString> redesignImagePath;
    std::optional<QString> source;
    std::optional<QString> uploadedAt;
    bool operator==(const StyleHistoryItemEntity&) const = default;
};

struct StyleOptionItemEntity {
    QString id;
    QString label;
    QString value;
    std::optional<QString> description;
    std::optional<QString> iconAsset;
    bool operator==(const StyleOptionItemEntity&) const = default;
};

// The request's values: texts, lists and the photo; body values and the kid's age may be absent.
struct StyleRedesignRequest {
    std::optional<QString> bodyShape;
    QStringList clothingTypes;
    QString firstName;
    QString gender;
    std::optional<QString> heightFeet;
    std::optional<QString> heightInches;
    QString imageFile;
    std::optional<QString> kidAge;
    QString kidName;
    QString kidRelationship;
    QStringList preferences;
    std::optional<QString> weightLbs;
    bool operator==(const StyleRedesignRequest&) const = default;
};

}  // namespace tovik::gpt_style
