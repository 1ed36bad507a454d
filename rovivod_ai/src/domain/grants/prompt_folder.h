#pragma once

#include "platform/json/json_fwd.h"

#include <QString>
#include <optional>

namespace tovik::rovivod_ai {

// Finds a profile-folder word in the user's own prompt and, when a folder tool's argument is empty or
// too vague, puts the named folder into the call before it is approved. Stateless.
class PromptFolder {
  public:
    PromptFolder() = delete;

    // The canonical name of the earliest phrase in the prompt (whole words; the longer phrase at the
    // same start), or none.
    static std::optional<QString> mentioned(const QString& prompt);
    // The same map when nothing changes, else a copy whose "path" is the mentioned canonical name.
    static Json align(const QString& prompt, const Json& arguments);
};

}  // namespace tovik::rovivod_ai
