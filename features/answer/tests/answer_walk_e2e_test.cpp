// The answer screen as a person meets it, in the whole application against the stand-in: a guest's
// question is still there, answered, when the chat reopens after the sign-in.
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "core/theme/theme_cubit.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_html_document.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/answer/widgets/tile_map_view.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/chat_history/views/history_search_page.h"
#include "features/home/views/home_page.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace tovik::app {
namespace {

struct AnswerWalk : BootFixture {
    // The shown answer page once it has a finished answer of a chat.
    answer::AnswerPage* finishedPage(const QString& chatId = {}) {
        answer::AnswerPage* page = nullptr;
        const bool done = test::spinUntil(
            [&] {
                page = test::firstShown<answer::AnswerPage>(window.get());
                if (!page) return false;
                const auto& s = page->cubit().state();
                return !s.isAnswering() && !s.turns.isEmpty() && !s.chatId.isEmpty() &&
                       (chatId.isEmpty() || s.chatId == chatId) &&
                       std::all_of(s.turns.begin(), s.turns.end(), [](const answer::AnswerEntry& t) {
                           return t.status == answer::AnswerEntryStatus::done;
                       });
            },
            std::chrono::seconds(20));
        return done ? page : nullptr;
    }
    // Asks `query` on "/answer" as the home prompt bar does; the page once it is answered.
    answer::AnswerPage* asked(const QString& query) {
        prompt_bar::AnswerPrompt p;
        p.query = query;
        core::AppRouter::router()->go("/answer", p);
        return finishedPage();
    }
    const QString question = QStringLiteral("Quiet beaches near Porto");
    // Clicks a guest's sign-in control, signs the demo account in, and waits to be back on `chatId`.
    void signInFromAndBackTo(QWidget* control, const QString& chatId) {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
        test::settle();
        ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
        ASSERT_TRUE(test::spinUntil(
            [&] { return core::AppRouter::router()->location() == QStringLiteral("/answer?chatId=") + chatId; }))
            << core::AppRouter::router()->location().toStdString();
    }
};

TEST_F(AnswerWalk, AGuestsAnsweredQuestionReopensWithItsAnswerAfterTheSignIn) {
    bootShown({1280, 820});
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    const QString chatId = page->cubit().state().chatId;
    const QString answered = page->cubit().state().turns.last().html;
    ASSERT_FALSE(answered.isEmpty());

    // The page's own "Get Started" sends the guest to sign in and brings the answer back after.
    ASSERT_NO_FATAL_FAILURE(
        signInFromAndBackTo(test::firstShown<QWidget>(page, QStringLiteral("get-started")), chatId));
    page = finishedPage(chatId);
    ASSERT_NE(page, nullptr);
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("guest-chat-reopened"));

    // One turn, the guest's question with its answer: no stand-in question before it, no empty copy after.
    const auto& turns = page->cubit().state().turns;
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0].prompt.query, question);
    EXPECT_FALSE(turns[0].html.isEmpty());
    EXPECT_FALSE(turns[0].sources.isEmpty());
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
}

// A follow-up typed and not sent is still in the field when the guest's chat reopens after the
// sign-in (the reopened chat is a new page, and the text was lost with the old one), and sends
// into that chat.
TEST_F(AnswerWalk, AFollowUpTypedAndNotSentIsThereWhenTheChatReopensAfterTheSignIn) {
    bootShown({800, 600});
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    const QString chatId = page->cubit().state().chatId;
    auto* editor = page->followUpField()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    const QString typed = QStringLiteral("And which one is best for families?");
    QTest::keyClicks(editor, typed);

    ASSERT_NO_FATAL_FAILURE(signInFromAndBackTo(page->getStartedButton(), chatId));
    page = finishedPage(chatId);
    ASSERT_NE(page, nullptr);
    editor = page->followUpField()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), typed);
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("guest-draft-after-sign-in"));
    // Sent from there, it is asked in the chat the guest had.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().turns.size() == 2 && !page->cubit().state().isAnswering(); },
        std::chrono::seconds(20)));
    EXPECT_EQ(page->cubit().state().turns.last().prompt.query, typed);
    EXPECT_EQ(page->cubit().state().chatId, chatId);
}

