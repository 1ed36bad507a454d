// How far two texts agree from their start: a text asked for again with a few words more (or a
// changed end) needs a second look only past that.
#pragma once

#include <QStringView>

#include <algorithm>
#include <cstring>

namespace tovik::text {

// The number of leading UTF-16 units `a` and `b` share; long runs compared in blocks by memcmp.
inline qsizetype sharedPrefixLength(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    constexpr qsizetype kBlock = 256;
    qsizetype i = 0;
    while (i + kBlock <= n && std::memcmp(a.utf16() + i, b.utf16() + i, kBlock * sizeof(char16_t)) == 0)
        i += kBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace tovik::text
