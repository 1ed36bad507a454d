// The music state holder over a scripted repository, a fake player and a timer source that moves
// only when told: form rules, submissions, the polling's counter, interval, deadline, one status
// request at a time and late answers, the player's events, and the history's delete and download.
#include "features/gpt_music/tests/music_fakes.h"
#include "features/gpt_music/tests/music_stand_in.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace music_cubit_test {

using namespace tovik;
using namespace tovik::gpt_music;
using namespace std::chrono_literals;

using namespace tovik::gpt_music::fakes;

namespace {

// Members are destroyed in reverse order, so the cubit, declared last, goes first, while the fakes
// and the player log it was built over are still alive.
struct MusicCubitTest : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::shared_ptr<FakeSave> save = std::make_shared<FakeSave>();
    QStringList player;
    FakePlayer* fake = nullptr;
    std::unique_ptr<GptMusicCubit> cubit;

    void SetUp() override { build(repo); }
    // The cubit takes ownership of the player; `fake` is a plain pointer into it, good for as long
    // as this cubit lives. The clock handed over reads the same source that fires the timers, so
    // ticks and deadline move together and no test waits in real time.
    void build(std::shared_ptr<GptMusicRepo> over) {
        auto p = std::make_unique<FakePlayer>(&player);
        fake = p.get();
        cubit = std::make_unique<GptMusicCubit>(std::move(over), std::move(p),
                                                GptMusicCubit::Seams{timers, [this] { return timers->now(); }, save});
    }
    // Settling after the jump lets the work started by the ticks run, so a test can check the
    // state straight away.
    void advance(std::chrono::milliseconds by) {
        timers->advance(by);
        test::settle();
    }
    const GptMusicState& s() const { return cubit->state(); }
    // Counts requests sent, not answers received: a request held at the gate is already in the
    // log.
    int pollsSent() const { return int(repo->calls.filter(QStringLiteral("poll:")).size()); }
};

// The same state holder over the real repository, against the stand-in on this machine.
struct MusicCubitOverStandIn : MusicCubitTest {
    backend::Backend server;

    // Replaces the base SetUp, so the cubit is built once, over the real repository. The server
    // must be listening first, because its base address goes into that repository. Both encryptors
    // return their input unchanged.
    void SetUp() override {
        backend::registerMusicRoutes(server);
        ASSERT_NE(server.listen(), 0);
        assistant_kit::AssistantProviders p;
        p.uid = [] { return QStringLiteral("uid-1"); };
        p.userId = [] { return QStringLiteral("user-1"); };
        p.key = [] { return QStringLiteral("scrambled-ip"); };
        p.isSignedIn = [] { return true; };
        p.accountFlag = [] { return false; };
        p.subEncryptor = [](const QString& t) { return t; };
        p.authEncryptor = [](const QString& t) { return t; };
        build(fakes::repoAt(server.baseUrl(), p));
    }
    int statusRequests() const { return int(server.requestsTo(QStringLiteral("/app/getaudiourl")).size()); }
};

}  // namespace

TEST_F(MusicCubitTest, FormRulesAndEmptyInputs) {
    // Lengths are pulled into 5 to 30 rather than refused: 2 becomes 5 and 45 becomes 30.
    cubit->updateSoundLength(2);
    EXPECT_EQ(s().soundLength, 5);
    cubit->updateSoundLength(45);
    EXPECT_EQ(s().soundLength, 30);
    cubit->selectMusicStyle(QStringLiteral("Rock"));
    // Choosing the selected style a second time clears it.
    cubit->selectMusicStyle(QStringLiteral("Rock"));
    EXPECT_EQ(s().selectedStyle, QString());
    const struct {
        std::function<QCoro::Task<void>()> submit;
        const char* message;
    } empties[] = {
        {[this] { return cubit->submitMusicAi(); }, "Please enter a prompt to generate music."},
        {[this] { return cubit->submitPromptToLyrics(); }, "Please enter a theme or concept for your lyrics."},
        {[this] { return cubit->submitGenerateSound(); }, "Please enter a sound description."},
        {[this] { return cubit->submitExtractStems(); }, "Please enter a valid audio URL."},
    };
    // Spaces alone count as an empty prompt. The other three forms are left untouched.
    cubit->updateMusicAiPrompt(QStringLiteral("   "));
    for (const auto& e : empties) {
        test::runSync(e.submit());
        EXPECT_EQ(s().errorMessage, QString::fromLatin1(e.message));
        EXPECT_FALSE(s().isSubmitting);
    }
    // The forms are refused before the repository is reached, not after a failed request.
    EXPECT_TRUE(repo->calls.isEmpty());
}

