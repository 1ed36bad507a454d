// The dialogs as the keyboard meets them, in the whole application against the stand-in: a dialog
// whose field takes the focus opens with it there (what a person types lands in it; the drive's
// and the spaces' opened on their frame), any other with the focus inside it; Tab and Shift+Tab
// stay inside the dialog; Escape closes it and the focus goes back to the control that had it.
#include "core/routes/app_router.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/coins/presentation/widgets/coins_cards.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "features/library/presentation/pages/library_layout.h"
#include "features/library/presentation/pages/library_page.h"
#include "sidebar/ui/desktop/desktop_window.h"
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "testing/helpers/modal_probe.h"
#include "testing/helpers/page_probe.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"
#include "ui_kit/components/dialogs/tovik_share_link_dialog.h"
#include "core/storage/local_store.h"
#include "ui_kit/components/feedback/tovik_busy_overlay.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/prompt/tovik_prompt_field.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace tovik::app {
namespace {

std::string nameOf(const QWidget* w) {
    if (!w) return "(none)";
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += u' ' + b->text();
    if (w->parentWidget()) name += QStringLiteral(" in ") + QString::fromStdString(nameOf(w->parentWidget()));
    return name.toStdString();
}

struct DialogsByKeyboard : BootFixture {
    void page(const char* route, const char* shows) {
        core::AppRouter::router()->go(route);
        ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), shows) != nullptr; }))
            << route;
        test::settle();
    }
    void click(const QString& name) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            return (b = test::firstShown<QAbstractButton>(window.get(), name));
        })) << name.toStdString();
        // As a person tabbing to it: the button holds the focus when the dialog opens.
        b->setFocus(Qt::TabFocusReason);
        opener = b;
        b->click();
    }
    QPointer<QWidget> opener;  // what held the focus when the last dialog opened
    // The topmost route that shows and is not on its way out, once its entrance has ended.
    ui::ModalRoute* shownRoute() {
        ui::ModalRoute* route = nullptr;
        test::spinUntil([&] { return (route = test::topRoute(window.get())) != nullptr; });
        test::settle();
        QTest::qWait(250);
        test::settle();
        return route;
    }
    bool noRouteShown() {
        return test::spinUntil([&] { return test::firstShown<ui::ModalRoute>(window.get()) == nullptr; });
    }
    // Gives the focus to the page's first control, as a person tabbing to the opener would.
    QWidget* focusAnOpener() {
        const QList<QWidget*> stops = sidebar::tabStops(window.get());
        if (stops.isEmpty()) return nullptr;
        stops.first()->setFocus(Qt::TabFocusReason);
        test::settle();
        return QApplication::focusWidget();
    }
    // "New Space" on the wide list, the "Create a Space" card on the narrow one.
    void openNewSpace() {
        if (test::firstShown<QAbstractButton>(window.get(), "space-new")) {
            click("space-new");
            return;
        }
        QWidget* card = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] { return (card = test::firstShown<QWidget>(window.get(), "space-create-card")); }));
        test::pressAndRelease(card, QPointF(card->width() / 2.0, card->height() / 2.0));
    }
    // The share dialog of the first space, made first when there is none.
    void openSpaceShare() {
        if (!test::firstShown<QWidget>(window.get(), "space-card")) {
            ASSERT_NO_FATAL_FAILURE(openNewSpace());
            auto* title = test::firstShown<ui::TovikInputField>(window.get(), "space-title-field");
            ASSERT_NE(title, nullptr);
            title->setText(QStringLiteral("Lisbon trip"));
            click("space-dialog-submit");
            ASSERT_TRUE(noRouteShown());
        }
        QWidget* card = nullptr;
        ASSERT_TRUE(
            test::spinUntil([&] { return (card = test::firstShown<QWidget>(window.get(), "space-card")); }));
        if (qobject_cast<ui::TovikCard*>(card)) {
            test::pressAndRelease(card, QPointF(card->width() / 2.0, card->height() / 2.0));
        } else {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                                card->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(card, &release);
        }
        click("space-detail-share");
    }
    void walk(QSize size);
};

struct Dialog {
    const char* name;
    const char* field;            // the field that holds the focus when the dialog opens, if any
    std::function<void()> reach;  // the page the dialog opens over
    std::function<void()> open;
    const char* enterGoesTo = nullptr;  // the field that Enter in the first one moves on to
};

