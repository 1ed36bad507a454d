#pragma once
// The face assistant's values: a finished look with its products, an earlier photo, and the
// wizard's vocabulary (its steps and every option with the value that is stored and sent).
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::gpt_face {

struct FaceProductEntity {
    std::optional<double> price;
    QString title, description;
    std::optional<QString> redirectUrl, imageSmall, imageZoom, linkText;
    // The small picture, else the large one, else "".
    QString effectiveImageUrl() const;
    bool operator==(const FaceProductEntity&) const = default;
};

struct FaceRedesignResultEntity {
    bool status = false;
    std::optional<QString> image, response;
    QList<FaceProductEntity> products;
    bool operator==(const FaceRedesignResultEntity&) const = default;
};

struct FaceHistoryItemEntity {
    QString imagePath;
    std::optional<QString> redesignImagePath, uploadedAt;
    // The look made from the photo when there is one, else the photo.
    QString displayUrl() const;
    bool operator==(const FaceHistoryItemEntity&) const = default;
};

struct FaceOptionItemEntity {
    QString label, value, asset;
    std::optional<QString> subtitle;
    bool isSvg() const;
};

inline constexpr int kFaceResultStep = 8;

struct FaceStepTexts {
    QString eyebrow, title, subtitle;
};
// Steps 0..7; the result step has texts of its own.
const FaceStepTexts& faceStepTexts(int step);

const QList<FaceOptionItemEntity>& skinToneOptions();
const QList<FaceOptionItemEntity>& eyeColorOptions();
const QList<FaceOptionItemEntity>& hairColorOptions();
const QList<FaceOptionItemEntity>& makeupOptions();
const QList<FaceOptionItemEntity>& eyelinerOptions();
const QList<FaceOptionItemEntity>& lipOptions();
const QList<FaceOptionItemEntity>& eyeshadowOptions();
const QList<FaceOptionItemEntity>& blushOptions();
const QList<FaceOptionItemEntity>& skinConcernOptions();

// The wizard's choices as the look request sends them.
struct FaceLookInput {
    QString skinTone, eyeColor, hairColor, makeup, eyeshadowTone, eyelinerTone, lipTone, blushTone;
    QStringList skinConcerns;
};

}  // namespace tovik::gpt_face
