// The run event reader, the live answer it feeds and the stored-chat readers on arbitrary input.
// The first byte picks an event name; the rest is the event's data, and, when it is JSON, a
// stored chat and a chat list as well.
#include "features/razaravev/data/models/razaravev_chat_detail_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/data/models/razaravev_event_reader.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_live_answer.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tovik::razaravev;
    static const char* const names[] = {"step_started", "step_finding", "step_completed", "sources",
                                        "connectors",   "answer_delta", "graph",          "charts",
                                        "artefact",     "artifacts",    "file",           "run_done",
                                        "unknown",      ""};
    if (size == 0) return 0;
    const QString name = QString::fromLatin1(names[data[0] % (sizeof names / sizeof *names)]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);

    // The lean reader of the frequent events reads what it takes exactly as the parser does.
    if (const auto lean = readFrequentRunEvent(name, text)) {
        const std::optional<tovik::Json> value = tovik::json::parse(text);
        const RAzaravevRunEvent parsed = value && value->is_object()
                                             ? RAzaravevRunEventMapper::fromJson(name, *value)
                                             : RAzaravevRunEvent(RAzaravevRunEventIgnored{name});
        if (!(*lean == parsed)) std::abort();
    }

    // The data twice through the fold, and split at a line break as separate deltas, so that
    // comments and steps meet themselves again.
    RAzaravevLiveAnswer live;
    for (const QString& piece : {text, text.section(u'\n', 0, 0), text.section(u'\n', 1)}) {
        if (auto event = RAzaravevRunEventMapper::fromSse({name, piece, {}})) live = live.apply(*event);
        live = live.apply(RAzaravevAnswerDelta{piece});
    }
    (void)live.visibleHtml();
    (void)live.plainText();

    if (auto json = tovik::json::parse(bytes)) {
        (void)RAzaravevChatDetailMapper::fromResponse(*json);
        (void)RAzaravevChatHistoryMapper::fromResponse(*json);
        (void)RAzaravevChatHistoryMapper::toMap(*json);
    }
    (void)RAzaravevChatHistoryMapper::parseApiDate(text);
    return 0;
}
