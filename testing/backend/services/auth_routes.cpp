/*
 * Keeps accounts, login codes and access tokens in memory and answers the sign-in routes from
 * them. A password or social sign-in ends in a session token, which later calls and the returned
 * directory look up again. The provider logins run in a fixed order: the consent page links to the
 * approve step, that stores a code and redirects, and the token endpoint trades the code for an ID
 * token, which the Firebase route turns into an identity. One state object behind one mutex is
 * shared by the handlers that need it and by the directory, through which other route groups find
 * accounts.
 */
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QCryptographicHash>
#include <QMap>
#include <QMutex>
#include <QUrl>
#include <QUrlQuery>

namespace tovik::backend {
namespace {

std::string authText(const QString& text) {
    return text.toStdString();
}

// A field of a multipart or URL-encoded form body.
QString formOrPartField(const BackendRequest& r, const QString& name) {
    if (const auto v = r.form(name)) return *v;
    if (const MultipartPart* p = r.part(name)) return QString::fromUtf8(p->data);
    return {};
}

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unsigned ID token in the JSON web token form.
QString idToken(const QString& email, const QString& sub, const QString& audience) {
    const Json header = {{"alg", "none"}, {"typ", "JWT"}};
    const Json payload = {{"iss", "stand-in"}, {"aud", authText(audience)}, {"sub", authText(sub)}, {"email", authText(email)}};
    // The last part is a fixed text in the signature's place, so the token has the three parts
    // that tokenClaims counts.
    return base64Url(QByteArray::fromStdString(header.dump())) + u'.' +
           base64Url(QByteArray::fromStdString(payload.dump())) + QStringLiteral(".c2ln");
}

// Undoes idToken: the middle part is decoded and parsed, the outer two are only counted. No value
// comes back for another number of parts or a payload that is no JSON object.
std::optional<Json> tokenClaims(const QString& token) {
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) return std::nullopt;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    Json claims = Json::parse(payload.toStdString(), nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    return claims;
}

// uid and userId come from one number, as in "uid-101" and "101". The e-mail keeps the letter case
// it was entered in; only the map key is lowered. Accounts made by a social sign-in have an empty
// password.
struct Account {
    QString uid, userId, name, email, password;
};

struct Grant {
    QString provider, clientId, redirectUri, challenge, email, sub;
};

// No method locks; the caller holds the mutex for the call and for as long as it uses an Account
// pointer or reference. QMutex is not recursive, so locking inside a method would block for good.
// One counter numbers accounts, tokens and codes, so the numbers of one kind can have gaps.
struct AuthState {
    QMutex mutex;
    QMap<QString, Account> accounts;  // by e-mail, lower case
    QMap<QString, Grant> grants;      // by code
    QMap<QString, QString> tokens;    // access token -> e-mail
    int next = 100;

