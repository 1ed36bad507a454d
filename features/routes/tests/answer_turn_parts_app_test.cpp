// The parts of an answer turn where a person meets them, in the whole application against the
// stand-in: a prompt's picture and file under the question, the actions coming in with their
// format menu, the question card opening on its source chip, a related question sinking while
// pressed and asking, and the prompt library with its handle and badges. With TOVIK_SHOTS_DIR set
// each is saved there in both themes.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_actions.h"
#include "features/answer/widgets/answer_attachment.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_sources_page.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_synthesis_card.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace tovik::app {
namespace {

// Drives the booted application the way a person would and measures the widgets that result. Each
// test calls start() to boot, show the window and sign in, then asks through ask() or askTwo(),
// which return once answered() has seen the turns finish. answered() also stores the page pointer
// that lastTurn() and the tests read, so nothing may touch the page before a question has been
// asked. Widgets appear, resize and fade in over time, so the tests poll with a time limit for a
// state before they measure it. shots() can be called at any point and changes nothing when no
// folder is set.
struct AnswerTurnPartsApp : BootFixture {
    // Not owned: the page belongs to the window's widget tree. It stays null until answered()
    // first finds a page.
    answer::AnswerPage* page = nullptr;

    void start(QSize size = QSize(1280, 860)) {
        bootShown(size);
        signIn();
    }
    // Waits up to 20 seconds for a thread of exactly `turns` turns that is no longer answering and
    // has a chat id. The page is looked up again at each poll because navigation can put another
    // page in the window, and the caller needs the pointer to the one that met the condition.
    bool answered(int turns) {
        return test::spinUntil(
            [&] {
                page = window->findChild<answer::AnswerPage*>();
                if (!page) return false;
                const auto& s = page->cubit().state();
                return s.turns.size() == turns && !s.isAnswering() && !s.chatId.isEmpty();
            },
            std::chrono::seconds(20));
    }
    // Navigates with the prompt as the route's argument and expects a thread of one turn, so it
    // starts a thread and does not continue one. A failed ASSERT leaves only this helper, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void ask(prompt_bar::AnswerPrompt prompt) {
        core::AppRouter::router()->go("/answer", prompt);
        ASSERT_TRUE(answered(1));
        test::settle();
    }
    // A thread of two answered turns.
    void askTwo() {
        // The first question goes in through the route, the second through the page itself, so it
        // joins the same thread and the count to wait for becomes 2.
        prompt_bar::AnswerPrompt prompt;
        prompt.query = QStringLiteral("Cafes by the river in Lisbon");
        ASSERT_NO_FATAL_FAILURE(ask(prompt));
        page->submitText(QStringLiteral("Which one is best for families?"));
        ASSERT_TRUE(answered(2));
        test::settle();
    }
    // Needs `page` set and at least one turn, as last() must not be called on an empty list.
    // Callers check the returned view for null.
    answer::AnswerTurnView* lastTurn() { return page->turnView(page->cubit().state().turns.last().id); }
    // On a real display the screen under the window, so that popups open over it show too.
    void saveScreen(const QString& name) {
        QScreen* screen = window->screen();
        // A popup is a top-level window of its own, so a picture of the main window leaves it out.
        // Only under xcb is the screen itself read; on other platforms the main window alone is
        // saved.
        if (QGuiApplication::platformName() != u"xcb" || !screen) {
            test::saveShotAsIs(window.get(), QStringLiteral("answer-parts"), name);
            return;
        }
        // Pending paints are handled first, then the display gets 100 ms to show them, since the
        // grab reads what is on the screen and not what the widgets would draw.
        QApplication::processEvents();
        QTest::qWait(100);
        const QRect box(window->mapToGlobal(QPoint()), window->size());
        const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        ASSERT_TRUE(screen->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                        .save(dir + u'/' + name + QStringLiteral(".png")));
    }
    // Saves the window in the light and the dark theme, then goes back to the light one.
    void shots(const QString& name, bool withPopup = false) {
        if (qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR")) return;
        for (auto [type, theme] :
             {std::pair{core::AppThemeType::light, "light"}, {core::AppThemeType::dark, "dark"}}) {
            test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
            test::settle();
            // Waiting 350 ms leaves a margin of 150 ms, so no picture catches colours halfway
            // between the themes.
            QTest::qWait(350);  // the theme's own 200 ms change
            if (withPopup)
                saveScreen(name + u'-' + QLatin1String(theme));
            else
                test::saveShotAsIs(window.get(), QStringLiteral("answer-parts"),
                                   name + u'-' + QLatin1String(theme));
        }
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
        test::settle();
    }
};

TEST_F(AnswerTurnPartsApp, APictureAndAFileStandUnderTheirQuestions) {
    const QString picture = dir.filePath(QStringLiteral("harbour at dusk.png"));
    // Much larger than the 96 px tile, so that the check on the decoded size means something. The
    // upper 700 rows are one colour and the lower 500 another, which makes the picture easy to
    // recognise in the shots.
    QImage image(1800, 1200, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x6f, 0x97));
    for (int y = 700; y < 1200; ++y)
        for (int x = 0; x < 1800; ++x) image.setPixelColor(x, y, QColor(0xe0, 0x9f, 0x3e));
    ASSERT_TRUE(image.save(picture));
    start();
    prompt_bar::AnswerPrompt withPicture;
    withPicture.query = QStringLiteral("What is in this picture?");
    withPicture.attachment = prompt_bar::AnswerAttachment{picture, prompt_bar::AnswerAttachmentKind::image};
    ASSERT_NO_FATAL_FAILURE(ask(withPicture));
    auto* tile = test::shownOf<answer::AnswerAttachedImage>(window.get());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->size(), QSize(96, 96));
    // The tile can be shown before its picture is decoded. Without this wait a null image, whose
    // width is 0, would pass the width check below.
    ASSERT_TRUE(test::spinUntil([&] { return !tile->image().isNull(); }));
    // 192 is twice the tile's side, scaled by the display's pixel ratio, with 1 px for rounding:
    // at a ratio of 1 the limit is 193, at 2 it is 385, both far below the 1800 px of the source.
    EXPECT_LE(tile->image().width(), 192 * tile->devicePixelRatioF() + 1) << "decoded small";
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("harbour at dusk.png"));
    // Under the question and above the answer.
    auto* turn = lastTurn();
    ASSERT_NE(turn, nullptr);
    // Positions are mapped into the turn because each widget's own y() counts from its own parent,
    // and such values can't be compared.
    const int tileY = tile->mapTo(turn, QPoint()).y();
    EXPECT_GT(tileY, turn->queryCard()->mapTo(turn, QPoint()).y());
    EXPECT_LT(tileY, turn->answerCard()->mapTo(turn, QPoint()).y());
    shots(QStringLiteral("attachment-image"));

    prompt_bar::AnswerPrompt withFile;
    withFile.query = QStringLiteral("Summarise this lease");
    const QString pdf = dir.filePath(QStringLiteral("lease agreement 2026.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%%EOF\n");
    // Closing writes the buffered bytes to disk before the path is handed to the application.
    f.close();
    withFile.attachment = prompt_bar::AnswerAttachment{pdf, prompt_bar::AnswerAttachmentKind::pdf};
    ASSERT_NO_FATAL_FAILURE(ask(withFile));
    answer::AnswerAttachmentTag* tag = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (tag = test::shownOf<answer::AnswerAttachmentTag>(window.get())); }));
    EXPECT_EQ(tag->name(), QStringLiteral("lease agreement 2026.pdf"));
    EXPECT_EQ(tag->iconGlyph(), answer::glyph::attachFile);
    shots(QStringLiteral("attachment-file"));
}