// A guest whose first question failed has no chat to come back to after the sign-in: they land on
// the home page, and the question (or what they typed after it) waits in its field, not sent. It
// was lost with the answer page.
struct GuestAfterAFailedQuestion : AnswerWalk {
    // Asks `question` as a guest and has it fail, types `typedAfter`, signs in from "Get Started";
    // what the home page's field holds then.
    QString waitingOnHomeAfterTheSignIn(const QString& typedAfter) {
        bootShown({800, 600});
        backend.enqueue("GET", "/search", backend::BackendResponse::json(Json::object(), 500));
        prompt_bar::AnswerPrompt p;
        p.query = question;
        core::AppRouter::router()->go("/answer", p);
        answer::AnswerPage* page = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            page = test::firstShown<answer::AnswerPage>(window.get());
            return page && !page->cubit().state().turns.isEmpty() &&
                   page->cubit().state().turns.last().status == answer::AnswerEntryStatus::failed;
        }));
        if (!page || !page->getStartedButton()) return QStringLiteral("<no failed answer page>");
        EXPECT_TRUE(page->cubit().state().chatId.isEmpty());
        if (!typedAfter.isEmpty()) {
            auto* editor = page->followUpField()->findChild<QPlainTextEdit*>();
            editor->setFocus();
            QTest::keyClicks(editor, typedAfter);
        }
        QWidget* start = page->getStartedButton();
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        EXPECT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
        test::settle();
        submitDemoSignIn();
        home::HomePage* home = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            return core::AppRouter::router()->location() == "/home" &&
                   (home = test::firstShown<home::HomePage>(window.get())) != nullptr;
        })) << core::AppRouter::router()->location().toStdString();
        if (!home) return QStringLiteral("<not on the home page>");
        test::settle();
        EXPECT_EQ(backend.requestsTo(QStringLiteral("/search")).size(), 1) << "the question was asked again";
        test::saveShot(window.get(), QStringLiteral("answer-walk"),
                       QStringLiteral("guest-failed-question-on-home-%1").arg(typedAfter.isEmpty() ? 0 : 1));
        return home->controller()->toPlainText();
    }
};

TEST_F(GuestAfterAFailedQuestion, TheQuestionWaitsOnTheHomePage) {
    EXPECT_EQ(waitingOnHomeAfterTheSignIn({}).toStdString(), question.toStdString());
}

TEST_F(GuestAfterAFailedQuestion, WhatWasTypedAfterItWaitsOnTheHomePage) {
    const QString typed = QStringLiteral("Quiet beaches near Lisbon");
    EXPECT_EQ(waitingOnHomeAfterTheSignIn(typed).toStdString(), typed.toStdString());
}

// Behind the follow-up field the page shows the theme's page ground, as under the thread (it showed
// the scheme's background: a darker band in the dark themes, a white one in the light theme).
TEST_F(AnswerWalk, TheGroundBehindTheFollowUpFieldIsThePagesInEachTheme) {
    bootShown({800, 600});
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    for (const auto type : {core::AppThemeType::light, core::AppThemeType::dark, core::AppThemeType::blueHaze}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
        test::settle();
        const QColor ground = ui::themeOf(page).pageBackground;
        const QImage shot = window->grab().toImage();
        const QWidget* field = page->followUpField();
        // Beside the field, left of it, half way down: nothing is drawn there but the page.
        const QPoint beside = field->mapTo(window.get(), QPoint(-8, field->height() / 2));
        ASSERT_GE(beside.x(), 0);
        EXPECT_EQ(shot.pixelColor(beside).name(), ground.name()) << "theme " << int(type);
        test::saveShot(window.get(), QStringLiteral("answer-walk"),
                       QStringLiteral("follow-up-ground-%1").arg(int(type)));
    }
}

