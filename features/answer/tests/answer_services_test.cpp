/*
 * Exercises what surrounds an answer: the guest session, progress labels, repository calls,
 * speech, the action buttons and the service registration. Repository tests queue a reply on the
 * loopback backend, run the call to its end and then inspect the recorded request, so a reply has
 * to be queued before its call. Speech tests work the other way round: they start a task, let the
 * fake engine report, and then run the task to its end, because a started speech stays pending
 * until the engine finishes or stops. Time moves by a manual clock where a delay matters.
 */
#include "core/network/deferred.h"
#include "core/network/download_client.h"
#include "core/services/file_download_service.h"
#include "features/answer/answer_registration.h"
#include "features/answer/data/text_to_speech_service.h"
#include "features/answer/presentation/answer_actions_cubit.h"
#include "features/answer/presentation/answer_progress.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/tests/answer_test_support.h"
#include "platform/locator/service_locator.h"

using namespace tovik;
using namespace tovik::answer;
using namespace tovik::answer::testsupport;
using namespace std::chrono_literals;

namespace {

// Answers a save at once with whatever `answer` holds and keeps the offered name and bytes for
// inspection. Resetting `answer` plays a user who closes the dialog without saving.
class FakeSaveDialog final : public core::SaveFileDialog {
  public:
    std::optional<QString> answer = QStringLiteral("/saved/file");
    QString suggested;
    QByteArray bytes;
    QCoro::Task<std::optional<QString>> save(QString, QString suggestedName, QString,
                                             QByteArray data) override {
        suggested = suggestedName;
        bytes = data;
        co_return std::optional<QString>(answer);
    }
};

// A speech engine whose reports the test makes.
class FakeEngine final : public SpeechEngine {
  public:
    QStringList spoken;
    int stops = 0;
    bool speakingNow = false;
    // Set to false, speak() comes back without a started report, which is the case the service
    // answers with a retry.
    bool reportStart = true;
    Handlers h;
    // Holds a value while a speak() is waiting. It shares its result with the local in speak(), so
    // resolving it here lets that call go on.
    std::optional<core::Deferred<bool>> pending;

    void configure(const QString&, double, double) override {}
    void setHandlers(Handlers handlers) override { h = std::move(handlers); }
    QCoro::Task<void> speak(QString text) override {
        spoken << text;
        // The local handle is the one awaited, because end() empties `pending`, possibly before
        // the co_await is reached.
        core::Deferred<bool> done;
        // Stored before any report is made: end() resolves through `pending`, so with reportStart
        // false it would otherwise find nothing to resolve and the co_await would hang.
        pending = done;
        if (reportStart) {
            speakingNow = true;
            h.started();
        } else {
            end();  // never starts: the request just comes back
        }
        co_await done;
    }
    // Cancellation is reported just when something was being spoken, but a waiting speak() is let
    // go in either case. The flag drops before the callback, so a handler that asks isSpeaking()
    // gets the new answer.
    void stop() override {
        ++stops;
        if (speakingNow) {
            speakingNow = false;
            h.cancelled();
        }
        end();
    }
    bool isSpeaking() const override { return speakingNow; }
    // Plays a speech that ends by itself. The completed report goes out before the waiting speak()
    // is resolved, so the service hears of the end first.
    void complete() {
        speakingNow = false;
        h.completed();
        end();
    }
    // May be called repeatedly: with no speak() waiting it does nothing, as when stop() is called
    // on an idle engine.
    void end() {
        if (pending) pending->resolve(true);
        pending.reset();
    }
};

}  // namespace

