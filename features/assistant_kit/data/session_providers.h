#pragma once
// The identity's providers over the signed-in session, for the route tables of the assistants.
#include "features/assistant_kit/domain/assistant_identity.h"

namespace tovik::assistant_kit {

// The session's uid and user id, the signed-in and account flags, the stored client address
// through the query scrambler as the key, and the record encryption for auth and sub.
AssistantProviders sessionProviders();

}  // namespace tovik::assistant_kit
