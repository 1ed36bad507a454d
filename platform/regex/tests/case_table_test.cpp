// The generated case table against Qt's own Unicode data, and the class closure against a walk of
// the whole code-unit space: a Unicode update on either side, or a slip in the generator, shows
// here as a different match of some pattern with i.
#include "platform/regex/case_table_p.h"
#include "platform/regex/regex.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using tovik::regex::CodeRange;
using namespace tovik::regex_detail;

namespace {

struct Reference {
    std::vector<char16_t> canonical = std::vector<char16_t>(0x10000);
    std::map<char16_t, std::vector<char16_t>> byCanonical;

    Reference() {
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            char16_t canon = char16_t(c);
            if (!QChar::isSurrogate(c)) {
                const QString upper = QString(QChar(char16_t(c))).toUpper();
                if (upper.size() == 1 && !(c >= 128 && upper[0].unicode() < 128)) canon = upper[0].unicode();
            }
            canonical[c] = canon;
            byCanonical[canon].push_back(char16_t(c));
        }
    }
};

const Reference& reference() {
    static const Reference r;
    return r;
}

std::vector<CodeRange> bruteClosure(const std::vector<CodeRange>& ranges) {
    const Reference& ref = reference();
    std::vector<bool> form(0x10000), in(0x10000);
    for (const CodeRange& r : ranges)
        for (char32_t c = r.lo; c <= std::min<char32_t>(r.hi, 0xFFFF); ++c) form[ref.canonical[c]] = true;
    std::vector<CodeRange> out;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (!form[ref.canonical[c]]) continue;
        if (!out.empty() && out.back().hi + 1 == c)
            out.back().hi = c;
        else
            out.push_back({c, c});
    }
    return out;
}

}  // namespace

TEST(RegexCaseTable, AgreesWithQtForEveryCodeUnit) {
    const Reference& ref = reference();
    int differing = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        ASSERT_EQ(caseCanonical(char16_t(c)), ref.canonical[c]) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(caseEquivalents(char16_t(c)), ref.byCanonical.at(ref.canonical[c]))
            << "U+" << std::hex << unsigned(c);
        differing += ref.canonical[c] != c;
    }
    EXPECT_EQ(size_t(differing), kCaseFolds.size());
}

TEST(RegexCaseTable, ClosureOfClassesMatchesAWalkOfAllCodeUnits) {
    const std::vector<std::vector<CodeRange>> cases = {
        {},
        {{'0', '9'}},                          // no letters: the class stays itself
        {{'a', 'c'}, {'x', 'z'}},              // ASCII pairs
        {{0x03A3, 0x03A3}},                    // sigma: three forms
        {{0x01C5, 0x01C5}},                    // a title-case letter joins its pair
        {{0x017F, 0x017F}, {0x212A, 0x212A}},  // long s, Kelvin: no ASCII partner
        {{0x0100, 0x017F}, {0x0041, 0x0041}},  // unsorted input, a whole block
        {{0x10400, 0x10427}},                  // beyond the BMP: dropped
        {{0x0000, 0xFFFF}},                    // everything
    };
    for (const auto& ranges : cases) {
        EXPECT_EQ(caseClosure(ranges), bruteClosure(ranges))
            << (ranges.empty() ? 0u : unsigned(ranges.front().lo));
    }
}

TEST(RegexCaseTable, PatternsWithIMatchTheJsClasses) {
    struct Case {
        const char16_t* pattern;
        const char16_t* subject;
        bool matches;
    };
    const Case cases[] = {
        {u"^\u03c3$", u"\u03c2", true},      // final sigma
        {u"^[\u03c3]$", u"\u03a3", true},    // in a class
        {u"^s$", u"\u017f", false},          // long s folds to ASCII only under u
        {u"^k$", u"\u212a", false},          // Kelvin sign likewise
        {u"^[\u01c4]$", u"\u01c5", true},    // title case
        {u"^\u00df$", u"SS", false},         // a two-unit upper case is no fold
        {u"^[a-z]+$", u"ABC\u00ff", false},  // no fold outside the class's forms
    };
    for (const Case& c : cases) {
        const tovik::Regex re(QString::fromUtf16(c.pattern), QStringLiteral("i"));
        ASSERT_TRUE(re.isValid()) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(re.test(QString::fromUtf16(c.subject), 0), c.matches)
            << QString::fromUtf16(c.pattern).toStdString();
    }
}