TEST_F(MusicCubitTest, AJobPollsEveryTwentySecondsUntilItsDeadline) {
    cubit->updateMusicAiPrompt(QStringLiteral(" anthem "));
    cubit->updateMusicAiLyrics(QStringLiteral("  "));
    test::runSync(cubit->submitMusicAi());
    // The prompt arrives trimmed, and the blank lyrics are logged as "-", just like a field that
    // was never set.
    EXPECT_EQ(repo->calls.first(), QStringLiteral("music:anthem|-|-"));
    EXPECT_TRUE(s().isPolling);
    EXPECT_EQ(s().activePollingTaskId, QStringLiteral("task-1"));
    EXPECT_EQ(s().successMessage, QStringLiteral("Music generation started. Tuning audio streams..."));
    // The seconds counter moves each second while requests go out every 20 s, so after 1 s the
    // counter reads 1 and nothing has been sent.
    advance(1s);
    EXPECT_EQ(s().pollingProgressSeconds, 1);
    EXPECT_EQ(pollsSent(), 0);
    advance(19s);
    EXPECT_EQ(pollsSent(), 1);
    EXPECT_EQ(repo->calls.last(), QStringLiteral("poll:task-1|MUSIC_AI"));
    // This brings the clock to 280 s, and 280 / 20 = 14 requests.
    advance(260s);
    EXPECT_EQ(pollsSent(), 14);
    // Still "Processing" at 300 s, that answer held back; the first tick after the deadline ends
    // the job without a request all the same, and the late answer changes nothing.
    repo->pollGate = std::make_shared<Completer<Nothing>>();
    // The clock now stands at exactly 300 s. The job is still alive and sends its fifteenth
    // request, so the limit has to be passed, not just reached.
    advance(20s);
    EXPECT_TRUE(s().isPolling);
    EXPECT_EQ(pollsSent(), 15);
    advance(20s);
    EXPECT_FALSE(s().isPolling);
    EXPECT_FALSE(s().activePollingTaskId);
    EXPECT_EQ(pollsSent(), 15);
    const QString timedOut = QStringLiteral("Generation timed out. Please check your history in a few moments.");
    EXPECT_EQ(s().errorMessage, timedOut);
    // The timed-out job must leave no timer running.
    EXPECT_EQ(timers->pending(), 0);
    // The answer is queued before the gate opens, so the held request finds a success with a
    // playable address. Even that must not start playback or replace the error text.
    repo->polls.push_back(result(QStringLiteral("SUCCESS"), QStringLiteral("https://cdn.test/late.mp3")));
    repo->pollGate->complete(Nothing{});
    test::settle();
    EXPECT_FALSE(s().hasActiveAudio());
    EXPECT_EQ(s().errorMessage, timedOut);
}

