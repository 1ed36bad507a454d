// The answer text converters, pass by pass: each row names the pass it shows.
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"
#include "rovivod_ai/src/presentation/content/reply_copy_texts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai::chat;

namespace {

// Checks the functions that turn a reply's HTML and Markdown into Markdown, plain text and
// clipboard text. The two converters with many passes are tested by tables of input and expected
// output, where the pass name serves as the failure message. The other tests look at table rows,
// raised and lowered characters, and the texts made for copying. All the calls work on strings
// alone, so no widget or event loop is involved.
struct Case {
    const char* pass;
    QString input;
    QString expected;
};

TEST(HtmlToMarkdown, EachPassInOrder) {
    // Some rows depend on the order of the passes. "&amp;lt;" ends as "<", because "&amp;" is
    // decoded first and the "&lt;" this leaves is decoded after it. A code block whose escaped
    // content is a table becomes a Markdown table, with its single row as the header. A "<"
    // followed by a space or a digit is a comparison and stays, but one at the very end is
    // dropped, as a tag may just be starting there while the reply streams in.
    const Case cases[] = {
        {"unfinished tag dropped", u"Some prose <str"_s, u"Some prose"_s},
        {"unfinished closing tag dropped", u"Some prose </stro"_s, u"Some prose"_s},
        {"lone less-than at the end dropped", u"Some prose <"_s, u"Some prose"_s},
        {"comparisons stay", u"If a < b and x<5:\n\n```python\nif a < b:\n    pass\n```"_s,
         u"If a < b and x<5:\n\n```python\nif a < b:\n    pass\n```"_s},
        {"unfinished tag after a comparison dropped", u"a < b <str"_s, u"a < b"_s},
        {"unfinished tag later completed", u"Some <strong>prose</strong>"_s, u"Some **prose**"_s},
        {"table", u"Before<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>After"_s,
         u"Before\n\n| a | b |\n| --- | --- |\n| c |  |\n\nAfter"_s},
        {"code block with language", u"<pre><code class=\"language-bash\">ls &amp;&amp; pwd</code></pre>"_s,
         u"```bash\nls && pwd\n```"_s},
        {"code block without language", u"<pre><code>x = 1</code></pre>"_s, u"```\nx = 1\n```"_s},
        {"code block holding a table",
         u"<pre><code>&lt;table&gt;&lt;tr&gt;&lt;td&gt;1&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</code></pre>"_s,
         u"| 1 |\n| --- |"_s},
        {"inline code", u"Run <code>a &lt; b</code> now"_s, u"Run `a < b` now"_s},
        {"heading with tags stripped", u"<h2>The <em>plan</em></h2>text"_s, u"## The plan\ntext"_s},
        {"bold inside italic", u"<em>x <strong>y</strong></em>"_s, u"*x **y***"_s},
        {"italic inside bold", u"<b><i>y</i></b>"_s, u"***y***"_s},
        {"superscript digits", u"x<sup>2</sup>"_s, u"x²"_s},
        {"superscript fallback", u"x<sup>Q</sup> and y<sup>q</sup>"_s, u"x\\(^{Q}\\) and y\\(^{q}\\)"_s},
        {"subscript", u"H<sub>2</sub>O and a<sub>ij</sub>"_s, u"H₂O and aᵢⱼ"_s},
        {"subscript fallback", u"x<sub>b</sub>"_s, u"x\\(_{b}\\)"_s},
        {"link, tags in its text stripped", u"<a href=\"https://a.example/x\">the <span>docs</span></a>"_s,
         u"[the docs](https://a.example/x)"_s},
        {"link with single quotes and empty text", u"<a href='https://a.example'></a>"_s,
         u"[https://a.example](https://a.example)"_s},
        {"ordered list to bullets", u"<ol><li> one </li><li>two</li></ol>"_s, u"- one\n- two"_s},
        {"quotation", u"<blockquote><p>said</p></blockquote>"_s, u"> said"_s},
        {"line break and blocks", u"<p>a<br/>b</p><div>c</div>"_s, u"a\nb\n\nc"_s},
        {"rule", u"a<hr>b"_s, u"a\n---\nb"_s},
        {"inline wrappers removed", u"<span class=\"x\">a</span><mark>b</mark>"_s, u"ab"_s},
        {"entities in order", u"&amp;lt; &quot;q&quot; &#39;s&apos;"_s, u"< \"q\" 's'"_s},
        {"markdown untouched, other tags kept", u"**md** <tr>row</tr>"_s, u"**md** <tr>row</tr>"_s},
        {"blank-line runs squeezed", u"<p>a</p><p></p><p>b</p>"_s, u"a\n\nb"_s},
    };
    // Non-fatal, so one failing row doesn't hide the others.
    for (const Case& c : cases) EXPECT_EQ(htmlToMarkdown(c.input), c.expected) << c.pass;
}

TEST(HtmlTableRows, PaddedCellsWithScriptsAndSpaces) {
    // Three rows go in and two come out: the one without cells is skipped. The second has two
    // cells against three in the header, so it is filled up with an empty one. Inside a cell, runs
    // of spaces and line breaks shrink to one space, so " a \n  b " gives "a b".
    const auto rows = parseHtmlTableRows(
        u"<table><tr><th>Name</th><th>Area m<sup>2</sup></th><th>x</th></tr>"
        "<tr></tr><tr><td> a \n  b </td><td>&amp;</td></tr></table>"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{u"Name"_s, u"Area m²"_s, u"x"_s}));
    EXPECT_EQ(rows[1], (QStringList{u"a b"_s, u"&"_s, QString()}));
    EXPECT_EQ(htmlTableToMarkdown(u"<table></table>"_s), QString());
}

