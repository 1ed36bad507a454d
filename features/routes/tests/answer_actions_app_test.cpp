// An answer's actions for a signed-in person, in the whole application against the stand-in: Like
// is sent (it asked a signed-in person to log in), and the title menu's Share opens the share-link
// dialog whose Copy Link puts the public link on the clipboard (it showed "Failed to share chat").
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace tovik::app {
namespace {

struct AnswerActionsApp : BootFixture {
    answer::AnswerPage* page = nullptr;
    void SetUp() override {
        BootFixture::SetUp();
        BootOptions options;
        options.firebaseLimit = std::chrono::milliseconds(100);
        boot(options);
        window->resize(1280, 860);
        window->show();
        signIn();
        answer::AnswerPrompt p;
        p.query = QStringLiteral("Cafes by the river in Lisbon");
        core::AppRouter::router()->go("/answer", p);
        ASSERT_TRUE(test::spinUntil(
            [&] {
                page = window->findChild<answer::AnswerPage*>();
                return page && !page->cubit().state().isAnswering() &&
                       !page->cubit().state().turns.isEmpty() && !page->cubit().state().chatId.isEmpty();
            },
            std::chrono::seconds(20)));
        test::settle();
    }
    QWidget* shownNamed(const QString& accessible) {
        for (auto* b : window->findChildren<QWidget*>())
            if (b->isVisible() && b->accessibleName() == accessible) return b;
        return nullptr;
    }
};

TEST_F(AnswerActionsApp, LikeIsSentForASignedInPerson) {
    QWidget* like = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (like = shownNamed(QStringLiteral("Like"))) != nullptr; }));
    QTest::mouseClick(like, Qt::LeftButton, {}, like->rect().center());
    ASSERT_TRUE(test::spinUntil([&] {
        return !backend.requestsTo(QStringLiteral("/updateLikeDislikeStatus")).isEmpty();
    })) << "no feedback sent";
    ASSERT_TRUE(test::spinUntil([&] {
        auto* bar = ui::TovikSnackBar::current(page);
        return bar && bar->message() == QStringLiteral("Thank you for your feedback");
    }));
}

TEST_F(AnswerActionsApp, ShareOpensTheLinkDialogAndCopiesTheLink) {
    QGuiApplication::clipboard()->clear();
    page->share();  // the title menu's "Share"
    QAbstractButton* copy = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (copy = test::buttonOf(window.get(), QStringLiteral("Copy Link"))); }));
    copy->click();
    const QString link = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(link.startsWith(QStringLiteral("http"))) << link.toStdString();
    EXPECT_FALSE(ui::TovikSnackBar::current(page) &&
                 ui::TovikSnackBar::current(page)->message() == QStringLiteral("Failed to share chat"));
}

}  // namespace
}  // namespace tovik::app
