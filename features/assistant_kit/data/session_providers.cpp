/*
 * Binds the identity's providers to the current session. Nothing about the user is read while the
 * set is built: each lambda looks the user up when called, so one set can be kept across sign-ins
 * and sign-outs.
 */
#include "features/assistant_kit/data/session_providers.h"

#include "core/security/app_encryption.h"
#include "core/user/user_provider.h"

namespace tovik::assistant_kit {

AssistantProviders sessionProviders() {
    AssistantProviders p;
    p.uid = [] {
        const auto& u = core::UserProvider::currentUser();
        // Without a user the uid is empty, which is also what an unset provider yields.
        return u ? u->uid() : QString();
    };
    p.userId = [] {
        const auto& u = core::UserProvider::currentUser();
        return u ? u->userId() : QString();
    };
    p.key = core::encryptedAddressKey;
    p.isSignedIn = [] { return core::UserProvider::isLoggedIn(); };
    p.accountFlag = [] {
        const auto& u = core::UserProvider::currentUser();
        return u && u->accountFlag();
    };
    p.authEncryptor = core::encryptWithConfiguredKeys;
    p.subEncryptor = core::encryptWithConfiguredKeys;
    return p;
}

}  // namespace tovik::assistant_kit
