// The stream splitter and the hold-back: segments of a growing answer, reuse of the earlier
// cut, and what a streaming view shows of an unfinished tail.
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/stream_splitter.h"
#include "kiv_markdown/streaming/hold_back.h"
#include "kiv_markdown/tests/data_path.h"

#include <gtest/gtest.h>
#include <QtCore/QFile>

namespace tovik::markdown {
namespace {

TEST(Segments, BlankLinesEndBlocksButNotOpenConstructs) {
    EXPECT_EQ(splitStreamSegments(u"a\n\nb"_qs), QStringList({u"a"_qs, u"b"_qs}));
    EXPECT_EQ(splitStreamSegments(u"```\nx\n\ny\n```\n\nz"_qs),
              QStringList({u"```\nx\n\ny\n```"_qs, u"z"_qs}));
    EXPECT_EQ(splitStreamSegments(u"- item\n\n  more\n\nnext"_qs),
              QStringList({u"- item\n\n  more"_qs, u"next"_qs}));
    EXPECT_EQ(splitStreamSegments(u"<!-- a\n\nb -->\n\nc"_qs), QStringList({u"<!-- a\n\nb -->"_qs, u"c"_qs}));
    EXPECT_EQ(splitStreamSegments(u"\\[\na\n\nb\n\\]\n\nc"_qs),
              QStringList({u"\\[\na\n\nb\n\\]"_qs, u"c"_qs}));
    EXPECT_EQ(splitStreamSegments(u"[^1]: a\n\n    b\n\n  c"_qs),
              QStringList({u"[^1]: a\n\n    b"_qs, u"  c"_qs}));
    EXPECT_EQ(splitStreamSegments(u"\n\n"_qs), QStringList());
}

TEST(Segments, CacheKeepsEarlierSegmentsWhenTextGrows) {
    MarkdownSegmentCache cache;
    const QStringList first = cache.update(u"one\n\ntwo"_qs);
    const QStringList second = cache.update(u"one\n\ntwo more\n\nthree"_qs);
    EXPECT_EQ(second, QStringList({u"one"_qs, u"two more"_qs, u"three"_qs}));
    // The kept segment is the very string of the first cut, not a new split.
    EXPECT_TRUE(second.front().isSharedWith(first.front()));
}

// The text before a growth may share its storage with the grown one (a growing text's earlier
// snapshot): what follows its end is the new text, not a terminating zero, and it is not read.
TEST(Segments, CacheReadsATextWhoseStorageGoesOnOnlyToItsEnd) {
    for (const QString& grown : {u"one\n\n## Two"_qs, u"one\n\n**bold**"_qs}) {
        QString::DataPointer shared = QString(grown).data_ptr();
        shared.size = 6;  // "one\n\n" and the first mark, followed in storage by the second
        MarkdownSegmentCache cache;
        cache.update(QString(std::move(shared)));
        EXPECT_EQ(cache.update(grown), splitStreamSegments(grown)) << grown.toStdString();
    }
}

QString answerLikeDocument() {
    QFile f(test::dataPath(u"answer.md"_qs));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString one = QString::fromUtf8(f.readAll());
    QString text;
    while (text.size() < 50 * 1024) text += one + u"\n\n"_qs;
    return text;
}

// Growing by 20 characters at a time, the cached segments always parse to what the prefix
// parses to on its own, and the final cut equals the one-shot split.
TEST(Segments, GrowingAnswerMatchesFreshParseAtEveryStep) {
    const QString text = answerLikeDocument();
    ASSERT_GT(text.size(), 1000);
    MarkdownSegmentCache cache;
    const auto defs = MarkdownDefinitions::collect(text);
    for (qsizetype n = 20;; n += 20) {
        const QString prefix = text.left(std::min(n, text.size()));
        const QStringList segments = cache.update(prefix);
        EXPECT_EQ(segments, splitStreamSegments(prefix)) << "at " << n;
        QString joined;
        for (const QString& s : segments) {
            MdDocument d = parseDocument(s, defs);
            const QString dump = d.dump();
            joined += dump.mid(9, dump.size() - 10);  // without "(document" and ")"
        }
        const QString fresh = parseDocument(prefix, defs).dump();
        ASSERT_EQ(joined.toStdString(), fresh.mid(9, fresh.size() - 10).toStdString()) << "at " << n;
        if (prefix.size() == text.size()) break;
    }
    EXPECT_EQ(cache.segments(), splitStreamSegments(text));
}

TEST(HoldBack, CompletesOpenMath) {
    auto m = completeOpenMath(u"see \\(x + \\alp", false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cut, 4);
    EXPECT_EQ(m->text, u"\\(x +  \\)");
    EXPECT_FALSE(completeOpenMath(u"see \\(\\alp", false));
    EXPECT_FALSE(completeOpenMath(u"`\\(x", false));
    EXPECT_EQ(completeOpenMath(u"a $$x^2", true)->text, u"\\[x^2 \\]");
    EXPECT_EQ(completeOpenMath(u"a $x", true)->text, u"\\(x \\)");
    EXPECT_FALSE(completeOpenMath(u"a $x", false));
    EXPECT_FALSE(completeOpenMath(u"a $x\nb", true));
    EXPECT_EQ(completeOpenMath(u"\\begin{x} \\end{ali", false), std::nullopt);
}

TEST(HoldBack, SafeLengthRules) {
    const QString longTail(60, u'x');
    EXPECT_EQ(inlineSafeLength(u"some **bold", false), 5);
    EXPECT_EQ(inlineSafeLength(u"some **bold"_qs + longTail, false), 11 + 60);
    EXPECT_EQ(inlineSafeLength(u"see [link](http://exa", false), 4);
    EXPECT_EQ(inlineSafeLength(u"text\n[label]", false), 5);
    EXPECT_EQ(inlineSafeLength(u"| a | b |\n|--", false), 0);
    EXPECT_EQ(inlineSafeLength(u"para\n1.", false), 5);
    EXPECT_EQ(inlineSafeLength(u"a `code` done", false), 13);
    EXPECT_EQ(inlineSafeLength(u"a `code", false), 2);
    EXPECT_EQ(inlineSafeLength(u"tail <u", false), 5);
    EXPECT_EQ(inlineSafeLength(u"Title\n==", false), 6);
    EXPECT_EQ(inlineSafeLength(u"a _b", false), 2);
    EXPECT_EQ(inlineSafeLength(u"cost $5 and $x", true), 12);
}

TEST(HoldBack, AfterLastFenceAndQuotes) {
    EXPECT_EQ(afterLastFence(u"```\nx\n```\ntail"), 10);
    EXPECT_EQ(afterLastFence(u"> ```\n> x\nout"), 10);
    EXPECT_EQ(afterLastFence(u"plain"), 0);
    EXPECT_TRUE(hasOpenFence(u"```\nx"));
}

TEST(HoldBack, VisibleSegmentsNeverShrinkAndHideOpenDisplayMath) {
    HoldState s;
    s.streaming = true;
    const QString t1 = u"intro\n\nsome **bo"_qs;
    auto v1 = visibleSegments(t1, splitStreamSegments(t1), s);
    EXPECT_EQ(v1.segments, QStringList({u"intro"_qs, u"some "_qs}));
    EXPECT_TRUE(v1.armHold);
    // Released: the whole text shows.
    s.holdReleased = true;
    EXPECT_EQ(visibleSegments(t1, splitStreamSegments(t1), s).segments.back(), u"some **bo");
    // What was shown is not taken back, though a later rule would cut earlier.
    HoldState g;
    g.streaming = true;
    const QString t2 = u"some [a] text"_qs;
    EXPECT_EQ(visibleSegments(t2, splitStreamSegments(t2), g).segments.back(), t2);
    const QString t3 = u"some [a](u"_qs;
    EXPECT_EQ(visibleSegments(t3, splitStreamSegments(t3), g).segments.back(), t3);
    HoldState fresh;
    fresh.streaming = true;
    EXPECT_EQ(visibleSegments(t3, splitStreamSegments(t3), fresh).segments.back(), u"some ");
    HoldState m;
    m.streaming = true;
    const QString t4 = u"a\n\n\\[\nx"_qs;
    auto v3 = visibleSegments(t4, splitStreamSegments(t4), m);
    EXPECT_EQ(v3.segments, QStringList({u"a"_qs}));
    EXPECT_TRUE(v3.armHold);
}

}  // namespace
}  // namespace tovik::markdown
