// The answer-HTML functions: the word scanner and its prefixes, continuation, plain and visible
// text, the picture test and the reading-time label.
#include "features/answer/presentation/answer_html.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tovik::answer
