// The answer when the network or the disk fails, as a person meets it in the whole application
// against the stand-in: each failure says what happened, keeps what was typed and what was
// stored, and the next step works.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_actions_cubit.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/public/answer_video_cache.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_video_card.h"
#include "features/answer/widgets/answer_actions.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/full_disk.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tovik::app {
namespace {

using backend::BackendResponse;
using backend::StreamScript;

struct AnswerFailures : BootFixture {
    answer::AnswerPage* page = nullptr;

    void ask(const QString& query) {
        prompt_bar::AnswerPrompt p;
        p.query = query;
        core::AppRouter::router()->go("/answer", p);
        ASSERT_TRUE(
            test::spinUntil([&] { return (page = test::firstShown<answer::AnswerPage>(window.get())) != nullptr; }));
    }
    const answer::AnswerEntry& last() { return page->cubit().state().turns.last(); }
    bool lastIs(answer::AnswerEntryStatus s) { return !page->cubit().state().turns.isEmpty() && last().status == s; }
    QPlainTextEdit* editor() { return page->followUpField()->findChild<QPlainTextEdit*>(); }
};

// An exported answer that the disk cannot take said nothing (a failed write read as a cancelled
// dialog); it now says so, leaves the file that was there whole, and saves once there is room.
TEST_F(AnswerFailures, AnExportTheDiskCannotTakeSaysSoAndKeepsTheFileThatWasThere) {
    bootShown({800, 600});
    signIn();
    ASSERT_NO_FATAL_FAILURE(ask(QStringLiteral("Quiet beaches near Porto")));
    ASSERT_TRUE(test::spinUntil([&] { return lastIs(answer::AnswerEntryStatus::done); }, std::chrono::seconds(20)));
    answer::AnswerActions* bar = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        bar = test::firstShown<answer::AnswerActions>(page);
        return bar && bar->isRevealed();
    }));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("answer.txt"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier export");
    }
    auto saveInto = [&] {
        ui::TovikActionMenu* menu = bar->downloadMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rect().center());
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->choose(2);  // "Text"
        QFileDialog* dialog = test::openedFileDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);  // replacing it was chosen
        dialog->setDirectory(dir.path());
        dialog->selectFile(QStringLiteral("answer.txt"));
        static_cast<QDialog*>(dialog)->accept();
        ASSERT_TRUE(test::spinUntil([&] { return !bar->cubit().state().isDownloading; }));
    };

    {
        test::FullDisk full(8);
        ASSERT_NO_FATAL_FAILURE(saveInto());
    }
    ui::TovikSnackBar* shown = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (shown = ui::TovikSnackBar::current(bar)) != nullptr; }))
        << "a write that failed said nothing";
    EXPECT_EQ(shown->message(), QStringLiteral("Cannot download document at the moment"));
    test::saveShot(window.get(), QStringLiteral("answer-failures"), QStringLiteral("export-disk-full"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier export"));
    kept.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("answer.txt")})
        << "no half-written file left beside it";

    // With room again the same export saves.
    ASSERT_NO_FATAL_FAILURE(saveInto());
    ASSERT_TRUE(test::spinUntil([&] {
        auto* s = ui::TovikSnackBar::current(bar);
        return s && s->message() == QStringLiteral("File saved successfully");
    }));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("document answer.txt"));
}

