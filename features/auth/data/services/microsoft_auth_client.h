#pragma once
// Microsoft sign-in in the system browser: the identity platform's "common" authorisation-code flow
// with PKCE, redirect "myapp://auth", the code exchanged through AuthApi; the identity comes from the
// ID token's claims.

#include "features/auth/data/services/auth_endpoints.h"
#include "features/auth/domain/social_identity.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::auth {

class AuthApi;

class MicrosoftAuthClient {
  public:
    MicrosoftAuthClient(std::shared_ptr<AuthApi> api, std::function<QString()> clientId,
                        AuthEndpoints endpoints);
    virtual ~MicrosoftAuthClient() = default;

    virtual QCoro::Task<SocialIdentity> signIn();

    static constexpr auto kRedirectUri = "myapp://auth";
    static constexpr auto kScope = "openid profile email offline_access";

  private:
    QCoro::Task<SocialIdentity> signInWithBrowser();

    std::shared_ptr<AuthApi> _api;
    std::function<QString()> _clientId;
    AuthEndpoints _endpoints;
};

}  // namespace tovik::auth
