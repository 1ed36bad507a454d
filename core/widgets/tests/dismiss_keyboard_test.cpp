/*
 * Drives DismissKeyboard with simulated mouse input on a small page holding a text field, a button
 * and an empty area. The rig replaces the on-screen keyboard with a flag, and the tests read the
 * focus, that flag and the count of hide requests. test::settle comes before the checks because
 * the hide is deferred to the event loop.
 */
#include "core/widgets/dismiss_keyboard.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tovik;
using namespace tovik::core;

namespace {

struct Rig {
    QWidget* page = new QWidget;
    QLineEdit* field = new QLineEdit(page);
    QPushButton* button = new QPushButton("Go", page);
    QWidget* empty = new QWidget(page);
    // Declared after page because members are initialised in declaration order; root takes page as
    // its child and deletes it with the rig.
    DismissKeyboard root{page};
    bool keyboard = false;
    int clicks = 0;
    Rig() {
        auto* column = new QVBoxLayout(page);
        column->addWidget(field);
        column->addWidget(button);
        // The stretch factor gives this widget the spare height, leaving a bare area to press.
        column->addWidget(empty, 1);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // Set after construction, since the constructor installs the platform's own callbacks.
        root.keyboardOpen = [this] { return keyboard; };
        root.hideKeyboard = [this] { keyboard = false; };
        root.resize(300, 300);
        root.show();
        root.activateWindow();
        (void)QTest::qWaitForWindowActive(&root);
    }
};

TEST(DismissKeyboard, PressesOutsideTheFieldEndEditingWithoutBeingTaken) {
    Rig rig;
    rig.field->setFocus();
    rig.keyboard = true;
    QTest::mouseClick(rig.field, Qt::LeftButton, {}, QPoint(5, 5));
    test::settle();
    EXPECT_TRUE(rig.field->hasFocus());  // inside the field: nothing changes
    EXPECT_EQ(rig.root.hideRequests(), 0);

    QTest::mouseClick(rig.button, Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(rig.field->hasFocus());
    EXPECT_EQ(rig.root.hideRequests(), 1);
    EXPECT_EQ(rig.clicks, 1);  // the press still reached the button
}

TEST(DismissKeyboard, RefocusBeforeTheCheckSendsNoHide) {
    Rig rig;
    rig.field->setFocus();
    QTest::mousePress(rig.empty, Qt::LeftButton);
    // The press has already cleared the focus and queued the check, which now finds a text field
    // focused and stops before counting.
    rig.field->setFocus();  // taken again before the after-frame check
    test::settle();
    QTest::mouseRelease(rig.empty, Qt::LeftButton);
    EXPECT_EQ(rig.root.hideRequests(), 0);
}

TEST(DismissKeyboard, NoFieldNoKeyboardNothingAndAFocusedContainerOnlyHidesTheKeyboard) {
    Rig rig;
    rig.field->clearFocus();
    // With no field focused and the keyboard flag false, pressedAt returns before queueing
    // anything.
    QTest::mouseClick(rig.empty, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(rig.root.hideRequests(), 0);

    rig.button->setFocus();  // focus on something that takes no text
    rig.keyboard = true;
    QTest::mouseClick(rig.empty, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(rig.root.hideRequests(), 1);
    EXPECT_FALSE(rig.keyboard);

    rig.field->setFocus();
    rig.field->hide();  // a field without a box counts as outside
    EXPECT_FALSE(DismissKeyboard::insideFocusedField(rig.field->mapToGlobal(QPoint(2, 2))));
}

}  // namespace