TEST(GuestAnswerSession, RemembersAndHandsOver) {
    int made = 0;
    // Numbering the ids shows how often one is made: a second ensure() that still gives id-1
    // proves that the first id is reused, even after clearChat().
    GuestAnswerSession s([&] { return QStringLiteral("id-%1").arg(++made); });
    EXPECT_EQ(s.ensure(), QStringLiteral("id-1"));
    s.clearChat();
    EXPECT_EQ(s.ensure(), QStringLiteral("id-1"));
    // A blank prompt is ignored, so there is still no last prompt.
    s.rememberPrompt(QStringLiteral("  "));
    EXPECT_EQ(s.lastPrompt(), QString());
    s.beginPrompt();
    s.rememberPrompt(QStringLiteral(" first "));
    // The word "null" counts as no chat id. The real id that follows is also tied to the prompt
    // remembered above, which the takeLastPrompt() calls below depend on.
    s.rememberChat(QStringLiteral("null"));
    EXPECT_EQ(s.chatId(), QString());
    s.rememberChat(QStringLiteral("c1"));
    EXPECT_EQ(s.lastPromptChatId(), QStringLiteral("c1"));
    EXPECT_TRUE(s.canAssign());
    // Dropping puts the current chat on the limited list and clears the chat id. Doing it twice
    // with c1 must still list it once.
    s.dropLimitedPrompt();
    s.rememberChat(QStringLiteral("c1"));
    s.dropLimitedPrompt();
    EXPECT_EQ(s.limitedChatIds(), QList<QString>{"c1"});
    EXPECT_EQ(s.chatId(), QString());
    // The prompt is handed out just for its own chat: "other" gets nothing and leaves it in place,
    // " c1 " matches after trimming and takes it, and the repeat finds it gone.
    EXPECT_EQ(s.takeLastPrompt(QStringLiteral("other")), QString());
    EXPECT_EQ(s.takeLastPrompt(QStringLiteral(" c1 ")), QStringLiteral("first"));
    EXPECT_EQ(s.takeLastPrompt(QStringLiteral("c1")), QString());
    // A take reads and clears in one go, for this flag and for the limited chat ids below, so the
    // same hand-over cannot happen twice.
    s.holdAnswerAfterLogin();
    EXPECT_TRUE(s.takeAnswerAfterLogin());
    EXPECT_FALSE(s.takeAnswerAfterLogin());
    EXPECT_EQ(s.takeLimitedChatIds(), QList<QString>{"c1"});
    EXPECT_TRUE(s.limitedChatIds().isEmpty());
}

TEST(AnswerProgress, Labels) {
    // Starts from a fresh turn and lets each case set just the fields it is about, so the label
    // shows which field wins.
    auto turn = [](auto change) {
        AnswerEntry e = AnswerEntry::fresh(0, prompt_bar::AnswerPrompt{QStringLiteral("q")});
        change(e);
        return AnswerProgress::of(e).label;
    };
    const prompt_bar::AnswerAttachment image{QStringLiteral("/a.png"),
                                             prompt_bar::AnswerAttachmentKind::image};
    // A reconnect outranks the load phase: the turn is already writing, yet the label counts
    // attempt 2 of 3.
    EXPECT_EQ(turn([](AnswerEntry& e) {
                  e.reconnectAttempt = 2;
                  e.loadPhase = AnswerLoadPhase::writing;
              }),
              QStringLiteral("Reconnecting (2/3)"));
    // While the upload is below 1 the label speaks of the upload, although the tool is an edit. At
    // 1, in the next case, the tool's own label takes over.
    EXPECT_EQ(turn([&](AnswerEntry& e) {
                  e.prompt.attachment = image;
                  e.prompt.tool = prompt_bar::AnswerPromptTool::editImage;
                  e.uploadProgress = 0.4;
              }),
              QStringLiteral("Uploading image"));
    EXPECT_EQ(turn([&](AnswerEntry& e) {
                  e.prompt.attachment = image;
                  e.prompt.tool = prompt_bar::AnswerPromptTool::editImage;
                  e.uploadProgress = 1;
              }),
              QStringLiteral("Editing image"));
    // The same finished upload without the edit tool falls back to the general reading label, even
    // for an image.
    EXPECT_EQ(turn([&](AnswerEntry& e) {
                  e.prompt.attachment = image;
                  e.uploadProgress = 1;
              }),
              QStringLiteral("Reading file"));
    // One source takes the singular, and two images in the next case take the plural.
    EXPECT_EQ(turn([](AnswerEntry& e) {
                  e.loadPhase = AnswerLoadPhase::sourcesFound;
                  e.sources = {AnswerSource{}};
              }),
              QStringLiteral("Found 1 source"));
    EXPECT_EQ(turn([](AnswerEntry& e) {
                  e.loadPhase = AnswerLoadPhase::imagesFound;
                  e.images = {AnswerImage{}, AnswerImage{}};
              }),
              QStringLiteral("Found 2 images"));
    EXPECT_EQ(turn([](AnswerEntry& e) {
                  e.textComplete = true;
                  e.html = QStringLiteral("x");
              }),
              QStringLiteral("Finding related questions..."));
    AnswerEntry e = AnswerEntry::fresh(0, prompt_bar::AnswerPrompt{QStringLiteral("q")});
    // Finished text alone does not end the progress line, since related questions may still come;
    // payloadFinished does.
    e.textComplete = true;
    EXPECT_TRUE(AnswerProgress::shows(e));
    e.payloadFinished = true;
    EXPECT_FALSE(AnswerProgress::shows(e));

    AnswerScrollCubit scroll;
    test::StateRecorder<AnswerScrollState> states(scroll.stream());
    // Three calls must leave one recorded state. The first two add none of their own, so listeners
    // see just the change to 12.5.
    scroll.setTailSpacer(0);
    scroll.setAtBottom(true);
    scroll.setTailSpacer(12.5);
    AnswerQueryCardCubit card;
    card.toggleExpanded();
    card.toggleExpanded();
    EXPECT_FALSE(card.state().expanded);
    test::settle();
    EXPECT_EQ(states.values(), (QList<AnswerScrollState>{{true, 12.5}}));
}

