// The music data layer: the tool vocabulary, the forms that go out (against the loopback stand-in),
// each reply shape, the history, delete and download rules.
#include "core/errors/exceptions.h"
#include "features/assistant_kit/tests/case_table.h"
#include "features/assistant_kit/tests/marked_providers.h"
#include "features/assistant_kit/tests/removal_replies.h"
#include "features/gpt_music/tests/music_stand_in.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace music_data_test {

using namespace tovik;
using namespace tovik::gpt_music;
using backend::Backend;

namespace {

Json parsed(const char* text) {
    return Json::parse(text);
}

using Form = test::SentFields;

// The four identity fields go into the providers once, yet a test may change them between calls:
// the next request has to show the new values, as when signedIn turns false and auth(1) becomes
// auth(0).
struct MusicRemote : ::testing::Test {
    Backend server;
    QString uid = QStringLiteral("uid-1"), userId = QStringLiteral("user-1");
    bool signedIn = true, flag = false;
    std::shared_ptr<GptMusicRepoImpl> repo;

    // The order matters: the routes are registered before the server listens, and the repo takes
    // its base URL only from a server that is already listening. A port of 0 means listening
    // failed, and the assertion then ends the setup before a repo is built.
    void SetUp() override {
        backend::registerMusicRoutes(server);
        ASSERT_NE(server.listen(), 0);
        repo = fakes::repoAt(server.baseUrl(), assistant_kit::markedProviders(uid, userId, signedIn, flag));
    }
    Form lastForm(const QString& path) { return test::lastPartsTo(server, path); }
};

}  // namespace

TEST(MusicTools, ResolveTheServersTypeText) {
    // Matching ignores case and outer spaces, and several texts may lead to one tool. An unknown,
    // null or absent text falls back to musicAi instead of failing.
    const assistant_kit::Cases<std::optional<QString>, MusicToolType> cases = {
        {QStringLiteral("sound_generator"), MusicToolType::generateSound},
        {QStringLiteral("  SOUND_GENERATOR "), MusicToolType::generateSound},
        {QStringLiteral("generatesound"), MusicToolType::generateSound},
        {QStringLiteral("Extraction"), MusicToolType::extractStems},
        {QStringLiteral("LYRICS_GENERATOR"), MusicToolType::promptToLyrics},
        {QStringLiteral("jazz"), MusicToolType::musicAi},
        {QString(), MusicToolType::musicAi},
        {std::nullopt, MusicToolType::musicAi},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(resolveTool(text), want) << text.value_or("<none>").toStdString();
    // The way back yields the enumerator's qualified name, not a text such as "Extraction" that
    // the server sends.
    EXPECT_EQ(toolText(MusicToolType::extractStems), QStringLiteral("MusicToolType.extractStems"));
}

TEST(MusicReplies, ShapesOfEachReply) {
    // Noise before the first "{" is skipped; a list reads as the empty map.
    EXPECT_EQ(readQueueReply(Json("queued {\"TaskId\": \"t1\"}")).taskId, QStringLiteral("t1"));
    EXPECT_FALSE(readQueueReply(parsed(R"([{"TaskId": "t1"}])")).taskId);
    // A response text that isn't blank marks the reply as an error even when a task id stands
    // beside it; one made only of spaces, as in the next case, does not.
    EXPECT_TRUE(readQueueReply(parsed(R"({"TaskId": "t1", "response": "busy"})")).hasError());
    EXPECT_FALSE(readQueueReply(parsed(R"({"TaskId": "t1", "response": "  "})")).hasError());
    // "Audiourl" wins over "audio_url", even empty.
    const AudioUrlReply a = readAudioUrlReply(parsed(R"({"Audiourl": "", "audio_url": "https://x/a.mp3"})"));
    // An absent url would not equal an empty string, so this also proves that the empty "Audiourl"
    // was taken as a value and not passed over for "audio_url".
    EXPECT_EQ(a.audioUrl, QString());
    EXPECT_FALSE(readAudioUrlReply(parsed("{}")).status);
    // History: https upgrade, ids as numbers or number texts, entries that are no maps skipped.
    const QList<MusicHistoryItemEntity> h = readHistory(parsed(R"({"status": "success", "data": [
        {"id": "12", "audio_url": "http://cdn.test/a.mp3", "mType": "SOUND_GENERATOR", "prompt": "Rain"},
        "junk",
        {"id": "twelve", "Audio": "http://127.0.0.1:9/a.wav", "coverThumb": " http://cdn.test/c.png "},
        {"id": 7.0}]})"));
    // Four entries go in and "junk" drops out, which leaves three. This is an assertion because
    // the checks below index into the list.
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].id, 12);
    EXPECT_EQ(h[0].audioUrl, QStringLiteral("https://cdn.test/a.mp3"));
    EXPECT_EQ(h[0].tool, MusicToolType::generateSound);
    // An id that can't be read as a number, here "twelve", becomes 0; the entry itself stays in
    // the list.
    EXPECT_EQ(h[1].id, 0);
    EXPECT_EQ(h[1].audioUrl, QStringLiteral("http://127.0.0.1:9/a.wav"));  // this machine keeps http
    // The cover gets its outer spaces trimmed as well as the https upgrade.
    EXPECT_EQ(h[1].coverUrl, QStringLiteral("https://cdn.test/c.png"));
    EXPECT_FALSE(h[1].title);
    EXPECT_EQ(h[2].id, 7);
    // An entry with nothing but an id is still kept, so callers have to ask hasAudio() before they
    // play it.
    EXPECT_FALSE(h[2].hasAudio());
    // A map under "data" is not taken for a list of one: the history is empty.
    EXPECT_TRUE(readHistory(parsed(R"({"data": {"id": 1}})")).isEmpty());
    // Delete: "success" in any case, or the code 200 as any number.
    for (const auto& r : assistant_kit::kRemovalReplies)
        EXPECT_EQ(readDeleted(parsed(r.reply)), r.anyNumber) << r.reply;
}