    // Trims and lowers the address just as add does for the key; the two must stay alike or
    // accounts can no longer be found.
    Account* find(const QString& email) {
        auto it = accounts.find(email.trimmed().toLower());
        return it == accounts.end() ? nullptr : &*it;
    }
    // Replaces an account with the same address, so callers that take the address from a request
    // look it up with find first. The counter steps before use: the two accounts made at start-up
    // become 101 and 102.
    Account& add(const QString& email, const QString& password, const QString& name) {
        const int id = ++next;
        Account a{QStringLiteral("uid-%1").arg(id), QString::number(id), name, email.trimmed(), password};
        return accounts[email.trimmed().toLower()] = a;
    }
    // Each call stores one more access token and leaves earlier ones valid, so one account can
    // have several sessions. With the counter at 102, user 101 gets "access-101-103". The refresh
    // token is only handed out, not stored.
    Json session(const Account& a, bool isNew) {
        const QString token = QStringLiteral("access-%1-%2").arg(a.userId).arg(++next);
        tokens.insert(token, a.email);
        return {{"user_id", authText(a.userId)},   {"uid", authText(a.uid)},
                {"name", authText(a.name)},        {"email", authText(a.email)},
                {"access_token", authText(token)}, {"refresh_token", authText(QStringLiteral("refresh-") + a.userId)},
                {"is_new_user", isNew},     {"logged_in", true},
                {"is_subscribed", false}};
    }
    // Says that the token is known, not whose it is. The 7 is the length of "Bearer ", which must
    // match in letter case.
    bool authorised(const BackendRequest& r) {
        const QByteArray header = r.header("Authorization");
        return header.startsWith("Bearer ") && tokens.contains(QString::fromLatin1(header.mid(7)));
    }
};

BackendResponse failure(const QString& message, int status = 200) {
    return BackendResponse::json({{"success", false}, {"message", authText(message)}}, status);
}

QString html(QString text) {
    return text.toHtmlEscaped();
}

// The provider's consent page: its "Continue" link goes to the approve step, which redirects to
// the application with a code (or with error=access_denied for "Cancel").
BackendResponse consentPage(const BackendRequest& r, const QString& provider, const QString& approvePath) {
    QUrl approve(approvePath);
    QUrlQuery q;
    // Carries the client's whole query over to both links, since the approve step reads client_id,
    // redirect_uri, state and the challenge from its own request.
    for (const auto& [k, v] : r.queryItems) q.addQueryItem(k, v);
    approve.setQuery(q);
    QUrlQuery denyQuery = q;
    denyQuery.addQueryItem(QStringLiteral("deny"), QStringLiteral("1"));
    QUrl deny(approvePath);
    deny.setQuery(denyQuery);
    // All three values go into one arg call. The encoded links can contain texts such as %2F, and
    // a second arg call would take their %2 for a placeholder.
    const QString body =
        QStringLiteral(
            "<!doctype html><html><head><title>Sign in with %1</title></head><body>"
            "<h1>Sign in with %1</h1><p>The stand-in signs you in as its test account.</p>"
            "<a id=\"approve\" href=\"%2\">Continue</a> <a id=\"deny\" href=\"%3\">Cancel</a>"
            "</body></html>")
            .arg(html(provider), html(approve.toString(QUrl::FullyEncoded)),
                 html(deny.toString(QUrl::FullyEncoded)));
    return BackendResponse::text(body, 200, "text/html; charset=utf-8");
}

BackendResponse redirectTo(const QString& location) {
    return BackendResponse::empty(302).withHeader("Location", location.toUtf8());
}

BackendResponse approve(const std::shared_ptr<AuthState>& state, const BackendRequest& r,
                        const QString& provider, const QString& email, const QString& sub) {
    const QString redirect = r.query(QStringLiteral("redirect_uri")).value_or(QString());
    if (redirect.isEmpty()) return BackendResponse::text(QStringLiteral("redirect_uri missing"), 400);
    QUrl target(redirect);
    QUrlQuery q;
    if (r.query(QStringLiteral("deny"))) {
        q.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        QMutexLocker lock(&state->mutex);
        const QString code = QStringLiteral("code-%1").arg(++state->next);
        state->grants.insert(
            code, Grant{provider, r.query(QStringLiteral("client_id")).value_or(QString()), redirect,
                        r.query(QStringLiteral("code_challenge")).value_or(QString()), email, sub});
        q.addQueryItem(QStringLiteral("code"), code);
    }
    // The client's "state" value goes back in both outcomes, so the client can match the answer to
    // its request. It has nothing to do with the AuthState parameter of that name.
    if (const auto st = r.query(QStringLiteral("state"))) q.addQueryItem(QStringLiteral("state"), *st);
    target.setQuery(q);
    return redirectTo(target.toString(QUrl::FullyEncoded));
}

// The token endpoint: the code once, for the same client and redirect, with the PKCE verifier.
BackendResponse exchange(const std::shared_ptr<AuthState>& state, const BackendRequest& r,
                         const QString& provider) {
    // Held from the lookup to the answer, so two requests with the same code cannot both find it.
    QMutexLocker lock(&state->mutex);
    const QString code = formOrPartField(r, QStringLiteral("code"));
    const auto it = state->grants.find(code);
    const auto invalid = [](const char* why) {
        return BackendResponse::json({{"error", "invalid_grant"}, {"error_description", why}}, 400);
    };
    // Checked before the code is erased: a code sent to the wrong provider's endpoint stays usable
    // at the right one.
    if (it == state->grants.end() || it->provider != provider) return invalid("unknown or used code");
    // A copy, because the erase ends the life of the entry that the iterator points to. After the
    // erase the code is spent, even if one of the checks below fails.
    const Grant grant = *it;
    state->grants.erase(it);
    if (formOrPartField(r, QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
        return invalid("grant_type");
    if (formOrPartField(r, QStringLiteral("client_id")) != grant.clientId) return invalid("client_id");
    if (formOrPartField(r, QStringLiteral("redirect_uri")) != grant.redirectUri)
        return invalid("redirect_uri");
    // The SHA-256 of the verifier, as 43 characters of unpadded base64, must equal the challenge
    // from the approve step. A client that sent no challenge, or the verifier itself as challenge,
    // is turned down here.
    const QString verifier = formOrPartField(r, QStringLiteral("code_verifier"));
    const QString challenge =
        base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
    if (grant.challenge.isEmpty() || verifier.isEmpty() || challenge != grant.challenge)
        return invalid("PKCE verification failed");
    // This access token is not entered in the token map, so the application's own routes do not
    // accept it. The ID token names the client as its audience.
    return BackendResponse::json({{"access_token", authText(QStringLiteral("provider-access-") + code)},
                                  {"token_type", "Bearer"},
                                  {"id_token", authText(idToken(grant.email, grant.sub, grant.clientId))}});
}

}  // namespace

AccountDirectory registerAuthRoutes(Backend& backend) {
    auto state = std::make_shared<AuthState>();
    state->add(QStringLiteral("demo@tovik.test"), QStringLiteral("Password1!"), QStringLiteral("Demo User"));
    // A second account, so that invitations between two people can be tried.
    state->add(QStringLiteral("friend@tovik.test"), QStringLiteral("Password1!"),
               QStringLiteral("Friend User"));

    backend.route("POST", "/app/signin", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        const Account* a = state->find(formOrPartField(r, QStringLiteral("email")));
        if (!a || a->password != formOrPartField(r, QStringLiteral("password")))
            return failure(QStringLiteral("Invalid email or password"), 401);
        return BackendResponse::json(
            {{"success", true}, {"message", "Signed in"}, {"data", state->session(*a, false)}});
    });
    backend.route("POST", "/app/signup", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        const QString email = formOrPartField(r, QStringLiteral("email")).trimmed();
        if (!email.contains(u'@')) return failure(QStringLiteral("Please enter a valid email address"), 422);
        if (state->find(email))
            return failure(QStringLiteral("An account with this email already exists"), 409);
        Account& a =
            state->add(email, formOrPartField(r, QStringLiteral("password")), email.section(u'@', 0, 0));
        return BackendResponse::json(
            {{"success", true}, {"message", "Account created"}, {"data", state->session(a, true)}});
    });
    backend.route("POST", "/app/forgot-password", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        if (!state->find(formOrPartField(r, QStringLiteral("email"))))
            return BackendResponse::json(
                {{"status", false}, {"message", "We could not find an account with this email"}});
        return BackendResponse::json(
            {{"status", true}, {"message", "We sent you an email with instructions to reset your password"}});
    });
    backend.route("POST", "/app/signout", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        if (!state->authorised(r)) return failure(QStringLiteral("Unauthorized"), 401);
        // authorised has already checked the prefix, so the cut yields the token. Only this one
        // token ends; other sessions of the account go on.
        state->tokens.remove(QString::fromLatin1(r.header("Authorization").mid(7)));
        return BackendResponse::json({{"success", true}, {"message", "Signed out"}});
    });
    backend.route("POST", "/app/social_register_user", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        const QString email = formOrPartField(r, QStringLiteral("email")).trimmed();
        // Joined, the three fields are non-empty as soon as one of them is sent. The id itself is
        // not stored; the account is found by e-mail.
        const QString id = formOrPartField(r, QStringLiteral("google_id")) +
                           formOrPartField(r, QStringLiteral("ms_id")) +
                           formOrPartField(r, QStringLiteral("app_id"));
        if (email.isEmpty() || id.isEmpty())
            return failure(QStringLiteral("Missing e-mail or provider id"), 422);
        Account* a = state->find(email);
        // Must be taken before the next line fills in the pointer.
        const bool isNew = !a;
        if (!a) a = &state->add(email, QString(), email.section(u'@', 0, 0));
        return BackendResponse::json(
            {{"success", true}, {"message", "Signed in"}, {"data", state->session(*a, isNew)}});
    });
    backend.route("POST", "/app/getUserInfoByEmail", [state](const BackendRequest& r) {
        QMutexLocker lock(&state->mutex);
        if (!state->authorised(r)) return failure(QStringLiteral("Unauthorized"), 401);
        const Account* a = state->find(formOrPartField(r, QStringLiteral("email")));
        if (!a) return failure(QStringLiteral("No such user"));
        return BackendResponse::json(
            {{"success", true},
             {"data", {{"user_id", a->userId.toInt()}, {"email", authText(a->email)}, {"is_subscribed", false}}}});
    });

    // Google's and Microsoft's authorisation and token endpoints.
    backend.route("GET", "/google/o/oauth2/v2/auth", [](const BackendRequest& r) {
        return consentPage(r, QStringLiteral("Google"), QStringLiteral("/google/approve"));
    });
    // The lower-case provider name is stored with the code and must equal the one passed at the
    // token route; the capitalised name on the consent page is for display.
    backend.route("GET", "/google/approve", [state](const BackendRequest& r) {
        return approve(state, r, QStringLiteral("google"), QStringLiteral("google.user@tovik.test"),
                       QStringLiteral("google-sub-1"));
    });
    backend.route("POST", "/google/token",
                  [state](const BackendRequest& r) { return exchange(state, r, QStringLiteral("google")); });
    backend.route("GET", "/microsoft/common/oauth2/v2.0/authorize", [](const BackendRequest& r) {
        return consentPage(r, QStringLiteral("Microsoft"), QStringLiteral("/microsoft/approve"));
    });
    backend.route("GET", "/microsoft/approve", [state](const BackendRequest& r) {
        return approve(state, r, QStringLiteral("microsoft"), QStringLiteral("ms.user@tovik.test"),
                       QStringLiteral("ms-sub-1"));
    });
    backend.route("POST", "/microsoft/common/oauth2/v2.0/token", [state](const BackendRequest& r) {
        return exchange(state, r, QStringLiteral("microsoft"));
    });

    // Firebase Authentication's REST sign-in with a provider's ID token.
    backend.route("POST", "/firebase/v1/*rest", [](const BackendRequest& r) {
        const auto restError = [](const char* message, int status = 400) {
            return BackendResponse::json({{"error", {{"code", status}, {"message", message}}}}, status);
        };
        if (r.params.value(QStringLiteral("rest")) != QLatin1String("accounts:signInWithIdp"))
            return BackendResponse::notFound(r.path);
        if (r.query(QStringLiteral("key")).value_or(QString()).isEmpty()) return restError("API_KEY_INVALID");
        // The form data sits as one text inside the JSON body, so it is decoded in a second step.
        // Without a JSON body the token stays empty and is refused below.
        const QString postBody = r.json ? QString::fromStdString(r.json->value("postBody", "")) : QString();
        const auto fields = decodeFormQuery(postBody.toUtf8());
        QString token;
        for (const auto& [k, v] : fields)
            if (k == QLatin1String("id_token")) token = v;
        const auto claims = tokenClaims(token);
        if (!claims || !claims->contains("sub"))
            return restError("INVALID_IDP_RESPONSE : the ID token is not valid");
        const std::string sub = (*claims)["sub"].get<std::string>();
        // Built from the token's subject, so one provider user keeps one id: subject
        // "google-sub-1" gives "firebase-google-sub-1".
        return BackendResponse::json({{"localId", "firebase-" + sub},
                                      {"email", claims->value("email", "")},
                                      {"idToken", "firebase-id-token"},
                                      {"refreshToken", "firebase-refresh"},
                                      {"providerId", "google.com"}});
    });

    // The three public IP lookups, one answer form each.
    backend.route("GET", "/ip1/json", [](const BackendRequest&) {
        // The three lookups describe the same address and place but differ in form: here the
        // coordinates are one text, next they are numbers two levels down, and last they are
        // numbers at the top level.
        return BackendResponse::json(
            {{"ip", "203.0.113.7"}, {"loc", "52.5200,13.4050"}, {"timezone", "Europe/Berlin"}});
    });
    backend.route("GET", "/ip2/api/ip", [](const BackendRequest&) {
        return BackendResponse::json(
            {{"success", true},
             {"data",
              {{"ip", "203.0.113.7"},
               {"location", {{"latitude", 52.52}, {"longitude", 13.405}, {"timezone", "Europe/Berlin"}}}}}});
    });
    backend.route("GET", "/ip3/json/", [](const BackendRequest&) {
        return BackendResponse::json({{"ip", "203.0.113.7"},
                                      {"latitude", 52.52},
                                      {"longitude", 13.405},
                                      {"timezone", "Europe/Berlin"}});
    });

    // Filled by position, and e-mail comes before name here, the reverse of Account, so the order
    // must be kept. The copy leaves the password behind and stays usable after the lock is
    // released.
    const auto toAccount = [](const Account& a) { return StandInAccount{a.uid, a.userId, a.email, a.name}; };
    AccountDirectory directory;
    directory.signedIn = [state, toAccount](const BackendRequest& r) -> std::optional<StandInAccount> {
        QMutexLocker lock(&state->mutex);
        const QByteArray header = r.header("Authorization");
        if (!header.startsWith("Bearer ")) return std::nullopt;
        const auto token = state->tokens.constFind(QString::fromLatin1(header.mid(7)));
        if (token == state->tokens.constEnd()) return std::nullopt;
        const Account* a = state->find(*token);
        if (!a) return std::nullopt;
        return toAccount(*a);
    };
    // The map is keyed by e-mail, so this walks through the accounts until one fits. It locks by
    // itself and must not be called by code that already holds the mutex.
    directory.byUid = [state, toAccount](const QString& uid) -> std::optional<StandInAccount> {
        QMutexLocker lock(&state->mutex);
        for (const Account& a : std::as_const(state->accounts))
            if (!uid.isEmpty() && a.uid == uid) return toAccount(a);
        return std::nullopt;
    };
    directory.byUserId = [state, toAccount](const QString& userId) -> std::optional<StandInAccount> {
        QMutexLocker lock(&state->mutex);
        for (const Account& a : std::as_const(state->accounts))
            if (!userId.isEmpty() && a.userId == userId) return toAccount(a);
        return std::nullopt;
    };
    // The three functions share the state, which therefore lives on after this call for as long as
    // a copy of the directory or a route holds it.
    return directory;
}

}  // namespace tovik::backend
