// Dialogs over pages follow a theme switched under them (the desktop's own switch under "System"),
// in the whole application against the stand-in: each one opened in light and switched to Blue
// Haze leaves no text lower against its ground than the same dialog opened in Blue Haze does (the
// coins' info dialog kept its light texts and its black button on the navy ground, the library's
// viewer its dark title), and is drawn as that one (the country picker's card stayed white under
// its white names, the prompt's filter sheet its light Photos and Files tiles). Blue Haze's own low
// pairs (its primary as text, on outlined buttons and links) are the measure, not faults.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/coins/presentation/widgets/coins_cards.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "features/library/presentation/pages/library_layout.h"
#include "features/library/presentation/pages/library_page.h"
#include "features/library/presentation/widgets/detail/library_detail_view.h"
#include "sidebar/ui/desktop/desktop_window.h"
#include "testing/helpers/modal_probe.h"
#include "testing/helpers/page_probe.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "testing/helpers/text_contrast.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/components/dialogs/tovik_share_link_dialog.h"
#include "ui_kit/components/feedback/tovik_busy_overlay.h"
#include "ui_kit/prompt/tovik_prompt_field.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace tovik::app {
namespace {

struct DialogsFollowTheTheme : BootFixture {
    // Clicks the shown button named `name` once it shows.
    void click(const QString& name) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (b = test::firstShown<QAbstractButton>(window.get(), name)); }))
            << name.toStdString();
        b->click();
    }
    // Closes every route shown (a sheet over a viewer too) and waits until none is left.
    void closeAll() {
        for (auto* r : window->findChildren<ui::ModalRoute*>())
            if (!r->isClosing()) r->close();
        ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<ui::ModalRoute>(window.get()) == nullptr; }));
    }
    // The topmost route that shows and is not on its way out.
    ui::ModalRoute* shownRoute() {
        ui::ModalRoute* route = nullptr;
        test::spinUntil([&] { return (route = test::topRoute(window.get())) != nullptr; });
        return route;
    }
    // The dialog as drawn.
    QImage pictureOf(ui::ModalRoute* route) {
        return route->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The texts of the shown dialog below 4.5:1 against their ground, and that ground.
    QStringList lowTextsOf(ui::ModalRoute* route) {
        test::settle();
        QTest::qWait(300);  // the dialog's entrance ends
        test::settle();
        QStringList inside;
        for (QWidget* w : route->findChildren<QWidget*>())
            if (w->isVisible()) inside << test::shownText(w).trimmed().left(40);
        QStringList texts;
        for (const auto& low : test::lowContrastTexts(window.get()))
            if (inside.contains(low.text)) texts << QStringLiteral("%1 %2").arg(low.text).arg(low.ratio, 0, 'f', 2);
        texts.sort();
        // And the colour most of the dialog is painted in, its ground.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(route->content()->mapTo(window.get(), QPoint(0, 0)), route->content()->size());
        texts << QStringLiteral("ground %1")
                     .arg(QColor(test::mostCommonColour(shot, at, shot.width() / double(window->width()))).name());
        return texts;
    }

    // A press and a release on `w`'s middle, as the mouse does it (for a card that is no button).
    void tapMiddle(QWidget* w) { test::pressAndRelease(w, QPointF(w->width() / 2.0, w->height() / 2.0)); }
    // "New Space" on the wide list, the "Create a Space" card on the narrow one.
    void openNewSpace() {
        if (test::firstShown<QAbstractButton>(window.get(), "space-new")) {
            click("space-new");
            return;
        }
        QWidget* card = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (card = test::firstShown<QWidget>(window.get(), "space-create-card")); }));
        tapMiddle(card);
    }
    void walkDialogs(QSize size);
};

TEST_F(DialogsFollowTheTheme, EachDialogSwitchedUnderReadsAsOneOpenedInTheTheme) {
    walkDialogs({1280, 800});
}

// The same at the window's smallest size, where the spaces list is the narrow one.
TEST_F(DialogsFollowTheTheme, EachDialogSwitchedUnderReadsAsOneOpenedInTheThemeAtTheSmallestWindow) {
    walkDialogs({800, 600});
}

