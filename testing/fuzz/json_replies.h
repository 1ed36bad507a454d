// For fuzz targets of reply readers: the bytes decoded as JSON (the way the API client decodes a
// reply), then `read` on the reply and on each of its members, the places a reader meets a record.
// Inputs past `maxSize` bytes are skipped: a reply reader's work grows with its reply, not in it.
#pragma once

#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovik::fuzz {

template <typename Read>
void forReplyAndMembers(const uint8_t* data, size_t size, Read read, size_t maxSize = 8192) {
    if (size > maxSize) return;
    const std::optional<Json> reply =
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return;
    read(*reply);
    if (reply->is_object() || reply->is_array())
        for (const Json& member : *reply) read(member);
}

}  // namespace tovik::fuzz
