// Deleting an answer from its page's menu and a conversation from the sidebar's history both ask
// first, in the whole application against the stand-in; each question carries the trash sign in
// the theme's error colour above its title, so that it reads as a deletion before it is read.
// A failed answer's notice offers a compact Retry with its arrow. With TOVIK_SHOTS_DIR set each
// is saved there.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/account_switch_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/public/theme_of.h"

#include <QImage>

namespace tovik::app {
namespace {

struct DeleteConfirmationsApp : BootFixture {
    void start() {
        bootShown(QSize(1280, 860));
        signIn();
    }
    // Opens the answer page on a question, as the home prompt does.
    void ask() {
        prompt_bar::AnswerPrompt prompt;
        prompt.query = QStringLiteral("Cafes by the river in Lisbon");
        core::AppRouter::router()->go("/answer", prompt);
    }
    ui::TovikAppDialog* shownDialog() {
        ui::TovikAppDialog* dialog = nullptr;
        test::spinUntil(
            [&] { return (dialog = test::shownOf<ui::TovikAppDialog>(window.get())) != nullptr; });
        return dialog;
    }
    // The dialog as drawn: pixels near the error colour above the title line, where only the sign
    // stands (the destructive button below is painted in the same colour).
    void expectTrashSignAbove(ui::TovikAppDialog* dialog, const QString& title, const QString& shot) {
        ASSERT_NE(dialog, nullptr);
        test::settle();
        ui::TovikText* heading = nullptr;
        for (auto* t : dialog->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text() == title) heading = t;
        ASSERT_NE(heading, nullptr) << title.toStdString();
        const QColor error = ui::schemeOf(dialog).error;
        const QImage image = dialog->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const int top = int(heading->mapTo(dialog, QPoint()).y() * dpr);
        int tinted = 0;
        for (int y = 0; y < top; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - error.red()) + std::abs(c.green() - error.green()) +
                        std::abs(c.blue() - error.blue()) <
                    60)
                    ++tinted;
            }
        EXPECT_GT(tinted, 20) << "no trash sign in the error colour above \"" << title.toStdString() << '"';
        if (!qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR"))
            test::saveShotAsIs(window.get(), QStringLiteral("delete-confirmations"), shot);
    }
};

TEST_F(DeleteConfirmationsApp, TheAnswerPagesDeleteAsksUnderTheTrashSign) {
    start();
    ask();
    answer::AnswerPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            page = window->findChild<answer::AnswerPage*>();
            return page && page->cubit().state().turns.size() == 1 && !page->cubit().state().isAnswering() &&
                   !page->cubit().state().chatId.isEmpty();
        },
        std::chrono::seconds(20)));
    test::settle();
    auto* menu = qobject_cast<ui::TovikActionMenu*>(page->titleMenuButton());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    menu->open();
    ASSERT_NE(menu->popup(), nullptr);
    menu->popup()->choose(1);  // Share, Delete
    ASSERT_NO_FATAL_FAILURE(expectTrashSignAbove(shownDialog(), QStringLiteral("Delete answer?"),
                                                 QStringLiteral("answer-delete")));
}

TEST_F(DeleteConfirmationsApp, TheHistorysDeleteAsksUnderTheTrashSign) {
    start();
    ui::TovikActionMenu* menu = shownHistoryMenu(window.get());
    ASSERT_NE(menu, nullptr);
    menu->open();
    ASSERT_NE(menu->popup(), nullptr);
    menu->popup()->choose(2);  // Share, Download, Delete
    ASSERT_NO_FATAL_FAILURE(expectTrashSignAbove(shownDialog(), QStringLiteral("Delete Chat?"),
                                                 QStringLiteral("history-delete")));
}

TEST_F(DeleteConfirmationsApp, AFailedAnswersRetryIsCompactWithItsArrow) {
    start();
    backend.enqueue("GET", "/search",
                    backend::BackendResponse::json({{"message", "The service is busy"}}, 503));
    ask();
    ui::TovikAppButton* retry = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (auto* b : window->findChildren<ui::TovikAppButton*>(QStringLiteral("retry")))
                if (b->isVisible()) return (retry = b) != nullptr;
            return false;
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(retry->QAbstractButton::text(), QStringLiteral("Retry"));
    EXPECT_FALSE(retry->options().prefix.isNull()) << "the arrow before the label";
    EXPECT_EQ(retry->options().prefix.sizeOr(0), 16);
    ASSERT_TRUE(retry->options().labelStyle.has_value());
    EXPECT_EQ(retry->options().labelStyle->fontWeight.value_or(0), 600);
    // On screen the arrow takes room before the label.
    EXPECT_GT(retry->sizeHint().width(),
              retry->fontMetrics().horizontalAdvance(retry->QAbstractButton::text()) + 16);
    if (!qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR")) {
        QTest::qWait(800);  // the notice's slide-in
        test::saveShot(window.get(), QStringLiteral("delete-confirmations"), QStringLiteral("retry-notice"));
    }
}

}  // namespace
}  // namespace tovik::app
