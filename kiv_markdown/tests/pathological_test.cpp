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

}  // namespace
}  // namespace tovik::markdown::test
