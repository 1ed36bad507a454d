// The answer-HTML functions: the word scanner and its prefixes, continuation, plain and visible
// text, the picture test and the reading-time label.
#include "features/answer/presentation/answer_html.h"
#include "features/answer/public/answer_plain_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovik::answer {
namespace {

TEST(AnswerWordCount, StreamingHoldsBackTheLastWordAndUnclosedBlocks) {
    struct Case {
        const char* html;
        bool streaming;
        int words;
    } cases[] = {
        {"", true, 0},
        {"one two thr", true, 2},
        {"one two thr", false, 3},
        {"<p>one tw<b>o</b> three</p>", false, 3},  // tags inside a word do not split it
        {"<p>one two</p><p>three", true, 2},
        {"one <table><tr><td>a b</td></tr>", true, 1},  // an unclosed table stops the count
        {"one <table><tr><td>a b</td></tr></table> two", false, 3},
        {"one <table><tr><td><table><tr><td>x</td></tr></table></td></tr></table> two", false, 3},
        {"one two <b", true, 2},  // an unfinished tag stops the count at the "<"
        {"one two <b", false, 2},
        {"a<br/>b<img src=x>c", false, 3},  // void tags that are not inline end words
        {"a\u00a0b\u2003c", false, 2},      // no-break space separates, an em space does not
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerCompleteWordCount(QString::fromUtf8(c.html), c.streaming), c.words) << c.html;
}

TEST(AnswerWordPrefix, CutsAfterWordsAndClosesOpenElements) {
    struct Case {
        const char* html;
        int words;
        const char* prefix;
    } cases[] = {
        {"<ul><li>one two three</li></ul>", 2, "<ul><li>one two </li></ul>"},
        {"<p>one tw<b>o</b> three</p>", 1, "<p>one </p>"},
        {"<p>one tw<b>o</b> three</p>", 2, "<p>one tw<b>o</b> </p>"},
        {"<p>one</p><p>two</p>", 1, "<p>one</p>"},
        {"a <pre>x y</pre> b", 2, "a <pre>x y</pre>"},
        {"a</span> b c", 2, "a</span> b "},  // a stray closing tag is ignored
        {"a<br/>b<img src=x> c", 2, "a<br/>b<img src=x>"},
        {"one two", 5, "one "},  // prefixes are streaming cuts: an unended last word waits
        {"one two.</p>", 5, "one two.</p>"},
        {"one two", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerWordPrefix(QString::fromUtf8(c.html), c.words), QString::fromUtf8(c.prefix))
            << c.html;
}

// A scan resumed from the point of a scan of a shorter answer gives what a fresh scan gives, at
// every length the stream can arrive in, and a point from text that changed is not used.
TEST(AnswerWordScanPoint, ResumedScansMatchFreshOnes) {
    const QString full = QStringLiteral(
        "<h2>Intro</h2><p>one tw<b>o</b> three <ref href=\"u\">1</ref>four</p><ul><li>a b</li></ul>"
        "<pre>x  y</pre> five <table><tr><td>c d</td></tr></table><p>six<br/>seven "
        "<strong>eight</strong> nine</p>");
    AnswerWordScanPoint count, prefix;
    int shown = 0;
    for (qsizetype n = 1; n <= full.size(); ++n) {
        const QString html = full.left(n);
        for (bool streaming : {true, false}) {
            AnswerWordScanPoint copy = count;
            EXPECT_EQ(answerCompleteWordCount(html, streaming, &copy),
                      answerCompleteWordCount(html, streaming))
                << html.toStdString();
        }
        const int words = answerCompleteWordCount(html, true, &count);
        shown = std::max(shown, std::min(words, shown + 2));
        for (int w : {shown, shown + 1, words}) {
            AnswerWordScanPoint copy = prefix;
            EXPECT_EQ(answerWordPrefix(html, w, &copy), answerWordPrefix(html, w)) << w << html.toStdString();
        }
        answerWordPrefix(html, shown, &prefix);
    }
    // An edited beginning: the saved point no longer fits and is set aside.
    const QString edited = QStringLiteral("<h2>Other</h2><p>ten eleven twelve</p>");
    EXPECT_EQ(answerCompleteWordCount(edited, false, &count), 4);
    EXPECT_EQ(answerWordPrefix(edited, 2, &prefix), QStringLiteral("<h2>Other</h2><p>ten </p>"));
    // Fewer words than the point had read: a fresh cut.
    EXPECT_EQ(answerWordPrefix(full, 1, &prefix), QStringLiteral("<h2>Intro</h2>"));
}

TEST(AnswerTextContinues, FollowsTheShownTextWordAligned) {
    const QString html = QStringLiteral("<p>Alpha beta</p><p>gamma delta</p>");
    EXPECT_TRUE(answerTextContinues(html, QString()));
    EXPECT_TRUE(answerTextContinues(html, answerPlainText(answerWordPrefix(html, 3))));
    EXPECT_TRUE(answerTextContinues(html, QStringLiteral("Alpha beta gamma delta")));
    EXPECT_FALSE(answerTextContinues(html, QStringLiteral("Alpha bet")));    // the shown word grew
    EXPECT_FALSE(answerTextContinues(html, QStringLiteral("Alpha gamma")));  // an earlier word changed
    EXPECT_FALSE(answerTextContinues(QStringLiteral("<p>Alpha</p>"), QStringLiteral("Alpha beta")));
}

TEST(AnswerPlainAndVisible, StripMarkupAndPageStyling) {
    EXPECT_EQ(answerPlainText(QStringLiteral("<?xml version=\"1.0\"?><p>a  <b>b</b>\n c</p><span cl")),
              QStringLiteral("a b c"));
    EXPECT_EQ(answerPlainText(QStringLiteral("x &amp; y")), QStringLiteral("x &amp; y"));
    EXPECT_EQ(
        answerVisibleHtml(QStringLiteral("<style>p{}</style><p style=\"color:red;font-size:3px\">a</p>")),
        QStringLiteral("<p >a</p>"));
    EXPECT_EQ(answerVisibleHtml(QStringLiteral("<p style='margin:0; font-weight: 700'>a</p>")),
              QStringLiteral("<p style=\"font-weight: 700\">a</p>"));
    EXPECT_EQ(answerVisibleHtml(QStringLiteral("<font color=\"red\">a</font>")),
              QStringLiteral("<font>a</font>"));
}

TEST(AnswerPlainAndVisible, AGrowingAnswerIsCleanedAsAWholeOneWouldBe) {
    // Each growth step as the stream gives it, styling arriving across a step's edge included:
    // every step must read as the same text given at once.
    const QString full = QStringLiteral(
        "<p>Plain words first</p><p>then st</p><p style=\"color:red;font-weight:700\">styled</p>"
        "<font color=\"blue\">x</font><?pi y?><p>end</p>");
    for (qsizetype n = 1; n <= full.size(); ++n) {
        const QString step = full.left(n);
        const QString viaSteps = answerVisibleHtml(step);  // grown from the step before
        (void)answerVisibleHtml(QStringLiteral("x"));     // not a growth: the next call starts over
        const QString once = answerVisibleHtml(step);
        ASSERT_EQ(viaSteps, once) << n;
    }
    // A step that differs from the one before only at its end (a word prefix closes its open
    // tags), styling arriving at the edge included.
    const char* const steps[] = {"<p>a b</p>", "<p>a b c</p>", "<p>a b c <b sty</b></p>",
                                 "<p>a b c <b style=\"color:red\">d</b></p>", "<p>a b c</p><p>e</p>",
                                 "<p>a b c</p><p>e <font col</font></p>",
                                 "<p>a b c</p><p>e <font color=\"x\">f</font></p>", "<p>a b c</p><?x"};
    for (const char* step : steps) {
        const QString viaSteps = answerVisibleHtml(QString::fromUtf8(step));
        (void)answerVisibleHtml(QStringLiteral("x"));
        ASSERT_EQ(viaSteps, answerVisibleHtml(QString::fromUtf8(step))) << step;
        (void)answerVisibleHtml(QString::fromUtf8(step));  // the next step follows this one
    }
    // A step that is not a growth of the one before starts over.
    EXPECT_EQ(answerVisibleHtml(QStringLiteral("<p>Plain words first</p>")), QStringLiteral("<p>Plain words first</p>"));
    EXPECT_EQ(answerVisibleHtml(QStringLiteral("<font color=\"red\">a</font>")), QStringLiteral("<font>a</font>"));
}

TEST(AnswerPictureAndReadLabel, FollowTheirThresholds) {
    EXPECT_TRUE(answerIsPicture(QStringLiteral("<p><img src=a></p>")));
    EXPECT_FALSE(answerIsPicture(QStringLiteral("<h2>x</h2><img src=a>")));
    EXPECT_FALSE(answerIsPicture(QStringLiteral("<img src=a>") + QString(80, u'x')));
    EXPECT_EQ(answerReadLabel(QString()), QString());
    auto words = [](int n) {
        QStringList w;
        for (int i = 0; i < n; ++i) w << QStringLiteral("w");
        return w.join(u' ');
    };
    EXPECT_EQ(answerReadLabel(words(1)), QStringLiteral("1 min read"));
    EXPECT_EQ(answerReadLabel(words(180)), QStringLiteral("1 min read"));
    EXPECT_EQ(answerReadLabel(words(181)), QStringLiteral("2 min read"));
    EXPECT_EQ(answerReadLabel(words(17641)), QStringLiteral("99 min read"));
}

// Words are counted in the text a reader sees: a tag parts two words as a space does, an empty
// "<>" does not, and an unclosed tag at the end (a stream cut inside it) adds none.
TEST(AnswerReadLabel, CountsTheWordsAReaderSees) {
    auto joined = [](int n, const QString& between) {
        QStringList w;
        for (int i = 0; i < n; ++i) w << QStringLiteral("w");
        return w.join(between);
    };
    struct Case {
        QString html, label;
    } cases[] = {
        {joined(181, QStringLiteral("</b><b>")), QStringLiteral("2 min read")},
        {joined(181, QStringLiteral(" \n\t ")), QStringLiteral("2 min read")},
        {joined(181, QStringLiteral("<>")), QStringLiteral("1 min read")},
        {joined(180, QStringLiteral(" ")) + QStringLiteral("<p class=\"a b c d e\""), QStringLiteral("1 min read")},
        {QStringLiteral("<?xml version=\"1.0\"?>") + joined(180, QStringLiteral("<br>")), QStringLiteral("1 min read")},
        {QStringLiteral("<p> </p><br/>"), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(answerReadLabel(c.html), c.label) << c.html.left(60).toStdString();
    EXPECT_EQ(answerPlainText(QStringLiteral("<p> a<b>b</b> c</p>\n<p>d<")), QStringLiteral("a b c d"));
}

}  // namespace
}  // namespace tovik::answer