// A chat is listed and found under its first question, also after a follow-up (the history named it
// after the latest question, so a search for the first one found nothing), and reopens with both turns.
TEST_F(AnswerWalk, AChatWithAFollowUpIsFoundUnderItsFirstQuestionAndReopensWhole) {
    bootShown({800, 600});
    signIn();
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    page->ask(QStringLiteral("Which one is best for families?"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().turns.size() == 2 && !page->cubit().state().isAnswering(); },
        std::chrono::seconds(20)));
    const QString chatId = page->cubit().state().chatId;

    core::AppRouter::router()->go("/history-search");
    chat_history::HistorySearchPage* search = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (search = test::firstShown<chat_history::HistorySearchPage>(window.get())) != nullptr; }));
    search->field()->setText(QStringLiteral("Porto"));
    ASSERT_TRUE(test::spinUntil([&] { return search->cards().size() == 1; }))
        << "the chat is not found under its first question";
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("history-search-first-question"));

    core::AppRouter::router()->go(QStringLiteral("/answer?chatId=") + chatId);
    page = finishedPage(chatId);
    ASSERT_NE(page, nullptr);
    QStringList questions;
    for (const auto& t : page->cubit().state().turns) questions << t.prompt.query;
    EXPECT_EQ(questions, (QStringList{question, QStringLiteral("Which one is best for families?")}));
}

// An answer's map tiles and source favicons come from the stand-in (they were asked of public hosts),
// and a map card keeps the theme's ground after a switch (it kept the colour of the theme it was made in).
TEST_F(AnswerWalk, TheMapAndFaviconsComeFromTheStandInAndTheMapFollowsTheTheme) {
    bootShown({800, 600});
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    answer::TileMapView* map = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (map = test::firstShown<answer::TileMapView>(page)) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return map->loadedTileCount() > 0; })) << "no tile arrived";
    auto asked = [&](const QString& prefix) {
        const auto requests = backend.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const backend::BackendRequest& r) { return r.path.startsWith(prefix); });
    };
    EXPECT_TRUE(asked(QStringLiteral("/tiles/")));
    EXPECT_TRUE(test::spinUntil([&] { return asked(QStringLiteral("/favicons")); }));

    auto* card = test::firstShown<answer::AnswerMapCard>(page);
    ASSERT_NE(card, nullptr);
    const QColor light = map->background();
    EXPECT_EQ(light, answer::highestOf(ui::schemeOf(card)));
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
    test::settle();
    ASSERT_EQ(ui::schemeOf(card).brightness, core::Brightness::dark);
    EXPECT_NE(map->background(), light);
    EXPECT_EQ(map->background(), answer::highestOf(ui::schemeOf(card)));
}


// A guest whose follow-up meets the guest limit reads its two lines as two lines (they ran together
// as "limit.Create"), and the notice's login brings them back to their chat once signed in.
TEST_F(AnswerWalk, AGuestAtTheLimitReadsBothLinesAndSignsInBackToTheChat) {
    bootShown({800, 600});
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    const QString chatId = page->cubit().state().chatId;
    backend.enqueue("GET", "/search",
                    backend::BackendResponse::events(backend::StreamScript().event("IPLimitExceeded", "")));
    page->ask(QStringLiteral("Which one is best for families?"));
    answer::AnswerGuestLimitNotice* notice = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (notice = test::firstShown<answer::AnswerGuestLimitNotice>(page)) != nullptr; }));
    test::settle();
    auto* message = notice->findChild<ui::TovikText*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), answer::kGuestLimitMessage);
    ASSERT_GT(message->width(), 600) << "room for the whole message on one line";
    const double line = message->style().lineHeight();
    EXPECT_GE(message->height(), 2 * line - 1) << "the second sentence stands on a line of its own";
    page->scrollToEnd();
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("guest-limit"));

    ASSERT_NO_FATAL_FAILURE(signInFromAndBackTo(test::firstShown<QWidget>(notice, QStringLiteral("login")), chatId));
    page = finishedPage(chatId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cubit().state().turns.first().prompt.query, question);
}


// A private chat is not kept in the history (the stand-in listed every chat asked, also those asked
// without the person's id), while a chat asked after it is.
TEST_F(AnswerWalk, APrivateChatStaysOutOfTheHistory) {
    bootShown({1280, 820});
    signIn();
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("A private question");
    p.isIncognito = true;
    core::AppRouter::router()->go("/answer", p);
    answer::AnswerPage* page = finishedPage();
    ASSERT_NE(page, nullptr);
    const QString privateChat = page->cubit().state().chatId;
    page = asked(question);
    ASSERT_NE(page, nullptr);
    const QString savedChat = page->cubit().state().chatId;
    ASSERT_NE(savedChat, privateChat);
    auto listed = [&](const QString& chatId) {
        return test::firstShown<QWidget>(window.get(), QStringLiteral("history-") + chatId) != nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return listed(savedChat); }));
    EXPECT_FALSE(listed(privateChat));
}

