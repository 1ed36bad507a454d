// Paints every state and every skin into PNGs under build/screenshots/ for a person to look at
// (mascot_states.png, mascot_skins.png, mascot_skins_wide_eyes.png, and one PNG per state and skin), and
// checks what the painter and the view draw.
#include "reactive_revev/src/core/revev_controller.h"
#include "reactive_revev/src/ui/mascot_painter.h"
#include "reactive_revev/src/ui/revev_avatar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tovik::reactive_revev;

namespace {

QImage paintFrame(const BotFrame& frame, QColor color, int edge) {
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    MascotPainter(frame, color).paint(p, QSizeF(edge, edge));
    return image;
}

int opaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

QString screenshotDir() {
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    return dir;
}

// A sheet of labelled tiles on a light background.
void saveSheet(const QString& name, const std::vector<std::pair<QString, QImage>>& tiles) {
    const int edge = tiles.front().second.width(), cols = 6, label = 18;
    const int rows = (static_cast<int>(tiles.size()) + cols - 1) / cols;
    QImage sheet(cols * edge, rows * (edge + label), QImage::Format_ARGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&sheet);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = static_cast<int>(i % cols) * edge, y = static_cast<int>(i / cols) * (edge + label);
        p.drawImage(x, y, tiles[i].second);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + edge, edge, label), Qt::AlignCenter, tiles[i].first);
    }
    p.end();
    ASSERT_TRUE(sheet.save(screenshotDir() + u'/' + name));
}

}  // namespace

