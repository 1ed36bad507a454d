#pragma once
// A stored chat of "computer/chat" rebuilt as a thread: its messages (prompt and answer per turn),
// the sources of every turn and the artefacts without duplicates.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "platform/json/json_fwd.h"

namespace tovik::razaravev {

struct RAzaravevChatDetailMapper {
    static RAzaravevChatDetail fromResponse(const Json& answer);
};

}  // namespace tovik::razaravev
