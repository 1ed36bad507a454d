#pragma once
// The check every store and transaction link of the rewards passes before it is opened.
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::coins {

// A store or transaction link as an http or https address with a real-looking host (letters,
// digits and hyphens in dotted labels, a last label of two or more letters), or none. Blanks,
// "#", "-", "null", "undefined", "javascript:" and "about:" give none; the shopper placeholder is
// removed first; a text without a scheme gets "https://". An address that names a user before
// its host ("https://shop.com@evil.example") is refused too: the part a person reads is not where
// it goes.
std::optional<QUrl> tryParseLaunchUri(const std::optional<QString>& text);

// The shopper placeholder of store links.
inline constexpr char16_t kShopperPlaceholder[] = u"{tovik-shopperid}";

}  // namespace tovik::coins
