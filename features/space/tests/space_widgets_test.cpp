// The focus shortcut (which keys, in front of which screen) and the invitation e-mail rule, whose
// table of answers was taken from node's RegExp for the same pattern.
#include "features/space/presentation/widgets/space_dialogs.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tovik::space {
namespace {

TEST(SpaceShortcut, OnlyControlKPressed) {
    const struct {
        QEvent::Type type;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool matches;
    } cases[] = {{QEvent::KeyPress, Qt::ControlModifier, false, true},
                 {QEvent::KeyPress, Qt::ControlModifier | Qt::ShiftModifier, false, false},
                 {QEvent::KeyPress, Qt::ControlModifier | Qt::AltModifier, false, false},
                 {QEvent::KeyPress, Qt::ControlModifier | Qt::MetaModifier, false, false},
                 {QEvent::KeyPress, Qt::NoModifier, false, false},
                 {QEvent::KeyPress, Qt::ControlModifier, true, false},
                 {QEvent::KeyRelease, Qt::ControlModifier, false, false}};
    for (const auto& c : cases) {
        const QKeyEvent e(c.type, Qt::Key_K, c.mods, QString(), c.repeat);
        EXPECT_EQ(SpaceSearchShortcut::matches(e), c.matches) << int(c.mods) << c.repeat;
    }
    EXPECT_EQ(SpaceSearchShortcut::label(), "Ctrl+K");
}

struct Screen {
    QWidget* field = nullptr;
    ui::AppTheme* theme = nullptr;
    SpaceFocusShortcut* shortcut = nullptr;
    int reveals = 0;

    Screen() {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->addWidget(new QLineEdit(page));
        field = new QLineEdit(page);
        col->addWidget(field);
        theme = new ui::AppTheme(page);
        theme->resize(500, 400);
        theme->show();
        shortcut = new SpaceFocusShortcut(page, field, [this] { ++reveals; });
        QApplication::setActiveWindow(theme);
        test::settle();
    }
    ~Screen() { delete theme; }
    bool press(Qt::KeyboardModifiers mods) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : theme;
        QKeyEvent e(QEvent::KeyPress, Qt::Key_K, mods);
        return !QApplication::sendEvent(to, &e) || e.isAccepted();
    }
};

TEST(SpaceShortcut, FocusesInFrontNotUnderADialogNotWhenClosed) {
    auto screen = std::make_unique<Screen>();
    screen->press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(screen->field->hasFocus());
    EXPECT_EQ(screen->reveals, 0);
    screen->press(Qt::ControlModifier);
    EXPECT_TRUE(screen->field->hasFocus());
    EXPECT_EQ(screen->reveals, 1);

    // A dialog over the screen is in front of it.
    screen->theme->setFocus();
    (void)ui::TovikAppDialog::show(screen->theme,
                                   [] { return new ui::TovikAppDialog(ui::TovikAppDialog::Options()); });
    test::settle();
    EXPECT_FALSE(screen->shortcut->isForeground());
    screen->press(Qt::ControlModifier);
    EXPECT_EQ(screen->reveals, 1);

    // Gone with its screen: a new screen's shortcut alone reacts.
    screen.reset();
    Screen other;
    other.press(Qt::ControlModifier);
    EXPECT_EQ(other.reveals, 1);
}

TEST(SpaceDialogs, InviteEmailAsNodeReadsThePattern) {
    const struct {
        const char* text;
        const char* error;  // none: sent
    } cases[] = {{"a@b.co", nullptr},
                 {"  a.b-c@d.e.com ", nullptr},
                 {"a_b@c-d.info", nullptr},
                 {"-@-.--", nullptr},
                 {"a@b.c", "Enter a valid email address"},
                 {"a@b.abcde", "Enter a valid email address"},
                 {"a+b@c.com", "Enter a valid email address"},
                 {"ab.com", "Enter a valid email address"},
                 {"a@b.co.", "Enter a valid email address"},
                 {"é@b.co", "Enter a valid email address"},
                 {"   ", "Enter an email address"}};
    for (const auto& c : cases) {
        const auto got = validateInviteEmail(QString::fromUtf8(c.text));
        EXPECT_EQ(got, c.error ? std::optional<QString>(QString::fromUtf8(c.error)) : std::nullopt) << c.text;
    }
}

}  // namespace
}  // namespace tovik::space