// Each whole form is compared as a list of pairs, so a field that is missing, added or moved fails
// the test.
TEST_F(MusicRemote, FormsGoOutInOrderWithTheIdentity) {
    MusicAiInput in;
    in.gender = QStringLiteral("Female");
    in.prompt = QStringLiteral("  synthwave anthem ");
    // Blank lyrics count as none: the lyrics field is left out and instrumental goes out as "1".
    // With " la la " further down, the trimmed text is sent and instrumental turns to "0".
    in.lyrics = QStringLiteral("   ");
    in.vocalOnly = false;
    EXPECT_EQ(test::runSync(repo->generateMusicAi(in)), QStringLiteral("task-1"));
    EXPECT_EQ(lastForm(QStringLiteral("/app/music-ai")),
              (Form{{"prompt", "synthwave anthem"}, {"instrumental", "1"}, {"vocal_only", "0"}, {"gender", "Female"},
                    {"conversionType", "MUSIC_AI"}, {"key", "scrambled-ip"}, {"auth", "auth(1)"}, {"sub", "sub(0)"},
                    {"uid", "uid-1"}}));
    in.styles = QStringLiteral("Rock");
    in.lyrics = QStringLiteral(" la la ");
    in.vocalOnly = true;
    // An emptied gender drops its field from the form altogether instead of sending it with no
    // value.
    in.gender.clear();
    signedIn = false;
    test::runSync(repo->generateMusicAi(in));
    EXPECT_EQ(lastForm(QStringLiteral("/app/music-ai")),
              (Form{{"prompt", "synthwave anthem"}, {"styles", "Rock"}, {"lyrics", "la la"}, {"instrumental", "0"},
                    {"vocal_only", "1"}, {"conversionType", "MUSIC_AI"}, {"key", "scrambled-ip"}, {"auth", "auth(0)"},
                    {"sub", "sub(0)"}, {"uid", "uid-1"}}));
    // The single stem travels as the text of a JSON array, and preprocessing comes after the
    // identity fields, not before them.
    test::runSync(repo->extractStems(QStringLiteral(" https://x.test/song.mp3 "), QStringLiteral("Rhythm_guitar")));
    EXPECT_EQ(lastForm(QStringLiteral("/app/extract-stems")),
              (Form{{"audio_url", "https://x.test/song.mp3"}, {"conversionType", "EXTRACTION"},
                    {"stems", "[\"Rhythm_guitar\"]"}, {"key", "scrambled-ip"}, {"auth", "auth(0)"}, {"sub", "sub(0)"},
                    {"uid", "uid-1"}, {"preprocessing", "[]"}}));
    test::runSync(repo->generateSound(12, QStringLiteral("rain")));
    // Index 2 is the third field; the number 12 is sent as text.
    EXPECT_EQ(lastForm(QStringLiteral("/app/generate-sound")).value(2), (std::pair<QString, QString>{"length", "12"}));
}

