// An answer as a person reads and copies it, in the whole application against the stand-in.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTest>

namespace tovik::app {
namespace {

struct AnswerWalk : BootFixture {
    answer::AnswerPage* page = nullptr;
    void askRich() {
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
                return page && !page->cubit().state().isAnswering() && !page->cubit().state().turns.isEmpty();
            },
            std::chrono::seconds(20)));
        test::settle();
    }
    QWidget* shownButton(const QString& accessible) {
        for (auto* b : window->findChildren<QWidget*>())
            if (b->isVisible() && b->accessibleName() == accessible) return b;
        return nullptr;
    }
};

// The answer's Copy puts the highlighted words and the advertiser's name where they stand.
TEST_F(AnswerWalk, CopyKeepsTheInlineObjects) {
    askRich();
    QWidget* copy = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (copy = shownButton(QStringLiteral("Copy"))) != nullptr; }));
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
TEST_F(AnswerWalk, ThePromptsPillCoversNoneOfTheThread) {
    askRich();
    window->resize(700, 860);
    test::settle();
    page->submitText(QStringLiteral("Which one is best for families?"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().turns.size() == 2 && !page->cubit().state().isAnswering(); },
        std::chrono::seconds(20)));
    test::settle();
    QWidget* pill = shownButton(QStringLiteral("Prompts"));
    ASSERT_NE(pill, nullptr);
    const QRect pillBox(pill->mapTo(window.get(), QPoint()), pill->size());
    for (auto* area : page->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->parentWidget() != page) continue;
        const QRect thread(area->viewport()->mapTo(window.get(), QPoint()), area->viewport()->size());
        EXPECT_FALSE(pillBox.intersects(thread)) << "the pill lies over the thread";
    }
    test::saveShotAsIs(window.get(), QStringLiteral("answer-walk"), QStringLiteral("two-turns-700"));
}

}  // namespace
}  // namespace tovik::app