TEST_F(AnswerTurnPartsApp, TheActionsQuestionCardAndRelatedQuestionsAnswerAPerson) {
    start();
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Cafes by the river in Lisbon");
    ASSERT_NO_FATAL_FAILURE(ask(prompt));
    auto* turn = lastTurn();
    ASSERT_NE(turn, nullptr);
    // The actions come in, and Download opens the kit's format menu under itself.
    answer::AnswerActions* bar = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (bar = test::shownOf<answer::AnswerActions>(window.get())); }));
    // Being visible is not enough: the bar reports separately when it has finished coming in, and
    // the click waits for that.
    ASSERT_TRUE(test::spinUntil([&] { return bar->isRevealed(); }));
    ui::TovikActionMenu* menu = bar->downloadMenu();
    ASSERT_NE(menu, nullptr);
    // The row is scrolled into view with a margin of 200 px above and below, which leaves room for
    // the menu that opens under it.
    page->thread()->ensureWidgetVisible(bar, 50, 200);
    test::settle();
    EXPECT_EQ(bar->height(), 40) << "the row is as tall as its buttons";
    EXPECT_GE(bar->parentWidget()->height(), 40);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rect().center());
    // There is no polling here: the popup has to exist as soon as the click returns.
    ASSERT_NE(menu->popup(), nullptr);
    EXPECT_TRUE(menu->popup()->isVisible());
    EXPECT_EQ(menu->options().offset, QPointF(0, 4));
    shots(QStringLiteral("actions-menu"), true);
    menu->popup()->close();
    test::settle();

    // The question card opens on its source chip.
    answer::AnswerQueryCard* card = turn->queryCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->countChip()->isVisible());
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    // Both conditions matter, as the card may count as expanded while its height is still
    // changing, and the height is compared with the natural one below.
    ASSERT_TRUE(test::spinUntil([&] { return card->isExpanded() && !card->isResizing(); }));
    test::settle();
    EXPECT_TRUE(card->countChip()->isVisible());
    // The count comes from the turn's state, so the check follows whatever the backend served: 6
    // sources give "Searched across 6 web sources", while 1 takes the singular form.
    const int sources = int(page->cubit().state().turns.last().sources.size());
    EXPECT_EQ(card->countText(), sources == 1
                                     ? QStringLiteral("Searched across 1 web source")
                                     : QStringLiteral("Searched across %1 web sources").arg(sources));
    EXPECT_EQ(card->height(), card->naturalHeight(card->width()));
    page->thread()->ensureWidgetVisible(card);
    shots(QStringLiteral("question-expanded"));

    // A related question sinks while held and asks once let go.
    ui::TovikCard* related = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Hidden cards can carry the same object name, so the first visible one is taken. The
        // assignment inside the return keeps it for the steps after the wait.
        for (auto* c : window->findChildren<ui::TovikCard*>(QStringLiteral("related-question")))
            if (c->isVisible()) return (related = c) != nullptr;
        return false;
    }));
    // Read before the press, so that the final comparison doesn't need the card, which the new
    // turn may have replaced by then.
    const QString question = related->accessibleName();
    page->thread()->ensureWidgetVisible(related);
    test::settle();
    QTest::mousePress(related, Qt::LeftButton, {}, related->rect().center());
    // The scale moves gradually to 0.97; the extra 0.0001 allows for floating-point rounding.
    // Press and release are separate events so that the card is still held while the shots are
    // taken.
    ASSERT_TRUE(test::spinUntil([&] { return related->currentScale() <= 0.9701; }));
    shots(QStringLiteral("related-pressed"));
    QTest::mouseRelease(related, Qt::LeftButton, {}, related->rect().center());
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(page->cubit().state().turns.last().prompt.query, question);
}

