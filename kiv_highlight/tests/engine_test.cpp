// The grammar model, the pattern utilities, the fast matcher and the first-character sets,
// each on the edge cases that decided their rules.
#include "kiv_highlight/src/engine/compiler_p.h"
#include "kiv_highlight/src/engine/fast_pattern_p.h"
#include "kiv_highlight/src/engine/first_chars_p.h"
#include "kiv_highlight/src/engine/scanner.h"
#include "kiv_highlight/src/registry.h"

#include <gtest/gtest.h>

namespace tovik::highlight {
namespace engine_test {

// The rule must be a block rule whose expansion begins with a token rule, as neither cast is
// checked. The list stays in a local so that the rule lives until its pattern is copied.
QString patternOf(const RulePtr& r) {
    const RuleList list = static_cast<const BlockRule&>(*r).expand();
    return static_cast<const TokenRule&>(*list.front()).pattern;
}

TEST(GrammarModel, Expansions) {
    EXPECT_EQ(patternOf(std::make_shared<LineComment>(u"//"_qs, u"comment"_qs, false)), u"//.*$");
    // The look-behind wants a line start or white space before the sign, so the "#" in "a#b" opens
    // no comment.
    EXPECT_EQ(patternOf(std::make_shared<LineComment>(u"#"_qs, u"comment"_qs, true)), u"(?<=^|\\s)#.*$");
    // The look-behind stops a number from starting inside a word or after a dot, and the
    // look-ahead rejects "12px" whole: backing off to "1" fails too, because "2" is a word
    // character.
    EXPECT_EQ(patternOf(std::make_shared<Numbers>()),
              u"(?<![\\w$.])(?:(?:[0-9]+(?:\\.[0-9]+)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)(?![\\w$])");
    auto sep = std::make_shared<Numbers>();
    sep->separator = u"_"_qs;
    // A separator may stand only between digits: "1_000" fits, but the digits cannot end on "_".
    EXPECT_TRUE(patternOf(sep).contains(u"[0-9](?:[0-9_]*[0-9])?"));
    // An unescaped "-" would make "+-*" a range inside the brackets, and that range runs
    // backwards.
    EXPECT_EQ(patternOf(std::make_shared<Operators>(u"+-*/^"_qs)), u"[+\\-*/\\^]+");

    auto q = std::make_shared<QuotedString>();
    q->quote = u"'"_qs;
    q->doubled = true;
    q->escape = QString();
    const RuleList qs = q->expand();
    const auto& region = static_cast<const RegionRule&>(*qs.front());
    // In 'it''s' the first quote of the pair is followed by another, so the region does not end
    // there and the inner rule takes both. The last quote ends it, or the end of the line does.
    EXPECT_EQ(region.end, u"'(?!')|$");
    EXPECT_EQ(static_cast<const TokenRule&>(*region.patterns->front()).pattern, u"''");

    const RuleList interp = Interpolation(u"#{"_qs, u"}"_qs, {}).expand();
    const auto& ir = static_cast<const RegionRule&>(*interp.front());
    EXPECT_EQ(ir.begin, u"#\\{");
    EXPECT_EQ(ir.end, u"\\}");
    // The nested brace region uses the same list as the region around it, so braces balance to any
    // depth: in "#{ {a} }" the first "}" closes only the inner pair. The "$(" form below gets an
    // empty list instead.
    EXPECT_EQ(static_cast<const RegionRule&>(*ir.patterns->front()).patterns, ir.patterns);
    EXPECT_TRUE(Interpolation(u"$("_qs, u")"_qs, {}).expand().front() != nullptr);
    EXPECT_EQ(static_cast<const RegionRule&>(*Interpolation(u"$("_qs, u")"_qs, {}).expand().front())
                  .patterns->size(),
              0u);
    EXPECT_EQ(Sigils().expand().size(), 40u);
}

TEST(PatternUtilities, GroupsAndReferences) {
    // The plain and the named group count, the (?:c) group does not.
    EXPECT_EQ(countGroups(u"a(b)(?:c)(?<n>d)"_qs, true), 2);
    EXPECT_THROW(countGroups(u"("_qs, true), std::invalid_argument);
    // Inside brackets \1 is no reference and stays as it is; outside, 1 + 5 gives \6.
    EXPECT_EQ(shiftBackrefs(u"[\\1]\\1"_qs, 5), u"[\\1]\\6");
    EXPECT_EQ(shiftBackrefs(u"(c)\\1"_qs, 3), u"(c)\\4");
    auto group = [](int k) { return k == 1 ? u"a.b"_qs : QString(); };
    // Text captured by the begin pattern is escaped before it goes in, so its dot matches only a
    // dot. A group without text leaves nothing behind.
    EXPECT_EQ(substituteBeginRefs(u"^\\1$"_qs, group), u"^a\\.b$");
    EXPECT_EQ(substituteBeginRefs(u"^\\1$"_qs, [](int) { return QString(); }), u"^$");
    // Only one digit is read as the group number: \12 is group 1 followed by a literal "2".
    EXPECT_EQ(substituteBeginRefs(u"\\12"_qs, [](int) { return u"x"_qs; }), u"x2");
}

GrammarPtr makeGrammar(RuleList patterns, std::map<QString, RuleList> repo = {}, bool ci = false) {
    auto g = std::make_shared<Grammar>();
    g->name = u"test"_qs;
    g->patterns = std::move(patterns);
    g->repository = std::move(repo);
    g->caseInsensitive = ci;
    return g;
}

TEST(Compiler, CombinedExpressionRenumbersGroups) {
    auto r = region(u"(c)\\1"_qs, u"x"_qs, QString());
    const GrammarPtr g = makeGrammar({token(u"a(b)"_qs, u"t"_qs), r});
    CompiledState& s = CompiledGrammar::of(g).root();
    ASSERT_TRUE(s.combined);
    // Each alternative gets a group of its own around it. The first takes group 1 and its (b)
    // group 2, the second takes group 3 and its (c) group 4, so its \1 moves up by 3 to \4.
    EXPECT_EQ(s.combined->source(), u"(a(b))|((c)\\4)");
    EXPECT_EQ(s.alternatives[1].groupIndex, 3);
}

TEST(Compiler, ErrorsNameTheGrammarAndTheCause) {
    const GrammarPtr cycle = makeGrammar({include(u"a"_qs)}, {{u"a"_qs, {include(u"a"_qs)}}});
    try {
        CompiledGrammar::of(cycle).root();
        // Reached only if root() does not throw.
        FAIL();
    } catch (const GrammarException& e) {
        EXPECT_EQ(e.message(), u"include cycle through \"a\"");
        EXPECT_EQ(e.grammar(), u"test");
    }
    // Including the same entry twice side by side is no cycle, and its rule then appears twice
    // among the alternatives.
    const GrammarPtr twice = makeGrammar({include(u"a"_qs), include(u"a"_qs)}, {{u"a"_qs, {token(u"x"_qs)}}});
    EXPECT_EQ(CompiledGrammar::of(twice).root().alternatives.size(), 2u);
    // At the root, $self would have to expand the very list being expanded, so it counts as a
    // cycle.
    const GrammarPtr self = makeGrammar({include(u"$self"_qs)});
    EXPECT_THROW(CompiledGrammar::of(self).root(), GrammarException);
    const GrammarPtr missing = makeGrammar({include(u"nope"_qs)});
    try {
        CompiledGrammar::of(missing).root();
        FAIL();
    } catch (const GrammarException& e) {
        EXPECT_EQ(e.message(), u"unknown include \"nope\"");
    }
    const GrammarPtr bad = makeGrammar({token(u"("_qs)});
    try {
        CompiledGrammar::of(bad).root();
        FAIL();
    } catch (const GrammarException& e) {
        // Only the start of the message is compared; the reason that follows the pattern is left
        // open.
        EXPECT_TRUE(e.message().startsWith(u"invalid pattern /(/: ")) << e.message().toStdString();
    }
    // A failed compilation stores nothing: the next read raises again.
    EXPECT_THROW(CompiledGrammar::of(bad).root(), GrammarException);
}

TEST(Compiler, KeywordsFoldCaseOnlyInCaseInsensitiveGrammars) {
    auto kw = std::make_shared<KeywordRule>();
    kw->pattern = u"[A-Za-z]+"_qs;
    kw->words = {{u"keyword"_qs, {u"Select"_qs}}};
    const GrammarPtr ci = makeGrammar({kw}, {}, true);
    const GrammarPtr cs = makeGrammar({kw}, {}, false);
    const LanguageRegistry reg = LanguageRegistry::empty();
    const Highlighter h(reg);
    const QString text = u"select SELECT SeLeCt Select"_qs;
    // The replace turns the two blanks after the first keyword into one, since the text has single
    // blanks between its words.
    EXPECT_EQ(h.highlight(text, ci).dump(),
              u"keyword:select\n:  \nkeyword:SELECT\n: \nkeyword:SeLeCt\n: \nkeyword:Select\n"_qs.replace(
                  u":  "_qs, u": "_qs));
    // Words that are not in the list get no scope and run together with the blanks around them
    // into one piece.
    EXPECT_EQ(h.highlight(text, cs).dump(), u":select SELECT SeLeCt \nkeyword:Select\n");
}

// The expected value is the end offset in the input, not the length matched: "^b" tried at 2 in
// "a\nb" gives 3. A value of -1 means that the pattern compiles but does not match at pos.
struct FastCase {
    const char16_t* pattern;
    bool ci;
    bool captures;
    const char16_t* input;
    int pos;
    int expected;  // -2: the pattern is not compiled
};

// Covers both sides of the border between patterns the fast matcher takes and those it declines
// with a null pointer. Declined are, among others, (?:a|ab)*, where one branch is a prefix of the
// other, a repeated group when captures are wanted, non-ASCII letters when case is ignored, and
// back-references. Accepted ones must follow the ECMAScript rules: a{,2} is plain text, "$"
// matches before a carriage return, "." refuses U+2028 and \S refuses the no-break space.
TEST(FastPattern, EdgeCases) {
    const FastCase cases[] = {
        {u"", false, false, u"", 0, -2},
        {u"()", false, false, u"", 0, -2},
        {u"a)", false, false, u"a", 0, -2},
        {u"(a", false, false, u"a", 0, -2},
        {u"[a-z]+", false, false, u"abc1", 0, 3},
        {u"(?:ab|cd)*", false, false, u"abcdab", 0, 6},
        {u"(?:a|ab)*", false, false, u"ab", 0, -2},
        {u"(ab)*", false, false, u"abab", 0, 4},
        {u"(ab)*", false, true, u"abab", 0, -2},
        {u"a{2,}", false, false, u"aaaa", 0, 4},
        {u"a{,2}", false, false, u"a{,2}", 0, 5},
        {u"x{2}?", false, false, u"xxx", 0, 2},
        {u"abc", true, false, u"ABC", 0, 3},
        {u"[a-c]", true, false, u"B", 0, 1},
        {u"\u00e9", true, false, u"\u00e9", 0, -2},
        {u"[\\u00e9]", true, false, u"\u00e9", 0, -2},
        {u"\\s", true, false, u" ", 0, 1},
        {u"^b", false, false, u"a\nb", 2, 3},
        {u"a$", false, false, u"a\r", 0, 1},
        {u".", false, false, u"\u2028", 0, -1},
        {u".", false, false, u"\u00e9", 0, 1},
        {u"\\S", false, false, u"\u00e9", 0, 1},
        {u"\\S", false, false, u"\u00a0", 0, -1},
        {u"\\bfoo\\b", false, false, u"a foo.", 2, 5},
        {u"\\bfoo\\b", false, false, u"afoo", 1, -1},
        {u"\\B", false, false, u"a", 0, -1},
        {u"(?<=\\$)\\w+", false, false, u"$abc", 1, 4},
        {u"(?<=a+)b", false, false, u"ab", 1, -2},
        {u"a*?b", false, false, u"aaab", 0, 4},
        {u"a*", false, false, u"aaa", 0, 3},
        {u"\\1", false, false, u"a", 0, -2},
        {u"(?i)x", false, false, u"x", 0, -2},
        {u"[^\\n\\\\]+", false, false, u"ab\\c", 0, 2},
        {u"(?!x)[a-z]", false, false, u"xa", 0, -1},
        {u"\\x4", false, false, u"x", 0, -2},
        // A repeated look-around, and \c without a letter (a backslash, then "c"), are the platform's.
        {u"(?!x){2}a", false, false, u"a{2}a", 0, -2},
        {u"\\c1", false, false, u"\x11", 0, -2},
        {u"\\w?((?<!b))?", false, false, u"a", 0, 1},
    };
    for (const FastCase& c : cases) {
        const QString p = QString::fromUtf16(c.pattern);
        auto fp = compileFastPattern(p, c.ci, c.captures);
        // A pattern that must be declined ends here, as there is no matcher to run.
        if (c.expected == -2) {
            EXPECT_EQ(fp, nullptr) << p.toStdString();
            continue;
        }
        ASSERT_NE(fp, nullptr) << p.toStdString();
        EXPECT_EQ(fp->match(QString::fromUtf16(c.input), c.pos), c.expected) << p.toStdString();
    }
    auto alt = compileFastPattern(u"(a)|(b)"_qs, false, true);
    ASSERT_NE(alt, nullptr);
    // The groups describe the latest match call, so match has to run before they are read. Here
    // the (b) branch matched: group 1 took no part and reads -1, and group 0 is the whole match.
    EXPECT_EQ(alt->match(u"b", 0), 1);
    EXPECT_EQ(alt->groupCount(), 2);
    EXPECT_EQ(alt->groupStart(1), -1);
    EXPECT_EQ(alt->groupStart(2), 0);
    EXPECT_EQ(alt->groupStart(0), 0);
    EXPECT_EQ(alt->groupEnd(0), 1);
    // Group indices outside 0..groupCount, and any group above 0 of a pattern without captures.
    auto plain = compileFastPattern(u"ab"_qs, false, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->match(u"ab", 0), 2);
    // Group 3 lies above the count of 2, -1 lies below the range, and the pattern without captures
    // has only group 0.
    const std::pair<const FastPattern*, int> outside[] = {{alt.get(), 3}, {alt.get(), -1}, {plain.get(), 1}};
    for (const auto& [pattern, group] : outside) {
        for (const bool end : {false, true}) {
            try {
                (void)(end ? pattern->groupEnd(group) : pattern->groupStart(group));
                // Records the failure without leaving the test, so the remaining pairs still run.
                ADD_FAILURE() << "no throw for group " << group;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "RangeError (group): Value not in range");
            }
        }
    }
    // A failed attempt leaves no groups behind.
    EXPECT_EQ(alt->match(u"c", 0), -1);
    // Group 2 started at 0 after the earlier match on "b"; the failed try must clear that value.
    EXPECT_EQ(alt->groupStart(2), -1);
    EXPECT_EQ(alt->groupEnd(0), -1);
}

// The sets tell which characters a match can begin with. They may be too wide but must not be too
// narrow, or a position where the rule matches would be passed over.
TEST(FirstChars, Sets) {
    const FirstChars hash = firstCharsOf(u"^#"_qs, false);
    EXPECT_TRUE(hash.has('#'));
    EXPECT_EQ(hash.asciiCount(), 1);
    EXPECT_TRUE(hash.lineStartOnly);
    const FirstChars look = firstCharsOf(u"(?=x)\\w+"_qs, false);
    // \w alone allows 63 ASCII characters; the look-ahead narrows them to "x".
    EXPECT_EQ(look.asciiCount(), 1);
    EXPECT_TRUE(look.has('x'));
    const FirstChars ab = firstCharsOf(u"a*b"_qs, false);
    // The "a" may be absent, so a match begins with "a" or "b".
    EXPECT_EQ(ab.asciiCount(), 2);
    const FirstChars opt = firstCharsOf(u"a?"_qs, false);
    // This pattern can match nothing at all, so it fits before any character and at the end of the
    // text.
    EXPECT_EQ(opt.asciiCount(), 128);
    EXPECT_TRUE(opt.nonAscii && opt.atEnd);
    const FirstChars end = firstCharsOf(u"$"_qs, false);
    // "$" takes no character but looks at the next one: line feed, carriage return, a non-ASCII
    // line separator, or the end.
    EXPECT_EQ(end.asciiCount(), 2);
    EXPECT_TRUE(end.has(10) && end.has(13) && end.nonAscii && end.atEnd);
    const FirstChars notA = firstCharsOf(u"[^a]"_qs, false);
    EXPECT_EQ(notA.asciiCount(), 127);
    EXPECT_TRUE(notA.nonAscii);
    const FirstChars ci = firstCharsOf(u"[a-c]"_qs, true);
    // Three letters in both cases make six, and ignoring case also lets in non-ASCII characters.
    EXPECT_EQ(ci.asciiCount(), 6);
    EXPECT_TRUE(ci.nonAscii);
    // Patterns that the analysis does not take apart get the widest set, which rules out no
    // position.
    for (const char16_t* anyPattern : {u"\\p{L}", u"(?i)x", u"a)", u"\\xZZ"}) {
        EXPECT_EQ(firstCharsOf(QString::fromUtf16(anyPattern), false), FirstChars::any());
    }
    // \b takes no character, so only the "f" counts.
    EXPECT_EQ(firstCharsOf(u"\\bfoo"_qs, false).asciiCount(), 1);
    // Without u, \u{41} is the letter u repeated 41 times, not "A".
    EXPECT_EQ(firstCharsOf(u"\\u{41}"_qs, false), FirstChars::any());
}

// "." can begin almost anywhere, so its first-character set filters little; it gets a dispatch
// table because the fast matcher compiles it. The back-reference in (.)\1 is one the fast matcher
// declines, and then the root has no table.
TEST(Dispatch, BroadAlternativesNeedAFastMatcher) {
    const GrammarPtr withFast = makeGrammar({token(u"."_qs, u"x"_qs)});
    EXPECT_NE(CompiledGrammar::of(withFast).root().dispatch, nullptr);
    const GrammarPtr slow = makeGrammar({token(u"(.)\\1"_qs, u"x"_qs)});
    EXPECT_EQ(CompiledGrammar::of(slow).root().dispatch, nullptr);
}

}  // namespace engine_test
}  // namespace tovik::highlight
