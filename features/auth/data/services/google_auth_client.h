#pragma once
// Google sign-in in the system browser: the authorisation-code flow with PKCE, the code exchanged
// at Google's token endpoint (no client secret), the ID token signed into Firebase Authentication.

#include "features/auth/data/services/auth_endpoints.h"
#include "features/auth/domain/social_identity.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::core {
class HttpEngine;
}

namespace tovik::auth {

class GoogleAuthClient {
  public:
    // `clientId` reads the flavour's Google client id when called.
    GoogleAuthClient(std::function<QString()> clientId, AuthEndpoints endpoints);
    virtual ~GoogleAuthClient();

    // Raises Failure values only.
    virtual QCoro::Task<SocialIdentity> signIn();

    // "com.googleusercontent.apps.<id>" for "<id>.apps.googleusercontent.com".
    static QString reversedClientId(const QString& clientId);

  private:
    QCoro::Task<SocialIdentity> signInOnDesktop();

    std::function<QString()> _clientId;
    AuthEndpoints _endpoints;
    std::shared_ptr<core::HttpEngine> _http;
};

}  // namespace tovik::auth
