// The one width rule of chat bubbles and their loading placeholder.
#pragma once

#include <algorithm>

namespace tovik::rovivod_ai::chat {

struct ChatMessageLayout {
    // 720 for an unbounded or empty column; else the smaller of width - 74 and 0.7 x width.
    static double messageWidth(double maxWidth) {
        if (!(maxWidth > 0) || maxWidth > 1e9) return 720;
        const double seventy = 0.7 * maxWidth;
        const double inset = maxWidth - 74;
        return inset > 0 ? std::min(inset, seventy) : seventy;
    }
};

}  // namespace tovik::rovivod_ai::chat
