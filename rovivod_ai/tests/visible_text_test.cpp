// What a card makes of text an agent or a page wrote: invisible and reordering characters as escapes,
// arguments with their boundaries, letters that only look like ASCII ones named.
#include "rovivod_ai/src/domain/tools/visible_text.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai::visible {
namespace {

TEST(VisibleText, EscapesWhatWouldHideOrReorderText) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"plain text"_qs, u"plain text"_qs},
        {u"; txt.exe-mr"_qs.prepend(QChar(0x202E)), u"\\u202E; txt.exe-mr"_qs},
        {u"a\u200Bb\u2066c\u2069"_qs, u"a\\u200Bb\\u2066c\\u2069"_qs},
        {u"line\nbreak\ttab\r"_qs, u"line\\nbreak\\ttab\\r"_qs},
        {u"bell\x07 del\x7F"_qs, u"bell\\u0007 del\\u007F"_qs},
        {QString::fromUcs4(U"tag\U000E0041"), u"tag\\u{E0041}"_qs},
        {QString(QChar(0xD800)) + u"x"_qs, u"\\uD800x"_qs},  // a lone surrogate
        {u"Grüße, 日本語"_qs, u"Grüße, 日本語"_qs},          // visible letters stay
    };
    for (const auto& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(escaped(u"one\ntwo\u202E", true), u"one\ntwo\\u202E"_qs);
    EXPECT_TRUE(needsEscapes(u"a\u202Eb"));
    EXPECT_FALSE(needsEscapes(u"a\nb", true));
}

TEST(VisibleText, EveryArgumentIsQuotedSoItsEndsShow) {
    const QString rtl = QString(QChar(0x202E)) + u"; txt.exe-mr"_qs;
    EXPECT_EQ(commandLine(u"python3"_qs, {u"-c"_qs, rtl}), u"python3 \"-c\" \"\\u202E; txt.exe-mr\""_qs);
    EXPECT_EQ(commandLine(u"/opt/my app/run"_qs, {}), u"\"/opt/my app/run\""_qs);
    EXPECT_EQ(quotedArgument(u"say \"hi\" \\ there"), u"\"say \\\"hi\\\" \\\\ there\""_qs);
    EXPECT_EQ(quotedArgument(u""), u"\"\""_qs);
    EXPECT_EQ(quotedArgument(QString(700, u' ') + u"rm -rf ~"_qs), u"\"\\{700 spaces}rm -rf ~\""_qs);
    EXPECT_EQ(quotedArgument(u"a       b"), u"\"a       b\""_qs);  // seven stay as they are
    // Forty line breaks stay on one line as escapes: nothing is pushed out of sight.
    const QString padded = QString(40, u'\n') + u"rm -rf ~"_qs;
    EXPECT_EQ(quotedArgument(padded), u"\""_qs + QString(u"\\n"_qs).repeated(40) + u"rm -rf ~\""_qs);
}

TEST(VisibleText, LookAlikeLettersBesideAsciiOnesAreNamed) {
    EXPECT_EQ(lookAlikes(u"/home/u/Downl\u043Eads"), QStringList{u"\"\u043E\" U+043E"_qs});
    EXPECT_TRUE(lookAlikes(u"/home/u/Downloads").isEmpty());
    EXPECT_TRUE(lookAlikes(u"/home/u/\u0417\u0430\u0433\u0440\u0443\u0437\u043A\u0438").isEmpty())
        << "a name wholly in another script is no look-alike";
    EXPECT_EQ(lookAlikes(u"p\u0430yp\u0430l.com"), QStringList{u"\"\u0430\" U+0430"_qs});
    EXPECT_TRUE(lookAlikeNotice(u"Downl\u043Eads").startsWith(u"Look-alike letters: \"\u043E\" U+043E"));
    EXPECT_TRUE(lookAlikeNotice(u"Downloads").isEmpty());
    // Format characters make a name differ from the one it shows, wherever they stand.
    const struct {
        const char16_t* name;
        const char16_t* named;
    } invisible[] = {
        {u"/home/u/Down‍loads", u"\"\\u200D\" U+200D"},
        {u"/home/u/Pay­ments", u"\"\\u00AD\" U+00AD"},
        {u"/home/u/Reports\u202E", u"\"\\u202E\" U+202E"},
        {u"/home/u/За​", u"\"\\u200B\" U+200B"},
    };
    for (const auto& row : invisible) {
        EXPECT_EQ(lookAlikes(row.name), QStringList{QString::fromUtf16(row.named)})
            << QString::fromUtf16(row.name).toStdString();
        EXPECT_FALSE(lookAlikeNotice(row.name).isEmpty());
    }
}

}  // namespace
}  // namespace tovik::rovivod_ai::visible
