#pragma once
// The chat list of "computer/chats", the service's date texts, and the answer envelope reader
// that both research repositories use.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "platform/json/json_fwd.h"

namespace tovik::razaravev {

struct RAzaravevChatHistoryMapper {
    static QList<RAzaravevChatSummary> fromResponse(const Json& answer);
    // "2024-05-01 10:20:30" as local time; absent or unreadable: the start of the epoch (UTC).
    static QDateTime parseApiDate(const QString& text);
    // An object as it is; anything else an empty object.
    static Json toMap(const Json& answer);
};

}  // namespace tovik::razaravev