void DialogsByKeyboard::walk(QSize size) {
    bootSignedIn(*this, size);
    window->activateWindow();
    const auto drive = [&] { return test::firstShown<gpt_drive::GptDrivePage>(window.get()); };
    // The first conversation's menu in the sidebar, its entry at `row` chosen. A refresh under load
    // may make the list anew while the menu stands open, the menu and its popup with it: the sidebar
    // then opens the new list's menu in its place, and the entry is chosen there.
    const auto historyAction = [&](int row) {
        QPointer<ui::TovikActionMenu> menu = test::firstShown<ui::TovikActionMenu>(window.get(), "history-menu");
        ASSERT_FALSE(menu.isNull());
        menu->setFocus(Qt::TabFocusReason);
        opener = menu.data();
        menu->open();
        test::settle();
        if (!menu || !menu->popup()) {
            ASSERT_TRUE(test::spinUntil([&] {
                menu = test::firstShown<ui::TovikActionMenu>(window.get(), "history-menu");
                return menu && menu->popup();
            })) << "the menu did not open again in the list made anew";
            // The popup that went with the old list took the window's activation along where no
            // window manager gives it back (offscreen).
            window->activateWindow();
            opener = menu.data();
        }
        menu->popup()->choose(row);
    };
    const auto toDrive = [&] {
        page("/gpt-drive", "drive-header");
        ASSERT_TRUE(test::spinUntil([&] { return !drive()->cubit().state().isLoading; }));
        test::settle();
    };
    const Dialog dialogs[] = {
        {"drive-new-folder", "drive-new-folder-field", toDrive,
         [&] { drive()->currentLayout()->newFolder(); }},
        {"drive-share", "drive-share-field", toDrive,
         [&] {
             gpt_drive::DriveFileEntity file;
             file.id = QStringLiteral("f1");
             file.fileName = QStringLiteral("notes.txt");
             drive()->currentLayout()->callbacks().shareFile(file);
         }},
        {"new-space", "space-title-field", [&] { page("/space", "space-search"); }, [&] { openNewSpace(); },
         "space-description-field"},
        {"country-picker", "country-search", [&] { page("/settings-main/contact", "contact-first-name"); },
         [&] {
             (void)ui::TovikCountryPicker::show(test::shownNamed(window.get(), "contact-first-name"),
                                                std::nullopt);
         }},
        {"drive-delete", nullptr, toDrive,
         [&] {
             gpt_drive::DriveFileEntity file;
             file.id = QStringLiteral("f1");
             file.fileName = QStringLiteral("notes.txt");
             drive()->currentLayout()->callbacks().deleteFile(file);
         }},
        {"sign-out", nullptr, [&] { page("/settings-main", "settings-nav-general"); },
         [&] {
             click("settings-nav-general");
             click("settings-sign-out");
         }},
        {"delete-chat", nullptr, [&] { page("/home", "history-menu"); }, [&] { historyAction(2); }},
        {"chat-share", nullptr, [&] { page("/home", "history-menu"); },
         [&] {
             historyAction(0);
             ASSERT_TRUE(
                 test::spinUntil([&] { return test::firstShown<ui::TovikShareLinkDialog>(window.get()); }));
             ASSERT_TRUE(test::spinUntil([&] { return !ui::TovikBusyOverlay::isShown(); }));
         }},
        {"coins-info", nullptr, [&] { page("/coins", "coins-page"); },
         [&] { coins::showCoinsInfoDialog(test::shownNamed(window.get(), "coins-page")); }},
        {"library-viewer", nullptr, [&] { page("/library", "library-page"); },
         [&] {
             auto* library = test::firstShown<library::LibraryPage>(window.get());
             ASSERT_TRUE(test::spinUntil([&] { return !library->cubit().state().allCreations.isEmpty(); }));
             library->currentLayout()->openCreation(0);
         }},
        {"prompt-filters", nullptr, [&] { page("/home", "history-menu"); },
         [&] {
             auto* field = test::firstShown<ui::TovikPromptField>(window.get());
             ASSERT_NE(field, nullptr);
             field->openFilters();
         }},
        {"space-share", nullptr, [&] { page("/space", "space-search"); }, [&] { openSpaceShare(); }},
        {"about", nullptr, [&] { page("/home", "history-menu"); },
         [&] { sidebar::AppDesktopMenuActions::onAbout(window.get()); }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        ASSERT_NO_FATAL_FAILURE(d.reach());
        opener = focusAnOpener();
        ASSERT_NE(opener, nullptr);
        ASSERT_NO_FATAL_FAILURE(d.open());
        // Named now: the list under the dialog may be made anew while it stands (a refresh).
        const std::string openerName = nameOf(opener);
        ui::ModalRoute* route = shownRoute();
        ASSERT_NE(route, nullptr);
        QWidget* field = nullptr;
        QWidget* escapeFrom = nullptr;  // the field Escape is pressed in
        if (d.field) {
            QWidget* named = test::firstShown<QWidget>(route, d.field);
            ASSERT_NE(named, nullptr);
            auto* input = qobject_cast<ui::TovikInputField*>(named);
            field = input ? input->editor() : named;
            EXPECT_EQ(QApplication::focusWidget(), field) << nameOf(QApplication::focusWidget());
            // A field shows its focus by its own outline; the window's ring around its editor, inside
            // that outline, cut through it.
            if (input) {
                EXPECT_EQ(window->findChild<ui::FocusRing*>()->target(), nullptr);
            }
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Abc"));
            EXPECT_EQ(input ? input->text() : field->property("text").toString(), QStringLiteral("Abc"));
            if (d.enterGoesTo) {
                QTest::keyClick(field, Qt::Key_Return);
                auto* next = test::firstShown<ui::TovikInputField>(route, d.enterGoesTo);
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(QApplication::focusWidget(), next->editor()) << nameOf(QApplication::focusWidget());
                EXPECT_FALSE(route->isClosing());
                escapeFrom = next->editor();  // a field of several lines: Escape passes it too
            }
        } else {
            EXPECT_TRUE(QApplication::focusWidget() == route ||
                        route->isAncestorOf(QApplication::focusWidget()))
                << nameOf(QApplication::focusWidget());
        }
        test::saveShot(window.get(), QStringLiteral("dialogs-keyboard-%1").arg(size.width()),
                       QString::fromLatin1(d.name));
        // Tab and Shift+Tab go round the dialog's controls and never leave it.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i < 6 ? Qt::Key_Tab : Qt::Key_Backtab,
                            i < 6 ? Qt::NoModifier : Qt::ShiftModifier);
            ASSERT_TRUE(route->isAncestorOf(QApplication::focusWidget()))
                << i << " " << nameOf(QApplication::focusWidget());
        }
        // Escape closes the dialog; the focus goes back to what held it before (or, where the
        // list under it was made anew meanwhile, to the same control of the new one).
        if (field) (escapeFrom ? escapeFrom : field)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(noRouteShown());
        test::settle();
        EXPECT_EQ(nameOf(QApplication::focusWidget()), openerName);
    }
}

