// Inputs that would make the HTML parser slow or deep, each with a verdict on the tree's shape.
// A generous CTest time-out turns a hang into a failure; no case is timed.
#include "platform/html/html_document.h"
#include "platform/html/html_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace html_pathological_test {

using namespace tovik::html;

namespace {

QString repeat(const QString& piece, int times) {
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Shape {
    int depth = 0;     // of the deepest node below the root
    int elements = 0;  // by name: see `named`
    int named = 0;
};

Shape shapeOf(const HtmlDocument& doc, const QString& name) {
    Shape s;
    std::vector<std::pair<NodeId, int>> stack{{doc.root(), 0}};
    while (!stack.empty()) {
        const auto [n, d] = stack.back();
        stack.pop_back();
        s.depth = std::max(s.depth, d);
        if (doc.isElement(n)) {
            ++s.elements;
            if (doc.name(n) == name) ++s.named;
        }
        for (NodeId c : doc.children(n)) stack.emplace_back(c, d + 1);
    }
    return s;
}

constexpr int kDeep = 50000;

}  // namespace

TEST(HtmlPathological, DepthIsBoundedAndOmittedEndTagsOpenNothing) {
    const struct {
        const char* name;
        std::function<QString()> input;
        QString counted;
        bool unchanged;  // nothing was past the caps
        std::function<bool(const Shape&)> verdict;
    } cases[] = {
        {"nested divs", [] { return repeat("<div>", kDeep) + "x" + repeat("</div>", kDeep); }, "div", false,
         [](const Shape& s) { return s.depth <= kMaxTagDepth + 4 && s.named == kMaxTagDepth; }},
        {"unclosed formatting", [] { return repeat("<b>", kDeep) + "x"; }, "b", false,
         [](const Shape& s) { return s.depth <= kMaxTagDepth + 4; }},
        {"self-closed divs still open", [] { return repeat("<div/>", kDeep); }, "div", false,
         [](const Shape& s) { return s.depth <= kMaxTagDepth + 4; }},
        {"quoted > in attributes", [] { return repeat("<i title='>'>", kDeep); }, "i", false,
         [](const Shape& s) { return s.depth <= kMaxTagDepth + 4; }},
        {"list items without end tags", [] { return "<ul>" + repeat("<li>item", kDeep) + "</ul>"; }, "li",
         true, [](const Shape& s) { return s.named == kDeep && s.depth < 10; }},
        {"paragraphs without end tags", [] { return repeat("<p>para", kDeep); }, "p", true,
         [](const Shape& s) { return s.named == kDeep && s.depth < 10; }},
        {"table cells without end tags",
         [] { return "<table>" + repeat("<tr><td>a<td>b", kDeep / 2) + "</table>"; }, "td", true,
         [](const Shape& s) { return s.named == kDeep && s.depth < 10; }},
        {"self-closed svg paths", [] { return "<svg>" + repeat("<path d='M0 0'/>", kDeep) + "</svg>"; },
         "path", true, [](const Shape& s) { return s.named == kDeep && s.depth < 10; }},
        {"tags inside script and comments",
         [] { return "<script>" + repeat("<div>", kDeep) + "</script><!--" + repeat("<b>", kDeep) + "-->"; },
         "div", true, [](const Shape& s) { return s.named == 0; }},
        {"stray end tags", [] { return repeat("</div>", kDeep) + "<p>x</p>"; }, "p", true,
         [](const Shape& s) { return s.named == 1; }},
    };
    for (const auto& c : cases) {
        const QString input = c.input();
        EXPECT_EQ(boundedHtml(input) == input, c.unchanged) << c.name;
        const Shape shape = shapeOf(HtmlDocument::parse(input), c.counted);
        EXPECT_TRUE(c.verdict(shape))
            << c.name << ": depth " << shape.depth << ", " << shape.named << " " << c.counted.toStdString();
    }
}

// The end tags of the elements past the cap are text too, so the ones within it still close
// their own elements and what follows lands where it belongs.
TEST(HtmlPathological, WhatFollowsADeepRunKeepsItsPlace) {
    const QString input = repeat("<div>", 300) + "deep" + repeat("</div>", 300) + "<p id='after'>after</p>";
    const HtmlDocument doc = HtmlDocument::parse(input);
    const NodeId body = doc.body();
    ASSERT_EQ(doc.children(body).size(), 2u);
    const NodeId after = doc.children(body).back();
    EXPECT_EQ(doc.attr(after, "id"), "after");
    const QString text = doc.textContent(doc.children(body).front());
    EXPECT_TRUE(text.startsWith("<div>")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("deep</div>"));
    // Within the caps nothing changes.
    const QString fine = repeat("<div>", kMaxTagDepth) + "x" + repeat("</div>", kMaxTagDepth);
    EXPECT_EQ(boundedHtml(fine), fine);
}

}  // namespace html_pathological_test
