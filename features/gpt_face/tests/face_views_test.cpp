// The face page offscreen over a scripted repository: the step content cross-fading as the step
// changes (and keeping still off screen or with the desktop's animations off), the option cards
// sinking while pressed (the history tiles only tapped), and the list keeping its place through a
// choice.
#include "core/theme/platform_appearance.h"
#include "features/gpt_face/presentation/pages/gpt_face_page.h"
#include "features/gpt_face/tests/face_fakes.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/card/tovik_card.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace tovik::gpt_face {
namespace {

struct FaceViewsTest : ::testing::Test {
    std::shared_ptr<fakes::FakeFaceRepo> repo = std::make_shared<fakes::FakeFaceRepo>();
    std::shared_ptr<GptFaceCubit> cubit = std::make_shared<GptFaceCubit>(repo);
    std::unique_ptr<QWidget> root;

    void SetUp() override {
        root.reset(makeGptFacePage(cubit));
        root->resize(900, 900);
        root->show();
        test::settle();
        cubit->selectHistoryImage(QStringLiteral("http://127.0.0.1:9/me.jpg"));
        test::settle();
    }
    void TearDown() override { core::PlatformAppearance::instance().overrideAnimationsDisabled(false); }
    QVariantAnimation* fade() const { return root->findChild<QVariantAnimation*>(QStringLiteral("face-step-fade")); }
    bool fading() const { return fade() && fade()->state() != QAbstractAnimation::Stopped; }
    // Each change from here on waits at its start, however long the event loop takes to settle:
    // the test moves it on.
    void holdFades() const {
        QObject::connect(fade(), &QAbstractAnimation::stateChanged, fade(), [run = fade()](auto now, auto was) {
            if (now != QAbstractAnimation::Running || was != QAbstractAnimation::Stopped) return;
            run->pause();
            run->setCurrentTime(0);  // the look of its start, as a run shows it when it begins
        });
    }
    // Runs the change out at once.
    void landFade() const {
        if (fading()) fade()->setCurrentTime(fade()->duration());
    }
    bool leavingShown() const {
        auto* w = root->findChild<QWidget*>(QStringLiteral("face-step-leaving"));
        return w && w->isVisibleTo(root.get());
    }
    // The opacity the step content is drawn with (1 without an effect).
    double contentOpacity() const {
        auto* slot = root->findChild<QWidget*>(QStringLiteral("face-step-slot"));
        if (!slot) return -1;
        auto* content = slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
        auto* effect = content ? qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect()) : nullptr;
        return effect ? effect->opacity() : 1.0;
    }
    void step(const std::function<void()>& change) {
        change();
        test::settle();
    }
    // From the step shown to `last`, answering each step on the way, the last change landed.
    void walkTo(int last) {
        const std::function<void()> answers[] = {
            [] {},
            [&] { cubit->selectSkinTone(skinToneOptions()[0].value); },
            [&] { cubit->selectEyeColor(eyeColorOptions()[0].value); },
            [&] { cubit->selectHairColor(hairColorOptions()[0].value); },
            [&] { cubit->selectMakeup(makeupOptions()[0].value); },
        };
        for (int i = cubit->state().currentStep; i < last; ++i) {
            answers[i]();
            cubit->nextStep();
        }
        test::settle();
        landFade();
        ASSERT_EQ(cubit->state().currentStep, last);
    }
    // Holds `card` pressed with its sink run out; the scale it shows then.
    static double pressedScale(ui::TovikCard* card, QPointF at = QPointF(10, 10)) {
        if (!card) return -1.0;
        QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(card, &press);
        auto* run = card->findChild<QVariantAnimation*>();
        if (run && run->state() != QAbstractAnimation::Stopped) run->setCurrentTime(run->duration());
        return card->currentScale();
    }
    int shownSteps(int step) const {
        int n = 0;
        for (auto* w : root->findChildren<QWidget*>(QStringLiteral("face-step-%1").arg(step))) n += w->isVisibleTo(root.get());
        return n;
    }
};

