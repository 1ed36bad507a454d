/*
 * Parses small pages and fragments, queries and edits them, and compares what is read back with
 * literal HTML or text. Node ids are kept across edits, while child spans are fetched afresh,
 * since an edit ends their validity. Where later lines index into a query's list, an ASSERT on its
 * size ends the test first. Two tests build input for string storage: values used after the
 * document is gone, and lengths around block sizes.
 */
#include "platform/html/html_document.h"

#include <gtest/gtest.h>

namespace html_document_test {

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
    // A descendant step matches at any depth: for ".card .t" the second hit, s3, sits in a div
    // inside section.card. An empty list means the selector must select nothing.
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
    // Entities are decoded while parsing and escaped again on writing, so the input comes back
    // unchanged. br and img get no end tag, and a fragment's root adds no html or body.
    EXPECT_EQ(
        doc.innerHtml(doc.root()),
        QStringLiteral(R"(<p>a &amp; b<ref id="1">[1]</ref><br><img src="x.png" alt="q&quot;"></p>tail)"));
    const NodeId ref = doc.querySelector(doc.root(), u"ref");
    ASSERT_NE(ref, kNoNode);
    doc.remove(ref);
    // The removed ref took "[1]" along, and br and img hold no text, so "a & b" runs straight into
    // "tail".
    EXPECT_EQ(doc.textContent(doc.root()), QStringLiteral("a & btail"));
    const NodeId p = doc.querySelector(doc.root(), u"p");
    EXPECT_EQ(doc.outerHtml(p), QStringLiteral(R"(<p>a &amp; b<br><img src="x.png" alt="q&quot;"></p>)"));
}

TEST(HtmlDocument, DeepNestingNeedsNoRecursion) {
    // Only the first 256 spans (kMaxTagDepth) become elements; the other 19744 start tags read
    // back as text before "deep".
    QString html;
    for (int i = 0; i < 20000; ++i) html += QStringLiteral("<span>");
    html += QStringLiteral("deep");
    const HtmlDocument doc = HtmlDocument::parse(html);
    // Past the depth cap the tags are text (see html_pathological_test.cpp).
    EXPECT_TRUE(doc.textContent(doc.body()).endsWith(QStringLiteral("<span>deep")));
    // The input closes no span, so these end tags are written from the tree.
    EXPECT_TRUE(doc.outerHtml(doc.body()).endsWith(QStringLiteral("</span></body>")));
}

TEST(HtmlDocument, EditsKeepEveryParentsChildrenInOrder) {
    HtmlDocument doc = HtmlDocument::parseFragment(QStringLiteral("<p>x</p><ul><li>1</li></ul>"));
    const NodeId p = doc.querySelector(doc.root(), u"p");
    const NodeId ul = doc.querySelector(doc.root(), u"ul");
    // Appends to two parents in turn, so each one's children outgrow their place more than once.
    for (int i = 2; i <= 9; ++i) {
        const NodeId li = doc.createElement(QStringLiteral("li"));
        doc.appendChild(li, doc.createText(QString::number(i)));
        doc.appendChild(ul, li);
        doc.appendChild(p, doc.createText(QString::number(i)));
    }
    EXPECT_EQ(doc.textContent(p), QStringLiteral("x23456789"));
    EXPECT_EQ(doc.children(ul).size(), 9u);
    // A node in the middle replaced by several, one removed, one moved to another parent.
    const NodeId third = doc.children(ul)[2];
    const NodeId b = doc.createElement(QStringLiteral("b"), {{QStringLiteral("id"), QStringLiteral("n")}});
    // From here ul holds 1, 2, the text, b and 4 to 9.
    doc.replaceWith(third, {doc.createText(QStringLiteral("<")), b});
    doc.remove(doc.children(ul).front());
    // Appending a node that still has a parent moves it: 9 leaves ul and ends up last in p. The id
    // is copied out of the span before the edit begins.
    doc.appendChild(p, doc.children(ul).back());
    EXPECT_EQ(doc.innerHtml(doc.root()),
              QStringLiteral("<p>x23456789<li>9</li></p><ul><li>2</li>&lt;<b id=\"n\"></b><li>4</li><li>5</li>"
                             "<li>6</li><li>7</li><li>8</li></ul>"));
    EXPECT_EQ(doc.parent(b), ul);
    // A replaced node can still be addressed by its id, but has no parent.
    EXPECT_EQ(doc.parent(third), kNoNode);
}