TEST_F(MusicCubitTest, FinishedPollsPlayOnceAndLateAnswersChangeNothing) {
    cubit->updateSoundPrompt(QStringLiteral("rain"));
    test::runSync(cubit->submitGenerateSound());
    // Done without an address keeps polling; SUCCESS with one finishes, plays and reloads.
    repo->polls.push_back(result(QStringLiteral("Done"), QStringLiteral("")));
    // The first answer says done but has an empty address, so there is nothing to play yet and the
    // job goes on.
    advance(20s);
    EXPECT_TRUE(s().isPolling);
    // From here on, poll requests wait at this one gate, the newer job's included, until it is
    // completed further down.
    repo->pollGate = std::make_shared<Completer<Nothing>>();
    advance(20s);
    advance(20s);  // the second request is still out: this tick waits for it
    EXPECT_EQ(pollsSent(), 2);
    // A newer job is polled at its own first tick though the old job's request is still out.
    cubit->updateMusicAiPrompt(QStringLiteral("anthem"));
    test::runSync(cubit->submitMusicAi());
    const QString task = *s().activePollingTaskId;
    advance(20s);
    // The count goes from 2 to 3: the block on a second request belongs to one job and does not
    // hold up its successor. The next tick adds none, since the newer job now has a request of its
    // own out.
    EXPECT_EQ(pollsSent(), 3);
    EXPECT_EQ(repo->calls.last(), QStringLiteral("poll:%1|MUSIC_AI").arg(task));
    advance(20s);
    EXPECT_EQ(pollsSent(), 3);
    // Both answer SUCCESS late; only the newer job's plays.
    repo->polls.push_back(result(QStringLiteral("SUCCESS"), QStringLiteral("http://cdn.test/rain.mp3")));
    // Both answers carry the same address, so the address cannot tell which job was played. The
    // title can: "anthem" belongs to the newer job.
    repo->polls.push_back(result(QStringLiteral("SUCCESS"), QStringLiteral("http://cdn.test/rain.mp3")));
    repo->pollGate->complete(Nothing{});
    test::settle();
    EXPECT_FALSE(s().isPolling);
    EXPECT_EQ(s().successMessage, QStringLiteral("Generation completed successfully!"));
    EXPECT_EQ(s().currentAudioUrl, QStringLiteral("https://cdn.test/rain.mp3"));
    EXPECT_EQ(s().currentAudioTitle, QStringLiteral("anthem"));
    EXPECT_EQ(s().currentAudioCover, QStringLiteral("https://cdn.test/thumb.png"));
    // One source and one history load show that the older job's late success triggered neither.
    EXPECT_EQ(player.filter(QStringLiteral("source")).size(), 1);
    EXPECT_EQ(repo->calls.filter(QStringLiteral("history")).size(), 1);
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(MusicCubitTest, LeavingStopsThePollingAndARefusedJobOpensTheDialog) {
    cubit->updateStemsAudioUrl(QStringLiteral("https://x.test/song.mp3"));
    test::runSync(cubit->submitExtractStems());
    repo->pollGate = std::make_shared<Completer<Nothing>>();
    advance(20s);
    // Cancelled while a request is out, so both the timer and the answer still on its way have to
    // be dealt with.
    cubit->cancelPolling();
    EXPECT_FALSE(s().isPolling);
    EXPECT_EQ(s().pollingProgressSeconds, 0);
    repo->polls.push_back(result(QStringLiteral("done"), QStringLiteral("https://cdn.test/stem.mp3")));
    repo->pollGate->complete(Nothing{});
    test::settle();
    // 400 s is well past the 300 s limit, so a timer that survived the cancel would show up as a
    // timeout error or as further requests.
    advance(400s);
    EXPECT_FALSE(s().errorMessage);
    EXPECT_FALSE(s().hasActiveAudio());  // the answer of the cancelled job plays nothing
    EXPECT_EQ(pollsSent(), 1);

    // The message of a MusicRequestException is shown to the user as it is. Other failures, like
    // the network one below, get a prefix naming the step that failed.
    repo->submitFailure = std::make_exception_ptr(MusicRequestException(QStringLiteral("Busy, try later")));
    cubit->updateMusicAiPrompt(QStringLiteral("song"));
    test::runSync(cubit->submitMusicAi());
    EXPECT_EQ(s().dialogTitle, QStringLiteral("Couldn't Generate Music"));
    EXPECT_EQ(s().dialogMessage, QStringLiteral("Busy, try later"));
    repo->submitFailure = std::make_exception_ptr(core::NetworkException(QStringLiteral("offline")));
    test::runSync(cubit->submitMusicAi());
    EXPECT_EQ(s().dialogMessage, QStringLiteral("Failed to start music generation: NetworkException(message: offline)"));
    // A failed submission has to release the form, or the user could not try again.
    EXPECT_FALSE(s().isSubmitting);
}

TEST_F(MusicCubitTest, PlayerEventsAndOnlyWebAddresses) {
    // The address is trimmed and its http turned into https before it reaches the player.
    test::runSync(cubit->playAudio(QStringLiteral(" http://cdn.test/a.mp3 "), QStringLiteral("A"), std::nullopt));
    EXPECT_EQ(s().currentAudioUrl, QStringLiteral("https://cdn.test/a.mp3"));
    EXPECT_TRUE(s().isPlaying);
    // The test calls the player's events by hand, in place of real playback.
    fake->events.duration(2000ms);
    fake->events.position(750ms);
    EXPECT_EQ(s().totalDuration, 2000ms);
    EXPECT_EQ(s().currentPosition, 750ms);
    cubit->togglePlayPause();
    EXPECT_FALSE(s().isPlaying);
    fake->events.completed();
    // A finished track goes back to its start, so 750 ms becomes 0.
    EXPECT_EQ(s().currentPosition, 0ms);
    for (const char* bad : {"file:///etc/passwd", "myapp://x", "javascript:alert(1)"}) {
        // The log is cleared on each pass, so a source entry could come from this address alone.
        // These schemes are refused before the player is given anything.
        player.clear();
        test::runSync(cubit->playAudio(QString::fromLatin1(bad), std::nullopt, std::nullopt));
        EXPECT_TRUE(player.filter(QStringLiteral("source")).isEmpty()) << bad;
        EXPECT_TRUE(s().errorMessage && s().errorMessage->startsWith(QStringLiteral("Unable to stream this audio track: ")));
        EXPECT_FALSE(s().isPlaying);
    }
    // The local machine is the exception to the https rule and keeps plain http.
    EXPECT_EQ(GptMusicCubit::playableAddress(QStringLiteral("http://127.0.0.1:8080/a.wav"))->scheme(), QStringLiteral("http"));
    cubit->closePlayer();
    EXPECT_FALSE(s().hasActiveAudio());
    // Cleared after closing, so that the check below sees just what the toggle does. With no track
    // loaded it must not reach the player.
    player.clear();
    cubit->togglePlayPause();
    EXPECT_TRUE(player.isEmpty());
}

TEST_F(MusicCubitTest, HistoryDeleteAndDownload) {
    // Three items: one with a title, one without, and one whose audio address is empty.
    repo->history = {item(7, QStringLiteral("My Song: Remix #1")), item(8, QString()), item(9, QStringLiteral("x"), QString())};
    test::runSync(cubit->loadInitial());
    ASSERT_EQ(s().historyList.size(), 3);
    repo->historyThrows = true;
    test::runSync(cubit->loadHistory());
    // A failed reload reports the error but keeps the list already loaded.
    EXPECT_EQ(s().historyList.size(), 3);
    EXPECT_EQ(s().errorMessage, QStringLiteral("Failed to load music history."));

    cubit->selectHistoryItem(s().historyList[0]);
    // selectHistoryItem is not awaited here, so the playback it starts needs the event loop to
    // run.
    test::settle();
    EXPECT_TRUE(s().isPlaying);
    // Deleting another item leaves the player alone; deleting the selected one stops it.
    test::runSync(cubit->deleteHistoryItem(s().historyList[1]));
    EXPECT_TRUE(s().isPlaying);
    test::runSync(cubit->deleteHistoryItem(s().historyList[0]));
    EXPECT_FALSE(s().isPlaying);
    // Deleting the selected track stops the sound and clears the selection, yet the track stays
    // loaded and the player is not closed.
    EXPECT_TRUE(s().hasActiveAudio());
    EXPECT_FALSE(s().selectedHistoryItem);
    EXPECT_EQ(s().historyList.size(), 1);
    EXPECT_EQ(s().successMessage, QStringLiteral("Track deleted successfully."));
    // A deletion the server declines is an answer, not an exception. It must still clear the id of
    // the item being deleted.
    repo->deleteAnswer = false;
    test::runSync(cubit->deleteHistoryItem(s().historyList[0]));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Failed to delete audio item."));
    EXPECT_FALSE(s().deletingHistoryId);

    // Other characters than plain letters and digits each become an underscore, long titles are
    // cut, and the id is added last, which keeps equal titles apart. An empty title falls back to
    // "music_track".
    const struct {
        MusicHistoryItemEntity item;
        const char* name;
    } names[] = {{item(7, QStringLiteral("My Song: Remix #1")), "My_Song__Remix__1_7"},
                 {item(3, QString(40, QLatin1Char('a'))), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_3"},
                 {item(4, QString()), "music_track_4"},
                 {item(5, QStringLiteral("Süß 🎵")), "S______5"}};
    for (const auto& n : names) EXPECT_EQ(GptMusicCubit::downloadName(n.item), QString::fromUtf8(n.name));
    // The emoji is two code units, so two underscores.
    EXPECT_EQ(GptMusicCubit::downloadName(names[3].item).size(), 8);

    test::runSync(cubit->downloadHistoryItem(item(7, QStringLiteral("My Song: Remix #1"))));
    EXPECT_EQ(save->saved.last(), QStringLiteral("My_Song__Remix__1_7.mp3"));
    EXPECT_EQ(s().successMessage, QStringLiteral("Audio downloaded successfully."));
    // The success text of the previous download has to go first, or the check after the cancelled
    // one would find it.
    cubit->clearMessages();
    save->cancel = true;
    test::runSync(cubit->downloadHistoryItem(item(7, QStringLiteral("t"))));
    EXPECT_FALSE(s().successMessage);  // a cancelled dialog says nothing
    EXPECT_FALSE(s().errorMessage) << s().errorMessage.value_or(QString()).toStdString();
    // An empty download counts as a failure, even though the request itself did not throw.
    repo->download = QByteArray();
    test::runSync(cubit->downloadHistoryItem(item(7, QStringLiteral("t"))));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Unable to download track data."));
    test::runSync(cubit->downloadHistoryItem(item(9, QStringLiteral("x"), QString())));
    EXPECT_EQ(s().errorMessage, QStringLiteral("This track has no audio link available."));
}

TEST_F(MusicCubitOverStandIn, ASlowStatusAnswerKeepsTheOnlyRequestInFlight) {
    // The first status request is answered SUCCESS only when the test lets it; until then the
    // stand-in holds it open across three more ticks.
    const QString audio = server.url(QStringLiteral("/media/audio/task-1.wav")).toString();
    // The queued reply answers the first status request. Its body stays behind the gate named
    // "answer", so the request is open for as long as the test wants.
    server.enqueue("POST", "/app/getaudiourl",
                   backend::BackendResponse::streamed(
                       backend::StreamScript().gate(QStringLiteral("answer")).raw(
                           R"({"status": "SUCCESS", "Audiourl": ")" + audio.toUtf8() + R"("})"),
                       "application/json"));
    cubit->updateMusicAiPrompt(QStringLiteral("anthem"));
    test::runSync(cubit->submitMusicAi());
    ASSERT_EQ(s().activePollingTaskId, QStringLiteral("task-1"));
    advance(20s);
    // This request travels over a real connection, so the test waits until the server has seen it
    // before moving the clock on.
    ASSERT_TRUE(test::spinUntil([&] { return statusRequests() == 1; }));
    // Three more ticks bring the clock to 80 s, far below the 300 s limit, so the job cannot have
    // ended by timing out.
    for (int tick = 0; tick < 3; ++tick) advance(20s);
    EXPECT_TRUE(s().isPolling);
    server.openGate(QStringLiteral("answer"));
    ASSERT_TRUE(test::spinUntil([&] { return !s().isPolling; }));
    // Still one request after four ticks: the three that met an open request sent nothing of their
    // own.
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_EQ(s().successMessage, QStringLiteral("Generation completed successfully!"));
    EXPECT_EQ(s().currentAudioUrl, audio);
    EXPECT_EQ(player.filter(QStringLiteral("source")).size(), 1);
    EXPECT_EQ(timers->pending(), 0);
}

}  // namespace music_cubit_test
