/*
 * Compares cleaned text with exact strings, so one space or quote too many fails a test. Each call
 * to clean names a Text kind, which selects the rules applied to the input. Samples in ordinary
 * literals pass through C++ escaping first: four backslashes before an n in the source reach the
 * cleaner as two. The streamed cleaner is held both to clean on the same prefix and to a plain
 * replacement of the whole text.
 */
#include "features/answer/data/html_cleaner.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

using tovik::answer::HtmlCleaner;
using tovik::answer::StreamedHtmlCleaner;

TEST(HtmlCleaner, DecodeStreamChunk) {
    EXPECT_EQ(
        HtmlCleaner::clean(QStringLiteral("```JSON\n  {\\\"a\\\":1}\n```"), HtmlCleaner::Text::messageChunk),
        QStringLiteral("{\"a\":1}"));
    // A lone quote is both the first and the last character, yet must not be stripped as a
    // surrounding pair.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("\""), HtmlCleaner::Text::messageChunk),
              QStringLiteral("\""));  // logged, unchanged
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("\"<b>x</b>\""), HtmlCleaner::Text::messageChunk),
              QStringLiteral("<b>x</b>"));
    // The newline arrives escaped twice and the tab once; both must end up as the real character.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("a\\\\nb\\tc"), HtmlCleaner::Text::messageChunk),
              QStringLiteral("a\nb\tc"));
}

// An unknown escape such as \q loses only its backslash. In the last case the n before the escaped
// newline is dropped as well, leaving the newline and x.
TEST(HtmlCleaner, ManualCleanFixesText) {
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("a\\\\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\\qb"), QStringLiteral("aqb")},
        {QStringLiteral("<p style=color:red;>x</p>"), QStringLiteral("<p style=\"color:red\">x</p>")},
        {QStringLiteral("<p>One.Two</p>"), QStringLiteral("<p>One. Two</p>")},
        {QStringLiteral("n\\\\nx"), QStringLiteral("\nx")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlCleaner::clean(c.in, HtmlCleaner::Text::answerHtml), c.out) << c.in.toStdString();
}

// The text fixes leave attributes, links and code as they came.
TEST(HtmlCleaner, TextFixesSkipAttributesLinksAndCode) {
    // Raw literals keep the backslashes single, so \c, \i and \d must survive in the attributes
    // and code while \q in the last paragraph becomes q.
    const QString in = QStringLiteral(
        R"(<p>See.This</p><a href="https://x.org/a.B\c">site.Name</a><img src="C:\img.Png">)"
        R"(<pre><code>path = "C:\dir"; s.Trim()</code></pre><code>x.Y</code><p>After.Code \q</p>)");
    const QString out = QStringLiteral(
        R"(<p>See. This</p><a href="https://x.org/a.B\c">site.Name</a><img src="C:\img.Png">)"
        R"(<pre><code>path = "C:\dir"; s.Trim()</code></pre><code>x.Y</code><p>After. Code q</p>)");
    EXPECT_EQ(HtmlCleaner::clean(in, HtmlCleaner::Text::answerHtml), out);
}

TEST(HtmlCleaner, CleanHtmlContentAndClean) {
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("\"<p>a\\nb</p>\""), HtmlCleaner::Text::answerHtml),
              QStringLiteral("<p>a\nb</p>"));
    // Quoted but not JSON: logged, and the manual clean of the input, quotes included.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("\"<p>a\\qb\"x\""), HtmlCleaner::Text::answerHtml),
              QStringLiteral("\"<p>aqb\"x\""));
    // Tripled quotes shrink to one pair, and a tag name run together with its attribute is split
    // again.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("<p style=\"\"\"a\"\"\">x</p><pstyle = \"b\" >"),
                                 HtmlCleaner::Text::answerHtml),
              QStringLiteral("<p style=\"a\">x</p><p style=\"b\">"));
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("[{\"a\":1}]"), HtmlCleaner::Text::eventPayload),
              QStringLiteral("[{\"a\":1}]"));
    // The stray quotes, the n and the space before the first tag all go, along with the closing
    // quote.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("\"\"n <div>x</div>\""), HtmlCleaner::Text::eventPayload),
              QStringLiteral("<div>x</div>"));
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("'abc'"), HtmlCleaner::Text::eventPayload),
              QStringLiteral("'abc'"));
}

TEST(HtmlCleaner, WithoutEmbeddedImages) {
    // The upper-case PNG and BASE64 show that matching ignores case; the img tag itself stays.
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("<img src=\"data:image/PNG;BASE64,iVBO+/=\">"),
                                 HtmlCleaner::Text::outgoingAnswer),
              QStringLiteral("<img src=\"data:image/omitted\">"));
    EXPECT_EQ(HtmlCleaner::clean(QStringLiteral("plain"), HtmlCleaner::Text::outgoingAnswer),
              QStringLiteral("plain"));
}

// Fed in pieces, the streamed cleaning equals the cleaning of the whole text, wherever it is cut.
TEST(StreamedHtmlCleaner, PiecesEqualTheWhole) {
    // So small an alphabet makes the three escapes, and cuts through the middle of them, frequent.
    const QString alphabet = QStringLiteral("\\n\"/ab<");
    // The fixed seed repeats the same texts and cuts on every run.
    QRandomGenerator rng(7);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int len = int(rng.bounded(24));
        for (int i = 0; i < len; ++i) text += alphabet[int(rng.bounded(alphabet.size()))];
        QString expected = text;
        // Order matters: with two backslashes, n and a quote, removing \n first joins the other
        // backslash to the quote, and the next step leaves just the quote.
        expected.replace(QLatin1String("\\n"), QString());
        expected.replace(QLatin1String("\\\""), QLatin1String("\""));
        expected.replace(QLatin1String("\\/"), QLatin1String("/"));
        StreamedHtmlCleaner cleaner;
        qsizetype at = 0;
        while (at < text.size()) {
            // At least one character is taken each time, so the loop ends; an empty text skips it
            // and tests a cleaner that was never fed.
            const qsizetype n = 1 + rng.bounded(int(text.size() - at));
            cleaner.feed(QStringView(text).mid(at, n));
            at += n;
            ASSERT_EQ(cleaner.current(), HtmlCleaner::clean(text.left(at), HtmlCleaner::Text::streamedAnswer))
                << text.toStdString();
        }
        ASSERT_EQ(cleaner.current(), expected) << text.toStdString();
    }
}
