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
