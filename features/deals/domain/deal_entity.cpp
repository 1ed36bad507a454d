/*
 * Builds a store's outgoing link for a shopper and decides which letters and categories really
 * filter.
 */
#include "features/deals/domain/deal_entity.h"

#include "features/coins/public/launch_uri.h"
#include "platform/text/trim.h"

#include <QUrl>

namespace tovik::deals {

QString fillShopperPlaceholder(const QString& link, const std::optional<QString>& id) {
    QString value;
    // An id of " a&b " is trimmed and encoded to "a%26b"; with no usable id the value stays empty
    // and the replace below just deletes the placeholder.
    if (id && *id != kNoShopperId && !text::trim(*id).isEmpty())
        value = QString::fromLatin1(QUrl::toPercentEncoding(text::trim(*id)));
    return QString(link).replace(QString::fromUtf16(coins::kShopperPlaceholder), value);
}

QString DealEntity::buildTrackingUrl(const std::optional<QString>& shopperId) const {
    return fillShopperPlaceholder(redirectLink, shopperId);
}

bool DealsListRequest::hasAlphabet() const {
    return alphabet && !text::trim(*alphabet).isEmpty() && *alphabet != kAllLetters;
}

bool isRealCategory(const std::optional<QString>& category) {
    return category && !category->isEmpty() && *category != kAllCategories;
}

bool isRealLetter(const std::optional<QString>& letter) {
    return letter && !letter->isEmpty() && *letter != kAllLetters;
}

bool nameMatchesLetter(const QString& name, const QString& letter) {
    if (name.isEmpty()) return false;
    // The digits choice is a range, not a prefix: "24 Shop" matches "0-9" by its first character,
    // though it does not start with that text.
    if (letter == kDigitsLetter) return name.front() >= u'0' && name.front() <= u'9';
    return name.toUpper().startsWith(letter.toUpper());
}

}  // namespace tovik::deals
