// The keyed slot under a state-driven view: a repeated key keeps its child and updates it, a new
// key replaces it and eases the height from the old child's, and the change lands at once while
// hidden or with the desktop's animations off.
#include "core/theme/platform_appearance.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_keyed_slot.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

using namespace tovik;
using namespace tovik::ui;

namespace {

// A child that asks for `height` at any width.
class Box : public QWidget {
  public:
    explicit Box(int height) : _height(height) {}
    QSize sizeHint() const override { return {10, _height}; }

  private:
    int _height;
};

QWidget* box(int height) {
    return new Box(height);
}

struct Shown {
    QWidget host;
    TovikKeyedSlot* slot = new TovikKeyedSlot(&host);
    explicit Shown(bool show = true) {
        slot->resize(300, 10);
        if (show) host.show();
    }
    QVariantAnimation* motion() const { return slot->findChild<QVariantAnimation*>(); }
};

struct AnimationsOff {
    AnimationsOff() { core::PlatformAppearance::instance().overrideAnimationsDisabled(true); }
    ~AnimationsOff() { core::PlatformAppearance::instance().overrideAnimationsDisabled(false); }
};

}  // namespace

TEST(KeyedSlotTest, TheSameKeyKeepsTheChildAndANewKeyReplacesIt) {
    Shown s;
    int made = 0, updated = 0;
    const auto make = [&] {
        ++made;
        return box(40);
    };
    const auto update = [&](QWidget*) { ++updated; };
    QWidget* first = s.slot->show<QWidget>(QStringLiteral("a"), make, update);
    EXPECT_EQ(s.slot->show<QWidget>(QStringLiteral("a"), make, update), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(updated, 1);

    QPointer<QWidget> old = first;
    QWidget* second = s.slot->show<QWidget>(QStringLiteral("b"), make, update);
    EXPECT_NE(second, first);
    EXPECT_EQ(s.slot->key(), QStringLiteral("b"));
    EXPECT_EQ(s.slot->child(), second);
    EXPECT_TRUE(old->isHidden());  // leaves the tree's visible part at once, deleted later
    EXPECT_EQ(made, 2);
    EXPECT_EQ(updated, 1);

    s.slot->clear();
    EXPECT_EQ(s.slot->child(), nullptr);
    EXPECT_EQ(s.slot->heightForWidth(300), 0);
}

TEST(KeyedSlotTest, ANewKeyEasesTheHeightFromTheOldChildsAndFadesIn) {
    Shown s;
    s.slot->show<QWidget>(QStringLiteral("a"), [] { return box(40); });
    s.motion()->setCurrentTime(s.motion()->duration());  // the first child's fade-in runs out
    ASSERT_EQ(s.slot->heightForWidth(300), 40);

    QWidget* next = s.slot->show<QWidget>(QStringLiteral("b"), [] { return box(140); });
    QVariantAnimation* motion = s.motion();
    ASSERT_TRUE(motion && motion->state() == QAbstractAnimation::Running);
    EXPECT_EQ(motion->duration(), 260);
    motion->pause();
    EXPECT_EQ(s.slot->heightForWidth(300), 40);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(next->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0);
    motion->setCurrentTime(130);
    const int midway = s.slot->heightForWidth(300);
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 140);
    motion->setCurrentTime(260);
    EXPECT_EQ(s.slot->heightForWidth(300), 140);
}

TEST(KeyedSlotTest, TheChangeLandsAtOnceWhileHiddenWithAnimationsOffOrWithoutATransition) {
    const auto landsAtOnce = [](Shown& s) {
        s.slot->show<QWidget>(QStringLiteral("a"), [] { return box(40); });
        QWidget* next = s.slot->show<QWidget>(QStringLiteral("b"), [] { return box(90); });
        EXPECT_EQ(s.slot->heightForWidth(300), 90);
        EXPECT_EQ(next->graphicsEffect(), nullptr);
    };
    {
        Shown hidden(false);
        landsAtOnce(hidden);
    }
    {
        AnimationsOff off;
        Shown s;
        landsAtOnce(s);
    }
    {
        Shown s;
        s.slot->setTransition(0);
        landsAtOnce(s);
    }
    {
        Shown s;
        s.slot->setMotionAllowed([] { return false; });
        landsAtOnce(s);
    }
}

// A filling slot is a page's body: under a bar it takes the rest of the height whatever its child
// asks for, and a new child takes that rectangle at once.
TEST(KeyedSlotTest, AFillingSlotGivesItsChildTheWholeRest) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(box(50));
    auto* slot = new TovikKeyedSlot;
    slot->setTransition(0);
    slot->setFills(true);
    column->addWidget(slot, 1);
    page.resize(300, 400);
    page.show();
    QWidget* first = slot->show<QWidget>(QStringLiteral("a"), [] { return box(40); });
    column->activate();
    EXPECT_EQ(slot->geometry(), QRect(0, 50, 300, 350));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 350));
    QWidget* next = slot->show<QWidget>(QStringLiteral("b"), [] { return box(900); });
    EXPECT_EQ(next->geometry(), QRect(0, 0, 300, 350));
    page.resize(300, 300);
    column->activate();
    EXPECT_EQ(next->geometry(), QRect(0, 0, 300, 250));
}

TEST(ThemeOfTest, AnimatesNeedsTheDesktopsAnimationsAndAShownWidget) {
    QWidget w;
    EXPECT_FALSE(animates(&w));
    w.show();
    EXPECT_TRUE(animates(&w));
    EXPECT_TRUE(animates(nullptr));
    AnimationsOff off;
    EXPECT_FALSE(animates(&w));
    EXPECT_FALSE(animates(nullptr));
}