TEST(MascotPainter, MatrixColourAndPathTexts) {
    EXPECT_EQ(MascotPainter::parseMatrix("matrix(1,2,3,4,5,6)"), QTransform(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(MascotPainter::parseMatrix("matrix(1, x ,3,4,5,6)"), QTransform(1, 0, 3, 4, 5, 6));
    EXPECT_TRUE(MascotPainter::parseMatrix("matrix(1,2,3,4,5)").isIdentity());
    EXPECT_EQ(MascotPainter::parseColor("#d36969"), QColor::fromRgba(0xFFD36969));
    EXPECT_EQ(MascotPainter::parseColor("#80d36969"), QColor::fromRgba(0x80D36969));
    EXPECT_TRUE(MascotPainter::parsePath("").isEmpty());
    EXPECT_TRUE(MascotPainter::parsePath("M1 2 X").isEmpty());
}

TEST(MascotPainter, BodyEyesArcsAndBadge) {
    RevevController c(std::nullopt, RevevPredefinedColor::blue, RevevShape::circle, RevevState::notify,
                      [] { return 3.0; });
    c.lookAt(0, 0, -10);
    BotFrame frame = c.engine().sample(3);
    const QImage full = paintFrame(frame, Qt::blue, 200);
    EXPECT_EQ(qAlpha(full.pixel(100, 100)), 255);  // body at the centre
    // Badge: upper right on the outline, light blue.
    const QPoint badge(qRound(100 + frame.badge->x), qRound(100 + frame.badge->y));
    EXPECT_EQ(full.pixel(badge), QColor::fromRgba(0xFF41D1FF).rgba());

    BotFrame noBody = frame;
    noBody.bodyAlpha = 0;
    const QImage bare = paintFrame(noBody, Qt::blue, 200);
    EXPECT_EQ(qAlpha(bare.pixel(100, 100)), 0);
    EXPECT_GT(opaquePixels(bare), 0);  // eyes and badge remain

    // An eye with a broken transform sits untransformed at the centre.
    BotFrame oneEye = noBody;
    oneEye.badge.reset();
    oneEye.badgeWhite.reset();
    oneEye.eyes.resize(1);
    oneEye.eyes[0].transform = "matrix(1,0,0,1,40)";
    const QImage centred = paintFrame(oneEye, Qt::blue, 200);
    EXPECT_EQ(centred.pixel(100, 100), QColor(Qt::white).rgba());

    BotFrame emptyArc = noBody;
    emptyArc.eyes.clear();
    emptyArc.badge.reset();
    emptyArc.badgeWhite.reset();
    emptyArc.arcs = {ArcRender{"", 5, 1, {}}};
    EXPECT_EQ(opaquePixels(paintFrame(emptyArc, Qt::blue, 100)), 0);

    // The width sets the scale; the height plays no part.
    QImage wide(100, 300, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    {
        QPainter p(&wide);
        MascotPainter(frame, Qt::blue).paint(p, QSizeF(100, 300));
    }
    EXPECT_NEAR(opaquePixels(wide), opaquePixels(paintFrame(frame, Qt::blue, 100)), 8);
}

TEST(MascotPainter, ScreenshotsOfEveryStateAndSkin) {
    std::vector<std::pair<QString, QImage>> stateTiles, skinTiles;
    for (int i = 0; i < kRevevStateCount; ++i) {
        const auto state = static_cast<RevevState>(i);
        RevevController c(std::nullopt, RevevPredefinedColor::purple, RevevShape::circle, state,
                          [] { return 0.0; });
        // A moment where each state shows its decorations.
        const double t = state == RevevState::burst ? 0.55 : state == RevevState::play ? 0.9 : 1.2;
        const QImage tile = paintFrame(c.engine().sample(t), toQColor(c.resolvedColor()), 160);
        EXPECT_GT(opaquePixels(tile), 0) << stateName(state).toStdString();
        stateTiles.push_back({stateName(state), tile});
        tile.save(screenshotDir() + u"/mascot_state_"_qs + stateName(state) + u".png"_qs);
    }
    saveSheet(u"mascot_states.png"_qs, stateTiles);
    for (int i = 0; i < kRevevShapeCount; ++i) {
        const auto shape = static_cast<RevevShape>(i);
        RevevController c(std::nullopt, static_cast<RevevPredefinedColor>(1 + i % 10), shape,
                          RevevState::idle, [] { return 0.0; });
        c.lookAt(0, 0, -10);
        const QImage tile = paintFrame(c.engine().sample(2), toQColor(c.resolvedColor()), 160);
        EXPECT_GT(opaquePixels(tile), 1000) << shapeName(shape).toStdString();
        skinTiles.push_back({shapeName(shape), tile});
        tile.save(screenshotDir() + u"/mascot_skin_"_qs + shapeName(shape) + u".png"_qs);
    }
    saveSheet(u"mascot_skins.png"_qs, skinTiles);
    // The widest eyes on every skin, where the eye fitting shows most.
    std::vector<std::pair<QString, QImage>> fitted;
    for (int i = 0; i < kRevevShapeCount; ++i) {
        const auto shape = static_cast<RevevShape>(i);
        RevevController c(std::nullopt, RevevPredefinedColor::blue, shape, RevevState::wide,
                          [] { return 0.0; });
        c.lookAt(0, 0, -10);
        fitted.push_back(
            {shapeName(shape), paintFrame(c.engine().sample(2), toQColor(c.resolvedColor()), 160)});
    }
    saveSheet(u"mascot_skins_wide_eyes.png"_qs, fitted);
}

// The avatar samples frames without their texts: what it paints from the numbers is what the
// texts would have painted, in every state and on every skin, the eyes turned.
TEST(MascotPainter, AFrameWithoutTextsPaintsAsItsTexts) {
    for (int state = 0; state < kRevevStateCount; ++state) {
        for (int shape = 0; shape < kRevevShapeCount; ++shape) {
            auto make = [&] {
                auto c = std::make_unique<RevevController>(
                    std::nullopt, RevevPredefinedColor::purple, static_cast<RevevShape>(shape),
                    static_cast<RevevState>(state), [] { return 0.0; });
                c->lookAt(0.4, -0.3, -10);
                return c;
            };
            auto texts = make(), numbers = make();
            for (double t : {0.55, 1.2, 2.0}) {
                const BotFrame a = texts->engine().sample(t);
                const BotFrame b = numbers->engine().sample(t, MascotEngine::FrameTexts::omitted);
                EXPECT_TRUE(b.path.isEmpty());
                const QImage expected = paintFrame(a, Qt::darkMagenta, 96);
                EXPECT_EQ(paintFrame(b, Qt::darkMagenta, 96), expected)
                    << stateName(static_cast<RevevState>(state)).toStdString() << " "
                    << shapeName(static_cast<RevevShape>(shape)).toStdString() << " at " << t;
            }
        }
    }
}

TEST(RevevAvatar, TicksAndPaintsOnlyWhileVisible) {
    RevevController a(std::nullopt, RevevPredefinedColor::red, RevevShape::circle, RevevState::idle);
    RevevController b(std::nullopt, RevevPredefinedColor::green, RevevShape::clover, RevevState::idle);
    RevevAvatar avatar(&a, 48);
    EXPECT_EQ(avatar.size(), QSize(48, 48));
    EXPECT_FALSE(avatar.isTicking());
    avatar.repaint();
    EXPECT_EQ(avatar.framesPainted(), 0);

    avatar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&avatar));
    EXPECT_TRUE(avatar.isTicking());
    QTest::qWait(120);
    const int painted = avatar.framesPainted();
    EXPECT_GT(painted, 1);

    avatar.setController(&b);
    QTest::qWait(40);
    EXPECT_TRUE(avatar.isTicking());
    EXPECT_GT(avatar.framesPainted(), painted);
    // The colour fades towards the new controller's colour.
    const QColor target = toQColor(b.resolvedColor());
    QTest::qWait(350);
    EXPECT_EQ(avatar.currentColor().rgba(), target.rgba());

    avatar.hide();
    EXPECT_FALSE(avatar.isTicking());
    const int hidden = avatar.framesPainted();
    QTest::qWait(60);
    EXPECT_EQ(avatar.framesPainted(), hidden);
}

TEST(RevevAvatar, ColourFadeStartsFromTheColourOnScreen) {
    RevevController c(std::nullopt, RevevPredefinedColor::black, RevevShape::circle, RevevState::idle);
    RevevAvatar avatar(&c, 32);
    EXPECT_EQ(avatar.currentColor().rgba(), QColor(Qt::black).rgba());
    c.setColor(RevevColor{1, 1, 1, 1}, std::nullopt);
    const QColor start = avatar.currentColor();
    EXPECT_LT(start.redF(), 0.2);
    QTest::qWait(150);
    const QColor mid = avatar.currentColor();
    EXPECT_GT(mid.redF(), 0.2);
    EXPECT_LT(mid.redF(), 0.95);
    QTest::qWait(250);
    EXPECT_EQ(avatar.currentColor().rgba(), QColor(Qt::white).rgba());
}

// A look as far round as a follower may turn keeps the eyes on the body on every skin: no pixel of
// an eye is drawn where the body is not.
TEST(MascotPainter, EyesStayOnTheBodyWithinTheLookLimit) {
    const double d = kMaxLookDegrees, e = kMaxLookDegrees / std::sqrt(2.0);
    const std::pair<double, double> looks[] = {{e, e}, {-e, e}, {e, -e}, {-e, -e},
                                               {0, d}, {d, 0},  {0, -d}, {-d, 0}};
    for (int i = 0; i < kRevevShapeCount; ++i) {
        const auto shape = static_cast<RevevShape>(i);
        for (const auto& [vertical, horizontal] : looks) {
            RevevController c(std::nullopt, RevevPredefinedColor::blue, shape, RevevState::idle,
                              [] { return 0.0; });
            c.lookAt(vertical, horizontal, -10);
            const BotFrame frame = c.engine().sample(2);
            BotFrame body = frame;
            body.eyes.clear();
            const QImage all = paintFrame(frame, QColor(0x30, 0x60, 0xC0), 160);
            const QImage bare = paintFrame(body, QColor(0x30, 0x60, 0xC0), 160);
            int outside = 0;
            for (int y = 0; y < all.height(); ++y)
                for (int x = 0; x < all.width(); ++x)
                    outside += qAlpha(all.pixel(x, y)) > 128 && qAlpha(bare.pixel(x, y)) < 16;
            EXPECT_LE(outside, 2) << shapeName(shape).toStdString() << " looking " << vertical << ","
                                  << horizontal;
        }
    }
}

namespace {

// Paints a backdrop that is not one colour under the avatar: four fields, and a dot over its corner
// in `dot`'s colour. (No gradient: the raster engine's gradient steps from where a clipped span
// starts, one level apart between two clips.)
class Backdrop final : public QWidget {
  public:
    QColor dot = Qt::red;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x20, 0x60, 0xc0));
        p.fillRect(QRect(45, 0, width() - 45, height()), QColor(0xf0, 0xe0, 0x30));
        p.fillRect(QRect(0, 38, width(), 20), QColor(20, 200, 90, 120));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(dot);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(58, 22), 12, 12);
    }
};

