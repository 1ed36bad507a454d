/*
 * Turns text into break offsets in three passes: UTF-16 is decoded into code points with their
 * offsets, a binary search in the generated range table gives each a class, and then the gaps
 * between neighbours are judged. Two class arrays run side by side: initial holds the class after
 * a few substitutions, while resolved lets a combining mark or joiner take the class of what it
 * follows. The rules in pair() are tried from the top and the first match decides, so their order
 * is part of the result.
 */
#include "kiv_latex/layout/linebreak.h"

#include <optional>

#include "kiv_latex/layout/linebreak_p.h"

namespace tovik::latex::layout {

namespace {

// Class numbers of the range table, in its order.
enum Lb : quint8 {
    CM,
    BA,
    LF,
    BK,
    CR,
    SP,
    EX,
    QU,
    AL,
    PR,
    PO,
    OP,
    CP,
    IS,
    HY,
    SY,
    NU,
    CL,
    NL,
    GL,
    AI,
    BB,
    XX,
    HL,
    SA,
    JL,
    JV,
    JT,
    NS,
    ZW,
    ZWJ,
    B2,
    IN,
    WJ,
    ID,
    EB,
    CJ,
    H2,
    H3,
    SG,
    CB,
    RI,
    EM
};
// Indexed by Lb, so the entries must keep the enum's order. A swapped pair here would make
// lineBreakClassName wrong while lineBreaks stayed unaffected.
const char* const kNames[] = {"CM", "BA", "LF", "BK", "CR", "SP", "EX", "QU", "AL",  "PR", "PO",
                              "OP", "CP", "IS", "HY", "SY", "NU", "CL", "NL", "GL",  "AI", "BB",
                              "XX", "HL", "SA", "JL", "JV", "JT", "NS", "ZW", "ZWJ", "B2", "IN",
                              "WJ", "ID", "EB", "CJ", "H2", "H3", "SG", "CB", "RI",  "EM"};

// Finds the last range whose start is not above cp. An entry holds a start and a class but no end,
// so the table must be sorted by start; index 0 is also the answer when no start matches.
Lb classOf(char32_t cp) {
    int lo = 0, hi = linebreak_data::kRangeCount - 1;
    while (lo < hi) {
        // Rounded up on purpose: with lo = 4 and hi = 5, rounding down would give mid = 4, and lo
        // = mid would then loop for ever.
        const int mid = (lo + hi + 1) / 2;
        if (linebreak_data::kRanges[mid][0] <= cp)
            lo = mid;
        else
            hi = mid - 1;
    }
    return Lb(linebreak_data::kRanges[lo][1]);
}

enum class Rule : quint8 { mandatory, allowed, noBreak };

bool in(Lb c, std::initializer_list<Lb> set) {
    for (Lb s : set)
        if (s == c) return true;
    return false;
}
bool isBreakClass(Lb c) {
    return in(c, {BK, CR, LF, NL});
}

// The class of the nearest non-space before j, for rules that look across a run of spaces; none
// when only spaces precede. OP SP SP AL with j = 3 gives OP.
std::optional<Lb> beforeSpaces(const std::vector<Lb>& resolved, size_t j) {
    for (size_t k = j; k-- > 0;)
        if (resolved[k] != SP) return resolved[k];
    return std::nullopt;
}

// Judges the gap between j - 1 and j, with b and a the resolved classes on its two sides. Needs j
// >= 1, because the class at j - 1 is read.
Rule pair(const std::vector<Lb>& resolved, const std::vector<Lb>& initial, size_t j, Lb b, Lb a, int ri) {
    const std::optional<Lb> s = beforeSpaces(resolved, j);
    auto sIs = [&s](std::initializer_list<Lb> set) { return s && in(*s, set); };
    if (b == BK) return Rule::mandatory;
    // Must come before the next test, which would split a CR LF pair into two mandatory breaks.
    if (b == CR && a == LF) return Rule::noBreak;
    if (in(b, {CR, LF, NL})) return Rule::mandatory;
    if (isBreakClass(a)) return Rule::noBreak;
    if (a == SP || a == ZW) return Rule::noBreak;
    if (sIs({ZW})) return Rule::allowed;
    // Asks initial because resolved never holds ZWJ: a joiner has already been given another class
    // there.
    if (initial[j - 1] == ZWJ) return Rule::noBreak;
    if (b == WJ || a == WJ) return Rule::noBreak;
    if (b == GL) return Rule::noBreak;
    if (a == GL && !in(b, {SP, BA, HY})) return Rule::noBreak;
    if (in(a, {CL, CP, EX, IS, SY})) return Rule::noBreak;
    // This and the next three rules reach across spaces, so they have to precede the b == SP test:
    // in "( a" the bracket still holds the letter, although a space alone would allow the break.
    if (sIs({OP})) return Rule::noBreak;
    if (sIs({QU}) && a == OP) return Rule::noBreak;
    if (sIs({CL, CP}) && a == NS) return Rule::noBreak;
    if (sIs({B2}) && a == B2) return Rule::noBreak;
    // Below this line b is not a space, so the rules look at direct neighbours only.
    if (b == SP) return Rule::allowed;
    if (b == QU || a == QU) return Rule::noBreak;
    if (b == CB || a == CB) return Rule::allowed;
    if (in(a, {BA, HY, NS}) || b == BB) return Rule::noBreak;
    if (j >= 2 && resolved[j - 2] == HL && in(b, {HY, BA})) return Rule::noBreak;
    if (b == SY && a == HL) return Rule::noBreak;
    if (a == IN) return Rule::noBreak;
    if ((in(b, {AL, HL}) && a == NU) || (b == NU && in(a, {AL, HL}))) return Rule::noBreak;
    if ((b == PR && in(a, {ID, EB, EM})) || (in(b, {ID, EB, EM}) && a == PO)) return Rule::noBreak;
    if ((in(b, {PR, PO}) && in(a, {AL, HL})) || (in(b, {AL, HL}) && in(a, {PR, PO}))) return Rule::noBreak;
    static const std::pair<Lb, Lb> kNumeric[] = {{CL, PO}, {CP, PO}, {CL, PR}, {CP, PR}, {NU, PO},
                                                 {NU, PR}, {PO, OP}, {PO, NU}, {PR, OP}, {PR, NU},
                                                 {HY, NU}, {IS, NU}, {NU, NU}, {SY, NU}};
    for (const auto& [x, y] : kNumeric)
        if (b == x && a == y) return Rule::noBreak;
    // Keeps the conjoining jamo of one Korean syllable together.
    if ((b == JL && in(a, {JL, JV, H2, H3})) || (in(b, {JV, H2}) && in(a, {JV, JT})) ||
        (in(b, {JT, H3}) && a == JT))
        return Rule::noBreak;
    if ((in(b, {JL, JV, JT, H2, H3}) && a == PO) || (b == PR && in(a, {JL, JV, JT, H2, H3})))
        return Rule::noBreak;
    if (in(b, {AL, HL}) && in(a, {AL, HL})) return Rule::noBreak;
    if (b == IS && in(a, {AL, HL})) return Rule::noBreak;
    if ((in(b, {AL, HL, NU}) && a == OP) || (b == CP && in(a, {AL, HL, NU}))) return Rule::noBreak;
    // Regional indicators pair up into flags: in a run of four the gaps see ri = 1, 2 and 3, so
    // only the middle one may break.
    if (b == RI && a == RI && ri % 2 == 1) return Rule::noBreak;
    if (b == EB && a == EM) return Rule::noBreak;
    return Rule::allowed;
}

}  // namespace

QString LineBreakOpportunity::toString() const {
    return QString::number(offset) + (mandatory ? QStringLiteral("!") : QString());
}

// Reports the class as the table has it, before the substitutions that lineBreaks makes.
QString lineBreakClassName(char32_t cp) {
    return QString::fromLatin1(kNames[classOf(cp)]);
}

std::vector<LineBreakOpportunity> lineBreaks(QStringView text) {
    std::vector<char32_t> cps;
    std::vector<int> offsets;
    for (qsizetype i = 0; i < text.size(); ++i) {
        offsets.push_back(int(i));
        const QChar c = text[i];
        // An unpaired surrogate falls to the else branch and counts as one code point, so cps and
        // offsets keep the same length.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cps.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            cps.push_back(c.unicode());
        }
    }
    const size_t n = cps.size();
    std::vector<Lb> initial(n), resolved(n);
    for (size_t k = 0; k < n; ++k) {
        Lb c = classOf(cps[k]);
        // These classes behave as letters from here on. A run of SA characters therefore gets no
        // break inside it, as AL next to AL is kept together.
        if (in(c, {AI, SG, XX, SA})) c = AL;
        if (c == CJ) c = NS;
        initial[k] = c;
    }
    // Runs left to right because a mark copies the already resolved class before it: a letter with
    // two marks reads AL AL AL. At the start of the text, or after a space or break, a mark has no
    // base and stands as AL itself.
    for (size_t k = 0; k < n; ++k) {
        const Lb c = initial[k];
        if (c == CM || c == ZWJ) {
            resolved[k] = k == 0 || in(resolved[k - 1], {BK, CR, LF, NL, SP, ZW}) ? AL : resolved[k - 1];
        } else {
            resolved[k] = c;
        }
    }
    std::vector<LineBreakOpportunity> out;
    int ri = 0;  // regional indicators ending at j - 1
    for (size_t j = 1; j < n; ++j) {
        const Lb b = resolved[j - 1];
        ri = b == RI ? ri + 1 : 0;
        // An attached mark is never parted from its base. Such gaps must skip pair(), which would
        // see an ideograph and its mark as ID ID and allow a break.
        if ((initial[j] == CM || initial[j] == ZWJ) && !in(b, {BK, CR, LF, NL, SP, ZW})) continue;
        const Rule r = pair(resolved, initial, j, b, resolved[j], ri);
        if (r != Rule::noBreak) out.push_back({offsets[j], r == Rule::mandatory});
    }
    return out;
}

}  // namespace tovik::latex::layout