// Deleting the open chat leaves its page for home, from the sidebar entry's menu as from the page's
// own title menu (from the sidebar the page stayed, and a follow-up went to the deleted chat id and
// was never listed again); another chat's deletion leaves it alone.
TEST_F(AnswerWalk, DeletingTheOpenChatLeavesItsPageFromEitherMenu) {
    bootShown({800, 600});
    signIn();
    auto entryOf = [&](const QString& chatId) {
        return test::firstShown<QWidget>(window.get(), QStringLiteral("history-") + chatId);
    };
    auto confirm = [&] {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            auto* dialog = test::shownOf<ui::TovikAppDialog>(window.get());
            return dialog && (button = test::buttonOf(dialog, QStringLiteral("Delete"))) != nullptr;
        }));
        button->click();
    };
    const struct {
        const char* from;
        QString question;
        std::function<ui::TovikActionMenu*(answer::AnswerPage*, const QString&)> menu;
        int deleteItem;
    } ways[] = {
        {"the sidebar entry's menu", question,
         [&](answer::AnswerPage*, const QString& chatId) {
             QWidget* entry = nullptr;
             test::spinUntil([&] { return (entry = entryOf(chatId)) != nullptr; });
             return entry ? entry->findChild<ui::TovikActionMenu*>(QStringLiteral("history-menu")) : nullptr;
         },
         2},  // Share, Download, Delete
        {"the page's title menu", QStringLiteral("Tide pools near Porto"),
         [](answer::AnswerPage* page, const QString&) {
             return qobject_cast<ui::TovikActionMenu*>(page->titleMenuButton());
         },
         1},  // Share, Delete
    };
    {
        // Another chat's deletion leaves the open page where it is.
        answer::AnswerPage* page = asked(QStringLiteral("Sunset spots near Porto"));
        ASSERT_NE(page, nullptr);
        const QString other = QStringLiteral("seed-bread");
        ui::TovikActionMenu* menu = ways[0].menu(page, other);
        ASSERT_NE(menu, nullptr);
        menu->open();
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->choose(ways[0].deleteItem);
        ASSERT_NO_FATAL_FAILURE(confirm());
        ASSERT_TRUE(test::spinUntil([&] { return entryOf(other) == nullptr; }));
        test::settle();
        EXPECT_EQ(test::firstShown<answer::AnswerPage>(window.get()), page);
        EXPECT_TRUE(core::AppRouter::router()->location().startsWith(QStringLiteral("/answer")));
    }
    for (const auto& way : ways) {
        SCOPED_TRACE(way.from);
        answer::AnswerPage* page = asked(way.question);
        ASSERT_NE(page, nullptr);
        const QString chatId = page->cubit().state().chatId;
        ASSERT_TRUE(test::spinUntil([&] { return entryOf(chatId) != nullptr; }));
        ui::TovikActionMenu* menu = way.menu(page, chatId);
        ASSERT_NE(menu, nullptr);
        menu->open();
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->choose(way.deleteItem);
        ASSERT_NO_FATAL_FAILURE(confirm());

        ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == QStringLiteral("/home"); }))
            << core::AppRouter::router()->location().toStdString();
        test::settle();
        EXPECT_EQ(core::AppRouter::router()->location(), QStringLiteral("/home")) << "it left once, for home";
        EXPECT_EQ(test::firstShown<answer::AnswerPage>(window.get()), nullptr);
        EXPECT_TRUE(test::spinUntil([&] { return entryOf(chatId) == nullptr; }));
    }
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("open-chat-deleted"));
}

