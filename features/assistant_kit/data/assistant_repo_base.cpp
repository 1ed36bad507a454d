/*
 * Decides when the stored address key takes the place of the providers' own.
 */
#include "features/assistant_kit/data/assistant_repo_base.h"

#include "core/security/app_encryption.h"

namespace tovik::assistant_kit {

void applyStoredKey(AssistantProviders& p, StoredKey rule, bool changed) {
    if (rule == StoredKey::asGiven) return;
    // On a later change, onChange overwrites even a key the providers brought; whenMissing keeps
    // it.
    if (!p.key || (changed && rule == StoredKey::onChange)) p.key = core::encryptedAddressKey;
}

}  // namespace tovik::assistant_kit
