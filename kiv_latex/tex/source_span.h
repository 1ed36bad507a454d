#pragma once

#include <QHashFunctions>
#include <QString>
#include <algorithm>

namespace tovik::latex {

// A range of UTF-16 code units of the normalised formula text, end exclusive.
struct SourceSpan {
    int start = 0;
    int end = 0;

    constexpr SourceSpan() = default;
    constexpr SourceSpan(int s, int e) : start(s), end(e) {}

    static constexpr SourceSpan between(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
    constexpr SourceSpan cover(SourceSpan other) const {
        return {std::min(start, other.start), std::max(end, other.end)};
    }
    constexpr bool isEmpty() const { return start == end; }
    constexpr int length() const { return end - start; }
    QString toString() const { return QStringLiteral("[%1, %2)").arg(start).arg(end); }

    friend constexpr bool operator==(SourceSpan a, SourceSpan b) {
        return a.start == b.start && a.end == b.end;
    }
    friend constexpr bool operator!=(SourceSpan a, SourceSpan b) { return !(a == b); }
};

inline size_t qHash(SourceSpan s, size_t seed = 0) {
    return qHashMulti(seed, s.start, s.end);
}

}  // namespace tovik::latex
