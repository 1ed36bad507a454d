#include "platform/html/html_document.h"

#include <gtest/gtest.h>

using namespace tovik::html;

namespace {

QStringList texts(const HtmlDocument& doc, const QList<NodeId>& nodes) {
    QStringList out;
    for (NodeId n : nodes) out << doc.textContent(n);
    return out;
}

}  // namespace

TEST(HtmlSelector, MatchesTheSubsetInDocumentOrder) {
    const HtmlDocument doc = HtmlDocument::parse(QStringLiteral(
        R"(<div class="card x"><a href="/1" class="btn">one</a><span class="t">s1</span></div>)"
        R"(<p><a>two</a><span>s2</span></p><section class="card"><div><span class="t">s3</span></div></section>)"));
    struct Case {
        const char* selector;
        QStringList expected;
    } cases[] = {
        {"span", {"s1", "s2", "s3"}},
        {".t", {"s1", "s3"}},
        {"span.t", {"s1", "s3"}},
        {".card .t", {"s1", "s3"}},
        {"section span", {"s3"}},
        {"a[href]", {"one"}},
        {".card.x a.btn", {"one"}},
        {"a, section span", {"one", "two", "s3"}},  // document order, not list order
        {"p span, .nothing", {"s2"}},
        {"div > span", {}},  // child combinator is not supported: nothing
        {"a[href=x]", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(doc, doc.querySelectorAll(doc.root(), QString::fromLatin1(c.selector))), c.expected)
            << c.selector;
}

TEST(HtmlDocument, SerialisesEditsAndKeepsUnknownTags) {
    HtmlDocument doc = HtmlDocument::parseFragment(
        QStringLiteral(R"(<p>a &amp; b<ref id="1">[1]</ref><br><img src="x.png" alt="q&quot;"></p>tail)"));
    EXPECT_EQ(
        doc.innerHtml(doc.root()),
        QStringLiteral(R"(<p>a &amp; b<ref id="1">[1]</ref><br><img src="x.png" alt="q&quot;"></p>tail)"));
    const NodeId ref = doc.querySelector(doc.root(), u"ref");
    ASSERT_NE(ref, kNoNode);
    doc.remove(ref);
    EXPECT_EQ(doc.textContent(doc.root()), QStringLiteral("a & btail"));
    const NodeId p = doc.querySelector(doc.root(), u"p");
    EXPECT_EQ(doc.outerHtml(p), QStringLiteral(R"(<p>a &amp; b<br><img src="x.png" alt="q&quot;"></p>)"));
}

TEST(HtmlDocument, DeepNestingNeedsNoRecursion) {
    QString html;
    for (int i = 0; i < 20000; ++i) html += QStringLiteral("<span>");
    html += QStringLiteral("deep");
    const HtmlDocument doc = HtmlDocument::parse(html);
    // Past the depth cap the tags are text (see html_pathological_test.cpp).
    EXPECT_TRUE(doc.textContent(doc.body()).endsWith(QStringLiteral("<span>deep")));
    EXPECT_TRUE(doc.outerHtml(doc.body()).endsWith(QStringLiteral("</span></body>")));
}
