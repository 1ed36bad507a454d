// Fixture replies to their (kind, content) lists, streaming prefixes included.
#include "rovivod_ai/src/presentation/content/answer_segmenter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai::chat;
using Kind = SegmentView::Kind;

namespace {

// Feeds the segmenter normalized text, the same order the cache test uses further down, so the
// expected contents describe the outcome of both steps together. An escaped table, for example,
// comes out as live markup.
QList<HtmlSegment> segmentsOf(const QString& text) {
    return segmentReplyText(normalizeReplyText(text));
}

// Each row compares the entire list, so the number of segments, their order and their exact
// characters all matter. Spaces beside a block belong to the prose: an image between "a " and " b"
// must leave both spaces in place.
TEST(AnswerSegmenter, FixtureRepliesToKindsAndContents) {
    struct Case {
        const char* name;
        QString text;
        QList<HtmlSegment> expected;
    };
    // What a fence holds decides its fate. A table or a diagram loses the fence, and the diagram
    // is rewrapped in a pre element of class mermaid, while html snippets, chart blocks and other
    // code keep their fence lines in the content. Where a live svg follows a fenced one, just the
    // live one is left.
    const Case cases[] = {
        {"blank", u"  \n\t "_s, {}},
        {"prose only", u"Hello **there**"_s, {{SegmentType::textOrCode, u"Hello **there**"_s}}},
        {"image between prose",
         u"a <img src=\"x.png\"> b"_s,
         {{SegmentType::textOrCode, u"a "_s},
          {SegmentType::image, u"<img src=\"x.png\">"_s},
          {SegmentType::textOrCode, u" b"_s}}},
        {"image inside a table stays in the table",
         u"<table><tr><td><img src=\"y\"></td></tr></table>"_s,
         {{SegmentType::table, u"<table><tr><td><img src=\"y\"></td></tr></table>"_s}}},
        {"svg fence then live svg gives one svg",
         u"```svg\n<svg>a</svg>\n```\n<svg>b</svg>"_s,
         {{SegmentType::svg, u"<svg>b</svg>"_s}}},
        {"escaped table in pre/code becomes live",
         u"<pre><code>&lt;table&gt;&lt;tr&gt;&lt;td&gt;1&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</code></pre>"_s,
         {{SegmentType::table, u"<table><tr><td>1</td></tr></table>"_s}}},
        {"fenced table",
         u"```html\n<table><tr><td>1</td></tr></table>\n```"_s,
         {{SegmentType::table, u"<table><tr><td>1</td></tr></table>"_s}}},
        {"unmarked fence of graph",
         u"x\n```\ngraph TD\nA-->B\n```"_s,
         {{SegmentType::textOrCode, u"x\n"_s},
          {SegmentType::mermaid, u"<pre class=\"mermaid\">graph TD\nA-->B</pre>"_s}}},
        {"pre/code diagram",
         u"<pre><code>sequenceDiagram\nA->>B: hi</code></pre>"_s,
         {{SegmentType::mermaid, u"<pre class=\"mermaid\">sequenceDiagram\nA->>B: hi</pre>"_s}}},
        {"unclosed mermaid fence stays prose",
         u"a\n```mermaid\ngraph TD"_s,
         {{SegmentType::textOrCode, u"a\n```mermaid\ngraph TD"_s}}},
        {"html snippet",
         u"```html\n<b>x</b>\n```"_s,
         {{SegmentType::htmlSnippet, u"```html\n<b>x</b>\n```"_s}}},
        {"chart block",
         u"```chart\n{\"a\":1}\n```"_s,
         {{SegmentType::richBlock, u"```chart\n{\"a\":1}\n```"_s}}},
        {"other code stays",
         u"```python\nprint(1)\n```"_s,
         {{SegmentType::textOrCode, u"```python\nprint(1)\n```"_s}}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed name tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(segmentsOf(c.text), c.expected) << c.name;
}

// Replays a stream one character at a time. The table starts at 13 and its closing tag ends at 47,
// so tablePending must be true for prefixes of 19 to 46 characters and false for shorter and
// longer ones.
TEST(AnswerSegmenter, StreamingHoldsBackAnUnclosedTable) {
    const QString full = u"Prose first.\n<table><tr><td>1</td></tr></table>\nAfter."_s;
    // Every prefix: an opened but unclosed table is never shown, and the prose before it is.
    for (qsizetype n = 0; n <= full.size(); ++n) {
        const QString prefix = full.left(n);
        const ReplyLayout layout = layoutReply(prefix, true);
        const qsizetype tableAt = full.indexOf(u"<table"_s);
        // The 8 is the length of the closing tag, so closeAt is the first prefix length that holds
        // the complete table.
        const qsizetype closeAt = full.indexOf(u"</table>"_s) + 8;
        // Six characters cover the tag name without its ">", so a tag whose bracket has yet to
        // arrive already counts as opened.
        const bool opened = n >= tableAt + 6;
        EXPECT_EQ(layout.tablePending, opened && n < closeAt) << n;
        for (const SegmentView& v : layout.views) {
            if (v.kind == Kind::markdown) {
                // Stricter than looking for the full tag: at 15 characters tablePending is still
                // expected to be false, yet the half-arrived "<t" must not appear in the prose.
                EXPECT_FALSE(v.preview.contains(u"<t"_s)) << n << v.preview.toStdString();
            }
        }
        if (n >= closeAt) {
            // Prose is the first view and the table the second; text after the table may add a
            // third, hence "at least". ASSERT keeps the index below in range.
            ASSERT_GE(layout.views.size(), 2) << n;
            EXPECT_EQ(layout.views[1].kind, Kind::table);
        }
    }
    // A fence before the unclosed table: everything from the last fence on is held back.
    const auto split = splitPendingTable(u"a ``` b ``` c <table><tr>"_s);
    EXPECT_TRUE(split.tablePending);
    // The cut falls at the second fence and not at the table tag, so " c " is withheld too
    // although it precedes the table.
    EXPECT_EQ(split.visible, u"a ``` b "_s);
    // A mere mention holds the rest back until the stream ends, then it is prose.
    const QString mention = u"Use a <table> element, then more text."_s;
    EXPECT_TRUE(layoutReply(mention, true).tablePending);
    // The one view is the prose ahead of the tag, so a pending table does not blank the reply.
    EXPECT_TRUE(layoutReply(mention, true).views.size() == 1);
    const ReplyLayout ended = layoutReply(mention, false);
    EXPECT_FALSE(ended.tablePending);
    ASSERT_EQ(ended.views.size(), 1);
    EXPECT_EQ(ended.views[0].kind, Kind::markdown);
    // Nested tables: the outermost unclosed one is the start.
    EXPECT_EQ(splitPendingTable(u"x<table><tr><td><table></table>"_s).visible, u"x"_s);
    // Closing tags without an opening one before them leave nothing pending, and the pair that
    // follows is complete.
    EXPECT_FALSE(splitPendingTable(u"x</table></table><table></table>"_s).tablePending);
    EXPECT_TRUE(layoutReply(u" "_s, true).isEmpty());
}

// Each text must make exactly one view; the row then fixes how that view is presented.
TEST(AnswerSegmenter, ViewsOfSegments) {
    struct Case {
        const char* name;
        QString text;
        Kind kind;
        QString title;
        QString icon;
        // Expected false for the two table rows and true for the other kinds listed.
        bool showTabs;
    };
    // Contents outrank the fence label. An html fence with a table becomes a table, unless an html
    // tag wraps it; a chart fence turns into a map for "heatmap" or a places list, and into a
    // diagram for mermaid source. Front matter before "flowchart LR" yields the general title
    // "Diagram", not "Flowchart".
    const Case cases[] = {
        {"svg", u"<svg><circle/></svg>"_s, Kind::svg, u"SVG Graphic"_s, u"pentagon"_s, true},
        {"table", u"<table><tr><td>1</td></tr></table>"_s, Kind::table, u"Table"_s, u"table_chart"_s, false},
        {"flowchart", u"```mermaid\ngraph LR\nA-->B\n```"_s, Kind::diagram, u"Flowchart"_s, u"account_tree"_s,
         true},
        {"front matter title", u"```mermaid\n---\ntitle: T\n---\nflowchart LR\nA-->B\n```"_s, Kind::diagram,
         u"Diagram"_s, u"account_tree"_s, true},
        {"gantt div", u"<div class=\"mermaid\">gantt\n title x</div>"_s, Kind::diagram, u"Gantt Chart"_s,
         u"account_tree"_s, true},
        {"html fence holding a table", u"```html\n<table><tr><td>1</td></tr></table><p>x</p>\n```"_s,
         Kind::table, u"Table"_s, u"table_chart"_s, false},
        {"html fence with html tag", u"```html\n<html><table><tr><td>1</td></tr></table></html>\n```"_s,
         Kind::html, u"HTML Preview"_s, u"html"_s, true},
        {"html fence with svg", u"```html\n<div><svg><g/></svg></div>\n```"_s, Kind::svg, u"SVG Graphic"_s,
         u"pentagon"_s, true},
        {"chart of markup", u"```chart\n<canvas></canvas>\n```"_s, Kind::html, u"Chart"_s, u"bar_chart"_s,
         true},
        {"heatmap chart is a map", u"```chart\n<div>heatmap</div>\n```"_s, Kind::map, u"Map"_s, u"map"_s,
         true},
        {"chart of places JSON", u"```chart\n{\"places\":[]}\n```"_s, Kind::map, u"Map"_s, u"map"_s, true},
        {"chart holding diagram", u"```chart\npie title Pets\n\"Dogs\" : 3\n```"_s, Kind::diagram,
         u"Pie Chart"_s, u"account_tree"_s, true},
        {"plain div chart", u"<div class=\"chart\">x</div>"_s, Kind::html, u"Chart"_s, u"bar_chart"_s, true},
    };
    for (const Case& c : cases) {
        const ReplyLayout layout = layoutReply(c.text, false);
        // Guards views[0] below. A wrong count ends the test here, so later rows are not reported.
        ASSERT_EQ(layout.views.size(), 1) << c.name;
        const SegmentView& v = layout.views[0];
        EXPECT_EQ(v.kind, c.kind) << c.name;
        EXPECT_EQ(v.title, c.title) << c.name;
        EXPECT_EQ(v.icon, c.icon) << c.name;
        EXPECT_EQ(v.showTabs, c.showTabs) << c.name;
    }
    // The map's code tab is the data pretty-printed; the preview is the data as written.
    const ReplyLayout map = layoutReply(u"```map\n{\"places\":[{\"name\":\"A\"}]}\n```"_s, false);
    ASSERT_EQ(map.views.size(), 1);
    EXPECT_EQ(map.views[0].code, u"{\n  \"places\": [\n    {\n      \"name\": \"A\"\n    }\n  ]\n}"_s);
    EXPECT_EQ(map.views[0].preview, u"{\"places\":[{\"name\":\"A\"}]}"_s);
    // Segments that convert to nothing show nothing.
    EXPECT_TRUE(layoutReply(u"<p></p><svg"_s, false).isEmpty());
}

TEST(AnswerSegmenter, ACacheOfViewsGivesTheSameLayoutsAndConvertsOnlyNewSegments) {
    const QString text =
        u"Intro with **bold**.\n\n<table><tr><th>a</th></tr><tr><td>1</td></tr></table>\n\nMiddle "
        "text\n\n```mermaid\ngraph TD\nA-->B\n```\n\n<img src=\"x.png\">\n\n"
        "<table><tr><td>2</td></tr></table>\n\nThe end."_s;
    // One cache serves all the prefixes, as it would during a real stream; a fresh one per step
    // would have nothing to reuse.
    SegmentViewCache cache;
    long long mostInOneStep = 0;
    for (qsizetype n = 1; n <= text.size(); ++n) {
        // conversions() is a running total, so reading it before the cached call and subtracting
        // it afterwards gives the cost of that one step.
        const long long converted = cache.conversions();
        const ReplyLayout cached = layoutReply(text.left(n), true, cache);
        const ReplyLayout plain = layoutReply(text.left(n), true);
        // Stops at the first prefix where the cached and the uncached layout differ, which is the
        // one worth examining.
        ASSERT_EQ(cached.views, plain.views) << n;
        EXPECT_EQ(cached.tablePending, plain.tablePending) << n;
        mostInOneStep = std::max(mostInOneStep, cache.conversions() - converted);
        // Only the segments of the last build are kept.
        EXPECT_LE(cache.size(),
                  segmentReplyText(splitPendingTable(normalizeReplyText(text.left(n))).visible).size())
            << n;
    }
    // A step converts the grown tail and what a closing block cut from it, never the earlier ones.
    EXPECT_LE(mostInOneStep, 3);
    const long long before = cache.conversions();
    // Streaming is now off, but the text equals the last prefix, so each segment should already be
    // in the cache.
    const ReplyLayout done = layoutReply(text, false, cache);
    EXPECT_EQ(done.views, layoutReply(text, false).views);
    EXPECT_EQ(cache.conversions(), before) << "the finished text has no segment not seen streaming";
    // Intro, table, middle prose, diagram, image, table and closing prose. The blank lines between
    // neighbouring blocks add no view.
    EXPECT_EQ(done.views.size(), 7);
}

TEST(AnswerSegmenter, MermaidSourceAndKeywords) {
    // A br tag becomes a line break and the entity is decoded, since mermaid needs plain
    // line-based source.
    EXPECT_EQ(extractMermaidSource(u"<pre><code>graph TD<br>A--&gt;B</code></pre>"_s), u"graph TD\nA-->B"_s);
    EXPECT_EQ(extractMermaidSource(u"<div class=\"mermaid\"><p>pie</p></div>"_s), u"pie"_s);
    EXPECT_EQ(extractMermaidSource(u"```mermaid\ngantt\n```"_s), u"gantt"_s);
    EXPECT_EQ(extractMermaidSource(u"```mermaid\ngantt"_s), u"gantt"_s);  // unterminated: opening line goes
    EXPECT_EQ(extractMermaidSource(u"   "_s), QString());
    EXPECT_TRUE(isMermaidCode(u"%% note\nstateDiagram-v2\n[*] --> A"_s));
    // Front matter is passed over before the keyword is looked for, and letter case does not
    // count.
    EXPECT_TRUE(isMermaidCode(u"---\ntitle: x\n---\nGRAPH TD"_s));
    // The keyword has to be a whole word: "graphs" merely begins with one.
    EXPECT_FALSE(isMermaidCode(u"graphs are fun"_s));
    // Nor is a keyword enough when it sits later in the line.
    EXPECT_FALSE(isMermaidCode(u"print('graph')"_s));
    EXPECT_EQ(diagramTitle(u"%% c\n\n  erDiagram"_s), u"ER Diagram"_s);
    // A diagram type without a title of its own gets the general one.
    EXPECT_EQ(diagramTitle(u"xychart-beta"_s), u"Diagram"_s);
    EXPECT_EQ(extractFencedOrCodeInner(u"<pre><code>a &amp; b</code></pre>"_s), u"a & b"_s);
    // Unlike the pre/code case above, a fence holds literal text, so its entities must stay
    // undecoded.
    EXPECT_EQ(extractFencedOrCodeInner(u"```chart\na &amp; b\n```"_s), u"a &amp; b"_s);
}

}  // namespace