TEST_F(MusicRemote, RefusalsAndMissingTaskIds) {
    MusicAiInput in;
    in.prompt = QStringLiteral("[refuse] song");
    try {
        test::runSync(repo->generateMusicAi(in));
        // FAIL() records the failure and returns from the test. An exception of a type not caught
        // here also fails it, so the exact type is part of the check.
        FAIL() << "a refused job must throw";
    } catch (const MusicRequestException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Your prompt could not be accepted. Please try another one."));
    }
    in.prompt = QStringLiteral("[no-task] song");
    try {
        test::runSync(repo->generateMusicAi(in));
        FAIL() << "a reply without a task id must throw";
    } catch (const core::ServerException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid task ID returned by server."));
    }
    in.prompt = QStringLiteral("[noise] song");
    // Noise around the queue reply must not cost the task id, unlike the missing id above.
    EXPECT_FALSE(test::runSync(repo->generateMusicAi(in)).isEmpty());
    EXPECT_THROW(test::runSync(repo->promptToLyrics(QStringLiteral("[refuse] x"))), MusicRequestException);
    const MusicLyricsResultEntity lyrics = test::runSync(repo->promptToLyrics(QStringLiteral("  road trip ")));
    EXPECT_EQ(lyrics.title, QStringLiteral("Sunset Drive"));
    EXPECT_TRUE(lyrics.lyrics.startsWith(QStringLiteral("[Verse 1]")));
}

TEST_F(MusicRemote, PollsHistoryDeleteAndDownload) {
    // A failed poll is no result, never an error.
    EXPECT_EQ(test::runSync(repo->pollAudioUrl(QStringLiteral("nope"), QStringLiteral("MUSIC_AI")))->status,
              QStringLiteral("failed"));
    MusicAiInput in;
    in.prompt = QStringLiteral("anthem");
    const QString task = test::runSync(repo->generateMusicAi(in));
    const auto done = test::runSync(repo->pollAudioUrl(task, QStringLiteral("MUSIC_AI")));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isDone());
    EXPECT_TRUE(done->hasAudio());
    // A poll carries just the task and its type, none of the identity fields that the submitting
    // forms end with.
    EXPECT_EQ(lastForm(QStringLiteral("/app/getaudiourl")), (Form{{"task_id", task}, {"type", "MUSIC_AI"}}));

    // The history is asked for the user id, else the uid; with neither, nothing is sent.
    userId = QStringLiteral("  ");
    QList<MusicHistoryItemEntity> history = test::runSync(repo->fetchHistory());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/music-history")).last().query(QStringLiteral("user_id")), uid);
    ASSERT_EQ(history.size(), 3);
    // The job submitted above heads the list, so the newest track comes first.
    EXPECT_EQ(history.first().title, QStringLiteral("anthem"));
    // The count is taken before both ids are cleared; an equal count afterwards proves that the
    // empty history came without a request.
    const int asked = server.requestsTo(QStringLiteral("/app/music-history")).size();
    uid.clear();
    userId.clear();
    EXPECT_TRUE(test::runSync(repo->fetchHistory()).isEmpty());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/music-history")).size(), asked);

    EXPECT_TRUE(test::runSync(repo->deleteHistory(901)));
    EXPECT_EQ(lastForm(QStringLiteral("/app/delete-music")), (Form{{"id", "901"}}));
    // Gone now, and an id the service never knew: both fail.
    for (qint64 id : {qint64(901), qint64(123456)}) {
        // Starts as true so that only a false result or an exception can clear it; either one is
        // accepted as a failed delete.
        bool deleted = true;
        try {
            deleted = test::runSync(repo->deleteHistory(id));
        } catch (const std::exception&) {
            deleted = false;
        }
        EXPECT_FALSE(deleted) << id;
    }

    const auto bytes = test::runSync(repo->downloadMusic(*done->audioUrl));
    ASSERT_TRUE(bytes);
    // A WAV file begins with these four letters, so this tells audio bytes from an error page.
    EXPECT_TRUE(bytes->startsWith("RIFF"));
    // A 404 of the download route returns none without trying the address itself.
    const int before = server.requestsTo(QStringLiteral("/media/audio/elsewhere.wav")).size();
    EXPECT_FALSE(test::runSync(repo->downloadMusic(server.baseUrl().toString() + QStringLiteral("elsewhere.wav"))));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/media/audio/elsewhere.wav")).size(), before);
}

TEST(MusicDownload, TheDirectFallbackGoesOnlyToSafeAddresses) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {{"https://cdn.test/a.mp3", true},   {"http://cdn.test/a.mp3", false}, {"http://127.0.0.1:8/a", true},
                 {"file:///etc/passwd", false},      {"ftp://x/a", false},            {"https:///nohost", false},
                 {"javascript:alert(1)", false}};
    for (const auto& c : cases) EXPECT_EQ(directDownloadAllowed(QString::fromLatin1(c.url)), c.allowed) << c.url;
}

}  // namespace music_data_test