TEST_F(AnswerFixture, FeedbackDocumentsTrackingAndHandOver) {
    // Set before the call because the identity reads the flag when asked; the uid in the request
    // body comes from it.
    signedIn = true;
    // Inline image data is cut from the answer before it is sent: the whole data:image/png part
    // becomes "data:image/omitted", while the rest of the markup stays.
    EXPECT_TRUE(test::runSync(
        repo->submitFeedback(QStringLiteral("<img src=\"data:image/png;base64,AAAA\">ok"),
                             QStringLiteral("c1"), QStringLiteral("like"), QStringLiteral("p"), 3)));
    const Json sent = *backend.requestsTo("/updateLikeDislikeStatus").last().json;
    EXPECT_EQ(
        sent.dump(),
        R"({"feedbackType":"like","uid":"u-1","answer":"<img src=\"data:image/omitted\">ok","id":"c1","prompt":"p","countNumber":3})");
    // A server error comes back as false and not as an exception.
    backend.enqueue("POST", "/updateLikeDislikeStatus", BackendResponse::json({{"message", "x"}}, 500));
    EXPECT_FALSE(test::runSync(repo->submitFeedback("a", "c", "dislike", "p", 0)));

    // Documents: the format word, the PDF's plain text, and the server's file name made safe.
    auto dialog = std::make_shared<FakeSaveDialog>();
    auto downloads =
        std::make_shared<core::FileDownloadService>(std::make_shared<core::DownloadClient>(engine), dialog);
    // The fixture's own repository has no download service, so a second one is built over the same
    // client. The first serves below for the case without a service.
    auto withDownloads = std::make_shared<AnswerRepositoryImpl>(
        std::make_shared<AnswerRemoteDataSourceImpl>(client), identity(), downloads);
    backend.enqueue("POST", "/getDocument", BackendResponse::json({{"filename", "../../etc/x y.pdf"}}));
    // The result has three values: true for a saved file, false for a failure and no value when
    // the user closes the dialog.
    EXPECT_EQ(
        test::runSync(withDownloads->downloadAnswer(
            QStringLiteral("<p>One</p><img src=\"i.png\"><script>x()</script><p>Two</p>\n\n\n\n<p>Three</p>"),
            QStringLiteral("PDF"), QStringLiteral("q"))),
        std::optional<bool>(true));
    const BackendRequest doc = backend.requestsTo("/getDocument").last();
    EXPECT_EQ(doc.json->value("format", ""), "pdf");
    // The image and the script with its content are gone. "One" and "Two" join because no
    // whitespace stood between their paragraphs, and the four line breaks before "Three" shrink to
    // two.
    EXPECT_EQ(doc.json->value("response", ""), "OneTwo\n\nThree");
    // The raw path is compared because it keeps the escapes: each slash in the server's name must
    // arrive as %2F, which keeps the name within one path segment.
    QList<QByteArray> downloaded;
    for (const BackendRequest& r : backend.requests())
        if (r.rawPath.startsWith("/document_download/")) downloaded << r.rawPath;
    EXPECT_EQ(downloaded, QList<QByteArray>{"/document_download/..%2F..%2Fetc%2Fx%20y.pdf"});
    EXPECT_FALSE(dialog->suggested.contains(u'/'));
    // The format word "Word" is sent as "doc", just as "PDF" above went out in lower case.
    backend.enqueue("POST", "/getDocument", BackendResponse::json({{"filename", "a.doc"}}));
    dialog->answer.reset();
    EXPECT_EQ(test::runSync(withDownloads->downloadAnswer("<p>x</p>", "Word", "q")), std::nullopt);
    EXPECT_EQ(backend.requestsTo("/getDocument").last().json->value("format", ""), "doc");
    EXPECT_EQ(dialog->suggested, "a.doc");  // not "a_doc.pdf.doc"
    // A server name that is a dot segment is never requested (it would climb a level).
    const int before = backend.requestCount();
    backend.enqueue("POST", "/getDocument", BackendResponse::json({{"filename", ".."}}));
    EXPECT_EQ(test::runSync(withDownloads->downloadAnswer("<p>x</p>", "PDF", "q")),
              std::optional<bool>(false));
    EXPECT_EQ(backend.requestCount(), before + 1);  // the document request only
    // A reply without a file name leaves nothing to fetch, so the download fails.
    backend.enqueue("POST", "/getDocument", BackendResponse::json(Json::object()));
    EXPECT_EQ(test::runSync(withDownloads->downloadAnswer("x", "text", "q")), std::optional<bool>(false));
    EXPECT_EQ(test::runSync(repo->downloadAnswer("x", "text", "q")),
              std::optional<bool>(false));  // no service

    // Advertiser links of turn 2 of chat c.
    const QString ads = QStringLiteral(
        R"(<a class="advertiser-source" href="u1">A</a><a class="advertiser-source" href="u2">B</a><a class="advertiser-source" href="u3">C</a>)");
    // The first report is refused on purpose: the other two must still go out. Each tracking id
    // joins chat, turn and the link's place counted from 0, so the third link of turn 2 in chat c
    // is c_2_2.
    backend.enqueue("POST", "/trackAdvertiserSource", BackendResponse::json({{"success", false}}));
    test::runSync(repo->trackAdvertisers(QStringLiteral("c"), ads, QStringLiteral("p"), 2));
    QStringList ids;
    for (const BackendRequest& r : backend.requestsTo("/trackAdvertiserSource"))
        ids << QString::fromStdString(r.json->value("tracking_id", ""));
    EXPECT_EQ(ids, (QStringList{"c_2_0", "c_2_1", "c_2_2"}));

    // The guest's chat handed over.
    guest->rememberChat(QStringLiteral("g-chat"));
    guest->ensure();
    AssignGuestChat assign(repo, guest);
    EXPECT_EQ(test::runSync(assign.call()),
              std::optional<QString>(QStringLiteral("Your chat was saved to your account.")));
    const BackendRequest handOver = backend.requestsTo("/assignSessionChatToUser").last();
    EXPECT_EQ(QString::fromUtf8(handOver.part("sessionChatId")->data), QStringLiteral("g-chat"));
    EXPECT_EQ(QString::fromUtf8(handOver.part("temp_sess_id")->data), guest->tempSessionId());
    // A guest without a chat has nothing to hand over, so there is no message to show.
    auto empty = std::make_shared<GuestAnswerSession>([] { return QString(); });
    EXPECT_EQ(test::runSync(AssignGuestChat(repo, empty).call()), std::nullopt);
}

