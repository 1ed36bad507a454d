/*
 * Calls the providers to assemble an identity or a history user, keeping no result between calls,
 * and tolerates providers that are unset.
 */
#include "features/assistant_kit/domain/assistant_identity.h"

#include "platform/text/trim.h"

namespace tovik::assistant_kit {
namespace {

QString textOf(const TextProvider& p) {
    return p ? text::trim(p()) : QString();
}

QString flagText(const FlagProvider& f, const Encryptor& e) {
    // An unset provider and a false one both give "0", which still goes through the encryptor.
    const QString plain = f && f() ? QStringLiteral("1") : QStringLiteral("0");
    return e ? e(plain) : plain;
}

}  // namespace

AssistantIdentity identityOf(const AssistantProviders& p, AuthFlag auth) {
    AssistantIdentity id;
    id.key = p.key ? p.key() : QString();
    // With AuthFlag::account the account flag is asked twice, here and for sub.
    id.auth = flagText(auth == AuthFlag::account ? p.accountFlag : p.isSignedIn, p.authEncryptor);
    id.sub = flagText(p.accountFlag, p.subEncryptor);
    id.uid = textOf(p.uid);
    return id;
}

QString historyUserIdOf(const AssistantProviders& p) {
    const QString userId = textOf(p.userId);
    // A user id of blanks alone trims to empty, so the uid takes over.
    return userId.isEmpty() ? textOf(p.uid) : userId;
}

}  // namespace tovik::assistant_kit
