#pragma once
// Who asks: the identity every assistant request carries, read afresh from its providers at each
// call, so that a request after a sign-in or a sign-out speaks for the session of that moment.
#include <QString>

#include <functional>

namespace tovik::assistant_kit {

using TextProvider = std::function<QString()>;
using FlagProvider = std::function<bool()>;
using Encryptor = std::function<QString(const QString&)>;

// Where the identity comes from; a missing text reads as "", a missing flag as false, a missing
// encryptor sends its text as it is.
struct AssistantProviders {
    TextProvider uid, userId;
    TextProvider key;  // the stored client address through the query scrambler, or a fixed word
    FlagProvider isSignedIn, accountFlag;
    Encryptor authEncryptor, subEncryptor;
};

// Which flag "auth" carries: the signed-in flag, or (for the assistants whose server reads the
// account flag twice) the account flag.
enum class AuthFlag { signedIn, account };

struct AssistantIdentity {
    QString key, auth, sub, uid;
    bool operator==(const AssistantIdentity&) const = default;
};

// The flags travel as "1" or "0", each through its encryptor (run once per field); the uid trimmed.
AssistantIdentity identityOf(const AssistantProviders& p, AuthFlag auth = AuthFlag::signedIn);
// The history's user: the user id, else the uid, trimmed.
QString historyUserIdOf(const AssistantProviders& p);

}  // namespace tovik::assistant_kit