// Only the HTTP interceptor adopts login tokens: a chat answer holding one is not a refresh.
TEST_F(AnswerFixture, AChatAnswerCannotHandOutAToken) {
    // The reply succeeds but holds a token in place of a chat. Adopting it and asking again would
    // show as a second request, which is why exactly one is expected.
    backend.enqueue("GET", "/app/getchatcontent", BackendResponse::json({{"access_token", "fresh-token"}}));
    EXPECT_THROW(test::runSync(repo->fetchChatById(QStringLiteral("saved-1"), std::nullopt)),
                 core::ServerFailure);
    EXPECT_EQ(backend.requestsTo("/app/getchatcontent").size(), 1);
}

TEST(TextToSpeechService, SupersedesStopsAndRetriesOnce) {
    auto engine = std::make_shared<FakeEngine>();
    TextToSpeechServiceImpl tts(engine);
    // Left unfinished on purpose: the engine has reported a start, and the task waits until the
    // engine completes or is stopped.
    auto first = tts.speak(QStringLiteral("one"), 1);
    EXPECT_TRUE(tts.speaking().value());
    auto second = tts.speak(QStringLiteral("two"), 2);  // stops the first
    // Checked after the first speech was cancelled: that cancellation must not clear the owner or
    // the speaking flag, which by now belong to the second.
    EXPECT_EQ(tts.speakingOwner().value(), std::optional<SpeechOwner>(2));
    EXPECT_TRUE(tts.speaking().value());
    // Has to come before the tasks are run to their end, since nothing else would resolve the
    // second speech and runSync would keep waiting.
    engine->complete();
    test::runSync(std::move(first));
    test::runSync(std::move(second));
    EXPECT_FALSE(tts.speaking().value());
    EXPECT_EQ(tts.speakingOwner().value(), std::nullopt);
    EXPECT_EQ(engine->spoken, (QStringList{"one", "two"}));

    auto third = tts.speak(QStringLiteral("three"), 3);
    test::runSync(tts.stop());
    EXPECT_FALSE(tts.speaking().value());
    test::runSync(std::move(third));
    EXPECT_FALSE(tts.speaking().value());

    engine->reportStart = false;  // an engine that never reports a start gets the text once more
    // Emptied so that the list shows this case alone: the first try and one retry, with no third.
    engine->spoken.clear();
    test::runSync(tts.speak(QStringLiteral("four"), 4));
    EXPECT_EQ(engine->spoken, (QStringList{"four", "four"}));
    // Blank text is not passed to the engine, so the count stays at 2.
    test::runSync(tts.speak(QStringLiteral("  "), 5));
    EXPECT_EQ(engine->spoken.size(), 2);
}

