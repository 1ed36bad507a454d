// The image-to-video state holder over a scripted repository and a timer source that moves only
// when told: generations with their optimistic entry, the 20-second polls and their 18-tick end,
// reloads that resume jobs, and a close in the middle of a poll.
#include "core/errors/exceptions.h"
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"
#include "platform/async/completer.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <deque>

namespace imagine_cubit_test {

using namespace tovik;
using namespace tovik::gpt_imagine;
using prompt_bar::AnswerPromptTool;

namespace {

// One poll answer: an address, nothing yet, a failed job, or a network failure.
struct PollAnswer {
    // A default-built answer means "still rendering", so a test that sets no pollScript has jobs
    // that stay unfinished.
    enum Kind { nothing, ready, failed, network } kind = nothing;
    // Read for two kinds: with ready it is the video's address, with failed it is the message of
    // the thrown ServerException. A nothing or network answer ignores it.
    QString text;
};

// Plays the server from what a test has set in its public fields. The members are read when a call
// runs, so changing one between two steps changes the next answer without rebuilding the cubit.
class FakeRepo final : public GptImagineRepo {
  public:
    // Taken from the front, one for each generation that gets that far. A test must queue one
    // before each submit it expects to go through, because generateVideo reads front() without an
    // empty check.
    std::deque<ImagineGenerationResultEntity> results;
    bool generationThrows = false;
    QList<ImagineCreationEntity> creations;
    bool fetchThrows = false;
    // Gets the job id and the 1-based number of this poll for that id, so a script can answer by
    // position, such as "ready on call 18".
    std::function<PollAnswer(const QString& id, int call)> pollScript = [](const QString&, int) { return PollAnswer{}; };
    std::shared_ptr<Completer<Nothing>> pollGate;        // when set, polls wait for it
    std::shared_ptr<Completer<Nothing>> generationGate;  // when set, generations wait for it
    QHash<QString, int> pollCalls;
    QStringList generated;

    QCoro::Task<ImagineGenerationResultEntity> generateVideo(QString image, QString prompt) override {
        // Recorded ahead of the gate and of a scripted failure, so a request that is held or about
        // to throw already counts as sent. The "image|prompt" form lets one string check both
        // arguments.
        generated << image + QLatin1Char('|') + prompt;
        if (generationGate) {
            // The local copy keeps the completer alive while the coroutine is suspended, even if
            // the test replaces or clears the member meanwhile.
            auto gate = generationGate;
            co_await gate->future();
        }
        // Throws before a result is taken, so a test of this path needs nothing in the queue.
        if (generationThrows) throw core::NetworkException(QStringLiteral("offline"));
        ImagineGenerationResultEntity r = results.front();
        results.pop_front();
        co_return r;
    }
    QCoro::Task<std::optional<QString>> pollVideoStatus(QString id) override {
        // Counted before the gate, so a test can see that a poll has started while its answer is
        // still held back.
        const int call = ++pollCalls[id];
        if (pollGate) {
            auto gate = pollGate;
            co_await gate->future();
        }
        // Runs once the gate has opened, but with the call number fixed before it, so polls that
        // overlap keep their own numbers.
        const PollAnswer a = pollScript(id, call);
        if (a.kind == PollAnswer::failed) throw core::ServerException(a.text);
        if (a.kind == PollAnswer::network) throw core::NetworkException(QStringLiteral("offline"));
        if (a.kind == PollAnswer::ready) co_return a.text;
        co_return std::nullopt;
    }
    QCoro::Task<QList<ImagineCreationEntity>> fetchCreations() override {
        if (fetchThrows) throw core::NetworkException(QStringLiteral("offline"));
        co_return creations;
    }
    QList<ImagineShowcaseItemEntity> fetchShowcase() const override { return {{"p", "v", "l"}}; }
    void updateProviders(FlagProvider, TextProvider, TextProvider) override {}
};

// Leaves uploadTime unset. On a load such a job has no known start and is not resumed; the reload
// test adds times itself where it wants them.
ImagineCreationEntity serverEntry(const QString& id, const QString& job, bool ready = false) {
    ImagineCreationEntity c;
    c.creationId = id;
    c.videoJobId = job;
    c.isVideo = true;
    c.uploadStatus = ready ? QStringLiteral("1") : QStringLiteral("0");
    if (ready) c.videoUrl = QStringLiteral("https://cdn.test/") + job + QStringLiteral(".mp4");
    return c;
}

prompt_bar::AnswerPrompt prompt(const QString& text, AnswerPromptTool tool = AnswerPromptTool::imageToVideo,
                                const QString& image = QStringLiteral("/tmp/pic.png")) {
    prompt_bar::AnswerPrompt p;
    p.query = text;
    p.tool = tool;
    // An empty image means no attachment at all, rather than an attachment with an empty path.
    if (!image.isEmpty())
        p.attachment = prompt_bar::AnswerAttachment{image, prompt_bar::AnswerAttachmentKind::image};
    return p;
}

struct CubitFixture : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::unique_ptr<GptImagineCubit> cubit;

