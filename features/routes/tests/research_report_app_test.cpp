// A deep-research answer's report where a person meets it, in the whole application against the
// stand-in: opened from its card as a dialog over the window when the page is narrow, beside the
// thread when it is wide, in each theme, and following the window when it is resized.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace tovik::app {
namespace {

struct ResearchReportApp : BootFixture {
    answer::AnswerPage* page = nullptr;
    const QString query = QStringLiteral("Night trains across Europe");

    void askForResearch(QSize size) {
        bootShown(size);
        ASSERT_NO_FATAL_FAILURE(signIn());
        prompt_bar::AnswerPrompt prompt;
        prompt.query = query;
        prompt.tool = prompt_bar::AnswerPromptTool::deepResearch;
        core::AppRouter::router()->go("/answer", prompt);
        ASSERT_TRUE(test::spinUntil(
            [&] {
                page = window->findChild<answer::AnswerPage*>();
                return page && page->cubit().state().turns.size() == 1 && !page->cubit().state().isAnswering();
            },
            std::chrono::seconds(20)));
        test::settle();
    }
    // Opens the report from the turn's card, by its "Expand" button.
    // As a person tabbing to it and pressing Enter: the button holds the focus when it opens.
    void openFromTheCard() {
        auto* card = window->findChild<answer::AnswerExpandableCard*>();
        ASSERT_NE(card, nullptr) << "a deep-research turn shows its report card";
        EXPECT_EQ(card->shownTitle(), QStringLiteral("Report: ") + query);
        QAbstractButton* expand = nullptr;
        for (auto* b : card->findChildren<QAbstractButton*>())
            if (b->toolTip() == u"Expand") expand = b;
        ASSERT_NE(expand, nullptr);
        expand->setFocus(Qt::TabFocusReason);
        opener = expand;
        expand->click();
        test::settle();
    }
    QPointer<QWidget> opener;
    answer::AnswerDeepResearchPanel* shownPanel() {
        for (auto* p : window->findChildren<answer::AnswerDeepResearchPanel*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    // The dialog's panel covers its route, which covers its host: nothing cut, nothing left showing.
    void expectTheDialogFillsItsHost(const char* when) {
        auto* panel = shownPanel();
        ASSERT_NE(panel, nullptr) << when;
        auto* route = ui::ModalRoute::of(panel);
        ASSERT_NE(route, nullptr) << when;
        ASSERT_NE(route->parentWidget(), nullptr);
        EXPECT_EQ(route->size(), route->parentWidget()->size()) << when;
        EXPECT_EQ(panel->geometry(), route->rect()) << when;
        const QRect inWindow(panel->mapTo(window.get(), QPoint()), panel->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << when << ": the report reaches past the window";
    }
    void eachTheme(const std::function<void(const QString&)>& look) {
        auto theme = locator().get<core::ThemeCubit>();
        for (auto [type, name] : {std::pair{core::AppThemeType::light, "light"},
                                  std::pair{core::AppThemeType::dark, "dark"},
                                  std::pair{core::AppThemeType::blueHaze, "blue-haze"}}) {
            test::runSync(theme->setTheme(type));
            test::settle();
            look(QString::fromLatin1(name));
        }
        test::runSync(theme->setTheme(core::AppThemeType::light));
    }
};

TEST_F(ResearchReportApp, TheNarrowReportFillsTheWindowUnderTheMenuBarAndFollowsAResize) {
    ASSERT_NO_FATAL_FAILURE(askForResearch(QSize(800, 600)));
    ASSERT_NO_FATAL_FAILURE(openFromTheCard());
    ASSERT_NO_FATAL_FAILURE(expectTheDialogFillsItsHost("opened at 800x600"));
    EXPECT_EQ(shownPanel()->shownTitle(), QStringLiteral("Report: ") + query);
    eachTheme([&](const QString& theme) {
        ASSERT_NO_FATAL_FAILURE(expectTheDialogFillsItsHost("after a theme switch"));
        test::saveShot(window.get(), QStringLiteral("research-report"), QStringLiteral("800-") + theme);
    });

    window->resize(1000, 760);
    test::settle();
    ASSERT_NO_FATAL_FAILURE(expectTheDialogFillsItsHost("grown to 1000x760"));
    window->resize(800, 600);
    test::settle();
    ASSERT_NO_FATAL_FAILURE(expectTheDialogFillsItsHost("back at 800x600"));
    test::saveShot(window.get(), QStringLiteral("research-report"), QStringLiteral("800-after-resize"));
}

// The narrow report's dialog by keyboard: the focus is inside it once it opens, Tab and Shift+Tab
// stay inside, Escape closes it and the focus goes back to the card's "Expand".
TEST_F(ResearchReportApp, TheNarrowReportKeepsTheKeyboardInsideAndClosesOnEscape) {
    ASSERT_NO_FATAL_FAILURE(askForResearch(QSize(800, 600)));
    window->activateWindow();
    ASSERT_NO_FATAL_FAILURE(openFromTheCard());
    auto* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    ui::ModalRoute* route = ui::ModalRoute::of(panel);
    ASSERT_NE(route, nullptr);
    QTest::qWait(250);  // the entrance ends
    test::settle();
    const auto inside = [&] {
        QWidget* f = QApplication::focusWidget();
        return f == route || route->isAncestorOf(f);
    };
    EXPECT_TRUE(inside());
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), i < 4 ? Qt::Key_Tab : Qt::Key_Backtab,
                        i < 4 ? Qt::NoModifier : Qt::ShiftModifier);
        ASSERT_TRUE(inside()) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return shownPanel() == nullptr; }));
    test::settle();
    ASSERT_TRUE(opener);
    EXPECT_EQ(QApplication::focusWidget(), opener.data());
}

TEST_F(ResearchReportApp, TheWideReportStandsBesideTheThreadInEachTheme) {
    ASSERT_NO_FATAL_FAILURE(askForResearch(QSize(1280, 800)));
    ASSERT_NO_FATAL_FAILURE(openFromTheCard());
    auto* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, page->reportPanel()) << "wide, the report is the page's side panel, not a dialog";
    EXPECT_EQ(ui::ModalRoute::of(panel), nullptr);
    const QRect inPage(panel->mapTo(page, QPoint()), panel->size());
    EXPECT_TRUE(page->rect().contains(inPage));
    EXPECT_GT(panel->width(), page->width() / 3);
    eachTheme([&](const QString& theme) {
        test::saveShot(window.get(), QStringLiteral("research-report"), QStringLiteral("1280-") + theme);
    });
}

// Beside the thread the report stands on the page's own ground (it took the colour scheme's
// background: a white panel on the light page, a #121212 one in the dark themes).
TEST_F(ResearchReportApp, TheWideReportStandsOnThePagesGroundInEachTheme) {
    ASSERT_NO_FATAL_FAILURE(askForResearch(QSize(1280, 800)));
    ASSERT_NO_FATAL_FAILURE(openFromTheCard());
    auto* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    eachTheme([&](const QString& theme) {
        const QImage shot = panel->grab().toImage();
        // The panel's corner, left of its header's close button: nothing but its ground.
        EXPECT_EQ(shot.pixelColor(1, 1).name(), ui::themeOf(page).pageBackground.name()) << theme.toStdString();
    });
}

}  // namespace
}  // namespace tovik::app
