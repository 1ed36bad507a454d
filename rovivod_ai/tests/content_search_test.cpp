// The folder content search against a plain one-file-at-a-time reading of the same tree: the same
// lines in the same order under every cap, with the literal prefilter of patterns on.
#include "platform/regex/regex.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/content_search_tools.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace content_search_test {

using namespace tovik;
using namespace tovik::rovivod_ai;

// Every file read whole and matched line by line, in the walk's order.
QStringList plainSearch(const QString& root, const ContentSearch& search) {
    QStringList out;
    qsizetype searched = 0;
    index_disk::walk(root, index_disk::realPath(root).value_or(root), [&](const index_disk::Child& child) {
        if (child.directory || child.symlink) return true;
        if (search.wants && !search.wants(child.path)) return true;
        QFile f(child.path);
        if (!f.open(QIODevice::ReadOnly)) return true;
        const auto text = decodeStrictUtf8(f.readAll());
        if (!text || (search.skipNulText && text->contains(QChar(0)))) return true;
        if (search.maxFiles >= 0 && searched >= search.maxFiles) return false;
        ++searched;
        const QStringList lines = text->split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!search.matches(lines[i])) continue;
            out.append(child.path.mid(root.size() + 1) + u':' + QString::number(i + 1) +
                       QStringLiteral(": ") + lines[i]);
            if (out.size() >= search.maxLines) return false;
        }
        return true;
    });
    return out;
}

// 2,400 files in 8 folders and their sub-folders, the texts drawn from a
// few kinds so that each pattern below matches in some files and its near misses sit in others.
class ContentSearchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        const QByteArrayList kinds = {
            "nothing here\nat all\n",
            "a color line\nNeedle 17 found\n",
            "colour and flavour\nxy then xabcy\n",
            "abbc and ac\nneedle 7\nends in nEEdle",  // no newline after the last phrase
            "file 409: budget\nfile 4: budget\nfile 319: budget\n",
            "na\xc3\xafve caf\xc3\xa9\nNEEDLE 27\n",
            QByteArray("needle 37\0 with a NUL\n", 22),
            "\xff\xfe not UTF-8 needle 47\n",
        };
        for (int i = 0; i < 2400; ++i) {
            // Some files two and three levels down, so that folders and files interleave in listings.
            QString folder = QStringLiteral("%1/d%2").arg(dir->path()).arg(i % 8);
            if (i % 5 == 0) folder += QStringLiteral("/s%1").arg(i % 3);
            if (i % 15 == 0) folder += QStringLiteral("/t%1").arg(i % 2);
            QDir().mkpath(folder);
            QFile f(QStringLiteral("%1/f%2.%3").arg(folder).arg(i).arg(i % 13 == 0 ? "bin" : "txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kinds[(i * 7 + i / 8) % kinds.size()]);
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
};
QTemporaryDir* ContentSearchTest::dir = nullptr;

TEST_F(ContentSearchTest, SameLinesInListingOrderAsAPlainReading) {
    struct Case {
        const char* query;
        bool pattern;
        qsizetype maxLines, maxFiles;
        bool skipNul;
    };
    const Case cases[] = {
        {"needle", false, std::numeric_limits<qsizetype>::max(), -1, false},
        {"needle", false, 45, -1, false},      // the line cap ends the search inside a run
        {"NeEdLe 2", false, 1000, -1, false},  // the phrase's letter case does not count
        {"ends in needle", false, 1000, -1, false},
        {"e", false, 1000, 40, false},
        {"7 found", false, 1000, -1, false},
        {"caf\u00e9", false, 1000, -1, false},  // not ASCII: the lines are matched without a prefilter
        {"eedle \\d*7", true, std::numeric_limits<qsizetype>::max(), -1, false},
        {"Needle", true, 20, -1, false},
        {"needle", true, 200, 300, true},  // as regex_search_files reads: a file cap, NUL texts passed over
        {"colou?r", true, 1000, -1, false},
        {"ab+c", true, 1000, -1, false},
        {"x(?!abc)y", true, 1000, -1, false},
        {"file 4\\d*9: budget", true, 1000, -1, false},
        {"na\u00efve|zzz", true, 1000, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ContentSearch search;
        if (c.pattern)
            setPattern(search, QString::fromUtf8(c.query));
        else
            setPhrase(search, QString::fromUtf8(c.query));
        search.maxLines = c.maxLines;
        search.maxFiles = c.maxFiles;
        search.skipNulText = c.skipNul;
        search.wants = [](const QString& path) { return path.endsWith(u".txt"); };
        const QStringList expected = plainSearch(dir->path(), search);
        ASSERT_FALSE(expected.isEmpty());
        const ContentHits hits = searchContent(dir->path(), search);
        EXPECT_FALSE(hits.failed);
        EXPECT_EQ(hits.lines, expected);
    }
}

// The phrase's test of a file's bytes answers as a plain letter-case-blind search would, wherever
// the phrase or a near miss of it sits: at each place of texts shorter and longer than the blocks
// the search reads at once, with the text around it in mixed case.
TEST(ContentSearchPhraseBytes, AnswersAsAPlainSearchAtEveryPlace) {
    const QByteArray filler = "Budget, Schedule AND the next review. {[@`]} 0123456789 ";
    for (const QByteArray& phrase : {QByteArray("zebra crossing"), QByteArray("q"), QByteArray("a[b"),
                                    QByteArray("Zz"), QByteArray("the next review!")}) {
        ContentSearch search;
        setPhrase(search, QString::fromLatin1(phrase));
        const QByteArray lowered = phrase.toLower();
        for (qsizetype length = 0; length <= 80; ++length) {
            for (qsizetype at = 0; at + phrase.size() <= length; ++at) {
                for (int variant = 0; variant < 3; ++variant) {
                    QByteArray text = filler.repeated(2).left(length);
                    QByteArray placed = variant == 1 ? phrase.toUpper() : phrase;
                    if (variant == 2) placed[placed.size() - 1] = char(placed.back() ^ 0x01);  // a near miss
                    text.replace(at, placed.size(), placed);
                    const bool expected = text.toLower().contains(lowered);
                    ASSERT_EQ(search.maybeInBytes(text), expected)
                        << phrase.constData() << " in \"" << text.constData() << '"';
                }
            }
        }
    }
}

TEST(ContentSearchLiterals, RunsEveryMatchHolds) {
    struct Case {
        QString pattern;
        QList<QByteArray> literals;
    };
    const Case cases[] = {
        {u"file 4\\d*9: budget"_qs, {"file 4", "9: budget"}},
        {u"colou?r"_qs, {"colo"}},       // an optional letter leaves the run
        {u"ab+c"_qs, {"ab"}},            // "abbc" does not hold "abc"
        {u"ab{2}cd{0,3}ef"_qs, {"ef"}},  // bounds are passed over with the atom before them
        {u"x(?!abc)yz"_qs, {"yz"}},      // nothing inside a group is required
        {u"(abc)?def"_qs, {"def"}},
        {u"[ab]cd\\.txt\\d"_qs, {"cd.txt"}},  // punctuation escapes are themselves
        {u"a|bcd"_qs, {}},                    // either side alone
        {u"(ab|cd)ef"_qs, {"ef"}},
        {u"\\bword\\b"_qs, {"word"}},
        {u"na\u00efve"_qs, {"na\xc3\xafve"}},
        {u"\U0001F600?ok"_qs, {"ok"}},  // a quantifier on half a surrogate pair drops that run
        {u"(open"_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(requiredLiterals(c.pattern), c.literals);
    }
}

}  // namespace content_search_test
