// The shared cross-fade between two views of one place: the curves it draws them with, a rebuild
// and a change mid-way going on from what shows, and the change landing at once off screen or
// with the desktop's animations off.
#include "core/theme/platform_appearance.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QWidget>
#include <functional>

using namespace tovik;
using namespace tovik::ui;

namespace {

double opacityOf(const QWidget* w) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// A shown host with views to change between and a record of the views the change let go.
struct Place {
    QWidget host;
    QWidget *a = new QWidget(&host), *b = new QWidget(&host), *c = new QWidget(&host);
    CrossFade fade{&host, QStringLiteral("fade")};
    QList<QWidget*> ended;
    Place() {
        QObject::connect(&fade, &CrossFade::ended, &fade, [this](QWidget* left) { ended.append(left); });
        host.resize(200, 100);
        host.show();
    }
    // Holds the change at `ms` of its run.
    void at(int ms) {
        fade.animation()->pause();
        fade.animation()->setCurrentTime(ms);
    }
};

const QEasingCurve kIn(QEasingCurve::OutCubic), kOut(QEasingCurve::InCubic);

}  // namespace

TEST(CrossFadeTest, EndsWithTheNewViewAloneAndAChangeMidWayGoesOnFromWhatShows) {
    Place p;
    p.fade.start(p.a, p.b);
    ASSERT_TRUE(p.fade.isRunning());
    p.at(125);
    EXPECT_NEAR(opacityOf(p.a), kIn.valueForProgress(0.5), 1e-9);
    EXPECT_NEAR(opacityOf(p.b), kOut.valueForProgress(0.5), 1e-9);

    // A rebuild hands over a new incoming view: it shows as the one it replaced did.
    p.fade.follow(p.c, p.b);
    EXPECT_NEAR(opacityOf(p.c), kIn.valueForProgress(0.5), 1e-9);
    EXPECT_NEAR(p.fade.incomingOpacity(), kIn.valueForProgress(0.5), 1e-9);

    // Changed again half-way: the view that was coming goes from the opacity it had reached, and
    // the one it was covering is let go at once.
    const double reached = p.fade.incomingOpacity();
    p.fade.start(p.a, p.c, reached);
    EXPECT_EQ(p.ended, QList<QWidget*>{p.b});
    EXPECT_TRUE(p.b->isHidden());
    p.at(0);
    EXPECT_EQ(opacityOf(p.a), 0.0);
    EXPECT_NEAR(opacityOf(p.c), reached, 1e-9);
    EXPECT_EQ(p.fade.leaving(), p.c);

    p.at(CrossFade::kDurationMs);  // run out
    EXPECT_FALSE(p.fade.isRunning());
    EXPECT_EQ(p.a->graphicsEffect(), nullptr);
    EXPECT_FALSE(p.a->isHidden());
    EXPECT_TRUE(p.c->isHidden());
    EXPECT_EQ(p.ended, (QList<QWidget*>{p.b, p.c}));
    EXPECT_EQ(p.fade.leaving(), nullptr);
    EXPECT_EQ(p.fade.incomingOpacity(), 1.0);
}

TEST(CrossFadeTest, LandsAtOnceOffScreenOrWithTheDesktopsAnimationsOff) {
    const struct {
        const char* name;
        std::function<void(Place&)> change;
    } cases[] = {
        {"hidden mid-way", [](Place& p) { p.fade.start(p.a, p.b); p.host.hide(); }},
        {"begun off screen", [](Place& p) { p.host.hide(); p.fade.start(p.a, p.b); }},
        {"animations off", [](Place& p) {
             core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
             EXPECT_FALSE(p.fade.animates());
             p.fade.start(p.a, p.b);
             core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
         }},
    };
    for (const auto& c : cases) {
        Place p;
        c.change(p);
        EXPECT_FALSE(p.fade.isRunning()) << c.name;
        EXPECT_EQ(p.a->graphicsEffect(), nullptr) << c.name;
        EXPECT_TRUE(p.b->isHidden()) << c.name;
        EXPECT_EQ(p.ended, QList<QWidget*>{p.b}) << c.name;
    }
}