// Enter in the drive's new-folder and share fields and in the space's invite field sends the form
// as its main button does, and the dialog closes.
TEST_F(DialogsByKeyboard, EnterInTheDrivesAndTheSpacesDialogsSubmitsThem) {
    bootSignedIn(*this, {1280, 800});
    window->activateWindow();
    gpt_drive::GptDrivePage* drive = nullptr;
    const auto toDrive = [&] {
        page("/gpt-drive", "drive-header");
        drive = test::firstShown<gpt_drive::GptDrivePage>(window.get());
        ASSERT_TRUE(test::spinUntil([&] { return !drive->cubit().state().isLoading; }));
    };
    // The requests whose path ends in `end`.
    const auto sent = [&](const char* end) {
        qsizetype n = 0;
        for (const backend::BackendRequest& r : backend.requests())
            if (r.path.endsWith(QLatin1String(end))) ++n;
        return n;
    };
    struct Case {
        const char* field;
        const char* typed;
        const char* path;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"drive-new-folder-field", "Invoices", "/tovikbox/create-folder",
         [&] {
             toDrive();
             drive->currentLayout()->newFolder();
         }},
        {"drive-share-field", "ann@tovik.test", "/tovikbox/shareFile",
         [&] {
             toDrive();
             gpt_drive::DriveFileEntity file;
             file.id = QStringLiteral("f1");
             file.fileName = QStringLiteral("notes.txt");
             drive->currentLayout()->callbacks().shareFile(file);
         }},
        {"space-invite-field", "ann@tovik.test", "/shareSpace",
         [&] {
             page("/space", "space-search");
             openSpaceShare();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const qsizetype before = sent(c.path);
        ASSERT_NO_FATAL_FAILURE(c.open());
        ui::ModalRoute* route = shownRoute();
        ASSERT_NE(route, nullptr);
        auto* field = test::firstShown<ui::TovikInputField>(route, c.field);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field->editor(), QString::fromLatin1(c.typed));
        QTest::keyClick(field->editor(), Qt::Key_Return);
        ASSERT_TRUE(test::spinUntil([&] { return sent(c.path) == before + 1; }));
        ASSERT_TRUE(noRouteShown());
    }
}