TEST_F(AnswerTurnPartsApp, ThePromptLibraryShowsItsHandleAndBadges) {
    // At 700 px the prompts are reached through the pill; the rail test below uses a much wider
    // window.
    start(QSize(700, 860));
    ASSERT_NO_FATAL_FAILURE(askTwo());
    QWidget* pill = page->promptsPill();
    ASSERT_TRUE(pill && pill->isVisible());
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    QWidget* header = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (header = test::firstShown<QWidget>(window.get(), QStringLiteral("prompt-library-header")));
    }));
    auto* handle = header->findChild<QWidget*>(QStringLiteral("drag-handle"));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->size(), QSize(40, 4));
    QList<ui::TovikCard*> rows;
    for (auto* r : window->findChildren<ui::TovikCard*>(QStringLiteral("prompt-library-row")))
        if (r->isVisible()) rows << r;
    ASSERT_EQ(rows.size(), 2);
    // Sorted by height on screen, so that rows[0] is the first prompt whatever order the widgets
    // were created in. y() counts from the parent, so this relies on the rows sharing one.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    // Gives an empty string when the badge or its text is missing, so the test reports a mismatch
    // and doesn't crash on a null pointer.
    auto badge = [](QWidget* row, const char* name) {
        auto* b = row->findChild<QWidget*>(QLatin1String(name));
        auto* t = b ? b->findChild<ui::TovikText*>() : nullptr;
        return t ? t->text() : QString();
    };
    EXPECT_EQ(badge(rows[1], "number-badge"), QStringLiteral("2"));
    EXPECT_EQ(badge(rows[1], "kind-badge"), QStringLiteral("Answer"));
    EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("Prompt 2, Which one is best for families?"));
    // Held, the row sinks to 0.97 (the second shot shows it pressed).
    QTest::qWait(300);  // the sheet's 250 ms rise
    if (!qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR")) {
        // In each theme as the sheet opens in it.
        for (auto [type, theme] :
             {std::pair{core::AppThemeType::dark, "dark"}, {core::AppThemeType::light, "light"}}) {
            // The old sheet must be gone before the pill is clicked again, or the next wait would
            // find the old header at once. `header` is then set to the new sheet's, which the next
            // round closes. Light comes last, so the test goes on in the theme it started with.
            if (auto* route = ui::ModalRoute::of(header)) route->close();
            ASSERT_TRUE(test::spinUntil([&] {
                return !test::firstShown<QWidget>(window.get(), QStringLiteral("prompt-library-header"));
            }));
            test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
            QTest::qWait(350);
            QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
            ASSERT_TRUE(test::spinUntil([&] {
                return (header =
                            test::firstShown<QWidget>(window.get(), QStringLiteral("prompt-library-header")));
            }));
            QTest::qWait(350);
            test::saveShotAsIs(window.get(), QStringLiteral("answer-parts"),
                               u"library-"_qs + QLatin1String(theme));
        }
        // The rows gathered earlier belonged to a sheet that has since been closed, so they are
        // collected and sorted again from the open one.
        rows.clear();
        for (auto* r : window->findChildren<ui::TovikCard*>(QStringLiteral("prompt-library-row")))
            if (r->isVisible()) rows << r;
        ASSERT_EQ(rows.size(), 2);
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    }
    QTest::mousePress(rows[0], Qt::LeftButton, {}, rows[0]->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return rows[0]->currentScale() <= 0.9701; }));
    QTest::mouseRelease(rows[0], Qt::LeftButton, {}, rows[0]->rect().center());
    EXPECT_TRUE(test::spinUntil([&] {
        return !test::firstShown<QWidget>(window.get(), QStringLiteral("prompt-library-header"));
    })) << "the sheet closes";
}