    // The cubit's clock, read anew through the lambda in SetUp at each call. It is separate from
    // the timer source: advancing the timers leaves it alone, so a test ages a job by assigning
    // here.
    qint64 nowMs = 1000;
    void SetUp() override {
        cubit = std::make_unique<GptImagineCubit>(repo, GptImagineCubit::Seams{timers, [this] { return nowMs; }});
    }
    // Advances one 20-second interval and lets the tick's request finish.
    void tick(int n = 1) {
        // Steps one interval at a time and settles after each, so every poll has handled its
        // answer before the next falls due.
        for (int i = 0; i < n; ++i) {
            timers->advance(GptImagineCubit::kPollInterval);
            test::settle();
        }
    }
    // A generation accepted with `job`, after which the server lists `job` as rendering.
    void startJob(const QString& job) {
        repo->results.push_back({true, job, std::nullopt});
        // Listed before the submit because an accepted generation reloads the creations.
        // Prepending makes the newest job creationsList[0], with the id "c" + job, such as "cj1".
        repo->creations.prepend(serverEntry(QStringLiteral("c") + job, job));
        test::runSync(cubit->submitPrompt(prompt(QStringLiteral("move"))));
    }
    const GptImagineState& s() const { return cubit->state(); }
};

}  // namespace

TEST_F(CubitFixture, RefusedPromptsSendNothing) {
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("hi"), AnswerPromptTool::search, QString())));
    EXPECT_EQ(s().errorMessage, QString("Please select Image to Video option"));
    // Without this the second check could meet a message left over from the first refusal.
    cubit->clearMessages();
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("hi"), AnswerPromptTool::imageToVideo, QString())));
    EXPECT_EQ(s().errorMessage, QString("Please select an Image"));
    EXPECT_TRUE(repo->generated.isEmpty());
    EXPECT_TRUE(s().creationsList.isEmpty());
}

TEST_F(CubitFixture, SearchToolWithASelectedImageGoesAsImageToVideo) {
    cubit->setAttachment(prompt_bar::AnswerAttachment{QStringLiteral("/tmp/sel.png"),
                                                      prompt_bar::AnswerAttachmentKind::image});
    EXPECT_EQ(s().selectedTool, AnswerPromptTool::imageToVideo);
    repo->results.push_back({true, std::nullopt, std::nullopt});
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("  drift  "), AnswerPromptTool::search, QString())));
    EXPECT_EQ(repo->generated, QStringList{"/tmp/sel.png|drift"});
    // Accepted without a job id: reset, reloaded, no timer.
    EXPECT_EQ(s().successMessage, QString("Video generation initiated! Please wait while it renders."));
    EXPECT_EQ(s().selectedImageFile, std::nullopt);
    EXPECT_EQ(s().selectedTool, AnswerPromptTool::search);
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(CubitFixture, OptimisticEntryWhileTheRequestRunsThenTheServersEntry) {
    // Holds the request open so that the state in between can be looked at. The gate must be in
    // place before the submit, since generateVideo looks at it once on its way through.
    repo->generationGate = std::make_shared<Completer<Nothing>>();
    repo->results.push_back({true, "j1", std::nullopt});
    repo->creations = {serverEntry("c1", "j1")};
    bool submitted = false;
    (void)cubit->submitPrompt(prompt(QStringLiteral(" go ")), [&] { submitted = true; });
    test::settle();
    ASSERT_TRUE(s().isGenerating);
    ASSERT_EQ(s().creationsList.size(), 1);
    // A reference into the current state's list, so it is read before the next submit and before
    // the gate opens and the list is replaced.
    const ImagineCreationEntity& optimistic = s().creationsList[0];
    // The temporary id is built from the clock, which stands at 1000 here.
    EXPECT_EQ(optimistic.creationId, QString("temp_1000"));
    EXPECT_EQ(optimistic.requestPrompt, QString("go"));
    EXPECT_EQ(optimistic.sourceImageUrl, QString("/tmp/pic.png"));
    EXPECT_EQ(optimistic.uploadStatus, QString("0"));
    EXPECT_TRUE(s().isRendering(optimistic));
    // A second submit while one runs sends nothing.
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("other"))));
    EXPECT_EQ(repo->generated.size(), 1);

    repo->generationGate->complete(Nothing{});
    ASSERT_TRUE(test::spinUntil([&] { return submitted && !s().activePollingVideoIds.isEmpty(); }));
    EXPECT_FALSE(s().isGenerating);
    // Still one entry: the server's c1 takes the place of the temporary one instead of joining it.
    ASSERT_EQ(s().creationsList.size(), 1);
    EXPECT_EQ(s().creationsList[0].creationId, QString("c1"));
    EXPECT_EQ(s().activePollingVideoIds, QSet<QString>{"j1"});
    EXPECT_EQ(s().promptText, QString());
    EXPECT_EQ(cubit->polledIds(), QList<QString>{"j1"});
}

