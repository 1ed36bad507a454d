/*
 * Adds the identity to a multipart form through formText; it only appends, so earlier fields stay
 * and a second call repeats the four keys.
 */
#include "features/assistant_kit/data/identity_form.h"

#include "features/assistant_kit/data/form_posts.h"

namespace tovik::assistant_kit {

void appendIdentity(core::FormFields& form, const AssistantIdentity& id) {
    form.emplace_back(QStringLiteral("key"), formText(id.key));
    form.emplace_back(QStringLiteral("auth"), formText(id.auth));
    form.emplace_back(QStringLiteral("sub"), formText(id.sub));
    form.emplace_back(QStringLiteral("uid"), formText(id.uid));
}

}  // namespace tovik::assistant_kit
