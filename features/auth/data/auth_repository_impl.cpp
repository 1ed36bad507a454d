/*
 * Signs accounts in and out, refreshes the signed-in account and looks up the public IP, turning
 * wire answers into core's session or into failures that carry a message. Every way of signing in
 * ends in sessionFrom, which stores the session before returning it; the social ones first get an
 * identity from a provider client. The public operations other than the IP lookup run inside guard
 * or guardVoid, so core's API exceptions leave as failures. The current account lives in core's
 * UserProvider and can change during an await, so it is read again afterwards.
 */
#include "features/auth/data/auth_repository_impl.h"

#include "core/errors/exceptions.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/models/public_ip_snapshot.h"
#include "features/auth/data/services/apple_auth_client.h"
#include "features/auth/data/services/google_auth_client.h"
#include "features/auth/data/services/microsoft_auth_client.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QDebug>

namespace tovik::auth {
namespace {

// Runs one repository operation; core's exceptions come out as the matching failures.
template <typename T>
QCoro::Task<T> guard(QCoro::Task<T> operation) {
    try {
        // Awaited inside the try, so that an exception thrown after the operation was suspended is
        // translated too.
        co_return co_await std::move(operation);
    } catch (const core::Failure&) {
        // The operations throw failures of their own, for example in sessionFrom; these keep their
        // message and status.
        throw;
    } catch (const core::ApiException&) {
        core::rethrowAsFailure(std::current_exception());
    }
}

// The same translation as guard, for operations that give no value.
QCoro::Task<void> guardVoid(QCoro::Task<void> operation) {
    try {
        co_await std::move(operation);
    } catch (const core::Failure&) {
        throw;
    } catch (const core::ApiException&) {
        core::rethrowAsFailure(std::current_exception());
    }
}

// Makes the session core's current one. A missing phone number is passed as a JSON null, and the
// account flag is added through copyWith after construction.
void persist(const AuthSession& session) {
    const core::UserEntity user =
        core::UserEntity(session.uid, session.userId, session.name, std::nullopt, std::nullopt, session.email,
                         session.phoneNumber ? Json(session.phoneNumber->toStdString()) : Json(),
                         session.loggedIn, session.isNewUser)
            .copyWith(session.accountFlag, std::nullopt);
    core::UserProvider::onLogin(session.refreshToken, user, session.accessToken);
}

using Parser = std::optional<PublicIpSnapshot> (*)(const Json&);

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthApi> api, std::shared_ptr<GoogleAuthClient> google,
                                       std::shared_ptr<MicrosoftAuthClient> microsoft,
                                       std::shared_ptr<AppleAuthClient> apple, AuthEndpoints endpoints)
    : _api(std::move(api)),
      _google(std::move(google)),
      _microsoft(std::move(microsoft)),
      _apple(std::move(apple)),
      _endpoints(std::move(endpoints)) {}

// Gives the session of an accepted answer, already stored through persist, or throws a
// ServerFailure with the server's message, or with `fallback` when there is none.
QCoro::Task<AuthSession> AuthRepositoryImpl::sessionFrom(std::optional<AuthAnswer> answer, QString fallback) {
    if (!answer) throw core::ServerFailure(fallback);
    const AuthSessionResponse response = AuthSessionResponse::fromJson(answer->body);
    // Only an accepted answer that names the account signs anyone in; an error body is never a session.
    const bool names = !response.session.userId.isEmpty() || !response.session.accessToken.isEmpty();
    // A user id or an access token alone is enough to name the account. A body that names one but
    // came with status 403 still fails, because rejectedStatus is set.
    if (!answer->rejectedStatus && response.success && names) {
        persist(response.session);
        co_return response.session;
    }
    // An accepted answer that names no account ends here as well, then without a status.
    throw core::ServerFailure(response.message.isEmpty() ? fallback : response.message,
                              answer->rejectedStatus);
}

QCoro::Task<AuthSession> AuthRepositoryImpl::credentialsSession(CredentialsCall call, QString email,
                                                                QString password, QString fallback) {
    CredentialsRequest request{email, password};
    // A call through a pointer to a virtual member still reaches the override of a derived
    // AuthApi.
    auto answer = co_await ((*_api).*call)(std::move(request));
    co_return co_await sessionFrom(std::move(answer), std::move(fallback));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::signIn(QString email, QString password) {
    return guard(credentialsSession(&AuthApi::signIn, std::move(email), std::move(password),
                                    QStringLiteral("Login failed")));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::signUp(QString email, QString password) {
    return guard(credentialsSession(&AuthApi::signUp, std::move(email), std::move(password),
                                    QStringLiteral("Sign Up failed")));
}

QCoro::Task<PasswordResetResult> AuthRepositoryImpl::requestPasswordReset(QString email) {
    // The lambda captures nothing on purpose: captures live in the closure object, which is
    // destroyed at the end of this statement, while parameters are kept in the coroutine's own
    // frame. The repository itself is passed as a pointer and has to outlive the task.
    return guard([](AuthRepositoryImpl* self, QString email) -> QCoro::Task<PasswordResetResult> {
        EmailRequest request{email};
        const auto answer = co_await self->_api->forgotPassword(std::move(request));
        // There is no body to take a message from, so a general one stands in.
        if (!answer) throw core::ServerFailure(QStringLiteral("Something went wrong"));
        const PasswordResetResponse response = PasswordResetResponse::fromJson(answer->body);
        if (response.success && !answer->rejectedStatus) co_return response.result;
        throw core::ServerFailure(response.result.message, answer->rejectedStatus);
    }(this, std::move(email)));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::socialSession(SocialLoginRequest request) {
    QString providerId;
    // Takes the first id that is not empty, in the order app, google, ms. It serves only the check
    // below; the request is sent with its fields as they are.
    for (const QString* id : {&request.appId, &request.googleId, &request.msId})
        if (providerId.isEmpty()) providerId = *id;
    // Without an e-mail or a provider id the server is not asked at all: an id of "123" with an
    // empty e-mail fails here.
    if (request.email.isEmpty() || providerId.isEmpty())
        throw core::ServerFailure(QStringLiteral("Login failed"));
    auto answer = co_await _api->socialLogin(std::move(request));
    QString fallback = QStringLiteral("Login failed");
    co_return co_await sessionFrom(std::move(answer), std::move(fallback));
}

// The provider's identity, as the one id its column of the social login takes.
QCoro::Task<AuthSession> AuthRepositoryImpl::signInWithProvider(Provider provider) {
    SocialIdentity id;
    SocialLoginRequest request;
    // Fills only the chosen provider's id and leaves the other two empty, as SocialLoginRequest
    // requires.
    switch (provider) {
        case Provider::google:
            id = co_await _google->signIn();
            request.googleId = id.subject;
            break;
        case Provider::microsoft:
            id = co_await _microsoft->signIn();
            request.msId = id.subject;
            break;
        case Provider::apple:
            id = co_await _apple->signIn();
            request.appId = id.subject;
            break;
    }
    // An identity without an e-mail is not refused here but in socialSession.
    request.email = id.email;
    co_return co_await socialSession(std::move(request));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::signInWithGoogle() {
    return guard(signInWithProvider(Provider::google));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::signInWithMicrosoft() {
    return guard(signInWithProvider(Provider::microsoft));
}

QCoro::Task<AuthSession> AuthRepositoryImpl::signInWithApple() {
    return guard(signInWithProvider(Provider::apple));
}

QCoro::Task<void> AuthRepositoryImpl::signOut() {
    // The repository comes in as a parameter, not a capture, for the same reason as in
    // requestPasswordReset.
    return guardVoid([](AuthRepositoryImpl* self) -> QCoro::Task<void> {
        const auto& user = core::UserProvider::currentUser();
        // With no current user the request still goes out, with an empty e-mail.
        EmailRequest request{user ? user->email() : QString()};
        const auto answer = co_await self->_api->signOut(std::move(request));
        // Only the boolean true confirms ("true" as text does not); unconfirmed, the session stays.
        if (answer && !answer->rejectedStatus && answer->body.is_object()) {
            const auto success = answer->body.find("success");
            if (success != answer->body.end() && success->is_boolean() && success->get<bool>()) {
                // The local session ends only after the server confirmed, so a failed request
                // leaves the account signed in.
                co_await core::UserProvider::onLogout();
                co_return;
            }
        }
        // Every unconfirmed answer ends here. A body of {"success":false,"message":" "} trims to
        // an empty message and so gives the general text.
        const QString message = answer ? json::getString(answer->body, "message").trimmed() : QString();
        throw core::ServerFailure(
            message.isEmpty() ? QStringLiteral("Unable to logout at the moment") : message,
            answer ? answer->rejectedStatus : std::nullopt);
    }(this));
}

void savePublicIpSnapshot(const PublicIpSnapshot& snapshot) {
    core::LocalStore::ipAddress().setValue(snapshot.ipAddress);
    // An absent or empty part is skipped, which leaves the value already in the store as it is.
    const auto store = [](core::StoreObject<core::StringCodec>& handle, const std::optional<QString>& value) {
        if (value && !value->isEmpty()) handle.setValue(*value);
    };
    store(core::LocalStore::latitude(), snapshot.latitude);
    store(core::LocalStore::longitude(), snapshot.longitude);
    store(core::LocalStore::timezone(), snapshot.timezone);
}

// Asks the lookup services one after another and stops at the first complete snapshot. If none is
// complete, the first one that had at least an IP is used. For example, when the first answer
// lacks a timezone, the second lookup fails and the third is complete, the third is stored; were
// the third incomplete too, the first would be.
QCoro::Task<std::optional<QString>> AuthRepositoryImpl::getPublicIpAddress() {
    // Parser i reads the answer of URL i, so this order has to match that of publicIpLookups.
    static const Parser parsers[] = {PublicIpSnapshot::fromLocAnswer, PublicIpSnapshot::fromEnvelopeAnswer,
                                     PublicIpSnapshot::fromFlatAnswer};
    std::optional<PublicIpSnapshot> fallback;
    const QStringList& urls = _endpoints.publicIpLookups;
    // The 3 is the number of parsers: further URLs are ignored, and a shorter list just ends the
    // loop sooner.
    for (int i = 0; i < urls.size() && i < 3; ++i) {
        std::optional<PublicIpSnapshot> snapshot;
        try {
            const Json answer = co_await _api->publicIp(urls[i]);
            snapshot = parsers[i](answer);
        } catch (const core::Failure&) {
            // A failed lookup only moves on to the next service; it does not end the search.
            continue;
        } catch (const std::exception& e) {
            qDebug().noquote() << "Public IP lookup failed: " + QString::fromUtf8(e.what());
            continue;
        }
        if (!snapshot) continue;
        if (snapshot->isComplete()) {
            savePublicIpSnapshot(*snapshot);
            co_return snapshot->ipAddress;
        }
        // Later incomplete snapshots do not replace the first.
        if (!fallback) fallback = snapshot;
    }
    // Nothing usable came back, so the stored values stay untouched.
    if (!fallback) co_return std::nullopt;
    savePublicIpSnapshot(*fallback);
    co_return fallback->ipAddress;
}

QCoro::Task<void> AuthRepositoryImpl::updateUserInfo() {
    return guardVoid(refreshUserInfo(true));
}

QCoro::Task<void> AuthRepositoryImpl::refreshUserInfo(bool mayRepeat) {
    const auto& user = core::UserProvider::currentUser();
    // A copy, because the current user may be another one by the time the answer arrives; it is
    // compared with that user below.
    const QString email = user ? user->email().trimmed() : QString();
    if (email.isEmpty()) co_return;
    EmailRequest request{email};
    const auto answer = co_await _api->userInfo(std::move(request));
    // An answer that is rejected or reports no success is dropped without an error. Exceptions
    // from the request itself still reach the caller.
    if (!answer || answer->rejectedStatus || !json::getBool(answer->body, "success")) co_return;
    // The answer is the asking account's: once it signed out, or another account signed in, it
    // changes nothing (its token and user id are not the current session's).
    const auto& asking = core::UserProvider::currentUser();
    if (!core::UserProvider::isLoggedIn() || !asking ||
        asking->email().trimmed().compare(email, Qt::CaseInsensitive) != 0)
        co_return;
    // An answer with a token is used for the token alone; the user data is read only from an
    // answer whose token is missing or empty.
    const QString token = json::findText(answer->body, "access_token").value_or(QString());
    if (!token.isEmpty()) {
        core::UserProvider::setAuthToken(token);
        // One more round with the new token; a server that keeps renewing it is not followed further.
        if (mayRepeat) {
            // Started without waiting, so updateUserInfo may finish before the second round does.
            // Nobody sees that round's exceptions, hence the log inside, and the repository has to
            // outlive it.
            [](AuthRepositoryImpl* self) -> QCoro::Task<void> {
                try {
                    co_await guardVoid(self->refreshUserInfo(false));
                } catch (const std::exception& e) {
                    qDebug().noquote() << "UpdateUserInfo error: " + QString::fromUtf8(e.what());
                }
            }(this);
        }
        co_return;
    }
    const UserInfoResponse response = UserInfoResponse::fromJson(answer->body);
    const auto& current = core::UserProvider::currentUser();
    // An answer without user data changes nothing.
    if (!response.data || !core::UserProvider::isLoggedIn() || !current) co_return;
    // An answer without a user id keeps the stored one.
    core::UserProvider::setUserData(current->copyWith(response.data->accountFlag, response.data->userId));
}

}  // namespace tovik::auth
