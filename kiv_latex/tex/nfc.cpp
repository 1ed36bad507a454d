/*
 * Turns text into Unicode Normalization Form C while recording how offsets in the result lead back
 * to the source. toNfc works in passes over code points that carry their source offset: decompose,
 * sort the combining marks, compose, then write UTF-16 and an offset map, which mapOffset reads.
 * The lookup hashes are built from the generated arrays at first use and shared read-only from
 * then on. Hangul syllables are split and joined by arithmetic instead.
 */
#include "kiv_latex/tex/nfc.h"

#include <QHash>
#include <algorithm>

#include "kiv_latex/tex/nfc_p.h"

namespace tovik::latex {
namespace {

// kTBase lies one before the first trailing consonant, so a trailing index of 0 means none; that
// is why kTCount is 28 for 27 consonants.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr int kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
              kSCount = kLCount * kNCount;

struct Tables {
    QHash<char32_t, std::pair<char32_t, char32_t>> decompositions;
    QHash<char32_t, int> ccc;
    QHash<quint64, char32_t> compositions;
    // Below these no code point decomposes, or follows another in a composition: most text is
    // decided without a lookup.
    char32_t firstDecomposed = 0x110000;
    // Starts at the first Hangul vowel: Hangul pairs are joined by arithmetic, not from the table,
    // and must still pass composeOne's early test.
    char32_t firstSecond = std::min<char32_t>(kVBase, kTBase + 1);
};

const Tables& tables() {
    static const Tables t = [] {
        Tables r;
        r.decompositions.reserve(int(nfcdata::kDecompositionCount));
        for (std::size_t i = 0; i < nfcdata::kDecompositionCount; ++i) {
            const auto* e = nfcdata::kDecompositions[i];
            r.decompositions.insert(e[0], {e[1], e[2]});
            r.firstDecomposed = std::min(r.firstDecomposed, char32_t(e[0]));
        }
        for (std::size_t i = 0; i < nfcdata::kCombiningClassCount; ++i)
            r.ccc.insert(nfcdata::kCombiningClasses[i][0], int(nfcdata::kCombiningClasses[i][1]));
        for (std::size_t i = 0; i < nfcdata::kCompositionCount; ++i) {
            const auto* e = nfcdata::kCompositions[i];
            // The pair is packed into one key: the second code point is below 0x110000, so no two
            // pairs collide.
            r.compositions.insert(quint64(e[0]) * 0x110000 + e[1], e[2]);
            r.firstSecond = std::min(r.firstSecond, char32_t(e[1]));
        }
        return r;
    }();
    return t;
}

struct Cp {
    char32_t cp;
    int offset;
};

void decomposeInto(const Tables& t, char32_t cp, int offset, std::vector<Cp>& out) {
    if (cp >= kSBase && cp < kSBase + kSCount) {
        const int s = int(cp - kSBase);
        out.push_back({kLBase + s / kNCount, offset});
        out.push_back({kVBase + (s % kNCount) / kTCount, offset});
        if (s % kTCount) out.push_back({kTBase + s % kTCount, offset});
        return;
    }
    // Canonical mappings nest only a few levels; a small explicit stack keeps this iterative.
    char32_t stack[32];
    int top = 0;
    stack[top++] = cp;
    while (top > 0) {
        const char32_t c = stack[--top];
        if (c < t.firstDecomposed) {
            out.push_back({c, offset});
            continue;
        }
        auto it = t.decompositions.constFind(c);
        if (it == t.decompositions.cend() || top + 2 > 32) {
            out.push_back({c, offset});
            continue;
        }
        // The second part is pushed first so that the first is popped, and expanded, before it:
        // the output keeps mapping order. A zero second part marks a mapping to a single code
        // point.
        if (it->second) stack[top++] = it->second;
        stack[top++] = it->first;
    }
}

int cccOf(const Tables& t, char32_t cp) {
    return cp < 0x300 ? 0 : t.ccc.value(cp, 0);
}

std::optional<char32_t> composeOne(const Tables& t, char32_t a, char32_t b) {
    if (b < t.firstSecond) return std::nullopt;
    // U+1112 and U+1161 give 0xAC00 + (18 * 21 + 0) * 28 = U+D558; a following U+11AB then takes
    // the next branch, to U+D55C.
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
        b < kTBase + kTCount)
        return a + (b - kTBase);
    auto it = t.compositions.constFind(quint64(a) * 0x110000 + b);
    if (it == t.compositions.cend()) return std::nullopt;
    return *it;
}

}  // namespace