TEST(AnswerActionsCubit, FeedbackReadingAndCopy) {
    auto engine = std::make_shared<FakeEngine>();
    // Both cubits share this one service, which is what lets a reading in one end the reading in
    // the other.
    auto tts = std::make_shared<TextToSpeechServiceImpl>(engine);
    auto clock = std::make_shared<ManualAnswerClock>();
    bool signedIn = false;
    QList<int> stored;
    // The callbacks capture by reference, so changing signedIn later affects cubits that exist
    // already. No feedback or download service is set, and the cases below count on that.
    auto make = [&](int like) {
        AnswerActionsDeps d;
        d.likeStatus = like;
        d.onLikeStatus = [&](int s) { stored << s; };
        d.speech = tts;
        d.canShareFeedback = [&] { return signedIn; };
        d.clock = clock;
        return std::make_unique<AnswerActionsCubit>(d);
    };
    auto a = make(1);
    test::StateRecorder<AnswerActionsState> states(a->stream());
    test::runSync(a->submitLike("x", "c", "p", 0));
    test::runSync(a->submitLike("x", "c", "p", 0));
    test::settle();
    int logins = 0;
    // Counted over the recorded states, because the final state alone could not show that the
    // message went out twice.
    for (const auto& s : states.values()) logins += s.feedbackMessage == kLogInForFeedback;
    EXPECT_EQ(logins, 2);  // shown on every press

    signedIn = true;
    // The starting status is 1, so a dislike is turned away as already submitted, while pressing
    // like moves the status to 0. The list of stored values then holds that one change: neither
    // the signed-out presses nor the refused one stored anything.
    test::runSync(a->submitDislike("x", "c", "p", 0));
    EXPECT_EQ(a->state().feedbackMessage, kFeedbackAlreadySubmitted);
    test::runSync(a->submitLike("x", "c", "p", 0));  // no feedback service: the new status stays
    EXPECT_EQ(a->state().likeStatus, 0);
    EXPECT_EQ(stored, QList<int>{0});

    // Reading B while A reads: A stops showing itself as listening.
    auto b = make(2);
    auto readA = a->toggleListen(QStringLiteral("text a"));
    EXPECT_TRUE(a->state().isListening);
    auto readB = b->toggleListen(QStringLiteral("text b"));
    // Read straight after the call, with no event loop turn between: A has to give way as soon as
    // B starts.
    EXPECT_FALSE(a->state().isListening);
    EXPECT_TRUE(b->state().isListening);
    engine->complete();  // B's speech ends by itself
    test::runSync(std::move(readA));
    test::runSync(std::move(readB));
    EXPECT_FALSE(b->state().isListening);

    // The second press restarts the wait. After 3000 ms in all, just 1500 ms have passed since
    // that press, so the mark still shows; another 500 ms make 2000 and clear it.
    a->markCopied();
    clock->advance(1500ms);
    a->markCopied();
    clock->advance(1500ms);
    EXPECT_TRUE(a->state().isCopied);
    clock->advance(500ms);
    EXPECT_FALSE(a->state().isCopied);

    auto readAgain = b->toggleListen(QStringLiteral("again"));
    EXPECT_TRUE(engine->speakingNow);
    test::runSync(b->close());  // closing silences its speech
    EXPECT_FALSE(engine->speakingNow);
    test::runSync(std::move(readAgain));
    // The current reader is shared by all cubits of this class, so closing has to clear it or it
    // would go on naming a closed cubit.
    EXPECT_EQ(AnswerActionsCubit::reading().value(), nullptr);
    EXPECT_EQ(test::runSync(a->download("x", "pdf", "p")),
              std::optional<bool>(false));  // no download service
    test::runSync(a->close());
}

