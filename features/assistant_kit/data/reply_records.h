#pragma once
// A record read from a reply map and written back into one by a single list of its members and
// their keys, so that reading and writing cannot come to disagree on a key.
#include "features/assistant_kit/data/reply_fields.h"
#include "platform/json/json_getters.h"

#include <tuple>

namespace tovik::assistant_kit {

// A text member: the member's text form, none when it is missing or null; written back as the
// text or null.
struct TextCodec {
    static std::optional<QString> read(const Json& map, const char* key) { return json::findText(map, key); }
    static Json write(const std::optional<QString>& text) { return textOrNull(text); }
};

// One member of `Record` under `key`, read and written by `Codec` (`read(map, key)`, `write(value)`).
template <class Codec, class Record, class Value>
struct ReplyMember {
    const char* key;
    Value Record::*member;
};

template <class Codec = TextCodec, class Record, class Value>
constexpr ReplyMember<Codec, Record, Value> replyMember(const char* key, Value Record::*member) {
    return {key, member};
}

template <class Codec, class Record, class Value>
void readMember(const Json& map, Record& record, const ReplyMember<Codec, Record, Value>& m) {
    record.*m.member = Codec::read(map, m.key);
}

template <class Codec, class Record, class Value>
void writeMember(Json& map, const Record& record, const ReplyMember<Codec, Record, Value>& m) {
    map[m.key] = Codec::write(record.*m.member);
}

// The listed members read from `map`; members not listed keep their defaults.
template <class Record, class... Members>
Record readRecord(const Json& map, const std::tuple<Members...>& members) {
    Record record{};
    std::apply([&](const auto&... m) { (readMember(map, record, m), ...); }, members);
    return record;
}

// The listed members written into a map, in the list's order.
template <class Record, class... Members>
Json writeRecord(const Record& record, const std::tuple<Members...>& members) {
    Json map = Json::object();
    std::apply([&](const auto&... m) { (writeMember(map, record, m), ...); }, members);
    return map;
}

}  // namespace tovik::assistant_kit