// The limit is inclusive: 18 polls of 20 seconds make six minutes, and an answer on the last of
// them still counts.
TEST_F(CubitFixture, ReadyOnTheEighteenthTick) {
    startJob("j1");
    repo->pollScript = [](const QString&, int call) {
        return call == 18 ? PollAnswer{PollAnswer::ready, "https://cdn.test/j1.mp4"} : PollAnswer{};
    };
    // Drops the message of the accepted generation, so that the check after 17 ticks can expect
    // none.
    cubit->clearMessages();
    tick(17);
    EXPECT_EQ(s().activePollingVideoIds, QSet<QString>{"j1"});
    EXPECT_EQ(s().successMessage, std::nullopt);
    tick();
    EXPECT_TRUE(s().activePollingVideoIds.isEmpty());
    EXPECT_TRUE(s().creationsList[0].isReady());
    // The fake still lists this job as rendering, so the address can come only from the poll's
    // answer.
    EXPECT_EQ(s().creationsList[0].videoUrl, QString("https://cdn.test/j1.mp4"));
    EXPECT_EQ(s().successMessage, QString("Your video has been generated successfully!"));
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(CubitFixture, EighteenEmptyPollsDropTheIdSilentlyAndNetworkErrorsBeforeAreIgnored) {
    startJob("j1");
    repo->pollScript = [](const QString&, int call) {
        // Odd calls fail and even ones come back empty: nine of each in 18. The failed ones use up
        // the allowance too, or the id would still be active after the eighteenth tick.
        return call % 2 ? PollAnswer{PollAnswer::network, {}} : PollAnswer{};
    };
    cubit->clearMessages();
    tick(17);
    EXPECT_EQ(s().activePollingVideoIds, QSet<QString>{"j1"});
    EXPECT_EQ(s().errorMessage, std::nullopt);
    tick();
    EXPECT_TRUE(s().activePollingVideoIds.isEmpty());
    EXPECT_EQ(s().errorMessage, std::nullopt);
    EXPECT_EQ(s().successMessage, std::nullopt);
    EXPECT_FALSE(s().creationsList[0].isReady());
    EXPECT_EQ(repo->pollCalls.value("j1"), 18);
    // Three more intervals leave the count at 18, which shows that polling has ended and not just
    // that the id was hidden.
    tick(3);
    EXPECT_EQ(repo->pollCalls.value("j1"), 18);
}

TEST_F(CubitFixture, AFailedJobShowsTheServersText) {
    startJob("j1");
    // Unlike a network failure, a ServerException ends the job at its first poll and its text
    // reaches the user.
    repo->pollScript = [](const QString&, int) { return PollAnswer{PollAnswer::failed, "Bad motion"}; };
    tick();
    EXPECT_EQ(s().errorMessage, QString("Bad motion"));
    EXPECT_TRUE(s().activePollingVideoIds.isEmpty());
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(CubitFixture, ARejectedGenerationRemovesOnlyItsEntryAndEarlierJobsKeepPolling) {
    startJob("j1");
    tick(2);
    repo->results.push_back({false, std::nullopt, "Your image could not be processed."});
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("again"))));
    EXPECT_EQ(s().errorMessage, QString("Your image could not be processed."));
    ASSERT_EQ(s().creationsList.size(), 1);
    EXPECT_EQ(s().creationsList[0].creationId, QString("cj1"));
    EXPECT_EQ(s().activePollingVideoIds, QSet<QString>{"j1"});
    tick();
    // Two polls before the rejected submit and one after: the rejection neither stopped the
    // earlier job nor added a poll of its own.
    EXPECT_EQ(repo->pollCalls.value("j1"), 3);

    repo->generationThrows = true;
    cubit->clearMessages();
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("again"))));
    // A thrown failure shows this fixed text and not the exception's own "offline", whereas a
    // rejection above shows the server's words.
    EXPECT_EQ(s().errorMessage, QString("Something went wrong during generation. Please try again."));
    EXPECT_EQ(s().creationsList.size(), 1);
    EXPECT_EQ(cubit->polledIds(), QList<QString>{"j1"});
}