std::size_t nfcDecompositionCount() {
    return nfcdata::kDecompositionCount;
}
std::size_t nfcCombiningClassCount() {
    return nfcdata::kCombiningClassCount;
}
std::size_t nfcCompositionCount() {
    return nfcdata::kCompositionCount;
}

int mapOffset(const OffsetMap& map, int offset) {
    int adjust = 0;
    // The last pair at or before the offset decides. For e, U+0301, x the result is é, x with the
    // map {(1, 2)}: 0 stays 0, 1 becomes 2, and the end, 2, becomes 3.
    for (const auto& [norm, src] : map) {
        if (norm > offset) break;
        adjust = src - norm;
    }
    return offset + adjust;
}

int canonicalCombiningClass(char32_t cp) {
    return cccOf(tables(), cp);
}

std::vector<char32_t> canonicalDecomposition(char32_t cp) {
    std::vector<Cp> out;
    decomposeInto(tables(), cp, 0, out);
    std::vector<char32_t> r;
    r.reserve(out.size());
    for (const auto& c : out) r.push_back(c.cp);
    return r;
}

NfcResult toNfc(const QString& text) {
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    const int n = int(text.size());
    // Such text is in form C already; empty text also leaves here.
    if (std::all_of(u, u + n, [](char16_t c) { return c <= 0x2FF || c == 0xFFFD; })) return {text, {}};
    const Tables& t = tables();

    // Code points with their source offsets, decomposed.
    std::vector<Cp> cps;
    cps.reserve(size_t(n) + 8);
    for (int i = 0; i < n;) {
        char32_t c = u[i];
        const int at = i;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            c = QChar::surrogateToUcs4(u[i], u[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        decomposeInto(t, c, at, cps);
    }

    // Canonical ordering: stable sort of each run of non-starters.
    for (size_t i = 0; i < cps.size();) {
        if (cccOf(t, cps[i].cp) == 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < cps.size() && cccOf(t, cps[j].cp) != 0) ++j;
        // The sort must be stable, since marks of equal class have to keep their order.
        if (j - i > 1)
            std::stable_sort(cps.begin() + i, cps.begin() + j,
                             [&](const Cp& a, const Cp& b) { return cccOf(t, a.cp) < cccOf(t, b.cp); });
        i = j;
    }

    // Composition.
    std::vector<Cp> out;
    out.reserve(cps.size());
    std::ptrdiff_t starter = -1;
    int lastClass = -1;  // -1: none
    for (const Cp& c : cps) {
        const int k = cccOf(t, c.cp);
        // A mark may join the starter only when no mark left between them has an equal or higher
        // class. With a mark left between, a following starter (k = 0) is blocked too; right after
        // the starter it may join, as Hangul vowels do.
        if (starter >= 0 && (lastClass == -1 || lastClass < k)) {
            if (auto comp = composeOne(t, out[size_t(starter)].cp, c.cp)) {
                out[size_t(starter)].cp = *comp;
                out[size_t(starter)].offset = std::min(out[size_t(starter)].offset, c.offset);
                continue;
            }
        }
        out.push_back(c);
        if (k == 0) {
            starter = std::ptrdiff_t(out.size()) - 1;
            lastClass = -1;
        } else {
            lastClass = k;
        }
    }

    NfcResult r;
    r.text.reserve(qsizetype(out.size()) + 4);
    int adjust = 0;
    for (const Cp& c : out) {
        const int p = int(r.text.size());
        if (c.offset - p != adjust) {
            r.map.emplace_back(p, c.offset);
            adjust = c.offset - p;
        }
        if (c.cp > 0xFFFF) {
            r.text.append(QChar(QChar::highSurrogate(c.cp)));
            r.text.append(QChar(QChar::lowSurrogate(c.cp)));
        } else {
            r.text.append(QChar(char16_t(c.cp)));
        }
    }
    const int m = int(r.text.size());
    // A mark merged into the last character leaves a shift that no pair records yet: e, U+0301
    // gives m = 1 and n = 2, so (1, 2) is added and the end maps to the end.
    if (n - m != adjust) r.map.emplace_back(m, n);
    return r;
}

}  // namespace tovik::latex