TEST(HtmlDocument, TextsAndValuesOutliveTheDocumentAndChangeAlone) {
    QString text, title, alt;
    AttributeList none;
    {
        // The literal is split after the byte order mark because a hex escape swallows all hex
        // digits after it, and c, a and f are such digits.
        const HtmlDocument doc = HtmlDocument::parse(
            QString::fromUtf8("<p title=\"\xEF\xBB\xBFq\xC3\xA9\" alt=\"\">\xEF\xBB\xBF" "caf\xC3\xA9 \xF0\x9F\x99\x82</p>"));
        const NodeId p = doc.querySelector(doc.root(), u"p");
        text = doc.text(doc.children(p).front());
        title = doc.attr(p, QStringLiteral("title"));
        alt = *doc.attribute(p, QStringLiteral("alt"));
        ASSERT_EQ(doc.attributes(p).size(), 2);
        EXPECT_TRUE(doc.attributes(doc.root()).isEmpty());
    }
    // Decoded as QString::fromUtf8 decodes each on its own (what it does with a leading byte order mark).
    EXPECT_EQ(text, QString::fromUtf8("\xEF\xBB\xBF" "caf\xC3\xA9 \xF0\x9F\x99\x82"));
    EXPECT_EQ(title, QString::fromUtf8("\xEF\xBB\xBFq\xC3\xA9"));
    // An attribute with an empty value must differ from an absent one, for which attr() returns a
    // null string.
    EXPECT_TRUE(alt.isEmpty() && !alt.isNull());
    // The strings end where they say (for APIs that read up to a terminating zero).
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(text.utf16())), text);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(title.utf16())), title);
    const QString before = title;
    // If both strings wrote into one shared block, growing one could show up in the other; the
    // checks below look for that.
    text += QStringLiteral(" and more text than the rest of its block holds, written in place or not");
    title.append(u'!');
    EXPECT_EQ(before + u'!', title);
    EXPECT_TRUE(text.endsWith(QStringLiteral("in place or not")));
    EXPECT_EQ(before, QString::fromUtf8("\xEF\xBB\xBFq\xC3\xA9"));
    EXPECT_FALSE(text.contains(u'!'));
}

TEST(HtmlDocument, ClassListsSplitAtAsciiWhiteSpace) {
    const HtmlDocument doc =
        HtmlDocument::parse(QStringLiteral("<i class=\" a\tb\nc\fd\re  \"></i><i class=\"a-b\"></i><i></i>"));
    const QList<NodeId> is = doc.querySelectorAll(doc.root(), u"i");
    ASSERT_EQ(is.size(), 3);
    for (const char* cls : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(doc.hasClass(is[0], QString::fromLatin1(cls))) << cls;
    // Classes compare as whole tokens, so neither a name holding a space nor the front of "a-b"
    // matches.
    EXPECT_FALSE(doc.hasClass(is[0], QStringLiteral("a b")));
    EXPECT_FALSE(doc.hasClass(is[1], QStringLiteral("a")));
    EXPECT_TRUE(doc.hasClass(is[1], QStringLiteral("a-b")));
    EXPECT_FALSE(doc.hasClass(is[2], QStringLiteral("a")));
}

TEST(HtmlDocument, TextsAndValuesOfEverySizeReadBackWhole) {
    // Lengths around the parser's block sizes, small to far past its largest, many elements of
    // each, so that blocks of every size are taken, freed while parsing and taken again.
    QList<int> lengths;
    for (int n = 0; n <= 300; n += 7) lengths << n;
    for (int n : {1000, 1023, 1024, 1025, 2047, 2049, 4095, 4097, 8192, 16370, 16400, 70000}) lengths << n;
    QString html;
    QStringList values;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < lengths.size(); ++i) {
            // Case and letter tell the strings apart, so one read from the wrong place shows up.
            // For i = 1 and round = 2 the value is 7 times 'd'; the text takes its length from
            // index 7 and is 49 times 'B'.
            const QString value = QString(lengths[i], QChar(u'a' + (i + round) % 26));
            const QString text = QString(lengths[(i * 5 + round) % lengths.size()], QChar(u'A' + i % 26));
            html += QStringLiteral("<div data-v=\"%1\"><b>%2</b></div>").arg(value, text);
            values << value << text;
        }
    }
    const HtmlDocument doc = HtmlDocument::parse(html);
    const QList<NodeId> divs = doc.querySelectorAll(doc.root(), u"div");
    // 55 lengths in three rounds make 165 divs and 330 strings. The divs are siblings in writing
    // order, so div i owns entries 2i and 2i + 1.
    ASSERT_EQ(divs.size() * 2, values.size());
    for (qsizetype i = 0; i < divs.size(); ++i) {
        EXPECT_EQ(doc.attr(divs[i], QStringLiteral("data-v")), values[2 * i]) << i;
        EXPECT_EQ(doc.textContent(divs[i]), values[2 * i + 1]) << i;
    }
}

}  // namespace html_document_test