TEST(ScriptFormatting, TableAndFallback) {
    // The ends are trimmed before the characters are mapped, while spaces inside stay, as the
    // subscript case shows.
    EXPECT_EQ(formatSuperscript(u" (n+1) "_s), u"⁽ⁿ⁺¹⁾"_s);
    EXPECT_EQ(formatSuperscript(u"−2"_s), u"⁻²"_s);
    EXPECT_EQ(formatSubscript(u"x = 0"_s), u"ₓ ₌ ₀"_s);
    // Blank input gives an empty string and not a formula with nothing in it.
    EXPECT_EQ(formatSuperscript(u"  "_s), QString());
    EXPECT_EQ(formatSubscript(u"y"_s), u"\\(_{y}\\)"_s);
    // The fallback takes the whole text: "2" has a raised form but "N" is given none, so both go
    // into the formula instead of being mixed.
    EXPECT_EQ(formatSuperscript(u"2N"_s), u"\\(^{2N}\\)"_s);
}

TEST(MarkdownToPlainText, EachPassInOrder) {
    // In the table row, the line of dashes leaves an empty line behind, and the empty last cell
    // leaves no tab after "1". A rule also turns into an empty line.
    const Case cases[] = {
        {"fence", u"```js\nlet a;\n```"_s, u"let a;"_s},
        {"image and link", u"![cat](c.png) see [here](https://x)"_s, u"cat see here"_s},
        {"headings", u"# Title\n## Sub"_s, u"Title\nSub"_s},
        {"bold, italic, code", u"**b** __u__ *i* `c`"_s, u"b u i c"_s},
        {"quote and bullets", u"> q\n- one\n* two"_s, u"q\none\ntwo"_s},
        {"table", u"| a | b |\n| --- | :-: |\n| 1 |  |"_s, u"a\tb\n\n1"_s},
        {"rule and tags", u"a\n---\n<b>x</b> &amp;"_s, u"a\n\nx &"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(markdownToPlainText(c.input), c.expected) << c.pass;
}

TEST(ReplyCopyTexts, VisibleTextAndSelections) {
    const QString reply =
        u"<p>Intro <b>bold</b></p><table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>"
        "<svg><rect/></svg>```mermaid\ngraph TD; A-->B\n```<img src=\"x.png\" alt=\" A cat \">Outro"_s;
    // Cells are joined by tabs and rows by line breaks. The drawing and the diagram vanish because
    // other text remains, and the image is represented by its trimmed alternative text.
    EXPECT_EQ(visiblePlainText(reply), u"Intro bold\n\nA\tB\n1\t2\n\nA cat\n\nOutro"_s);
    // Only a diagram: the fallback gives its source.
    EXPECT_EQ(visiblePlainText(u"```mermaid\ngraph TD; A-->B\n```"_s), u"graph TD; A-->B"_s);
    EXPECT_EQ(clipboardText(u"a < 3 and b"_s), u"a < 3 and b"_s);
    EXPECT_EQ(clipboardText(u"keep <b>this</b>"_s), u"keep this"_s);
    // "<" before a letter counts as markup, so the selection is converted; the comparison is no
    // unfinished tag and stays.
    EXPECT_EQ(clipboardText(u"x < y"_s), u"x < y"_s);
    // Reading from the first "<" to the next ">" as one tag would swallow "< y and <b>" and lose
    // the words between; only the real tags may go.
    EXPECT_EQ(clipboardText(u"x < y and <b>z</b>"_s), u"x < y and z"_s);
}

}  // namespace
