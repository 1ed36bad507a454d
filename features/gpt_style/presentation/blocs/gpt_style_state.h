#pragma once
// The outfit-styling wizard: whom to style, name and photo, preferences, body and sizes, and the
// styled look. Steps 0 to 4; the audience decides which fields a step uses.
#include "features/gpt_style/domain/style_entities.h"

#include <QDate>

namespace tovik::gpt_style {

struct GptStyleState {
    int currentStep = 0;
    QString gender;
    QString firstName;
    std::optional<QString> selectedImageFile;
    std::optional<QString> selectedHistoryImageUrl;
    QList<StyleHistoryItemEntity> historyList;
    bool isHistoryLoading = false;
    bool isSubmitting = false;
    bool isDownloading = false;
    QStringList preferences;
    QStringList clothingTypes;
    QString heightFeet, heightInches, weightLbs, bodyShape;
    QString sizeShirt, sizeWaist, sizeInseam, sizeBlazer, sizeShoe;
    QString sizeWomenTops, sizeWomenBottoms, sizeWomenDresses, sizeWomenJeanWaist, sizeWomenShoe;
    QString kidName;
    QString kidRelationship;
    std::optional<QDate> kidDob;
    int kidAge = -1;
    QStringList kidsExcitedAbout;
    QString sizeKidsTop, sizeKidsBottom, sizeKidsShoe;
    std::optional<StyleRedesignResultEntity> result;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    bool isMen() const { return gender == QStringLiteral("men"); }
    bool isWomen() const { return gender == QStringLiteral("women"); }
    bool isKids() const { return gender == QStringLiteral("kids"); }
    bool hasImage() const;
    bool hasKidRelationship() const;
    // The audience's own clothing values (values chosen for another audience do not count).
    QStringList audienceClothing() const;
    std::optional<QString> identityValidationMessage() const;
    std::optional<QString> bodyValidationMessage() const;
    std::optional<QString> sizeValidationMessage() const;
    std::optional<QString> redesignValidationMessage() const;
    bool canContinueFromIdentity() const { return !identityValidationMessage(); }
    bool canSubmitRedesign() const { return !redesignValidationMessage(); }
    bool restartAfterFailedResultImage() const;
    // A size field by its setSizes name ("shirt", "womenTops", "kidsShoe", ...).
    QString size(const QString& name) const;
    QString* sizeField(const QString& name);

    bool operator==(const GptStyleState&) const = default;
};

// Whole years from `dob` to `today`.
int ageOn(const QDate& dob, const QDate& today);

}  // namespace tovik::gpt_style
