// The chat's painted boxes against the style sheets they stand for: each box over the same
// background, grabbed once as painted and once as a plain widget under the style sheet, gives the
// same pixels (corners, outline and fill), including a box too small for its radii (dropped) and
// one whose radii pass half its side (kept).
#include "rovivod_ai/src/widgets/common/outlined_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

using namespace Qt::StringLiterals;
using tovik::rovivod_ai::OutlinedBox;

namespace {

QImage grabOver(QWidget& box, QSize size) {
    QWidget background;
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0xf2, 0xf3, 0xf5));
    background.setPalette(pal);
    background.setAutoFillBackground(true);
    background.resize(size + QSize(20, 20));
    box.setParent(&background);
    box.setGeometry(QRect(QPoint(10, 10), size));
    const QImage image = background.grab().toImage();
    box.setParent(nullptr);
    return image;
}

struct Case {
    const char* name;
    OutlinedBox::Look look;
    QString css;
    QSize size;
};

TEST(OutlinedBox, PaintsWhatItsStyleSheetDrew) {
    const QColor white(0xff, 0xff, 0xff), outline(0xc4, 0xc7, 0xc5), dark(0x1e, 0x1f, 0x20),
        darkOutline(0x44, 0x47, 0x46);
    const QString card =
        u"#box { background: %1; border: 1px solid %2; border-top-left-radius: 5px; border-top-right-radius: "
        "20px; border-bottom-left-radius: 20px; border-bottom-right-radius: 20px; }"_s;
    const QString pane = u"#box { background: %1; border: 1px solid %2; border-radius: 14px; }"_s;
    const Case cases[] = {
        {"pane",
         {white, outline, tovik::ui::CornerRadii::all(14)},
         pane.arg(white.name(), outline.name()),
         {420, 300}},
        {"pane, dark",
         {dark, darkOutline, tovik::ui::CornerRadii::all(14)},
         pane.arg(dark.name(), darkOutline.name()),
         {421, 301}},
        {"column", {white, {}, {}}, u"#box { background: %1; }"_s.arg(white.name()), {300, 200}},
        {"answer card", {white, outline, {5, 20, 20, 20}}, card.arg(white.name(), outline.name()), {377, 61}},
        {"answer card, dark",
         {dark, darkOutline, {5, 20, 20, 20}},
         card.arg(dark.name(), darkOutline.name()),
         {200, 44}},
        // Radii past half the box's height that still fit side by side: kept, not narrowed.
        {"radii past half its height",
         {white, outline, {5, 5, 20, 20}},
         u"#box { background: %1; border: 1px solid %2; border-top-left-radius: 5px; "
         u"border-top-right-radius: "
         "5px; border-bottom-left-radius: 20px; border-bottom-right-radius: 20px; }"_s.arg(white.name(),
                                                                                           outline.name()),
         {200, 26}},
        {"too short for its radii",
         {white, outline, {5, 20, 20, 20}},
         card.arg(white.name(), outline.name()),
         {200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlinedBox painted;
        painted.setLook(c.look);
        QWidget styled;
        styled.setObjectName(u"box"_s);
        styled.setAttribute(Qt::WA_StyledBackground);
        styled.setStyleSheet(c.css);
        const QImage a = grabOver(painted, c.size), b = grabOver(styled, c.size);
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // Not a blank on both sides: the outline and the fill are there.
        if (c.look.outline.isValid()) {
            EXPECT_EQ(a.pixelColor(10 + c.size.width() / 2, 10), c.look.outline);
        }
        EXPECT_EQ(a.pixelColor(10 + c.size.width() / 2, 10 + c.size.height() / 2), c.look.fill);
    }
}

}  // namespace
