// The focus shortcut (which keys, in front of which screen), the invitation e-mail rule, whose
// table of answers was taken from node's RegExp for the same pattern, and the list's cards.
#include "features/space/presentation/widgets/space_cards.h"
#include "features/space/presentation/widgets/space_dialogs.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "features/space/presentation/widgets/space_shimmers.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tovik::space {
namespace {

// Every row sends Key_K, so the event type, the modifiers and the auto-repeat flag alone decide.
// The one row that matches is a first press with Control and no other modifier; holding the key
// down (repeat true) must not count as new presses.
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
        // The event's text stays empty, so a match has to rest on the key code and not on a typed
        // character.
        const QKeyEvent e(c.type, Qt::Key_K, c.mods, QString(), c.repeat);
        EXPECT_EQ(SpaceSearchShortcut::matches(e), c.matches) << int(c.mods) << c.repeat;
    }
    EXPECT_EQ(SpaceSearchShortcut::label(), "Ctrl+K");
}

// A shown page with two line edits and the shortcut under test. The target field comes second, so
// a window that gives focus to its first widget cannot make the hasFocus() checks pass by itself.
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
        // The callback keeps this Screen's address, so a Screen must stay where it was built; the
        // tests hold it in a unique_ptr or as a local.
        shortcut = new SpaceFocusShortcut(page, field, [this] { ++reveals; });
        // hasFocus() is true only inside the active window, so the theme is made active before any
        // key is sent.
        QApplication::setActiveWindow(theme);
        test::settle();
    }
    ~Screen() { delete theme; }
    // Sends the key to the widget that has focus, or to the theme when none has. sendEvent()
    // delivers at once, so a test can check the focus and the counter on the next line.
    bool press(Qt::KeyboardModifiers mods) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : theme;
        QKeyEvent e(QEvent::KeyPress, Qt::Key_K, mods);
        return !QApplication::sendEvent(to, &e) || e.isAccepted();
    }
};

// The steps build on one another: reveals is 0 after Ctrl+Shift+K, 1 after Ctrl+K, and must still
// be 1 after the same press under the dialog.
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
    // The dialog has to be up before the shortcut is asked whether its screen is in front.
    test::settle();
    EXPECT_FALSE(screen->shortcut->isForeground());
    screen->press(Qt::ControlModifier);
    EXPECT_EQ(screen->reveals, 1);

    // Gone with its screen: a new screen's shortcut alone reacts.
    screen.reset();
    // The new counter starts at 0, so exactly 1 means one reaction. A shortcut that outlived the
    // first screen would call back into a freed Screen on this press.
    Screen other;
    other.press(Qt::ControlModifier);
    EXPECT_EQ(other.reveals, 1);
}

// The rows mark the rule's edges. Spaces around the address are dropped, and a blank text has its
// own message. Dots, dashes and underscores pass before the @, a plus sign or an accented letter
// does not. The last part takes 2 to 4 characters: "co" and "info" pass, "c" and "abcde" fail.
// Dashes count as characters there, which is why "-@-.--" is accepted.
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
        // A good address is compared with nullopt, so returning an empty string for it would fail
        // as well.
        EXPECT_EQ(got, c.error ? std::optional<QString>(QString::fromUtf8(c.error)) : std::nullopt) << c.text;
    }
}