TEST_F(FaceViewsTest, ANewStepCrossFadesInGoesOnThroughARebuildAndEndsAlone) {
    EXPECT_FALSE(fading());  // the first step shows at once
    holdFades();
    step([&] { cubit->nextStep(); });
    ASSERT_TRUE(fading());
    fade()->pause();
    fade()->setCurrentTime(125);
    const double halfWay = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
    EXPECT_NEAR(contentOpacity(), halfWay, 1e-6);
    EXPECT_TRUE(leavingShown());

    // A choice rebuilds the page within the step: the change stands where it was.
    cubit->selectSkinTone(skinToneOptions()[0].value);
    test::settle();
    EXPECT_NEAR(contentOpacity(), halfWay, 1e-6);
    EXPECT_TRUE(leavingShown());

    landFade();
    ASSERT_FALSE(fading());
    test::settle();
    EXPECT_EQ(contentOpacity(), 1.0);
    EXPECT_FALSE(leavingShown());
    EXPECT_EQ(shownSteps(0), 0);
    EXPECT_EQ(shownSteps(1), 1);
}

TEST_F(FaceViewsTest, OffScreenOrWithAnimationsOffTheNewStepShowsAtOnce) {
    holdFades();
    step([&] { cubit->nextStep(); });
    ASSERT_TRUE(fading());
    root->hide();
    EXPECT_FALSE(fading());
    EXPECT_FALSE(leavingShown());
    EXPECT_EQ(contentOpacity(), 1.0);
    step([&] {
        cubit->selectSkinTone(skinToneOptions()[0].value);
        cubit->nextStep();  // while hidden
    });
    root->show();
    test::settle();
    EXPECT_FALSE(fading());

    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    step([&] { cubit->previousStep(); });
    EXPECT_FALSE(fading());
    EXPECT_FALSE(leavingShown());
    EXPECT_EQ(contentOpacity(), 1.0);
    EXPECT_EQ(shownSteps(1), 1);
}

TEST_F(FaceViewsTest, OptionCardsSinkWhilePressedTilesFurtherThanRows) {
    const auto firstOption = [&] { return root->findChild<ui::TovikCard*>(QStringLiteral("face-option")); };
    walkTo(1);
    EXPECT_NEAR(pressedScale(firstOption()), 0.96, 1e-9);  // a grid tile
    walkTo(4);
    EXPECT_NEAR(pressedScale(firstOption()), 0.98, 1e-9);  // a row of the makeup step
}

TEST_F(FaceViewsTest, AChoiceKeepsTheListWhereItWasScrolledAndANewStepStartsAtItsTop) {
    root->resize(599, 500);  // the compact column, shorter than the shade grids
    walkTo(5);
    const auto bar = [&] { return root->findChild<QScrollArea*>(QStringLiteral("face-scroll"))->verticalScrollBar(); };
    ASSERT_GT(bar()->maximum(), 0);
    bar()->setValue(bar()->maximum());
    const int bottom = bar()->value();
    step([&] { cubit->selectEyeshadow(eyeshadowOptions()[0].value); });
    EXPECT_EQ(bar()->value(), bottom);
    step([&] {
        cubit->selectEyeliner(eyelinerOptions()[0].value);
        cubit->selectLip(lipOptions()[0].value);
        cubit->nextStep();
    });
    ASSERT_EQ(cubit->state().currentStep, 6);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(FaceViewsTest, ATappedHistoryTileIsMarkedAndGlowsWithoutSinking) {
    repo->history = {{QStringLiteral("http://127.0.0.1:9/a.jpg"), std::nullopt, std::nullopt},
                     {QStringLiteral("http://127.0.0.1:9/b.jpg"), std::nullopt, std::nullopt}};
    test::runSync(cubit->fetchHistory());
    test::settle();
    const auto tiles = [&] { return root->findChildren<ui::TovikCard*>(QStringLiteral("face-history-tile")); };
    ASSERT_EQ(tiles().size(), 2);
    ui::TovikCard* second = tiles()[1];
    const QPointF at(20, 20);
    EXPECT_EQ(pressedScale(second, at), 1.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, second->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(second, &release);
    test::settle();
    EXPECT_EQ(cubit->state().selectedHistoryImageUrl, QStringLiteral("http://127.0.0.1:9/b.jpg"));
    ASSERT_EQ(tiles().size(), 2);
    EXPECT_EQ(tiles()[0]->findChild<QWidget*>(QStringLiteral("face-history-check")), nullptr);
    EXPECT_NE(tiles()[1]->findChild<QWidget*>(QStringLiteral("face-history-check")), nullptr);
}

}  // namespace
}  // namespace tovik::gpt_face
