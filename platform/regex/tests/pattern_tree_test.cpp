// The pattern front end: the tree it reads, the Annex B forms it flags, and its insertion rule.
// What the tree means when matched is checked against node through the Regex table.
#include "platform/regex/pattern_tree.h"
#include "platform/regex/limits.h"

#include <gtest/gtest.h>

using namespace tovik::regex;

namespace {

// The pattern is parsed with or without u, and dump is the expected tree in prefix form, with
// characters as hexadecimal code points and "inf" for an open upper bound.
struct TreeCase {
    const char16_t* pattern;
    bool unicode;
    const char16_t* dump;
};

// Compares whole trees through their text dump, so a wrong nesting, order or number shows up as a
// plain string difference. Named backreferences are expected as numbers: \k<n> refers to capture 2
// in the second case. The last case has no groups, so \12 is the octal escape for hexadecimal a.
TEST(PatternTree, ReadsTheGrammarIntoNodes) {
    const TreeCase cases[] = {
        {u"a|", false, u"(disjunction (alternative (char 61)) (alternative))"},
        {u"(a)(?:b)(?<n>c)\\k<n>\\1", false,
         u"(disjunction (alternative (capture 1 (disjunction (alternative (char 61)))) (group (disjunction "
         u"(alternative (char 62)))) (capture 2 (disjunction (alternative (char 63)))) (backref 2) (backref "
         u"1)))"},
        {u"(?=a)(?!b)(?<=c)(?<!d)", false,
         u"(disjunction (alternative (lookahead (disjunction (alternative (char 61)))) (!lookahead "
         u"(disjunction "
         u"(alternative (char 62)))) (lookbehind (disjunction (alternative (char 63)))) (!lookbehind "
         u"(disjunction (alternative (char 64))))))"},
        {u"a*?b+c?d{2}e{2,}f{2,3}?", false,
         u"(disjunction (alternative (repeat 0 inf lazy (char 61)) (repeat 1 inf (char 62)) (repeat 0 1 "
         u"(char "
         u"63)) (repeat 2 2 (char 64)) (repeat 2 inf (char 65)) (repeat 2 3 lazy (char 66))))"},
        {u"^.$\\b\\B\\d\\W", false,
         u"(disjunction (alternative (assert ^) (dot) (assert $) (assert \\b) (assert \\B) (escape d) "
         u"(escape "
         u"W)))"},
        // Annex B without u: a set beside a dash makes the dash a member; \c without a letter is a backslash.
        {u"[^a-c\\d-z\\b]\\c1", false,
         u"(disjunction (alternative (class ^ 61-63 d 2d 7a 8) (char 5c) (char 63) (char 31)))"},
        // Lone brackets and a brace that is no quantifier are characters without u.
        {u"]{a}x{,2}", false,
         u"(disjunction (alternative (char 5d) (char 7b) (char 61) (char 7d) (char 78) (char 7b) (char 2c) "
         u"(char "
         u"32) (char 7d)))"},
        // \u{..}: a code point with u, the letter u repeated without it; a surrogate pair is one character
        // with u.
        {u"\\u{1F600}\U0001F600", true, u"(disjunction (alternative (char 1f600) (char 1f600)))"},
        {u"\\u{2}", false, u"(disjunction (alternative (repeat 2 2 (char 75))))"},
        {u"\\p{Lu}[\\P{Assigned}x]", true, u"(disjunction (alternative (escape p{Lu}) (class p{Cn} 78)))"},
        // A lookahead may be repeated without u.
        {u"(?=a)*", false,
         u"(disjunction (alternative (repeat 0 inf (lookahead (disjunction (alternative (char 61)))))))"},
        {u"\\12\\0", false, u"(disjunction (alternative (char a) (char 0)))"},
    };
    for (const TreeCase& c : cases) {
        const PatternTree t = parsePattern(QString::fromUtf16(c.pattern), c.unicode);
        // Converted to std::string so that a failure prints both trees readably. EXPECT lets the
        // remaining cases run after a mismatch.
        EXPECT_EQ(t.dump().toStdString(), QString::fromUtf16(c.dump).toStdString());
    }
    const PatternTree named = parsePattern(QStringLiteral("(a)(?<year>b)"), false);
    EXPECT_EQ(named.captureCount(), 2);
    // The list has one entry per capture, so an unnamed group holds its place with an empty
    // string.
    EXPECT_EQ(named.groupNames(), (std::vector<QString>{QString(), QStringLiteral("year")}));
    EXPECT_TRUE(named.hasNamedGroups());
    // Source offsets: a quantifier spans its atom.
    const PatternTree spans = parsePattern(QStringLiteral("x(ab)+"), false);
    // Steps from the root disjunction to its single alternative, whose last child is the
    // quantifier. Its source (ab)+ starts at 1, after the x, and is five units long, parentheses
    // and plus included.
    const PatternNode& q = spans.node(spans.node(spans.node(spans.root()).firstChild).lastChild);
    ASSERT_TRUE(q.is<Quantifier>());
    EXPECT_EQ(q.begin, 1);
    EXPECT_EQ(q.length, 5);
}

// The flag depends on context and not just on the escape itself: \1 is legacy without a group 1
// but a plain backreference after (a), and \c1 counts outside a class but not inside one. Likewise
// \0 alone is ordinary while \01 is an octal form.
TEST(PatternTree, FlagsEscapesThatLookLikeSomethingElse) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"\\1", true},     {u"(a)\\1", false}, {u"\\8", true},      {u"[\\1]", true}, {u"\\xZ", true},
        {u"\\x41", false},  {u"\\u{41}", true}, {u"\\u0041", false}, {u"\\c1", true},  {u"\\cA", false},
        {u"[\\c1]", false}, {u"\\k", true},     {u"\\p{L}", true},   {u"[\\P]", true}, {u"\\-\\#\\z", false},
        {u"\\0", false},    {u"\\01", true},
    };
    for (const auto& [pattern, legacy] : cases) {
        const PatternTree t = parsePattern(QString::fromUtf16(pattern), false);
        // Legacy forms are still valid patterns without u. ASSERT ends the whole test at the first
        // rejected one, since the flag of an invalid tree would say nothing.
        ASSERT_TRUE(t.isValid()) << QString::fromUtf16(pattern).toStdString();
        EXPECT_EQ(t.hasLegacyEscapes(), legacy) << QString::fromUtf16(pattern).toStdString();
    }
}