TEST(AnswerRegistration, RegistersOnceAndMakesPageCubits) {
    // The locator outlives a single test, so it is emptied here and again at the end to keep
    // entries from leaking between tests.
    locator().reset();
    // The API client is the one entry put in by hand; the repository, the guest session and the
    // cubits come from registerHomeDependencies().
    locator().registerSingleton<core::IApiClient>(std::make_shared<core::ApiClient>(
        std::make_shared<core::HttpEngine>(
            core::HttpEngineOptions{QUrl(QStringLiteral("http://127.0.0.1:9/"))}),
        nullptr));
    registerHomeDependencies();
    auto repo = locator().get<AnswerRepository>();
    // A second call must leave the existing entries alone: a replaced repository would show as a
    // different pointer.
    registerHomeDependencies();  // nothing twice
    EXPECT_EQ(locator().get<AnswerRepository>(), repo);
    EXPECT_EQ(locator().get<GuestAnswerSession>(), locator().get<GuestAnswerSession>());
    // Each request makes a new cubit, so two pages do not share answer state, whereas the guest
    // session above is one shared object. Whoever asks for a cubit also closes it.
    auto one = locator().get<AnswerCubit>();
    auto two = locator().get<AnswerCubit>();
    EXPECT_NE(one, two);
    EXPECT_EQ(locator().get<GuestAnswerSession>()->ensure().size(), 12);
    test::runSync(one->close());
    test::runSync(two->close());

    // Another feature registered the repository without FetchAnswerChat: only that is added.
    locator().reset();
    // The repository survives the reset because this test still holds it.
    locator().registerSingleton<AnswerRepository>(repo);
    registerHomeDependencies();
    EXPECT_TRUE(locator().isRegistered<FetchAnswerChat>());
    EXPECT_FALSE(locator().isRegistered<StreamAnswer>());
    locator().reset();
}
