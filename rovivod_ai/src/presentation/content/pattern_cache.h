// Compiled patterns shared by the reply converters: translating and compiling a pattern costs far
// more than running it over one reply, and the converters run on every update of a streaming reply.
#pragma once

#include "platform/regex/regex.h"

namespace tovik::rovivod_ai::chat {

// The compiled pattern for (pattern, flags), compiled once per process; safe from any thread.
const Regex& cachedPattern(const QString& pattern, const QString& flags);

}  // namespace tovik::rovivod_ai::chat