// The window's picture with the avatar painted over what the window paints beneath it now.
QImage composed(QWidget& window, RevevAvatar& avatar) {
    avatar.backdropChanged();
    return window.grab().toImage();
}

}  // namespace

// The avatar paints its frames over a copy of what lies beneath it; the window shows the same
// pixels as when everything beneath is repainted, also after that changes or the avatar moves.
TEST(RevevAvatar, FramesOverTheKeptBackdropLookAsOverTheWindow) {
    // A still clock: every frame is the same, so pictures taken frames apart compare.
    RevevController c(std::nullopt, RevevPredefinedColor::green, RevevShape::clover, RevevState::thinking,
                      [] { return 1.25; });
    Backdrop window;
    window.resize(120, 90);
    RevevAvatar avatar(&c, 40, &window);
    avatar.move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto settled = [&] { return QTest::qWaitFor([&] { return avatar.paintsOverKeptBackdrop(); }, 1000); };

    ASSERT_TRUE(settled());
    const int before = avatar.framesPainted();
    QTest::qWait(80);
    EXPECT_GT(avatar.framesPainted(), before);  // it goes on animating over the copy
    EXPECT_TRUE(avatar.paintsOverKeptBackdrop());
    const QImage kept = window.grab().toImage();
    EXPECT_EQ(kept, composed(window, avatar));

    // Repainted beneath it: the next frames show the new dot.
    ASSERT_TRUE(settled());
    window.dot = Qt::black;
    window.update();
    QTest::qWait(80);
    ASSERT_TRUE(settled());
    const QImage recoloured = window.grab().toImage();
    EXPECT_NE(recoloured, kept);
    EXPECT_EQ(recoloured, composed(window, avatar));

    // Moved over another part of the gradient.
    ASSERT_TRUE(settled());
    avatar.move(50, 30);
    QTest::qWait(80);
    ASSERT_TRUE(settled());
    EXPECT_EQ(window.grab().toImage(), composed(window, avatar));
}
