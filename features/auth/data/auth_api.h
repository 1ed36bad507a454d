#pragma once
// The wire layer of the accounts feature: the account requests of the main API and the Microsoft
// token request, through core's API client.

#include "features/auth/data/models/auth_requests.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
}

namespace tovik::auth {

// One answer of an account endpoint, read as a string-keyed map. A rejected answer (error status)
// with a readable body comes back too, marked with its status, so that the repository can use its
// message without taking it for a success; none when there was no body at all.
struct AuthAnswer {
    Json body;                          // an object
    std::optional<int> rejectedStatus;  // set when the body came with an error status
};

class AuthApi {
  public:
    explicit AuthApi(std::shared_ptr<core::IApiClient> client) : _client(std::move(client)) {}
    virtual ~AuthApi() = default;

    // The three requests a signed-out person makes go without the login headers, so that a wrong
    // password is never taken for an expired session.
    virtual QCoro::Task<std::optional<AuthAnswer>> signIn(CredentialsRequest request);
    virtual QCoro::Task<std::optional<AuthAnswer>> signUp(CredentialsRequest request);
    virtual QCoro::Task<std::optional<AuthAnswer>> forgotPassword(EmailRequest request);
    virtual QCoro::Task<std::optional<AuthAnswer>> socialLogin(SocialLoginRequest request);
    virtual QCoro::Task<std::optional<AuthAnswer>> signOut(EmailRequest request);
    virtual QCoro::Task<std::optional<AuthAnswer>> userInfo(EmailRequest request);
    // POST of the form to the Microsoft token endpoint (absolute URL), without login headers.
    virtual QCoro::Task<std::optional<AuthAnswer>> microsoftToken(QString tokenUrl,
                                                                  MicrosoftTokenRequest request);
    // GET of an absolute URL, without login headers and without reading rejected answers.
    virtual QCoro::Task<Json> publicIp(QString url);

  private:
    enum class Encoding { multipart, urlEncoded };
    QCoro::Task<std::optional<AuthAnswer>> post(QString path, Json body, Encoding encoding,
                                                bool authenticated);

    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::auth