// The features' introductions, met on a first visit, by keyboard at both sizes: the focus inside,
// Tab reaches its button and stays inside, Escape puts it away with the focus left on the page,
// and the next visit shows none.
TEST_F(DialogsByKeyboard, EachIntroductionIsWalkedByKeyboardAndDoesNotComeBack) {
    bootSignedIn(*this, {1280, 800});
    window->activateWindow();
    const std::pair<const char*, const char*> intros[] = {
        {"/library", "is_library_introduced"}, {"/space", "is_space_introduced"}, {"/rovivod-ai", "is_rovivod_introduced"}};
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        window->resize(size);
        for (const auto& [route, flag] : intros) {
            SCOPED_TRACE(std::string(route) + " at " + std::to_string(size.width()));
            core::AppRouter::router()->go("/home");
            test::settle();
            Json flags{{"is_library_introduced", true}, {"is_space_introduced", true}, {"is_rovivod_introduced", true}};
            flags[flag] = false;
            core::LocalStore::featureIntros().setValue(flags);
            core::AppRouter::router()->go(route);
            ui::TovikFeatureIntroDialog* intro = nullptr;
            ASSERT_TRUE(test::spinUntil(
                [&] { return (intro = test::firstShown<ui::TovikFeatureIntroDialog>(window.get())) != nullptr; }));
            test::settle();
            ui::ModalRoute* shown = shownRoute();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isAncestorOf(QApplication::focusWidget())) << nameOf(QApplication::focusWidget());
            QStringList reached;
            for (int i = 0; i < 8; ++i) {
                QTest::keyClick(QApplication::focusWidget(), i < 4 ? Qt::Key_Tab : Qt::Key_Backtab,
                                i < 4 ? Qt::NoModifier : Qt::ShiftModifier);
                ASSERT_TRUE(shown->isAncestorOf(QApplication::focusWidget()))
                    << i << " " << nameOf(QApplication::focusWidget());
                if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget()); b && !b->text().isEmpty())
                    reached << b->text();
            }
            EXPECT_TRUE(reached.contains(QStringLiteral("Try it"))) << reached.join(", ").toStdString();
            test::saveShot(window.get(), QStringLiteral("dialogs-keyboard-%1").arg(size.width()),
                           QStringLiteral("intro-") + QString::fromLatin1(route).mid(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(noRouteShown());
            test::settle();
            QWidget* after = QApplication::focusWidget();
            EXPECT_TRUE(after && window->isAncestorOf(after)) << nameOf(after);
            // The next visit: no introduction.
            core::AppRouter::router()->go("/home");
            test::settle();
            core::AppRouter::router()->go(route);
            test::settle();
            QTest::qWait(300);
            EXPECT_EQ(test::firstShown<ui::TovikFeatureIntroDialog>(window.get()), nullptr);
        }
    }
}

// A refresh of the history while a conversation's menu stands open makes the list anew: the menu
// opens again in the new list with the keyboard's focus, and a dialog chosen there gives the focus
// back to it; made anew once more while the dialog stands (a late coin balance does it too), the
// focus goes back to that conversation's menu in the list as it is then.
TEST_F(DialogsByKeyboard, AHistoryRefreshUnderAnOpenMenuOpensItAgainWithTheFocus) {
    bootSignedIn(*this, {1280, 800});
    window->activateWindow();
    page("/home", "history-menu");
    const auto firstMenu = [&] { return test::firstShown<ui::TovikActionMenu>(window.get(), "history-menu"); };
    const QPointer<ui::TovikActionMenu> menu = firstMenu();
    ASSERT_FALSE(menu.isNull());
    const QString chatId = menu->property("chatId").toString();
    menu->setFocus(Qt::TabFocusReason);
    menu->open();
    test::settle();
    auto history = locator().get<chat_history::ChatHistoryCubit>();
    test::runSync(history->load());
    test::settle();
    ASSERT_TRUE(menu.isNull()) << "the list was not made anew";
    QPointer<ui::TovikActionMenu> again;
    ASSERT_TRUE(test::spinUntil([&] {
        again = firstMenu();
        return again && again->popup() && again->popup()->isVisible();
    }));
    EXPECT_EQ(window->focusWidget(), again.data());
    EXPECT_EQ(again->property("chatId").toString(), chatId);
    window->activateWindow();  // offscreen, the deleted popup took the window's activation along
    again->popup()->choose(2);  // "Delete"
    ui::ModalRoute* route = shownRoute();
    ASSERT_NE(route, nullptr);
    test::runSync(history->load());
    test::settle();
    ASSERT_TRUE(again.isNull()) << "the list was not made anew under the dialog";
    ASSERT_EQ(shownRoute(), route);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(noRouteShown());
    test::settle();
    ui::TovikActionMenu* now = firstMenu();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->property("chatId").toString(), chatId);
    EXPECT_EQ(QApplication::focusWidget(), now) << nameOf(QApplication::focusWidget());
}

TEST_F(DialogsByKeyboard, EachDialogTakesTheFocusKeepsTabAndClosesOnEscape) {
    walk({1280, 800});
}

TEST_F(DialogsByKeyboard, EachDialogTakesTheFocusKeepsTabAndClosesOnEscapeAtTheSmallestWindow) {
    walk({800, 600});
}

}  // namespace
}  // namespace tovik::app