// The full stop after a source reference stays on the reference's line at every width (at 800 px it
// stood alone on a line under the reference), and is still copied with the sentence.
TEST_F(AnswerWalk, PunctuationAfterAReferenceStaysOnItsLine) {
    bootShown({800, 600});
    answer::AnswerPage* page = asked(QStringLiteral(
        "Cafes by the river in Lisbon with a long question that wraps over more than one line at this width"));
    ASSERT_NE(page, nullptr);
    answer::AnswerHtmlView* view = test::firstShown<answer::AnswerHtmlView>(page);
    ASSERT_NE(view, nullptr);
    test::saveShot(window.get(), QStringLiteral("answer-walk"), QStringLiteral("reference-punctuation"));

    answer::AnswerHtmlStyle style;
    style.base = view->font();
    const auto pieces = answer::buildAnswerHtml(view->html(), style, false);
    int checked = 0;
    for (int width = 160; width <= 720; ++width)
        for (const auto& piece : pieces) {
            if (!piece.text) continue;
            QTextDocument& doc = piece.text->laidOutAt(width);
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
                const QString t = b.text();
                for (int i = 0; i + 1 < t.size(); ++i) {
                    if (t[i] != QChar::ObjectReplacementCharacter) continue;
                    const int next = i + 1;
                    if (!QStringView(u".,;:!?)").contains(t[next])) continue;
                    ++checked;
                    ASSERT_EQ(b.layout()->lineForTextPosition(i).lineNumber(),
                              b.layout()->lineForTextPosition(next).lineNumber())
                        << "width " << width << ": \"" << t.mid(next, 1).toStdString() << "\" after an object";
                }
            }
        }
    EXPECT_GT(checked, 0) << "the stand-in's answer has a reference before a full stop";
    // Copied, the sentence still ends with its full stop.
    EXPECT_TRUE(answer::answerCopyText(pieces).contains(QStringLiteral("changes with the season.")))
        << answer::answerCopyText(pieces).toStdString();
}

// A follow-up in a chat reopened from the history moves that chat to today, listed once under its
// first question (the stand-in listed it twice: under today named after the follow-up, and again
// under its old day).
TEST_F(AnswerWalk, AFollowUpInAnOldChatListsItOnceUnderToday) {
    bootShown({800, 600});
    signIn();
    const QString chatId = QStringLiteral("seed-trip");
    QWidget* tile = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (tile = test::firstShown<QWidget>(window.get(), QStringLiteral("tile-") + chatId)) != nullptr; }));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    answer::AnswerPage* page = finishedPage(chatId);
    ASSERT_NE(page, nullptr);
    page->ask(QStringLiteral("And what about the second day?"));
    auto history = locator().get<chat_history::ChatHistoryCubit>();
    auto listings = [&] {
        QStringList where;
        for (const auto& g : history->state().groups)
            for (const auto& item : g.items)
                if (item.id == chatId) where << g.label + u':' + item.displayTitle();
        return where;
    };
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return !page->cubit().state().isAnswering() && page->cubit().state().turns.size() == 2 &&
                   !history->state().groups.isEmpty() && history->state().groups.first().label == u"Today";
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(listings().join(u" | ").toStdString(), "Today:Plan a three-day trip to Lisbon");
    test::settle();
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("history-") + chatId).size(), 1);
}

// Deleting every chat from the settings, which stand over the open chat's page, leaves that page
// when the settings close: it showed the deleted chat again, and a follow-up went to it.
TEST_F(AnswerWalk, AChatPageCoveredWhileEveryChatIsDeletedLeavesWhenShown) {
    bootShown({1280, 820});
    signIn();
    answer::AnswerPage* page = asked(question);
    ASSERT_NE(page, nullptr);
    (void)core::AppRouter::router()->push(QStringLiteral("/settings-main"));
    ASSERT_TRUE(test::spinUntil([&] { return !page->isVisible(); }));
    test::runSync(locator().get<chat_history::ChatHistoryCubit>()->deleteAll());
    test::settle();
    EXPECT_EQ(core::AppRouter::router()->location(), QStringLiteral("/settings-main")) << "the settings stay open";

    ASSERT_TRUE(core::AppRouter::router()->pop());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == QStringLiteral("/home"); }))
        << core::AppRouter::router()->location().toStdString();
    test::settle();
    EXPECT_EQ(test::firstShown<answer::AnswerPage>(window.get()), nullptr);
}

}  // namespace
}  // namespace tovik::app