TEST(SpaceShimmers, TallerThanTheAreaTheyStandStillAndPinTheNarrowPromptBar) {
    // Each in a scrolling page 300 px high: nothing to scroll, the bones below the edge hidden.
    struct Case {
        const char* name;
        // A factory and not a widget, so that each shimmer is made in its own turn of the loop and
        // handed to that turn's layout.
        std::function<SpaceShimmerArea*()> make;
        int frames;  // rows, tiles or thread cards
        bool prompt;
    };
    const Case cases[] = {
        {"list", [] { return new SpaceListShimmer(6); }, 6, false},
        {"narrow detail", [] { return new SpaceDetailShimmer(false, 3); }, 3, true},
        {"wide detail", [] { return new SpaceDetailShimmer(true, 4); }, 4, true},
        {"no thread cards", [] { return new SpaceDetailShimmer(false, 0); }, 0, true},
    };
    // The wide list's grid is as high as its tiles at its width: 2 rows of 400 / 1.8, 16 apart.
    EXPECT_EQ(SpaceGridShimmer(4, 2).heightForWidth(816), 2 * 222 + 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* host = new QWidget;
        ui::AppTheme theme(host);
        auto* col = new QVBoxLayout(host);
        col->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea;
        // A resizable body follows the viewport and scrolls only when its minimum size is larger.
        // A scroll maximum of 0 below therefore shows that the shimmer demands no more height than
        // there is.
        scroll->setWidgetResizable(true);
        auto* body = new QWidget;
        auto* bl = new QVBoxLayout(body);
        SpaceShimmerArea* shimmer = c.make();
        // Stretch factor 1 gives the spare height to the shimmer and not to the plain stretch
        // after it, whose factor is 0.
        bl->addWidget(shimmer, 1);
        bl->addStretch();
        scroll->setWidget(body);
        col->addWidget(scroll);
        theme.resize(816, 300);
        theme.show();
        test::settle();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_LT(shimmer->height(), 300);
        // Without frames the content may well fit the area, so only the cases with frames must
        // overflow it.
        if (c.frames > 0) {
            EXPECT_GT(shimmer->content()->height(), shimmer->height())
                << "taller than the area, cut at its edge";
        }
        EXPECT_TRUE(shimmer->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(shimmer->findChildren<QFrame*>("space-shimmer-frame").size(), c.frames);
        const auto prompts = shimmer->findChildren<QFrame*>("space-shimmer-prompt");
        // An assertion that stops the test, because prompts[0] is read below.
        ASSERT_EQ(prompts.size(), c.prompt ? 1 : 0);
        // Only the narrow detail form is held to a pinned bar. QRect::bottom() is y + height - 1,
        // so a bar that touches the lower edge ends at height() - 1.
        if (auto* d = qobject_cast<SpaceDetailShimmer*>(shimmer); d && !d->isWide()) {
            EXPECT_EQ(prompts[0]->geometry().bottom(), shimmer->height() - 1) << "pinned at the bottom";
        }
    }
}

// Five tiles in two columns leave the last one alone in row 2. An empty widget must fill the cell
// beside it, or the lone tile could spread over the whole row.
TEST(SpaceCards, TheGridKeepsALoneLastTileAtItsColumnsWidth) {
    auto* host = new QWidget;
    ui::AppTheme theme(host);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    SpaceEntity described{QStringLiteral("a"), QStringLiteral("Trip")};
    described.description = QStringLiteral("For May");
    const SpaceEntity bare{QStringLiteral("b"), QStringLiteral("Work")};
    const QDateTime now = QDateTime::currentDateTime();
    QWidget* grid = makeSpaceCardGrid(
        5, [&](int i) { return makeSpaceGridCard(i == 0 ? described : bare, now, {}, host); }, 2, 16, host);
    col->addWidget(grid);
    // A count of zero must still give a widget with a layout, only with nothing in it.
    QWidget* none = makeSpaceCardGrid(
        0, [](int) { return new QWidget; }, 2, 16, host);
    col->addWidget(none);
    theme.resize(816, 900);
    theme.show();
    test::settle();
    auto* l = static_cast<QGridLayout*>(grid->layout());
    ASSERT_EQ(l->count(), 6);  // five tiles and one empty cell
    QWidget* lone = l->itemAtPosition(2, 0)->widget();
    QWidget* empty = l->itemAtPosition(2, 1)->widget();
    EXPECT_EQ(lone->objectName(), QStringLiteral("space-card"));
    EXPECT_EQ(lone->width(), l->itemAtPosition(0, 0)->widget()->width());
    // QRect::right() is x + width - 1, hence the extra 1. With a tile from 0 to 399 the empty cell
    // starts at 416, and 416 - 399 - 1 = 16.
    EXPECT_EQ(empty->x() - lone->geometry().right() - 1, 16);
    EXPECT_EQ(none->layout()->count(), 0);
    // The description line only for a space that has one.
    EXPECT_NE(l->itemAtPosition(0, 0)->widget()->findChild<QWidget*>(QStringLiteral("space-description")),
              nullptr);
    EXPECT_EQ(l->itemAtPosition(0, 1)->widget()->findChild<QWidget*>(QStringLiteral("space-description")),
              nullptr);
}

TEST(SpaceCards, TheHeroStandsBesideItsTemplatesFromAnInnerWidthOf760) {
    auto* host = new QWidget;
    ui::AppTheme theme(host);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    QString chosen;
    auto* hero = new SpaceHeroCard(
        {}, [&](const SpaceLaunchTemplate& t) { chosen = t.instructions; }, host);
    col->addWidget(hero);
    theme.show();
    // The inner width is the outer one less 40: 800 leaves 760 and stands side by side, 799 leaves
    // 759 and does not. The step to 1200 shows that the card also changes back after it was
    // stacked.
    for (const auto& [width, side] : {std::pair{800, true}, std::pair{799, false}, std::pair{1200, true}}) {
        theme.resize(width, 600);  // 20 px inside on each side
        test::settle();
        EXPECT_EQ(hero->isSideBySide(), side) << width;
    }
    QList<QWidget*> tiles = hero->findChildren<QWidget*>(QStringLiteral("space-template"));
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[1]->accessibleName(), QStringLiteral("Codebase Q&A Assistant"));
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    // The same index is used for the tile and for the template list, so the tiles must be found in
    // the order of spaceLaunchTemplates().
    EXPECT_EQ(chosen, spaceLaunchTemplates()[1].instructions);
}

}  // namespace
}  // namespace tovik::space