// On a wide window the rail stands beside the thread (for a person to look at).
TEST_F(AnswerTurnPartsApp, TheRailStandsBesideTwoTurns) {
    if (qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR")) GTEST_SKIP() << "TOVIK_SHOTS_DIR is not set";
    start(QSize(1560, 900));  // the page is 1012 px or wider beside the sidebar
    ASSERT_NO_FATAL_FAILURE(askTwo());
    QTest::qWait(800);
    EXPECT_TRUE(page->promptRail() && page->promptRail()->isVisible());
    shots(QStringLiteral("rail"));
}

// A long answer brings the thread's scroll bar; the column stays centred over the follow-up field
// (it stepped left by half the bar's width, so the thread jumped aside mid-answer), wide and narrow.
TEST_F(AnswerTurnPartsApp, AScrollingThreadStaysCentredOverTheField) {
    start(QSize(1280, 860));
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Cafes by the river in Lisbon");
    ASSERT_NO_FATAL_FAILURE(ask(prompt));
    // The same thread is measured at both widths by resizing the window, without asking again; the
    // trace names the width in a failure.
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        window->resize(width, 860);
        test::settle();
        // Without a visible scroll bar the centring check would pass without testing the case it
        // is meant for.
        ASSERT_TRUE(test::spinUntil([&] { return page->thread()->verticalScrollBar()->isVisible(); }))
            << "the answer is longer than the window";
        test::settle();
        auto* turn = lastTurn();
        ASSERT_NE(turn, nullptr);
        const QWidget* card = turn->answerCard();
        const QWidget* field = page->followUpField();
        // Halves are kept as floating point: a card 701 px wide has its centre at 350.5, and
        // whole-number division would use up half of the 1 px tolerance. Both centres are mapped
        // into the page so that they share an origin.
        const double cardCentre = card->mapTo(page, QPointF(card->width() / 2.0, 0)).x();
        const double fieldCentre = field->mapTo(page, QPointF(field->width() / 2.0, 0)).x();
        EXPECT_NEAR(cardCentre, fieldCentre, 1.0);
        shots(QStringLiteral("centred-%1").arg(width));
    }
}