// What is left to poll follows from a job's age, not from how often this cubit has asked. With the
// clock at 1 s, ja is 1 s old and jo 601 s, past the 360 s limit; jb is ready and the third entry
// has no job id.
TEST_F(CubitFixture, ReloadsResumeOnlyYoungJobsForTheRestOfTheirPollsAndARefreshStopsReadyOnes) {
    const auto at = [](ImagineCreationEntity c, const char* time) {
        c.uploadTime = QString::fromLatin1(time);
        return c;
    };
    // "ja" started a second ago; "jo" ten minutes ago and "jn" at no known time are left alone.
    const QList<ImagineCreationEntity> listed{at(serverEntry("a", "ja"), "1970-01-01 00:00:00"),
                                              serverEntry("b", "jb", true), serverEntry("c", ""),
                                              at(serverEntry("o", "jo"), "1969-12-31T23:50:00Z"), serverEntry("n", "jn")};
    repo->creations = listed;
    test::runSync(cubit->loadInitial());
    EXPECT_FALSE(s().isLoading);
    EXPECT_EQ(s().showcaseList.size(), 1);
    EXPECT_EQ(s().activePollingVideoIds, QSet<QString>{"ja"});
    EXPECT_EQ(cubit->polledIds(), QList<QString>{"ja"});
    tick(2);
    EXPECT_EQ(repo->pollCalls.value("jo"), 0);
    EXPECT_TRUE(s().errorMessage == std::nullopt);

    // Reopened 5 min 50 s after its start: one poll is left of its six minutes.
    nowMs = 350 * 1000;
    // Forgets the two earlier polls, so the count below covers the reopened screen alone.
    repo->pollCalls.clear();
    repo->creations = listed;
    test::runSync(cubit->loadInitial());
    EXPECT_EQ(cubit->polledIds(), QList<QString>{"ja"});
    tick(3);
    // At 350 s, 17 whole intervals have passed, which leaves 18 - 17 = 1 poll. Had the reload kept
    // the earlier allowance, all three ticks would have polled.
    EXPECT_EQ(repo->pollCalls.value("ja"), 1);
    EXPECT_TRUE(s().activePollingVideoIds.isEmpty());
    EXPECT_EQ(timers->pending(), 0);

    // Turns the clock back so that ja is young again and gets resumed; the refresh below then has
    // a running poll to stop.
    nowMs = 1000;
    repo->creations = listed;
    test::runSync(cubit->loadInitial());

    repo->creations = {serverEntry("a", "ja", true)};
    test::runSync(cubit->refreshCreations());
    EXPECT_TRUE(s().activePollingVideoIds.isEmpty());
    EXPECT_EQ(timers->pending(), 0);

    repo->fetchThrows = true;
    test::runSync(cubit->loadInitial());
    EXPECT_EQ(s().errorMessage, QString("Failed to load Vuvazur AZA content."));
    EXPECT_EQ(s().creationsList.size(), 1);  // the earlier list stays
}

TEST_F(CubitFixture, ClosingDuringAPollEmitsNothing) {
    startJob("j1");
    repo->pollGate = std::make_shared<Completer<Nothing>>();
    // A ready answer would change the list, the active ids and the message, so handling it after
    // the close would show in the comparison.
    repo->pollScript = [](const QString&, int) { return PollAnswer{PollAnswer::ready, "https://cdn.test/x.mp4"}; };
    timers->advance(GptImagineCubit::kPollInterval);
    test::settle();
    ASSERT_EQ(repo->pollCalls.value("j1"), 1);
    // A copy, since s() returns a reference to the live state and comparing that with itself would
    // prove nothing.
    const GptImagineState before = s();
    test::runSync(cubit->close());
    EXPECT_EQ(timers->pending(), 0);
    // Lets the held poll return after the close, with the cubit object still alive: its answer
    // must be dropped.
    repo->pollGate->complete(Nothing{});
    test::settle();
    EXPECT_EQ(s(), before);
}

}  // namespace imagine_cubit_test
