/*
 * Keeps the one session of the process in memory, mirrors it to LocalStore and announces changes
 * on streams. Sign-in and sign-out change the memory first and announce afterwards, so listeners
 * that read the accessors find the new state. Store writes are started without waiting, and a
 * failed one only lowers the persisted flag. At start loadUser rebuilds the session from the
 * stored record and tokens. The name helpers derive display text from the current user, falling
 * back to the email.
 */
#include "core/user/user_provider.h"
#include "platform/json/json.h"

#include "core/config/security_settings.h"
#include "core/network/cache/api_cache_manager.h"
#include "core/storage/local_store.h"
#include "platform/async/stream_controller.h"
#include "platform/locator/service_locator.h"

#include <QDebug>
#include <QStringList>

namespace tovik::core {
namespace {

// The stream controllers are optional so that they are made on first use. Signing out and
// resetForTests leave them in place, so existing listeners stay subscribed.
struct Session {
    bool loggedIn = false;
    std::optional<UserEntity> user;
    std::optional<QString> access, refresh;
    bool persisted = true;
    std::shared_ptr<AppEncryption> encryption;
    std::optional<StreamController<std::optional<UserEntity>>> users;
    std::optional<StreamController<bool>> authStates;
    std::optional<StreamController<std::monostate>> sessionEnds;
    bool announcedIn = false;  // the state of the last announcement, which a session's end follows
};

Session& session() {
    static Session s;
    return s;
}

AppEncryption& encryption() {
    auto& e = session().encryption;
    // The keys are loaded only when first needed, so calling setEncryption beforehand avoids
    // loading them at all.
    if (!e) e = std::make_shared<AppEncryption>(loadEncryptionKeys());
    return *e;
}

StreamController<std::optional<UserEntity>>& users() {
    auto& c = session().users;
    if (!c) c = StreamController<std::optional<UserEntity>>::broadcast();
    return *c;
}

StreamController<bool>& authStates() {
    auto& c = session().authStates;
    if (!c) c = StreamController<bool>::broadcast();
    return *c;
}

StreamController<std::monostate>& sessionEnds() {
    auto& c = session().sessionEnds;
    if (!c) c = StreamController<std::monostate>::broadcast();
    return *c;
}

// QCoro starts a task at once and lets it run on after the returned object is dropped. The lambda
// takes parameters instead of captures because the lambda object is gone when the coroutine
// resumes, while the value lives in the coroutine's frame. The handle is held by reference and
// must outlive the write.
template <typename Codec>
void persist(StoreObject<Codec>& handle, typename Codec::Value value) {
    // Started, not awaited; a refused secret is reported, never written elsewhere.
    [](StoreObject<Codec>& h, typename Codec::Value v) -> QCoro::Task<void> {
        bool ok = false;
        try {
            ok = co_await h.set(std::move(v));
        } catch (const std::exception& e) {
            qDebug().noquote() << "UserProvider store write error:" << e.what();
        }
        // An exception leaves ok false and is reported here too. With no AppStore registered, a
        // failed write does not lower the flag. As the write may finish later, isPersisted() can
        // still be true just after onLogin.
        if (!ok && registeredAppStore()) {
            session().persisted = false;
            qDebug().noquote() << "UserProvider session not persisted: the keychain refused" << h.key().key();
        }
    }(handle, std::move(value));
}

void announce() {
    auto& s = session();
    // Compared with the last announced state, not the last stored one: signed in then out sends an
    // end, while guest to guest and guest to signed in do not.
    const bool ended = s.announcedIn && !s.loggedIn;
    // Updated before the events go out, so an announcement made by a listener compares with this
    // one.
    s.announcedIn = s.loggedIn;
    users().add(s.user);
    authStates().add(s.loggedIn);
    if (ended) sessionEnds().add(std::monostate{});
}

// Clears memory only. The store is left to the caller, and announcedIn stays so that announce()
// can still tell that a session ended.
void signedOut() {
    auto& s = session();
    s.loggedIn = false;
    s.user.reset();
    s.access.reset();
    s.refresh.reset();
}

std::optional<QString> nonEmpty(const std::optional<QString>& s) {
    if (!s) return std::nullopt;
    const QString t = s->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString capitalised(const QString& piece) {
    // Lowered as a whole before the first letter is raised, so "aDA" becomes "Ada".
    QString lower = piece.toLower();
    if (!lower.isEmpty()) lower[0] = lower[0].toUpper();
    return lower;
}

}  // namespace

std::function<QCoro::Task<void>()> UserProvider::onSignOutVendor;

bool UserProvider::isLoggedIn() {
    return session().loggedIn;
}
const std::optional<UserEntity>& UserProvider::currentUser() {
    // This and the token accessors return references into the live session, whose contents change
    // with the next sign-in or sign-out; copy the value to keep it across a co_await.
    return session().user;
}
const std::optional<QString>& UserProvider::authToken() {
    return session().access;
}
const std::optional<QString>& UserProvider::refreshToken() {
    return session().refresh;
}
bool UserProvider::isPersisted() {
    return session().persisted;
}

void UserProvider::onLogin(const QString& refreshToken, const UserEntity& user, const QString& accessToken) {
    auto& s = session();
    s.loggedIn = true;
    s.user = user;
    s.access = accessToken;
    s.refresh = refreshToken;
    // Must come before the writes: one that fails at once sets the flag to false, and a later
    // reset would hide that.
    s.persisted = true;
    persist(LocalStore::user(), encryption().encrypt(user.asString()));
    persist(LocalStore::authToken(), accessToken);
    persist(LocalStore::refreshToken(), refreshToken);
    announce();
}

QCoro::Task<void> UserProvider::onLogout() {
    // Done before the first co_await, so code that runs while the cache is being cleared already
    // sees nobody signed in.
    signedOut();
    LocalStore::user().erase();
    LocalStore::authToken().erase();
    LocalStore::refreshToken().erase();
    if (tovik::locator().isRegistered<IApiCacheManager>()) {
        try {
            co_await tovik::locator().get<IApiCacheManager>()->clear();
        } catch (const std::exception& e) {
            qDebug().noquote() << "UserProvider clear api cache error: " << e.what();
        }
    }
    // Announced only after the cache clear has finished or failed. The vendor sign-out comes last,
    // so a slow or failing one does not hold the announcement back.
    announce();
    if (onSignOutVendor) {
        try {
            co_await onSignOutVendor();
        } catch (const std::exception& e) {
            qDebug().noquote() << "UserProvider onSignOutVendor error: " << e.what();
        }
    }
}

void UserProvider::loadUser() {
    const std::optional<QString> stored = LocalStore::user().value();
    if (stored && !stored->isEmpty()) {
        QString text;
        try {
            text = encryption().decrypt(*stored);
        } catch (const FormatException&) {
            // Such a record is used as it stands and is encrypted the next time onLogin or
            // setUserData writes it.
            text = *stored;  // written before the record was encrypted
        }
        const Json map = json::parse(text).value_or(Json());
        if (map.is_object()) {
            auto& s = session();
            s.user = UserEntity::fromJson(map);
            s.access = LocalStore::authToken().value();
            s.refresh = LocalStore::refreshToken().value();
            // The user record alone decides that someone is signed in; the tokens are taken as
            // found and not checked.
            s.loggedIn = true;
            announce();
            return;
        }
        // The record itself stays out of the log: it holds personal data.
        qDebug().noquote() << "UserProvider loadUser error: "
                           << (map.is_discarded() ? "the stored user record is not valid JSON"
                                                  : "the stored user record is not an object");
    }
    // Also reached when nothing is stored. The guest state is announced like any other, and a
    // stored record that could not be read is not erased here.
    signedOut();
    announce();
}

void UserProvider::setUserData(const UserEntity& user) {
    session().user = user;
    persist(LocalStore::user(), encryption().encrypt(user.asString()));
    // Only the user stream hears of this; the signed-in state and the tokens stay as they are.
    users().add(user);
}

void UserProvider::setAuthToken(const QString& token) {
    // No stream reports a new access token, so callers have to read authToken() again rather than
    // hold on to an old copy.
    session().access = token;
    persist(LocalStore::authToken(), token);
}

Stream<std::optional<UserEntity>> UserProvider::userStream() {
    return users().stream();
}
Stream<bool> UserProvider::authStateStream() {
    return authStates().stream();
}
Stream<std::monostate> UserProvider::sessionEndStream() {
    return sessionEnds().stream();
}

std::optional<QString> UserProvider::displayName() {
    const auto& s = session();
    if (!s.loggedIn || !s.user) return std::nullopt;
    if (const auto name = nonEmpty(s.user->name())) return name;
    const QString email = s.user->email().trimmed();
    if (email.isEmpty()) return std::nullopt;
    // Without a name, the part of the email before the @ is split at dots, underscores and
    // hyphens: "ada_king-noel" gives "Ada King Noel". Repeated separators add no empty pieces, and
    // a part made only of separators gives no name.
    const QString local = email.section('@', 0, 0);
    QStringList pieces;
    QString current;
    for (QChar c : local) {
        if (c == '.' || c == '_' || c == '-') {
            if (!current.isEmpty()) pieces << capitalised(std::exchange(current, QString()));
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) pieces << capitalised(current);
    const QString joined = pieces.join(' ');
    return joined.isEmpty() ? std::nullopt : std::optional<QString>(joined);
}

QString UserProvider::initials() {
    const QString d = displayName().value_or(QString()).trimmed();
    if (!d.isEmpty() && d != QLatin1String("Guest")) {
        const auto [first, rest] = splitName(d);
        if (first) {
            if (!rest) return first->left(1).toUpper();
            const QStringList tail = rest->split(' ');
            // Takes the first word and the last, skipping those between: "Ada King Noel" gives
            // "AN", and a single "Ada" gives "A".
            return (first->left(1) + tail.last().left(1)).toUpper();
        }
    }
    // Reached with no display name or with "Guest". The first character of the email stands in, or
    // "?" when there is none.
    const QString e = session().user ? session().user->email().trimmed() : QString();
    if (e.isEmpty()) return QStringLiteral("?");
    const QString local = e.section('@', 0, 0);
    return (local.isEmpty() ? e : local).left(1).toUpper();
}

std::optional<QString> UserProvider::userFirstName() {
    if (session().user)
        if (const auto f = nonEmpty(session().user->firstName())) return f;
    // Covers a user with no name at all: displayName() builds one from the email, so "ada.king"
    // gives "Ada" here and "King" in userLastName().
    return splitName(displayName().value_or(QString())).first;
}

std::optional<QString> UserProvider::userLastName() {
    if (session().user)
        if (const auto l = nonEmpty(session().user->lastName())) return l;
    return splitName(displayName().value_or(QString())).second;
}

void UserProvider::setEncryption(std::shared_ptr<AppEncryption> e) {
    // Applies to records encrypted or decrypted from now on. Passing null makes the next use load
    // the keys from the settings again.
    session().encryption = std::move(e);
}

void UserProvider::resetForTests() {
    // Nothing is announced or erased from the store, and a replaced encryption stays in force.
    signedOut();
    session().announcedIn = false;
    session().persisted = true;
    onSignOutVendor = nullptr;
}

}  // namespace tovik::core
