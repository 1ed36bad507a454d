// An answer's actions for a signed-in person, in the whole application against the stand-in: Like
// is sent (it asked a signed-in person to log in), and the title menu's Share opens the share-link
// dialog whose Copy Link puts the public link on the clipboard (it showed "Failed to share chat"),
// Copy keeps the inline objects, and the "Prompts" pill of two turns lies over none of the thread.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_actions.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <algorithm>

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTest>

namespace tovik::app {
namespace {

struct AnswerActionsApp : BootFixture {
    answer::AnswerPage* page = nullptr;
    void SetUp() override {
        BootFixture::SetUp();
        bootShown({1280, 860});
        signIn();
        prompt_bar::AnswerPrompt p;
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
        // The bar's buttons have come in (they take no clicks before).
        ASSERT_TRUE(test::spinUntil([&] {
            const auto bars = window->findChildren<answer::AnswerActions*>();
            return !bars.isEmpty() &&
                   std::all_of(bars.begin(), bars.end(), [](auto* b) { return b->isRevealed(); });
        }));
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

// The answer's Copy puts the highlighted words and the advertiser's name where they stand.
TEST_F(AnswerActionsApp, CopyKeepsTheInlineObjects) {
    QWidget* copy = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (copy = shownNamed(QStringLiteral("Copy"))) != nullptr; }));
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    ASSERT_TRUE(test::spinUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("and the top pick changes with the season.")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("the partner offer Example Travel."))) << copied.toStdString();
}

// With two turns at a width without the prompt rail, the "Prompts" pill stands beside the field,
// over none of the thread (where the map's zoom, a table's copy button or a place's directions may
// lie).
TEST_F(AnswerActionsApp, ThePromptsPillCoversNoneOfTheThread) {
    window->resize(700, 860);
    test::settle();
    page->submitText(QStringLiteral("Which one is best for families?"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().turns.size() == 2 && !page->cubit().state().isAnswering(); },
        std::chrono::seconds(20)));
    test::settle();
    QWidget* pill = shownNamed(QStringLiteral("Prompts"));
    ASSERT_NE(pill, nullptr);
    const QRect pillBox(pill->mapTo(window.get(), QPoint()), pill->size());
    for (auto* area : page->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->parentWidget() != page) continue;
        const QRect thread(area->viewport()->mapTo(window.get(), QPoint()), area->viewport()->size());
        EXPECT_FALSE(pillBox.intersects(thread)) << "the pill lies over the thread";
    }
    test::saveShotAsIs(window.get(), QStringLiteral("answer-walk"), QStringLiteral("two-turns-700"));
}

// A guest's "Get Started" in the answer page's bar is the home screen's button: the same type and
// room on both sides of its label (it had lost its padding and the app's font, the label touching
// the pill's ends), and on both a pill with its arrow after the label and its tooltip (neither
// had the arrow).
TEST_F(BootFixture, AGuestsGetStartedOnTheAnswerPageLooksAsOnTheHomeScreen) {
    bootShown({700, 900});
    const auto startOn = [this](QWidget* under) -> QAbstractButton* {
        QAbstractButton* b = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            return under && (b = test::firstShown<QAbstractButton>(under, QStringLiteral("get-started")));
        }));
        return b;
    };
    const auto expectPillWithArrow = [](QAbstractButton* b) {
        auto* pill = qobject_cast<ui::TovikAppButton*>(b);
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->options().suffix, ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded));
        EXPECT_GE(pill->resolvedCorners().topLeft, pill->height() / 2.0);
        EXPECT_EQ(pill->toolTip(), QStringLiteral("Get Started"));
    };
    QAbstractButton* home = startOn(window.get());
    ASSERT_NE(home, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectPillWithArrow(home));
    const QFontInfo homeType(home->font());
    const int homeRoom = home->width() - home->fontMetrics().horizontalAdvance(home->text());
    core::AppRouter::router()->push("/answer");
    answer::AnswerPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (page = test::firstShown<answer::AnswerPage>(window.get())); }));
    QAbstractButton* start = startOn(page);
    ASSERT_NE(start, nullptr);
    test::settle();
    ASSERT_NO_FATAL_FAILURE(expectPillWithArrow(start));
    const QFontInfo type(start->font());
    EXPECT_EQ(type.family(), homeType.family());
    EXPECT_EQ(type.pixelSize(), homeType.pixelSize());
    EXPECT_GE(start->width() - start->fontMetrics().horizontalAdvance(start->text()), homeRoom);
    test::saveShot(window.get(), QStringLiteral("answer"), QStringLiteral("guest-get-started"));
}

}  // namespace
}  // namespace tovik::app