// Offsets point at the construct to blame, not at where reading stopped: the open parenthesis at 2
// for ab(, the brace at 1 for a{3,2}, and the start of the second group at 7 for the duplicate
// name.
TEST(PatternTree, ErrorsSayWhereThePatternBreaks) {
    const struct {
        const char16_t* pattern;
        bool unicode;
        const char16_t* error;
        qsizetype offset;
    } cases[] = {
        {u"ab(", false, u"Unterminated group", 2},
        {u"a)", false, u"Unmatched ')'", 1},
        {u"a**", false, u"Nothing to repeat", 2},
        {u"[z-a]", false, u"Range out of order in character class", 2},
        {u"\\x", true, u"Invalid escape", 0},
        {u"(?<n>a)(?<n>b)", false, u"Duplicate capture group name", 7},
        {u"a{3,2}", false, u"numbers out of order in {} quantifier", 1},
    };
    for (const auto& c : cases) {
        const PatternTree t = parsePattern(QString::fromUtf16(c.pattern), c.unicode);
        EXPECT_FALSE(t.isValid());
        EXPECT_EQ(t.errorString(), QString::fromUtf16(c.error))
            << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(t.errorOffset(), c.offset) << QString::fromUtf16(c.pattern).toStdString();
        // An invalid tree has no root, so code that starts from root() has to check isValid()
        // first.
        EXPECT_EQ(t.root(), kNoNode);
    }
    // A default-constructed tree counts as invalid too, not as an empty pattern.
    EXPECT_FALSE(PatternTree().isValid());
}

// Each bound of limits.h, reached.
TEST(PatternTree, Limits) {
    // The cap itself is still accepted, and one more level is refused. A non-capturing group
    // counts as a level like any other.
    const int cap = limits::kMaxGroupDepth;
    const QString deepest = QStringLiteral("(").repeated(cap) + u'a' + QStringLiteral(")").repeated(cap);
    EXPECT_TRUE(parsePattern(deepest, false).isValid());
    const PatternTree tooDeep = parsePattern(QStringLiteral("(?:") + deepest + u')', false);
    EXPECT_FALSE(tooDeep.isValid());
    EXPECT_EQ(tooDeep.errorString(),
              QStringLiteral("Pattern not supported: parentheses are too deeply nested"));
    // The added (?: takes offsets 0 to 2 and the capture groups follow from 3, so the last of
    // them, at 3 + cap - 1, is the one that goes over the cap.
    EXPECT_EQ(tooDeep.errorOffset(), 3 + cap - 1);

    const auto bound = QString::number(limits::kMaxQuantifier);
    EXPECT_TRUE(parsePattern(QStringLiteral("a{") + bound + u'}', false).isValid());
    // One above the bound as the upper number, with a lower number of 0, so the check is seen to
    // cover the second bound as well as the first.
    const PatternTree over =
        parsePattern(QStringLiteral("a{0,") + QString::number(limits::kMaxQuantifier + 1) + u'}', false);
    EXPECT_EQ(over.errorString(), QStringLiteral("Quantifier bound above 65535 is not supported"));
    // Numbers of any length saturate instead of wrapping into a small bound.
    EXPECT_FALSE(
        parsePattern(QStringLiteral("a{") + QStringLiteral("9").repeated(40) + u'}', false).isValid());
}

// Default-constructed nodes are enough here, because these answers rest on the kinds of parent and
// child. The accepted pairs follow the nesting of the grammar: disjunction, alternative, term,
// with a group opening a new disjunction.
TEST(PatternTree, InsertionFollowsTheGrammar) {
    EXPECT_TRUE(canContain(Disjunction{}, Alternative{}));
    EXPECT_FALSE(canContain(Disjunction{}, Character{}));
    EXPECT_TRUE(canContain(Alternative{}, Assertion{}));
    EXPECT_FALSE(canContain(Alternative{}, Alternative{}));
    EXPECT_TRUE(canContain(Group{}, Disjunction{}));
    EXPECT_FALSE(canContain(Group{}, Character{}));
    EXPECT_TRUE(canContain(Quantifier{}, Group{}));
    // Simple assertions such as ^ or \b cannot be repeated. Lookaheads are groups in this tree,
    // which is how (?=a)* can still be represented.
    EXPECT_FALSE(canContain(Quantifier{}, Assertion{}));
    // The same rule that makes a** fail with "Nothing to repeat".
    EXPECT_FALSE(canContain(Quantifier{}, Quantifier{}));
    EXPECT_FALSE(canContain(Character{}, Character{}));
}

}  // namespace