// The sources page's list scrolls under its tab bar; its cards stay centred under the bar.
TEST_F(AnswerTurnPartsApp, TheSourcesPagesCardsStandUnderItsTabBar) {
    start(QSize(1280, 860));
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Cafes by the river in Lisbon");
    ASSERT_NO_FATAL_FAILURE(ask(prompt));
    // The rail's "more" tile opens the whole list.
    answer::AnswerSourceRail* rail = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (rail = test::shownOf<answer::AnswerSourceRail>(window.get())) != nullptr; }));
    rail->openAll();
    answer::AnswerSourcesPage* sources = nullptr;
    // The page may exist before it is shown, so the wait asks for both.
    ASSERT_TRUE(test::spinUntil([&] {
        sources = window->findChild<answer::AnswerSourcesPage*>();
        return sources && sources->isVisible();
    }));
    test::settle();
    auto* tabs = sources->findChild<answer::AnswerMediaTabBar*>();
    ASSERT_NE(tabs, nullptr);
    answer::AnswerFrame* card = nullptr;
    // The `!card` test keeps the first visible frame, as the loop has no break.
    for (auto* f : sources->findChildren<answer::AnswerFrame*>())
        if (f->isVisible() && !card) card = f;
    ASSERT_NE(card, nullptr);
    // Climbs from the card to the nearest enclosing scroll area, passing the content widget and
    // the viewport. The loop ends on a QScrollArea or on null, so the static_cast below holds once
    // null is ruled out.
    auto* scroll = card->parentWidget();
    while (scroll && !qobject_cast<QScrollArea*>(scroll)) scroll = scroll->parentWidget();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(static_cast<QScrollArea*>(scroll)->verticalScrollBar()->isVisible()) << "six cards scroll";
    const double tabsCentre = tabs->mapTo(sources, QPointF(tabs->width() / 2.0, 0)).x();
    const double cardCentre = card->mapTo(sources, QPointF(card->width() / 2.0, 0)).x();
    EXPECT_NEAR(cardCentre, tabsCentre, 1.0);
    shots(QStringLiteral("sources-page"));
}

}  // namespace
}  // namespace tovik::app
