// The masonry arithmetic (shortest column first, appends equal to a full layout), the grid widget
// at a window width, the zoom view's bounds and anchor, and the image provider's refusals.
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::ui;

TEST(MasonryLayout, ShortestColumnFirstAndAppendsMatchAFullLayout) {
    MasonryLayout m;
    m.configure(3, 14, 14, 328);  // columns of 100
    // The first three fill the row and leave the next free tops at 214, 274 and 214. The fourth
    // and fifth take columns 0 and 2, moving those to 488 and 428, so the sixth goes to column 1
    // at 274.
    const double heights[] = {200, 260, 200, 260, 200, 220};
    QList<QRectF> placed;
    for (double h : heights) placed.append(m.append(h));
    EXPECT_EQ(placed[0], QRectF(0, 0, 100, 200));
    EXPECT_EQ(placed[1], QRectF(114, 0, 100, 260));
    EXPECT_EQ(placed[2], QRectF(228, 0, 100, 200));
    EXPECT_EQ(placed[3], QRectF(0, 214, 100, 260));    // column 0 and 2 tie at 214: the leftmost
    EXPECT_EQ(placed[4], QRectF(228, 214, 100, 200));
    EXPECT_EQ(placed[5], QRectF(114, 274, 100, 220));
    // The lowest bottom edge, 274 + 220, with no gap added after the last tile.
    EXPECT_EQ(m.contentHeight(), 494);

    MasonryLayout again;
    again.configure(3, 14, 14, 328);
    for (double h : heights) again.append(h);
    for (int i = 0; i < again.count(); ++i) EXPECT_EQ(again.rect(i), placed[i]);
    // Configuring again drops the placed tiles, so a caller that changes the columns has to append
    // them all anew.
    m.configure(2, 14, 14, 328);
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.contentHeight(), 0);
}

TEST(TovikMasonryGrid, TilesTakeTheColumnWidthAndTheGridItsHeight) {
    TovikMasonryGrid grid(4, 14);
    for (int i = 0; i < 6; ++i) grid.addTile(new QWidget, i % 2 ? 260 : 200);
    grid.resize(1000, grid.heightForWidth(1000));
    grid.show();
    // (1000 - 42) / 4 is 239.5, which rounds to whole pixels as 240.
    const int column = qRound((1000 - 3 * 14) / 4.0);
    EXPECT_EQ(grid.tile(0)->width(), column);
    EXPECT_EQ(grid.tile(4)->geometry().top(), 214);
    EXPECT_EQ(grid.heightForWidth(1000), 200 + 14 + 260);
    // Tiles of 200 and 260 now alternate between the columns: the left one's tops are 0, 214 and
    // 428, the right one's 0, 274 and 548, and the right one ends at 808.
    grid.setColumnCount(2);
    EXPECT_EQ(grid.tile(1)->x(), grid.tile(0)->width() + 14);
    EXPECT_EQ(grid.heightForWidth(1000), 260 * 3 + 2 * 14);  // the second column: three 260s
}

TEST(TovikZoomView, ScalesStayInBoundsAndTheAnchorStays) {
    TovikZoomView view({});
    view.resize(400, 200);
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    view.setImage(image);
    EXPECT_EQ(view.imageRect(), QRectF(0, 0, 400, 200));
    // The request for 10 is held at 3.5, where scale 1 is the picture fitted to the view. The
    // picture becomes 1400 wide, and keeping its quarter point at x 100 puts the left edge at 100
    // - 350 = -250.
    view.zoomTo(10, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(view.scale(), 3.5);
    // The picture point that was at x 100 (a quarter in) is still under x 100.
    const QRectF r = view.imageRect();
    EXPECT_NEAR(r.left() + r.width() * 0.25, 100, 0.5);
    view.zoomTo(0.2, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
    EXPECT_EQ(view.imageRect(), QRectF(0, 0, 400, 200));
}

TEST(NetworkImageProvider, OnlyWebAddressesAreFetched) {
    for (const char* address : {"file:///etc/hostname", "smb://host/share/a.png", "myapp://open", "data:image/png;base64,AA=="}) {
        try {
            test::runSync(NetworkImageProvider::instance().load(QUrl(QString::fromUtf8(address)), 0));
            ADD_FAILURE() << address << " was loaded";
        } catch (const std::runtime_error& e) {
            // The exact message is compared so that a load which failed for some other reason does
            // not pass as a refusal.
            EXPECT_STREQ(e.what(), "Only http and https images are loaded") << address;
        }
    }
}
