#include "platform/text/growing_text.h"

#include <gtest/gtest.h>

namespace tovik::text {
namespace {

TEST(GrowingTextTest, SnapshotsKeepTheirTextWhileTheBufferGrowsAndMoves) {
    GrowingText text;
    QList<QString> snapshots;
    QString expected;
    for (int i = 0; i < 500; ++i) {
        const QString piece = QStringLiteral("w%1 ").arg(i);
        text.append(piece);
        expected += piece;
        snapshots.append(text.snapshot());
    }
    QString prefix;
    for (int i = 0; i < 500; ++i) {
        prefix += QStringLiteral("w%1 ").arg(i);
        EXPECT_EQ(snapshots[i], prefix);
    }
    EXPECT_EQ(text.snapshot(), expected);
}

// Long enough for the text to move into larger buffers a little per append; pieces of every size,
// among them some larger than the room left while a move is under way.
TEST(GrowingTextTest, ALongTextKeepsEverySnapshotAcrossSpreadMoves) {
    GrowingText text;
    QString expected;
    QList<QString> snapshots;
    QList<qsizetype> sizes;
    for (int i = 0; expected.size() < 1'500'000; ++i) {
        const qsizetype n = i % 97 == 0 ? 70'000 + i : 1 + (i * 37) % 400;
        QString piece(n, QChar(u'a' + i % 26));
        piece[0] = QChar(u'0' + i % 10);
        text.append(piece);
        expected += piece;
        ASSERT_EQ(text.size(), expected.size());
        if (i % 50 == 0) {
            snapshots.append(text.snapshot());
            sizes.append(expected.size());
        }
    }
    EXPECT_EQ(text.snapshot(), expected);
    for (qsizetype k = 0; k < snapshots.size(); ++k) EXPECT_EQ(snapshots[k], expected.first(sizes[k])) << k;
}

TEST(GrowingTextTest, ASnapshotChangedByItsHolderDoesNotTouchTheBuffer) {
    GrowingText text;
    text.append(u"abc");
    QString mine = text.snapshot();
    mine.append(u"XYZ");  // shared storage: detaches
    text.append(u"def");
    EXPECT_EQ(mine, QStringLiteral("abcXYZ"));
    EXPECT_EQ(text.snapshot(), QStringLiteral("abcdef"));
    text.clear();
    EXPECT_TRUE(text.snapshot().isEmpty());
    text.append(u"g");
    EXPECT_EQ(text.snapshot(), QStringLiteral("g"));
}

}  // namespace
}  // namespace tovik::text
