#include "features/assistant_kit/data/identity_form.h"

#include "platform/json/json.h"

namespace tovik::assistant_kit {

void appendIdentity(core::FormFields& form, const AssistantIdentity& id) {
    form.emplace_back(QStringLiteral("key"), Json(json::toStdString(id.key)));
    form.emplace_back(QStringLiteral("auth"), Json(json::toStdString(id.auth)));
    form.emplace_back(QStringLiteral("sub"), Json(json::toStdString(id.sub)));
    form.emplace_back(QStringLiteral("uid"), Json(json::toStdString(id.uid)));
}

}  // namespace tovik::assistant_kit
