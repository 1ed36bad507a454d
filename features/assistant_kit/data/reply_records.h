#pragma once
// A record read from a reply map and written back into one by a single list of its members and
// their keys, so that reading and writing cannot come to disagree on a key.
#include "features/assistant_kit/data/reply_fields.h"
#include "platform/json/json_getters.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <tuple>

namespace tovik::assistant_kit {

// A text member: the member's text form, none when it is missing or null; written back as the
// text or null.
struct TextCodec {
    static std::optional<QString> read(const Json& map, const char* key) { return json::findText(map, key); }
    static Json write(const std::optional<QString>& text) { return textOrNull(text); }
};

// The keys one member may stand under, for a server that has named it differently over time: the
// first present and not null is read (the first key when none is); it is written back under the
// first. One key converts implicitly: `replyMember("id", ...)`, `replyMember({"TaskId", "task_id"}, ...)`.
class ReplyKeys {
  public:
    static constexpr std::size_t kMost = 6;
    constexpr ReplyKeys(const char* key) : _keys{key}, _count(1) {}
    constexpr ReplyKeys(std::initializer_list<const char*> keys) {
        if (keys.size() == 0 || keys.size() > kMost) throw std::length_error("1 to 6 keys");
        for (const char* k : keys) _keys[_count++] = k;
    }
    const char* first() const { return _keys[0]; }
    const char* presentIn(const Json& map) const {
        if (_count == 1) return _keys[0];  // no second look-up for the common case
        for (std::size_t i = 0; i < _count; ++i)
            if (const Json* v = json::member(map, _keys[i]); v && !v->is_null()) return _keys[i];
        return _keys[0];
    }

  private:
    std::array<const char*, kMost> _keys{};
    std::size_t _count = 0;
};

// One member of `Record` under `keys`, read and written by `Codec` (`read(map, key)`, `write(value)`).
template <class Codec, class Record, class Value>
struct ReplyMember {
    ReplyKeys keys;
    Value Record::*member;
};

template <class Codec = TextCodec, class Record, class Value>
constexpr ReplyMember<Codec, Record, Value> replyMember(ReplyKeys keys, Value Record::*member) {
    return {keys, member};
}

template <class Codec, class Record, class Value>
void readMember(const Json& map, Record& record, const ReplyMember<Codec, Record, Value>& m) {
    record.*m.member = Codec::read(map, m.keys.presentIn(map));
}

template <class Codec, class Record, class Value>
void writeMember(Json& map, const Record& record, const ReplyMember<Codec, Record, Value>& m) {
    map[m.keys.first()] = Codec::write(record.*m.member);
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
