// Parsed documents as dumps, one table per area of the syntax. Each row is an edge case that
// once decided a rule: the dump shows the whole tree, so a wrong kind, field or nesting shows.
#include "kiv_markdown/tests/test_util.h"

#include <gtest/gtest.h>

namespace tovik::markdown::test {
namespace {

// One test body serves all the tables below: each `INSTANTIATE_TEST_SUITE_P` feeds its rows to
// this fixture under its own prefix, so a new row needs no code and a new table only needs an
// instantiation.
class DumpTable : public ::testing::TestWithParam<DumpCase> {};

TEST_P(DumpTable, MatchesExpectedTree) {
    const DumpCase& c = GetParam();
    // The input is read up to its first zero unit, so a row cannot hold U+0000 itself.
    EXPECT_EQ(dumpOf(QString::fromUtf16(c.input)), c.expected) << c.name;
}

// Turns a row's name into one that GoogleTest accepts: letters, digits and underscores only, not
// empty, and unique within the table. `x alone is no size` becomes `x_alone_is_no_size`, so two
// names that differ only in punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<DumpCase>& info) {
    std::string s;
    // The cast matters for names outside ASCII: `std::isalnum` is undefined for a negative `char`.
    for (const char* p = info.param.name; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

// The document model: empty containers, unclosed fences, written item numbers, image sizes.
const DumpCase kModel[] = {
    {"empty heading", u"# ", "(document (heading 1))"},
    {"unclosed fence runs to end", u"```py\na\n\nb", "(document (code_block \"py\" open \"a\\n\\nb\"))"},
    {"ordered numbers kept", u"3. a\n7. b\n8. c",
     "(document (ol 3 (item 3 (text \"a\")) (item 7 (text \"b\")) (item 8 (text \"c\"))))"},
    {"bullet item has no number", u"- a", "(document (ul (item (text \"a\"))))"},
    {"image size from alt", u"![120x80](u.png)",
     "(document (paragraph (image \"u.png\" \"120x80\" 120 80)))"},
    {"only blank lines", u"\n  \n\t\n", "(document)"},
};
// A row runs as `Model/DumpTable.MatchesExpectedTree/empty_heading`, which a test filter can pick
// out alone. The numbers 3, 7, 8 come back as written, with 3 also as the start of the list, and
// are not counted on as 3, 4, 5. An image's alt text `120x80` gives width 120 and height 80 and
// still remains as the alt text.
INSTANTIATE_TEST_SUITE_P(Model, DumpTable, ::testing::ValuesIn(kModel), caseName);

// The block grammar.
const DumpCase kBlocks[] = {
    {"setext dash", u"Title\n-", "(document (heading 2 (text \"Title\")))"},
    {"spaced dashes are a rule", u"Title\n- - -", "(document (paragraph (text \"Title\")) (hr))"},
    {"stars are a rule", u"Title\n***", "(document (paragraph (text \"Title\")) (hr))"},
    {"ordered item interrupts", u"para\n2. next",
     "(document (paragraph (text \"para\")) (ol 2 (item 2 (text \"next\"))))"},
    {"table does not interrupt", u"para\n| a | b |\n|---|---|",
     "(document (paragraph (text \"para\\n| a | b |\\n|---|---|\")))"},
    {"table at block start", u"| a | b |\n|---|---|",
     "(document (table (none none) (row (cell (text \"a\")) (cell (text \"b\")))))"},
    {"table aligns and rows", u"a | b | c\n:-|-:|:-:\n1 | 2\n\nafter",
     "(document (table (left right center) (row (cell (text \"a\")) (cell (text \"b\")) (cell (text \"c\"))) "
     "(row (cell (text \"1\")) (cell (text \"2\")))) (paragraph (text \"after\")))"},
    {"escaped pipe stays in cell", u"| a | b \\| c |\n|---|---|",
     "(document (table (none none) (row (cell (text \"a\")) (cell (text \"b | c\")))))"},
    {"pipe in code span stays in cell", u"| `a|b` | c |\n|---|---|",
     "(document (table (none none) (row (cell (code \"a|b\")) (cell (text \"c\")))))"},
    {"alert", u"> [!WARNING]\n> Be careful",
     "(document (quote (paragraph (text \"[!WARNING]\\nBe careful\")) (alert warning (paragraph (text \"Be "
     "careful\")))))"},
    {"heading inside quote", u"> quote\n# Heading",
     "(document (quote (paragraph (text \"quote\")) (heading 1 (text \"Heading\"))))"},
    {"rule ends quote", u"> quote\n---", "(document (quote (paragraph (text \"quote\"))) (hr))"},
    {"lazy continuation", u"> a\nb", "(document (quote (paragraph (text \"a\\nb\"))))"},
    {"nested quote", u"> > a", "(document (quote (quote (paragraph (text \"a\")))))"},
    {"blank between items", u"- a\n\n- b", "(document (ul (item (text \"a\")) (item (text \"b\"))))"},
    {"kinds do not mix", u"- a\n1. b", "(document (ul (item (text \"a\"))) (ol 1 (item 1 (text \"b\"))))"},
    {"one space continuation", u"- a\n b", "(document (ul (item (text \"a\") (paragraph (text \"b\")))))"},
    {"nested list", u"- a\n  - b\n- c",
     "(document (ul (item (text \"a\") (ul (item (text \"b\")))) (item (text \"c\"))))"},
    {"unindented text ends list", u"- a\nb", "(document (ul (item (text \"a\"))) (paragraph (text \"b\")))"},
    {"task item", u"- [x] done", "(document (ul (item (checkbox x (text \"done\")))))"},
    {"two spaces keep the box as text", u"-  [x] done", "(document (ul (item (text \" [x] done\"))))"},
    {"task and choice lines", u"[ ] a\n(X) b", "(document (checkbox _ (text \"a\")) (radio x (text \"b\")))"},
    {"display math block", u"\\[\nx^2\n\\]", "(document (block_latex \"x^2\"))"},
    {"display math one line drops tail", u"\\[x\\] tail", "(document (block_latex \"x\"))"},
    {"unclosed display math", u"\\[a\nb", "(document (block_latex \"a\\nb\"))"},
    {"item math", u"- \\[\n  a\n\\]\n- b", "(document (ul (item (block_latex \"a\")) (item (text \"b\"))))"},
    {"comment alone vanishes", u"<!-- note -->", "(document)"},
    {"comment with tail", u"<!-- a\nb --> c", "(document (paragraph (text \" c\")))"},
    {"unclosed comment hides the rest", u"a\n\n<!-- x\n\n# h", "(document (paragraph (text \"a\")))"},
    {"fence with language", u"```python\nprint(1)", "(document (code_block \"python\" open \"print(1)\"))"},
    {"fence keeps indentation", u"  ~~~\n  x\n ~~~~\nafter",
     "(document (code_block \"\" closed \"  x\") (paragraph (text \"after\")))"},
    {"tilde not closed by backticks", u"~~~\n```\n", "(document (code_block \"\" open \"```\\n\"))"},
    {"footnote definitions", u"[^1]: note\n[^2]: other",
     "(document (footnotes (footnote 1 (paragraph (text \"note\"))) (footnote 2 (paragraph (text "
     "\"other\")))))"},
    {"footnote reference", u"see[^1]\n\n[^1]: n",
     "(document (paragraph (text \"see\") (footnote_ref 1)) (footnotes (footnote 1 (paragraph (text "
     "\"n\")))))"},
    {"definition line disappears", u"[a]: /x\n\n[a]", "(document (paragraph (link \"/x\" (text \"a\"))))"},
    {"indentation never makes code", u"    # h", "(document (heading 1 (text \"h\")))"},
    {"dollar math is text", u"$x$ and $$y$$", "(document (paragraph (text \"$x$ and $$y$$\")))"},
    {"carriage returns", u"a\r\nb\rc", "(document (paragraph (text \"a\\nb\\nc\")))"},
};
// Several rows differ from CommonMark, so its rules are no guide when one fails. There `2.` could
// not interrupt a paragraph, `    # h` would be code, and the `b` of both `- a\nb` and `- a\n b`
// would continue the item's paragraph; here it ends the list without an indent and starts a
// paragraph in the item with one space. Other rows work as pairs: `Title\n-` is a heading but
// `Title\n- - -` a rule, and one space before `[x]` makes a checkbox where two leave it as text.
INSTANTIATE_TEST_SUITE_P(Blocks, DumpTable, ::testing::ValuesIn(kBlocks), caseName);

// Definitions and references.
const DumpCase kDefinitions[] = {
    {"first definition wins, labels fold", u"[Foo  Bar]: /url\n[FOO bar]: /other\n\n[foo bar]",
     "(document (paragraph (link \"/url\" (text \"foo bar\"))))"},
    {"junk after destination", u"[a]: /url junk\n\n[a]",
     "(document (paragraph (text \"[a]: /url junk\")) (paragraph (text \"[a]\")))"},
    {"definition cannot interrupt a paragraph", u"para\n[a]: /url\n\n[a]",
     "(document (paragraph (text \"para\\n[a]: /url\")) (paragraph (text \"[a]\")))"},
    {"definition in fence is not collected", u"```\n[a]: /x\n```\n[a]",
     "(document (code_block \"\" closed \"[a]: /x\") (paragraph (text \"[a]\")))"},
    {"footnote continuation", u"[^note]: First\n    more",
     "(document (footnotes (footnote 1 (paragraph (text \"First\\nmore\")))))"},
    {"footnote label with space", u"[^my note]: x", "(document (paragraph (text \"[^my note]: x\")))"},
    {"collapsed reference", u"[a][]\n\n[a]: /x", "(document (paragraph (link \"/x\" (text \"a\"))))"},
    {"full reference", u"[text][a]\n\n[a]: /x", "(document (paragraph (link \"/x\" (text \"text\"))))"},
    {"reference image", u"![alt][a]\n\n[a]: /i.png", "(document (paragraph (image \"/i.png\" \"alt\" - -)))"},
    {"source tag with definition", u"[1]\n\n[1]: https://s",
     "(document (paragraph (source \"1\" \"https://s\")))"},
};
// `[Foo  Bar]`, `[FOO bar]` and `[foo bar]` are one label once case and runs of spaces are folded,
// and the earlier `/url` wins over `/other`. A definition counts only where a block may start:
// inside a paragraph or a fence it stays plain text and a later `[a]` finds nothing. A footnote is
// dumped by number, so `[^note]` shows as 1. A numeric label keeps its own kind: `[1]` with a
// definition is a source tag that has a url, not a link.
INSTANTIATE_TEST_SUITE_P(Definitions, DumpTable, ::testing::ValuesIn(kDefinitions), caseName);

// Inline syntax, as the paragraph of a one-line text.
const DumpCase kInline[] = {
    {"snake case", u"snake_case_name", "(document (paragraph (text \"snake_case_name\")))"},
    {"underscore italic", u"_a_", "(document (paragraph (italic (text \"a\"))))"},
    {"star inside word", u"a*b*c", "(document (paragraph (text \"a\") (italic (text \"b\")) (text \"c\")))"},
    {"bold", u"**bold**", "(document (paragraph (bold (text \"bold\"))))"},
    {"bold italic", u"***both***", "(document (paragraph (bold (italic (text \"both\")))))"},
    {"triple then double", u"***a**", "(document (paragraph (text \"*\") (bold (text \"a\"))))"},
    {"space after opener", u"** a **", "(document (paragraph (text \"** a **\")))"},
    {"space before closer", u"**a **", "(document (paragraph (text \"**a **\")))"},
    {"four stars", u"x ****", "(document (paragraph (text \"x ****\")))"},
    {"strike", u"~~gone~~", "(document (paragraph (strike (text \"gone\"))))"},
    {"single tilde", u"~a~", "(document (paragraph (text \"~a~\")))"},
    {"code span", u"`a`", "(document (paragraph (code \"a\")))"},
    {"unmatched backticks", u"``a`", "(document (paragraph (text \"``a`\")))"},
    {"underline", u"<u>under</u>", "(document (paragraph (underline (text \"under\"))))"},
    {"comment inside line", u"a <!-- hidden --> b", "(document (paragraph (text \"a  b\")))"},
    {"inline math", u"\\(x^2\\)", "(document (paragraph (latex \"x^2\")))"},
    {"display math in a sentence", u"a \\[x\\] b",
     "(document (paragraph (text \"a \") (block_latex \"x\") (text \" b\")))"},
    {"escaped star", u"\\*", "(document (paragraph (text \"*\")))"},
    {"open math stays", u"\\( a", "(document (paragraph (text \"\\\\( a\")))"},
    {"hard break", u"a\\\nb", "(document (paragraph (text \"a\\nb\")))"},
    {"link with title", u"[text](/page \"T\")", "(document (paragraph (link \"/page\" (text \"text\"))))"},
    {"link in link", u"[a [b](u1)](u2)",
     "(document (paragraph (link \"u2\" (text \"a \") (link \"u1\" (text \"b\")))))"},
    {"source tag", u"[12]", "(document (paragraph (source \"12\" -)))"},
    {"unknown footnote stays text", u"[^1]", "(document (paragraph (text \"[^1]\")))"},
    {"width only", u"![300x](i.png)", "(document (paragraph (image \"i.png\" \"300x\" 300 -)))"},
    {"x alone is no size", u"![x](i.png)", "(document (paragraph (image \"i.png\" \"x\" - -)))"},
    {"underscores in url", u"see http://a.b/_x_ now",
     "(document (paragraph (text \"see http://a.b/_x_ now\")))"},
    {"entity", u"a&amp;b", "(document (paragraph (text \"a&b\")))"},
    {"entity in www word", u"www.a.com?x&amp;y", "(document (paragraph (text \"www.a.com?x&amp;y\")))"},
    {"numeric references", u"&#35;&#x23;&#X23;&#0;&#xD800;&#12345678;&bogus;&check;&lang;&image;&Amp;",
     "(document (paragraph (text "
     "\"###\xEF\xBF\xBD\xEF\xBF\xBD&#12345678;&bogus;\xE2\x9C\x93\xE2\x9F\xA8&image;&Amp;\")))"},
    {"empty link text", u"[](u)", "(document (paragraph (link \"u\")))"},
};
// In `***a**` the closer takes two of the three stars and the one left over becomes text. Both
// links of `[a [b](u1)](u2)` are kept, where CommonMark would keep the inner one only. The dump
// doubles a backslash, so the expected text of `open math stays` holds just one. In the row of
// numeric references, 0 and the surrogate D800 become U+FFFD, while a number of eight digits, an
// unknown name and the wrongly cased `&Amp;` stay as written.
INSTANTIATE_TEST_SUITE_P(Inline, DumpTable, ::testing::ValuesIn(kInline), caseName);

}  // namespace
}  // namespace tovik::markdown::test

namespace tovik::markdown {
namespace {

// Moving a parsed document hands over its nodes; the moved-from one destroys nothing twice.
TEST(Document, MovesHandTheNodesOver) {
    MdDocument a = parseDocument(u"# t\n\npara *x*"_qs);
    // The dump is taken before the move, as `a` is not read afterwards.
    const QString dump = a.dump();
    auto moved = std::make_shared<const MdDocument>(std::move(a));
    EXPECT_EQ(moved->dump(), dump);
    MdDocument b = parseDocument(u"one"_qs);
    // This is move assignment onto a document that already holds nodes, so it also has to let go
    // of the tree of `one`; the result must equal a fresh parse.
    b = parseDocument(u"two"_qs);
    EXPECT_EQ(b.dump(), parseDocument(u"two"_qs).dump());
}

TEST(Document, SharedTextsAreOrdinaryStrings) {
    // Texts of one document share blocks; each must still read, outlive the document and change
    // on its own like any QString.
    QString first, second, longText;
    {
        // The document lives only in this scope, so every check after it reads texts whose
        // document is already destroyed.
        MdDocument doc;
        first = doc.sharedText(u"alpha");
        second = doc.sharedText(u"beta");
        longText = doc.sharedText(QString(5000, u'x'));
        EXPECT_TRUE(doc.sharedText(u"").isEmpty());
    }
    EXPECT_EQ(first, u"alpha");
    // `utf16()` promises a terminating zero, so each text needs one of its own although it shares
    // a block with others.
    EXPECT_EQ(first.utf16()[first.size()], u'\0');
    EXPECT_EQ(longText, QString(5000, u'x'));
    // The append and the write through `[0]` must first give `first` storage of its own. Done in
    // place, they could change the block that `second` still reads, which is why `second` is
    // compared next and then changed in its turn.
    first += u"!";
    first[0] = u'A';
    EXPECT_EQ(first, u"Alpha!");
    EXPECT_EQ(second, u"beta");
    second.append(u"-more");
    EXPECT_EQ(second, u"beta-more");
    EXPECT_EQ(first, u"Alpha!");
    // Texts across the growing blocks, each intact after the document is gone.
    std::vector<QString> many;
    {
        MdDocument doc;
        // The repeat count runs from 1 to 7, so lengths vary from 1 to 28 units (6 gives
        // `6666666`) and the texts meet the ends of blocks at different offsets.
        for (int i = 0; i < 3000; ++i) many.push_back(doc.sharedText(QString::number(i).repeated(1 + i % 7)));
    }
    // The expected text is computed again from `i`, and the first mismatch stops the test instead
    // of reporting thousands.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(many[size_t(i)], QString::number(i).repeated(1 + i % 7));
    // A parsed document's texts, kept after it is gone.
    QStringList texts;
    {
        const MdDocument doc = parseDocument(u"one *two* three\n\nfour"_qs);
        // Nodes are visited by index, not through the tree, and the list below expects their texts
        // in the order of the source. The spaces around `*two*` belong to the neighbouring texts.
        for (std::size_t i = 0; i < doc.nodeCount(); ++i)
            if (doc.node(NodeId(i)).is<MdText>()) texts << doc.node(NodeId(i)).as<MdText>().text;
    }
    EXPECT_EQ(texts, (QStringList{u"one "_qs, u"two"_qs, u" three"_qs, u"four"_qs}));
}

TEST(Document, SharedTextBlockGoesWithItsLastText) {
    // A block holds ahead the references of the texts it may still take: when the documents and
    // the other texts are gone, a text left must hold its block alone, whether the block was left
    // for a new one (firstKept), moved with its document, or ended with it (lastKept).
    QString firstKept, lastKept;
    {
        // At the end of the scope `moved` is destroyed first, then the strings in `others`, then
        // the emptied `doc`. The counts therefore have to come out right when a document goes
        // before some of its texts.
        MdDocument doc;
        std::vector<QString> others;
        firstKept = doc.sharedText(u"first");
        for (int i = 0; i < 100; ++i) others.push_back(doc.sharedText(u"text"));
        MdDocument moved = std::move(doc);
        others.push_back(moved.sharedText(u"after the move"));
        lastKept = moved.sharedText(u"last");
        // `isDetached()` is true when a string is the sole holder of its data. Inside the scope it
        // must be false for both, which shows that they really share their blocks and gives the
        // checks after the scope their meaning.
        EXPECT_FALSE(firstKept.isDetached());
        EXPECT_FALSE(lastKept.isDetached());
    }
    // Now one reference must be left on each block. If references held ahead for texts that were
    // not made were not given back, these would stay false and the block would not be freed with
    // its last string.
    EXPECT_TRUE(firstKept.isDetached());
    EXPECT_TRUE(lastKept.isDetached());
    EXPECT_EQ(firstKept, u"first");
    EXPECT_EQ(lastKept, u"last");
}

}  // namespace
}  // namespace tovik::markdown