void DialogsFollowTheTheme::walkDialogs(QSize size) {
    bootSignedIn(*this, size);
    const QString folder = QStringLiteral("dialogs-theme-%1").arg(size.width());
    auto theme = locator().get<core::ThemeCubit>();
    const auto page = [&](const char* route, const char* shows) {
        core::AppRouter::router()->go(route);
        ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), shows) != nullptr; })) << route;
        test::settle();
    };
    // The first conversation's menu in the sidebar, its entry at `row` chosen.
    const auto historyAction = [&](int row) {
        page("/home", "history-menu");
        auto* menu = test::firstShown<ui::TovikActionMenu>(window.get(), "history-menu");
        menu->open();
        test::settle();
        menu->popup()->choose(row);
    };
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"log-out", [&] {
             page("/settings-main", "settings-nav-general");
             click("settings-nav-general");
             click("settings-sign-out");
         }},
        {"new-space", [&] {
             page("/space", "space-search");
             openNewSpace();
         }},
        {"coins-info", [&] {
             page("/coins", "coins-page");
             coins::showCoinsInfoDialog(test::shownNamed(window.get(), "coins-page"));
         }},
        {"delete-chat", [&] { historyAction(2); }},
        {"chat-share", [&] {
             historyAction(0);
             // Past the busy overlay that covers the link's making.
             ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<ui::TovikShareLinkDialog>(window.get()); }));
             ASSERT_TRUE(test::spinUntil([&] { return !ui::TovikBusyOverlay::isShown(); }));
         }},
        {"library-viewer", [&] {
             page("/library", "library-page");
             auto* library = test::firstShown<library::LibraryPage>(window.get());
             ASSERT_TRUE(test::spinUntil([&] { return !library->cubit().state().allCreations.isEmpty(); }));
             library->currentLayout()->openCreation(0);
         }},
        {"library-more", [&] {
             page("/library", "library-page");
             auto* library = test::firstShown<library::LibraryPage>(window.get());
             ASSERT_TRUE(test::spinUntil([&] { return !library->cubit().state().allCreations.isEmpty(); }));
             library->currentLayout()->openCreation(0);
             library::LibraryDetailView* viewer = nullptr;
             ASSERT_TRUE(test::spinUntil([&] { return (viewer = test::firstShown<library::LibraryDetailView>(window.get())); }));
             test::settle();
             viewer->showMoreMenu();
             ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), "library-more-sheet"); }));
         }},
        {"prompt-filters", [&] {
             page("/home", "history-menu");
             auto* field = test::firstShown<ui::TovikPromptField>(window.get());
             ASSERT_NE(field, nullptr);
             field->openFilters();
         }},
        {"about", [&] {
             page("/home", "history-menu");
             sidebar::AppDesktopMenuActions::onAbout(window.get());
         }},
        {"space-share", [&] {
             page("/space", "space-search");
             if (!test::firstShown<QWidget>(window.get(), "space-card")) {
                 ASSERT_NO_FATAL_FAILURE(openNewSpace());
                 auto* title = test::firstShown<ui::TovikInputField>(window.get(), "space-title-field");
                 ASSERT_NE(title, nullptr);
                 title->setText(QStringLiteral("Lisbon trip"));
                 click("space-dialog-submit");
             }
             // The wide list's grid card opens on a release, the narrow list's card on a tap.
             QWidget* card = nullptr;
             ASSERT_TRUE(test::spinUntil([&] { return (card = test::firstShown<QWidget>(window.get(), "space-card")); }));
             if (qobject_cast<ui::TovikCard*>(card)) {
                 tapMiddle(card);
             } else {
                 QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)),
                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                 QApplication::sendEvent(card, &release);
             }
             click("space-detail-share");
         }},
        {"country-picker", [&] {
             page("/settings-main/contact", "contact-first-name");
             ui::TovikCountryPicker::show(window->centralWidget(), std::nullopt);
         }},
        {"drive-share", [&] {
             page("/gpt-drive", "drive-header");
             auto* drive = test::firstShown<gpt_drive::GptDrivePage>(window.get());
             gpt_drive::DriveFileEntity file;
             file.id = QStringLiteral("f1");
             file.fileName = QStringLiteral("notes.txt");
             drive->currentLayout()->callbacks().shareFile(file);
         }},
    };
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        test::runSync(theme->setTheme(core::AppThemeType::blueHaze));
        ASSERT_NO_FATAL_FAILURE(open());
        ui::ModalRoute* route = shownRoute();
        ASSERT_NE(route, nullptr);
        const QStringList made = lowTextsOf(route);
        const QImage madePicture = pictureOf(route);
        test::saveShot(window.get(), folder, QString::fromUtf8(name) + "-made");
        ASSERT_NO_FATAL_FAILURE(closeAll());

        test::runSync(theme->setTheme(core::AppThemeType::light));
        ASSERT_NO_FATAL_FAILURE(open());
        route = shownRoute();
        ASSERT_NE(route, nullptr);
        lowTextsOf(route);
        test::runSync(theme->setTheme(core::AppThemeType::blueHaze));
        const QStringList switched = lowTextsOf(route);
        // Drawn as the one opened in the theme, but for a caret or a hover: at most 2 % of its pixels
        // apart by more than 1.5:1.
        const QImage picture = pictureOf(route);
        ASSERT_EQ(picture.size(), madePicture.size());
        int apart = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (test::pixelContrast(picture.pixel(x, y), madePicture.pixel(x, y)) > 1.5) ++apart;
        EXPECT_LT(apart, picture.width() * picture.height() / 50);
        test::saveShot(window.get(), folder, QString::fromUtf8(name) + "-switched");
        EXPECT_EQ(switched.join(u'|').toStdString(), made.join(u'|').toStdString());
        ASSERT_NO_FATAL_FAILURE(closeAll());
    }
}

}  // namespace
}  // namespace tovik::app
