// Taps in the whole application against the stand-in: a right click, or a press dragged off before
// it is let go, is no tap. Each screen presses its pieces both ways, then taps them once.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/page_probe.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/prompt/prompt_components.h"
#include "ui_kit/prompt/tovik_prompt_field.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

namespace tovik::app {
namespace {

const test::NoTap kNoTaps[] = {test::NoTap::rightClick, test::NoTap::draggedOff};

// The home prompt: the send button sent the question and a filter row of the "+" sheet chose its
// filter; the filter chip's remove button is pressed alike.
TEST_F(BootFixture, TheHomePromptsPiecesTapOnlyOnALeftClickLetGoOnThem) {
    bootSignedIn(*this, QSize(1280, 800));
    core::AppRouter::router()->go("/home");
    ui::TovikPromptField* field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (field = test::firstShown<ui::TovikPromptField>(window.get())); }));
    const auto path = [] { return QUrl(core::AppRouter::router()->location()).path(); };
    const auto sheet = [&] { return test::firstShown<QWidget>(window.get(), QStringLiteral("reveal-filter-row")); };

    test::click(field->plusButton());
    ASSERT_TRUE(test::spinUntil([&] { return sheet() != nullptr; }));
    QTest::qWait(400);  // the sheet slides in
    for (const auto how : kNoTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(sheet(), how);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(field->isSheetOpen()) << "the sheet closed";
        EXPECT_TRUE(field->chips().isEmpty()) << "a filter was chosen";
    }
    test::click(sheet());
    ASSERT_TRUE(test::spinUntil([&] { return !field->isSheetOpen() && field->chips().size() == 1; }));
    test::settle();

    auto* chip = qobject_cast<ui::PromptChip*>(field->chips().first());
    ASSERT_NE(chip, nullptr);
    QWidget* remove = chip->removeButton();
    ASSERT_NE(remove, nullptr);
    for (const auto how : kNoTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(remove, how);
        EXPECT_EQ(field->chips().size(), 1) << "the filter was taken off";
    }
    test::click(remove);
    ASSERT_TRUE(test::spinUntil([&] { return field->chips().isEmpty(); }));

    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("Cafes by the river in Lisbon"));
    ASSERT_TRUE(test::spinUntil([&] { return field->sendButton()->form() == ui::PromptSendButton::Form::send; }));
    for (const auto how : kNoTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(field->sendButton(), how);
        ASSERT_EQ(path(), QStringLiteral("/home")) << "the question was sent";
    }
    test::click(field->sendButton());
    EXPECT_TRUE(test::spinUntil([&] { return path() == QStringLiteral("/answer"); }));
}

// An answer's row of sources and of pictures: a right click on a source card, a picture or the
// "+N more" tile, or a press dragged off one, opened the page of every source.
TEST_F(BootFixture, AnAnswersSourcesAndPicturesOpenOnlyOnALeftClickLetGoOnThem) {
    bootSignedIn(*this, QSize(1280, 860));
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", prompt);
    answer::AnswerPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            page = window->findChild<answer::AnswerPage*>();
            return page && !page->cubit().state().isAnswering() && !page->cubit().state().turns.isEmpty();
        },
        std::chrono::seconds(20)));
    answer::AnswerSourceRail* rail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        rail = test::firstShown<answer::AnswerSourceRail>(window.get());
        return rail && !rail->rowItems().isEmpty();
    }));
    test::settle();
    const auto path = [] { return QUrl(core::AppRouter::router()->location()).path(); };
    for (const auto tab : {answer::AnswerMediaTab::images, answer::AnswerMediaTab::sources}) {
        rail->selectTab(tab);
        test::settle();
        const QList<QWidget*> items = rail->rowItems();
        ASSERT_FALSE(items.isEmpty()) << int(tab);
        for (QWidget* item : items)
            for (const auto how : kNoTaps) {
                SCOPED_TRACE(item->accessibleName().toStdString() + ", " + test::nameOf(how));
                test::pressWithoutTap(item, how);
                ASSERT_EQ(path(), QStringLiteral("/answer")) << "the sources opened";
            }
    }
    test::click(rail->rowItems().first());
    EXPECT_TRUE(test::spinUntil([&] { return path() == QStringLiteral("/answer-sources"); }));
}

// The rail of an answer's prompts: a right click on a prompt, or a press dragged off it, went to
// that prompt (its button passed the release on to the rail, which took it for a tap).
TEST_F(BootFixture, AnAnswersPromptRailGoesToAPromptOnlyOnALeftClickLetGoOnIt) {
    bootSignedIn(*this, QSize(1440, 860));  // the rail stands beside a page 1012 wide or more
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", prompt);
    answer::AnswerPage* page = nullptr;
    const auto answered = [&](int turns) {
        return test::spinUntil(
            [&] {
                page = window->findChild<answer::AnswerPage*>();
                return page && !page->cubit().state().isAnswering() &&
                       page->cubit().state().turns.size() == turns;
            },
            std::chrono::seconds(20));
    };
    ASSERT_TRUE(answered(1));
    page->submitText(QStringLiteral("Which one is best for families?"));
    ASSERT_TRUE(answered(2));
    answer::AnswerPromptRail* rail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (rail = test::firstShown<answer::AnswerPromptRail>(window.get())); }));
    ASSERT_TRUE(test::spinUntil([&] { return rail->activeIndex() == 1; }, std::chrono::seconds(3)));
    QWidget* first = nullptr;
    for (auto* w : rail->findChildren<QAbstractButton*>())
        if (w->isVisible() && w->accessibleName().startsWith(QStringLiteral("Prompt 1,"))) first = w;
    ASSERT_NE(first, nullptr);
    for (const auto how : kNoTaps) {
        SCOPED_TRACE(test::nameOf(how));
        test::pressWithoutTap(first, how);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(600));  // a scroll would run
        EXPECT_EQ(rail->activeIndex(), 1) << "the answer went to the first prompt";
    }
    test::click(first);
    EXPECT_TRUE(test::spinUntil([&] { return rail->activeIndex() == 0; }, std::chrono::seconds(3)));
}

}  // namespace
}  // namespace tovik::app