// A video whose copy the disk cannot take whole: the card says it is unavailable and leaves no cut
// copy behind, and the same video in the next answer, once there is room, plays. (A cut copy was
// kept for the link and played, broken, for the rest of the run.)
TEST_F(AnswerFailures, AVideoTheDiskCannotCopyWholePlaysOnceThereIsRoom) {
    // The media backend the application picks (the host sets the same), unless the run chose one.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString savedFolder = std::exchange(answer::AnswerVideoCache::folder(), cache.filePath(QStringLiteral("videos")));
    const answer::VideoPoll savedPoll = answer::AnswerVideoCard::poll();
    const int savedInterval = std::exchange(answer::AnswerVideoCard::pollIntervalMs(), 200);
    const auto restore = qScopeGuard([&] {
        answer::AnswerVideoCache::folder() = savedFolder;
        answer::AnswerVideoCard::poll() = savedPoll;
        answer::AnswerVideoCard::pollIntervalMs() = savedInterval;
    });
    // The video is made once the test says so; it is a clip of a few kilobytes, which a buffered
    // write holds whole until its flush.
    bool made = false;
    const std::string link = backend.url("/media/clip-small.y4m").toString().toStdString();
    answer::AnswerVideoCard::poll() = [&made, link](QString) -> QCoro::Task<Json> {
        if (!made) co_return Json{{"status", "processing"}};
        co_return Json{{"status", "success"}, {"videourl", link}};
    };
    bootShown({1280, 820});
    signIn();
    const auto cardOf = [&](const QString& query) {
        answer::AnswerVideoCard* card = nullptr;
        [&] { ASSERT_NO_FATAL_FAILURE(ask(query)); }();
        EXPECT_TRUE(test::spinUntil(
            [&] {
                QWidget* turn = page && !page->cubit().state().turns.isEmpty() ? page->turnView(last().id) : nullptr;
                return turn && (card = turn->findChild<answer::AnswerVideoCard*>()) != nullptr;
            },
            std::chrono::seconds(20)));
        return card;
    };

    answer::AnswerVideoCard* card = cardOf(QStringLiteral("A video about canal cruises"));
    ASSERT_NE(card, nullptr);
    {
        test::FullDisk full(8);
        made = true;
        ASSERT_TRUE(test::spinUntil([&] { return card->isUnavailable() || card->isReady(); }, std::chrono::seconds(20)));
    }
    EXPECT_TRUE(card->isUnavailable());
    EXPECT_EQ(card->loaderText(), QStringLiteral("Video unavailable"));
    EXPECT_TRUE(QDir(answer::AnswerVideoCache::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "a cut copy was left: " << QDir(answer::AnswerVideoCache::folder()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    card = cardOf(QStringLiteral("Another video of the canal cruises"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return card->isUnavailable() || card->isReady(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(card->isUnavailable()) << "the video stays unavailable with room on the disk";
    ASSERT_NE(card->player(), nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return card->player()->position() > 0; }, std::chrono::seconds(20)));
    const QFileInfo copy(card->player()->source().toLocalFile());
    EXPECT_EQ(copy.size(), backend::mediaClipSmall().size());
    test::saveShot(window.get(), QStringLiteral("answer-failures"), QStringLiteral("video-after-disk-full"));
}

// The network gone while an answer streams: the turn tries again every five seconds and says so,
// gives up after three tries in the system's words with a retry, keeps what was typed, and once
// the network is back the retry and the next question are answered.
TEST_F(AnswerFailures, TheNetworkGoneMidAnswerSaysSoAndTheRetryAnswersOnceItIsBack) {
    bootShown({1280, 820});
    StreamScript begun;
    begun.event("ChatHistoryId", QStringLiteral("chat-gone"));
    begun.jsonEvent("message", Json("<p>The first words of an answer"));
    begun.gate("never");
    backend.enqueue("GET", "/search", BackendResponse::events(begun));
    ASSERT_NO_FATAL_FAILURE(ask(QStringLiteral("Quiet beaches near Porto")));
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().turns.isEmpty() && !last().html.isEmpty(); }));
    auto* field = editor();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("typed meanwhile"));

    const quint16 port = backend.port();
    backend.stop();
    ASSERT_TRUE(test::spinUntil([&] { return last().reconnectAttempt == 1; }));
    ASSERT_TRUE(test::spinUntil([&] { return lastIs(answer::AnswerEntryStatus::failed); }, std::chrono::seconds(30)));
    answer::AnswerTurnNotice* notice = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* turn = page->turnView(last().id);
        return turn && (notice = test::firstShown<answer::AnswerTurnNotice>(turn)) != nullptr;
    }));
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().showPromptStop(); }));
    test::saveShot(window.get(), QStringLiteral("answer-failures"), QStringLiteral("network-gone"));
    EXPECT_TRUE(notice->isError());
    EXPECT_TRUE(notice->hasRetry());
    EXPECT_FALSE(notice->message().trimmed().isEmpty());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("typed meanwhile"));
    EXPECT_TRUE(page->cubit().state().chatId.isEmpty()) << "the unfinished chat is not kept";

    ASSERT_EQ(backend.listen(port), port);
    auto* retry = test::firstShown<QWidget>(notice, QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return lastIs(answer::AnswerEntryStatus::done); }, std::chrono::seconds(20)));
    EXPECT_EQ(page->cubit().state().turns.size(), 1);
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().turns.size() == 2 && lastIs(answer::AnswerEntryStatus::done); },
        std::chrono::seconds(20)));
    EXPECT_EQ(last().prompt.query, QStringLiteral("typed meanwhile"));
}

}  // namespace
}  // namespace tovik::app
