#pragma once
// One partner store of the directory with its cash-back and tracking link, the request forms and
// the feature's failure.
#include "core/errors/exceptions.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovik::deals {

inline const QString kAllCategories = QStringLiteral("All Categories");
inline const QString kAllLetters = QStringLiteral("All");
inline const QString kDigitsLetter = QStringLiteral("0-9");
// The shopper id that stands for "nobody": its link carries no id.
inline const QString kNoShopperId = QStringLiteral("coupon-42");

struct DealEntity {
    QString id;
    QString name;
    QString cashback;
    QString category;
    QString redirectLink;
    std::optional<QString> imageUrl;
    QString subtitle;

    QString displaySubtitle() const { return subtitle.isEmpty() ? category : subtitle; }
    // The store link with every shopper placeholder replaced by the id (trimmed, percent-encoded so
    // that it stays one piece of the link), or removed when the id is none, blank or "coupon-42".
    QString buildTrackingUrl(const std::optional<QString>& shopperId) const;
    bool operator==(const DealEntity&) const = default;
};

// Puts `id` into every placeholder of `link` as buildTrackingUrl does.
QString fillShopperPlaceholder(const QString& link, const std::optional<QString>& id);

struct DealsListRequest {
    QString userId;
    std::optional<QString> alphabet;
    std::optional<QString> category;
    // A letter that is there, not blank and not "All".
    bool hasAlphabet() const;
};

class DealsFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

// A category that asks for something: present, not empty and not "All Categories".
bool isRealCategory(const std::optional<QString>& category);
// A letter that filters: present, not empty and not "All".
bool isRealLetter(const std::optional<QString>& letter);
// Whether the store's name starts with the letter ("0-9": with a digit); an empty name never does.
bool nameMatchesLetter(const QString& name, const QString& letter);

}  // namespace tovik::deals
