// The older-history reader on arbitrary text and JSON.
#include "features/chat_history/data/models/chat_item.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>

// Feeds one fuzz input to the markup reader as text and, if the bytes parse as JSON, to both
// answer readers, where a std::exception counts as an ordinary refusal and not as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tovik::chat_history::parseOlderHistoryHtml(QString::fromUtf8(bytes));
    if (auto json = tovik::json::parse(bytes)) {
        try {
            tovik::chat_history::parseOlderHistoryResponse(*json);
            tovik::chat_history::parseHistoryResponse(*json);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
