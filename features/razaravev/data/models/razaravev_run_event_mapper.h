#pragma once
// One server-sent event of a run stream to a run event, and the source and connector readers that
// the stored-chat reader shares. Names and members are compared exactly; odd input is skipped or
// read as empty, never an error.
#include "core/network/sse/sse.h"
#include "features/razaravev/domain/entities/razaravev_run_event.h"
#include "platform/json/json_fwd.h"

#include <optional>

namespace tovik::razaravev {

struct RAzaravevRunEventMapper {
    // None for an event without a name; malformed data (too deep included) or data that is not
    // an object is an ignored event.
    static std::optional<RAzaravevRunEvent> fromSse(const core::SseEvent& event);
    static RAzaravevRunEvent fromJson(const QString& name, const Json& object);

    static RAzaravevSource source(const Json& object);
    static QList<RAzaravevConnector> connectors(const Json& list);
};

}  // namespace tovik::razaravev
