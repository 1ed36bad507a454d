// Inputs built to be slow or deep. The verdict is the shape of the output; the CTest time-out
// only turns a hang into a failure and is no speed threshold (speed is the benchmark's).
#include "kiv_markdown/tests/pathological.h"
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/limits.h"
#include "kiv_markdown/plusparse/stream_splitter.h"

#include <gtest/gtest.h>

namespace tovik::markdown::test {
namespace {

struct Shape {
    int depth = 0;
    int links = 0;
    int quotes = 0;
    int nodes = 0;
};

Shape shapeOf(const MdDocument& d) {
    Shape s;
    int depth = 0;
    MdIterator it(d, d.root());
    for (auto e = it.next(); e != MdIterator::Event::done; e = it.next()) {
        if (e == MdIterator::Event::exit) {
            --depth;
            continue;
        }
        s.depth = std::max(s.depth, ++depth);
        ++s.nodes;
        const MdNode& n = d.node(it.node());
        if (n.is<MdLink>()) ++s.links;
        if (n.is<MdBlockQuote>()) ++s.quotes;
    }
    return s;
}

class Pathological : public ::testing::TestWithParam<PathologicalInput> {};

TEST_P(Pathological, ParsesWithBoundedDepth) {
    const QString text = GetParam().make(200000);
    const MdDocument doc = parseDocument(text, MarkdownDefinitions::collect(text));
    const Shape s = shapeOf(doc);
    // Blocks nest at most to the block limit, each holding inline nesting of its own limit.
    EXPECT_LE(s.depth, 2 * limits::kMaxBlockDepth + limits::kMaxInlineDepth + 4);
    EXPECT_FALSE(splitStreamSegments(text).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, Pathological, ::testing::ValuesIn(pathologicalInputs()),
                         [](const ::testing::TestParamInfo<PathologicalInput>& info) {
                             std::string s;
                             for (const char* p = info.param.name; *p; ++p) s += *p == ' ' ? '_' : *p;
                             return s;
                         });

TEST(PathologicalShape, QuotesStopAtTheLimitAndKeepTheRestAsText) {
    const MdDocument doc = parseDocument(repeatTo(u">"_qs, 100000) + u"a"_qs);
    const Shape s = shapeOf(doc);
    EXPECT_EQ(s.quotes, limits::kMaxBlockDepth);
}

TEST(PathologicalShape, UnclosedBracketsMakeNoLinks) {
    EXPECT_EQ(shapeOf(parseDocument(repeatTo(u"["_qs, 10000))).links, 0);
    EXPECT_EQ(shapeOf(parseDocument(repeatTo(u"[a"_qs, 50000))).links, 0);
}

TEST(PathologicalShape, NestedLinksStopAtTheInlineLimit) {
    const int n = 5000;
    const QString text = repeatTo(u"["_qs, n) + u"a"_qs + repeatTo(u"](u)"_qs, 4 * n);
    const Shape s = shapeOf(parseDocument(text));
    EXPECT_EQ(s.links, limits::kMaxInlineDepth);
}

// The linear-time paths (bracket lookups that resume where the last one ended, indents measured
// once per line, code blocks copied once) give the documents the plain scans gave.
TEST(PathologicalShape, LinearPathsKeepTheDocument) {
    const struct {
        QString input;
        QString dump;
    } cases[] = {
        // Lookups that step back: a nested link text, a reference's second label, an image's alt.
        {u"[e]: http://x\n\n[a [b](u) c](v) [d][e] [f](w) ![g [h](i)](j) [[k] [l](m) [[n](o)"_qs,
         uR"d((document (paragraph (link "v" (text "a ") (link "u" (text "b")) (text " c")) (text " ") (link "http://x" (text "d")) (text " ") (link "w" (text "f")) (text " ") (image "j" "g [h](i)" - -) (text " [[k] ") (link "m" (text "l")) (text " [") (link "o" (text "n")))))d"_qs},
        // Long indents of spaces and tabs, measured from different starts of the same line.
        {u"- a\n                  - b\n\t\t\t\t\t- c\n  \t\t\t\t\t  - d\n                    e\n\n\t\t\t\t\t\t f"_qs,
         uR"d((document (ul (item (text "a") (ul (item (text "b")) (item (text "c") (ul (item (text "d"))) (paragraph (text "e")) (paragraph (text "f"))))))))d"_qs},
        // A quote marker after a long indent: the view inside the quote starts past the run.
        {u"- a\n                    > - b\n                    >                      - c\n                    >                        d"_qs,
         uR"d((document (ul (item (text "a") (quote (ul (item (text "b") (ul (item (text "c") (paragraph (text "d")))))))))))d"_qs},
        // Code blocks whose lines are not one stretch of the source.
        {u"- a\n\n  ```py\n  x\n\n    y\n  ```\n> ```\n> z\n>\n> w"_qs,
         uR"d((document (ul (item (text "a") (code_block "py" closed "x\n\n  y"))) (quote (code_block "" open "z\n\nw"))))d"_qs},
    };
    for (const auto& c : cases) {
        const MdDocument doc = parseDocument(c.input, MarkdownDefinitions::collect(c.input));
        EXPECT_EQ(doc.dump(), c.dump) << c.input.toStdString();
    }
}

}  // namespace
}  // namespace tovik::markdown::test
