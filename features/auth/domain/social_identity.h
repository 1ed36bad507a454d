#pragma once

#include <QString>

namespace tovik::auth {

// What every provider sign-in yields for the backend's social login: the e-mail and the provider-side
// subject (the Firebase uid for Google and Apple, the ID token's "sub" for Microsoft).
struct SocialIdentity {
    QString email;
    QString subject;
    bool operator==(const SocialIdentity&) const = default;
};

}  // namespace tovik::auth
