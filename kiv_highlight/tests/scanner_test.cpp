// The scanner on tiny grammars that each show one rule of the scan, the registry lookups and
// the code styles.
#include "kiv_highlight/src/engine/scanner.h"
#include "kiv_highlight/src/engine/compiler_p.h"
#include "kiv_highlight/src/engine/limits.h"
#include "kiv_highlight/src/registry.h"
#include "kiv_highlight/src/styles.h"

#include <gtest/gtest.h>

namespace tovik::highlight {
namespace scanner_test {

// The caller keeps the returned pointer when it also needs the compiled form, because
// CompiledGrammar::of is asked with the same object that was scanned.
GrammarPtr makeGrammar(RuleList patterns, std::map<QString, RuleList> repo = {}) {
    auto g = std::make_shared<Grammar>();
    g->name = u"test"_qs;
    g->patterns = std::move(patterns);
    g->repository = std::move(repo);
    return g;
}

// Gives one line per token as "scope:text", with an empty scope name for plain text and line feeds
// written as \n. Every call builds its own Highlighter.
std::string dump(const GrammarPtr& g, const QString& text) {
    return Highlighter(LanguageRegistry::codeField()).highlight(text, g).dump().toStdString();
}

TEST(Scanner, TokensAndMerging) {
    const Highlighter h(LanguageRegistry::codeField());
    // Empty text gives no token but still has one line, which starts at 0.
    const HighlightResult empty = h.highlight(QString(), makeGrammar({token(u"a"_qs, u"x"_qs)}));
    EXPECT_EQ(empty.tokenCount(), 0);
    EXPECT_EQ(empty.lineStarts(), std::vector<std::int32_t>{0});
    EXPECT_EQ(dump(makeGrammar({}), u"abc"_qs), ":abc\n");
    EXPECT_EQ(dump(makeGrammar({token(u"\\d+"_qs, u"number"_qs)}), u"a1"_qs), ":a\nnumber:1\n");
    // The rule matches one digit at a time, so "12" matches twice; neighbours of equal scope come
    // out as one token.
    EXPECT_EQ(dump(makeGrammar({token(u"\\d"_qs, u"number"_qs)}), u"12"_qs), "number:12\n");
    // An empty token never makes a token; the scan passes over one code unit.
    EXPECT_EQ(dump(makeGrammar({token(u"x*"_qs, u"x"_qs)}), u"ab"_qs), ":ab\n");
    // A line starts after each line feed, so the last start, 4, is the empty line behind the final
    // one.
    EXPECT_EQ(computeLineStarts(u"a\nb\n"), (std::vector<std::int32_t>{0, 2, 4}));
}

TEST(Scanner, EmptyRegionsAreCutAfterThirtyTwoInARow) {
    auto r = region(QString(u""_qs), QString(u""_qs), u"r"_qs);
    const HighlightResult res =
        Highlighter(LanguageRegistry::codeField()).highlight(u"ab"_qs, makeGrammar({r}));
    ASSERT_GT(res.tokenCount(), 0);
    // The last token ends at 2, the length of the text, so the scan got to the end instead of
    // staying at one offset.
    EXPECT_EQ(res.tokenEnds()[std::size_t(res.tokenCount() - 1)], 2);
}

TEST(Scanner, RegionDepthIsCapped) {
    auto brackets = region(u"\\["_qs, u"\\]"_qs, u"b"_qs);
    // The region lists itself among its own patterns, so each "[" opens one more level inside the
    // last, and 600 of them go past the cap.
    brackets->patterns->push_back(brackets);
    const QString text = QString(600, u'[');
    const HighlightResult res =
        Highlighter(LanguageRegistry::codeField()).highlight(text, makeGrammar({brackets}));
    // 512 open regions: the deepest scope path has 512 names.
    int depth = 0;
    // Climbs from the scope of the last token to the root, which is 0, and counts one name per
    // step.
    for (int s = res.tokenScopes().back(); s > 0; s = res.scopeTable().parents()[std::size_t(s)]) ++depth;
    EXPECT_EQ(depth, limits::kMaxRegionDepth);
    // Brackets beyond the cap open nothing, yet tokens still cover them up to offset 600.
    EXPECT_EQ(res.tokenEnds().back(), 600);
}

// A pattern that backtracks without end gives up at the expression limits: no match, and the
// text stays in the surrounding scope.
TEST(Scanner, PatternsThatExceedTheMatchLimitsDoNotMatch) {
    // The nested repeat can split the 40 letters in a huge number of ways, and the "!" makes each
    // of them fail at "$".
    const GrammarPtr g = makeGrammar({token(u"^(a+)+$"_qs, u"x"_qs)});
    const QString text = QString(40, u'a') + u'!';
    EXPECT_EQ(dump(g, text), ":" + text.toStdString() + "\n");
    CompiledState& root = CompiledGrammar::of(g).root();
    // A state scans either through dispatch, with one sticky expression per alternative, or
    // through one combined expression. The flag has to be read from the one that the scan ran.
    const Regex& used = root.dispatch ? root.alternatives.front().sticky() : *root.combined;
    EXPECT_TRUE(used.lastExecHitLimit());
}

TEST(Scanner, EndRefersToBeginAndCaptures) {
    auto heredoc = region(u"<<(\\w+)"_qs, u"^\\1$"_qs, u"string"_qs);
    // The \1 in the end pattern stands for what begin captured. Here the end becomes ^EOF$, so the
    // line EOFX does not close the region.
    heredoc->endRefersToBegin = true;
    const GrammarPtr g = makeGrammar({heredoc});
    EXPECT_EQ(dump(g, u"<<EOF\nx\nEOFX\nEOF\ny"_qs), "string:<<EOF\\nx\\nEOFX\\nEOF\n:\\ny\n");
    // The word END gives a different end pattern from EOF, so the second text adds exactly one
    // inner state.
    const std::size_t before = CompiledGrammar::of(g).innerStateCount();
    dump(g, u"<<END\nEND"_qs);
    EXPECT_EQ(CompiledGrammar::of(g).innerStateCount(), before + 1);
    // The token has no scope of its own, only its two groups do, so the space between them stays
    // plain.
    const GrammarPtr caps =
        makeGrammar({token(u"(def)\\s+(\\w+)"_qs, QString(), {{1, u"keyword"_qs}, {2, u"function"_qs}})});
    EXPECT_EQ(dump(caps, u"def run"_qs), "keyword:def\n: \nfunction:run\n");
}

TEST(Scanner, MarkdownFencesEmbedTheNamedLanguage) {
    const GrammarPtr md = LanguageRegistry::codeField().lookup(u"markdown"_qs);
    ASSERT_TRUE(md);
    // The backticks inside the JSON string do not stand at the start of a line and must not close
    // the fence. The property token shows that JSON was scanned, and the plain "after" that the
    // real fence closed.
    const std::string json = dump(md, u"```json\n{\"a\": \"x```\"}\n```\nafter"_qs);
    EXPECT_NE(json.find("property:\"a\""), std::string::npos) << json;
    EXPECT_NE(json.find(":\\nafter"), std::string::npos) << json;
    // A fence naming an unknown language keeps its content under the scope "code".
    const std::string unknown = dump(md, u"```nope\nlet x\n```"_qs);
    EXPECT_NE(unknown.find("code:let x"), std::string::npos) << unknown;
}

TEST(Registry, Lookups) {
    const LanguageRegistry reg;
    EXPECT_EQ(reg.grammars().size(), 57u);
    // Yields "-" where the lookup finds nothing. The cases below show that letter case is ignored
    // but spaces are not trimmed.
    auto name = [&](const char16_t* n) {
        const GrammarPtr g = reg.lookup(QString::fromUtf16(n));
        return g ? g->name.toStdString() : std::string("-");
    };
    EXPECT_EQ(name(u"Python"), "python");
    EXPECT_EQ(name(u"PY"), "python");
    EXPECT_EQ(name(u"gyp"), "python");
    EXPECT_EQ(name(u"pyw"), "-");
    EXPECT_EQ(name(u" python"), "-");
    EXPECT_EQ(name(u"c#"), "csharp");
    EXPECT_EQ(name(u"c++"), "cpp");
    EXPECT_EQ(name(u"objc++"), "objectivec");
    EXPECT_EQ(name(u"tf"), "hcl");
    EXPECT_EQ(name(u"vue"), "html");
    EXPECT_EQ(name(u"jsp"), "java");
    EXPECT_EQ(name(u"text"), "plaintext");
    EXPECT_EQ(name(u"python3"), "-");
    // The registry of the code field knows names that the default one does not, such as python3,
    // and holds two more grammars.
    EXPECT_EQ(LanguageRegistry::codeField().lookup(u"python3"_qs)->name, u"python");
    EXPECT_EQ(LanguageRegistry::codeField().lookup(u"shellscript"_qs)->name, u"bash");
    EXPECT_EQ(LanguageRegistry::codeField().grammars().size(), 59u);
    EXPECT_EQ(dump(reg.lookup(u"text"_qs), u"x = 1"_qs), ":x = 1\n");
}

TEST(Styles, ResolutionInheritsAlongTheDotsAndTheNesting) {
    // push takes the parent's id and a name and returns the new id; 0 is the root.
    auto table = std::make_shared<ScopeTable>();
    const int esc = table->push(0, u"string.escape"_qs);
    const int quoted = table->push(0, u"string.quoted"_qs);
    const int comment = table->push(0, u"comment"_qs);
    const int kwInComment = table->push(comment, u"keyword"_qs);
    const int foo = table->push(comment, u"foo"_qs);
    const int add = table->push(0, u"addition"_qs);
    CodeStyles light(lightCodeTheme());
    EXPECT_EQ(light.of(table, esc).color, 0xFF0E7C86u);
    EXPECT_EQ(light.of(table, quoted).color, 0xFF1E7A3Au);
    // Inside a comment the keyword has a colour of its own and is italic as well, while foo, which
    // adds nothing, looks just like the comment.
    EXPECT_EQ(light.of(table, kwInComment).color, 0xFFB0226Eu);
    EXPECT_EQ(light.of(table, kwInComment).italic, true);
    EXPECT_EQ(light.of(table, foo), light.of(table, comment));
    EXPECT_EQ(light.of(table, add).background, 0xFFE8F7ECu);
    CodeStyles dark(darkCodeTheme());
    EXPECT_EQ(dark.of(table, add).color, 0xFF8BD49Cu);
    EXPECT_EQ(dark.of(table, add).background, 0xFF1B3325u);
    EXPECT_EQ(lightCodeTheme().scopes.size(), 29u);
}

TEST(Styles, SpansPerLineDropCarriageReturns) {
    // The offsets are a 0, \r 1, \n 2, b 3, \n 4. The first span therefore ends at 1, before the
    // carriage return, and the third starts at 3.
    const HighlightResult r =
        Highlighter(LanguageRegistry::codeField()).highlight(u"a\r\nb\n"_qs, makeGrammar({}));
    CodeStyles styles(lightCodeTheme());
    const auto spans = documentSpans(r, styles);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].end, 1);
    EXPECT_TRUE(spans[1].lineFeed);
    EXPECT_EQ(spans[2].start, 3);
    EXPECT_TRUE(spans[3].lineFeed);
    EXPECT_EQ(r.lineEnd(0), 1);
}

}  // namespace scanner_test
}  // namespace tovik::highlight
