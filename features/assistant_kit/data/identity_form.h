#pragma once
// The identity as the assistants' multipart forms carry it.
#include "core/network/http_engine.h"
#include "features/assistant_kit/domain/assistant_identity.h"

namespace tovik::assistant_kit {

// Appends "key", "auth", "sub" and "uid", in that order, each as a JSON text.
void appendIdentity(core::FormFields& form, const AssistantIdentity& id);

}  // namespace tovik::assistant_kit
