// The short-lived agent token: fetched from the main API in exchange for the login token, kept
// until 30 seconds before it expires, shared by concurrent callers through one fetch, and
// forgotten on request or when an answer says it expired. A token is the account's it was fetched
// for: after a sign-out or another sign-in it is neither kept nor used.
#pragma once

#include "core/network/api_client.h"
#include "core/network/deferred.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace tovik::rovivod_ai {

class AgentTokenManager {
  public:
    using TimezoneReader = std::function<std::optional<QString>()>;
    using Clock = std::function<QDateTime()>;

    explicit AgentTokenManager(std::shared_ptr<core::IApiClient> apiClient,
                               TimezoneReader timezone = &AgentTokenManager::readAgentTimezone,
                               Clock clock = &QDateTime::currentDateTime);

    QCoro::Task<std::optional<QString>> getOrFetchAgentToken(bool forceRefresh = false);
    // "Authorization", "Content-Type" and (when known) "X-Timezone" of one agent-service request.
    QCoro::Task<core::Headers> buildAgentAuthHeaders(bool forceRefresh = false);
    bool hasValidToken() const;
    // An answer body, an exception or null that says the agent token expired; clears the token then.
    bool isExpiredError(const Json& body);
    bool isExpiredError(const std::exception_ptr& error);
    void clearToken();

    static std::optional<QString> readAgentTimezone();

  private:
    QCoro::Task<QString> fetch();
    bool expired();
    // Who is signed in now ("" when nobody is), as the token's owner is compared.
    static QString sessionOwner();

    std::shared_ptr<core::IApiClient> _api;
    TimezoneReader _timezone;
    Clock _clock;
    std::optional<QString> _token;
    std::optional<QDateTime> _expiry;
    QString _owner;
    // The one fetch in flight; its waiters read the token from `result` (a Deferred hands its
    // value to one waiter only).
    struct Fetch {
        core::Deferred<bool> done;
        std::shared_ptr<QString> result = std::make_shared<QString>();
    };
    std::optional<Fetch> _inFlight;
};

}  // namespace tovik::rovivod_ai
