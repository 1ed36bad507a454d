// The image-to-video data source and repository against the loopback stand-in: the form that goes
// out (fields in order, the identity rules), each reply shape read into a result, a job's polls,
// and the history.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_imagine/data/repo/gpt_imagine_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace imagine_remote_test {

using namespace tovik;
using namespace tovik::gpt_imagine;
using backend::Backend;

namespace {

// Runs the real repository, data source and HTTP client against a local server. The providers are
// lambdas that read these fields at the moment of each call, so a test can change the identity
// between two requests without building the repository again.
struct RemoteFixture : assistant_kit::StandInFixture {
    QString image;
    QString uid = QStringLiteral("uid-1"), userId = QStringLiteral("user-1");
    bool flag = true;
    std::shared_ptr<GptImagineRepoImpl> repo;

    // The routes are in place before the server listens, and the address is read after it. A
    // failed ASSERT here ends the set-up, and the test body is then not run.
    void SetUp() override {
        backend::registerAnswerRoutes(server);
        backend::registerCreationRoutes(server);
        ASSERT_NE(server.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = server.baseUrl();
        auto client = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), nullptr);
        // The encryption routine only wraps its input, so "1" goes out as enc(1). The form checks
        // can then tell which fields passed through it and what their plain value was.
        auto source = std::make_shared<GptImagineRemoteDataSourceImpl>(
            client, [](const QString& t) { return QStringLiteral("enc(") + t + QLatin1Char(')'); });
        ImagineProviders p;
        p.uid = [this] { return uid; };
        p.userId = [this] { return userId; };
        p.key = [] { return QStringLiteral("scrambled-ip"); };
        p.accountFlag = [this] { return flag; };
        repo = std::make_shared<GptImagineRepoImpl>(source, p, QStringLiteral("https://media.test/"));
        // The space in the name is there to check that the file name reaches the form unchanged.
        image = dir.filePath(QStringLiteral("beach photo.png"));
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(backend::mediaPicture(1, 32));
    }
    // Blocks until the coroutine ends and uses the picture written in the set-up, so only the
    // prompt differs between calls.
    ImagineGenerationResultEntity generate(const QString& prompt) {
        return test::runSync(repo->generateVideo(image, prompt));
    }
    QList<std::pair<QString, QString>> lastForm() {
        QList<std::pair<QString, QString>> out;
        const auto requests = server.requestsTo(QStringLiteral("/app/search"));
        for (const auto& part : requests.last().parts)
            out.append({part.name, part.filename ? QStringLiteral("<file ") + *part.filename + QLatin1Char('>')
                                                 : QString::fromUtf8(part.data)});
        return out;
    }
};

using Form = QList<std::pair<QString, QString>>;

}  // namespace

TEST_F(RemoteFixture, TheFormInOrderWithTheIdentityRules) {
    const ImagineGenerationResultEntity r = generate(QStringLiteral("waves roll in"));
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(lastForm(), (Form{{"prompt", "waves roll in"}, {"file", "<file beach photo.png>"}, {"is_video", "1"},
                                {"is_image_to_video", "1"}, {"is_image", "0"}, {"is_deep_research", "0"},
                                {"is_canvas", "0"}, {"uid", "uid-1"}, {"user_id", "user-1"}, {"currentChatId", ""},
                                {"key", "scrambled-ip"}, {"sub", "enc(1)"}, {"auth", "enc(1)"}}));
    // Each id stands in for the other when one is empty. With neither, uid is still sent as empty
    // text while user_id is left out of the form. The flag drives both remaining fields: set, sub
    // and auth are enc(1); clear, auth is enc(0) and sub is plain empty text.
    const struct {
        QString uid, userId;
        bool flag;
        QString sentUid;
        std::optional<QString> sentUserId;
        QString sub, auth;
    } cases[] = {
        {"u", "", false, "u", "u", "", "enc(0)"},
        {"", "id", true, "id", "id", "enc(1)", "enc(1)"},
        {"", "", false, "", std::nullopt, "", "enc(0)"},
    };
    for (const auto& c : cases) {
        uid = c.uid, userId = c.userId, flag = c.flag;
        generate(QStringLiteral("x"));
        const Form form = lastForm();
        // No value means that the field was not in the form, which differs from a field sent
        // empty. The last row needs that difference for user_id.
        auto value = [&](const char* name) -> std::optional<QString> {
            for (const auto& [n, v] : form)
                if (n == QLatin1String(name)) return v;
            return std::nullopt;
        };
        EXPECT_EQ(value("uid"), c.sentUid);
        EXPECT_EQ(value("user_id"), c.sentUserId);
        EXPECT_EQ(value("sub"), c.sub);
        EXPECT_EQ(value("auth"), c.auth);
    }
}

// The bracketed prompts pick the server's scripted answers, so each reply shape travels through
// the real client before it is read.
TEST_F(RemoteFixture, ReplyShapesOverTheWire) {
    const ImagineGenerationResultEntity text = generate(QStringLiteral("[text-json]"));
    EXPECT_TRUE(text.succeeded);
    // The id is not known beforehand, so only its presence is checked.
    EXPECT_TRUE(text.videoJobId && !text.videoJobId->isEmpty());
    const ImagineGenerationResultEntity html = generate(QStringLiteral("[html-id]"));
    EXPECT_TRUE(html.succeeded);
    EXPECT_EQ(html.message, QString("Rendering your video"));
    EXPECT_EQ(generate(QStringLiteral("[refuse]")),
              (ImagineGenerationResultEntity{false, std::nullopt, "Your image could not be processed."}));
    // A server error also comes back as a failed result with the server's own words, so the caller
    // of generateVideo has nothing to catch here.
    EXPECT_EQ(generate(QStringLiteral("[server-error]")),
              (ImagineGenerationResultEntity{false, std::nullopt, "The video service is busy. Try again in a minute."}));
}

TEST_F(RemoteFixture, PollsUntilReadyOrFailed) {
    // Taking the value straight out of the optional relies on this prompt having been given a job
    // id.
    const QString ok = *generate(QStringLiteral("sunrise")).videoJobId;
    // The first poll finds the job still rendering, which is no value and not an error; the second
    // returns the address.
    EXPECT_EQ(test::runSync(repo->pollVideoStatus(ok)), std::nullopt);
    const std::optional<QString> url = test::runSync(repo->pollVideoStatus(ok));
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->endsWith(QStringLiteral("/media/clip.mp4")));
    const auto polls = server.requestsTo(QStringLiteral("/app/video/get_video_url"));
    ASSERT_FALSE(polls.isEmpty());
    // The parts are compared as raw bytes and in order, so an extra or moved field fails the test
    // too.
    QList<std::pair<QString, QByteArray>> form;
    for (const auto& part : polls.last().parts) form.append({part.name, part.data});
    EXPECT_EQ(form, (QList<std::pair<QString, QByteArray>>{{"video_id", ok.toUtf8()}, {"uploadstatus", "1"}}));

    // A job that fails while rendering is told apart from one still running by an exception, whose
    // message is the server's reason.
    const QString bad = *generate(QStringLiteral("[fail-job]")).videoJobId;
    try {
        test::runSync(repo->pollVideoStatus(bad));
        // Without this line a poll that returned normally would let the test pass unnoticed.
        ADD_FAILURE() << "a failed job must throw";
    } catch (const core::ServerException& e) {
        EXPECT_EQ(e.message(), QString("The motion could not be rendered."));
    }
}

TEST_F(RemoteFixture, HistoryNewestFirstAndNothingSentWithoutAnId) {
    generate(QStringLiteral("first"));
    generate(QStringLiteral("second"));
    const QList<ImagineCreationEntity> list = test::runSync(repo->fetchCreations());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].requestPrompt, QString("second"));
    EXPECT_EQ(list[1].requestPrompt, QString("first"));
    EXPECT_TRUE(list[0].isVideo);
    // Neither job has been polled, so the newest row is a video that is not ready yet.
    EXPECT_FALSE(list[0].isReady());

    // Both ids have to be cleared, because either one alone would fill in for the other.
    uid.clear();
    userId.clear();
    const int before = server.requestCount();
    EXPECT_TRUE(test::runSync(repo->fetchCreations()).isEmpty());
    // An empty list could also come from the server; the unchanged request count proves that
    // nothing was sent.
    EXPECT_EQ(server.requestCount(), before);
}

// A ready job at an address this application does not fetch stays rendering for the assistant
// (its polls run out); nothing is handed on to be opened.
TEST(ImagineRepo, AVideoAtAnAddressNotFetchedIsStillRendering) {
    // Answers each poll from a field, so one repository can be given a different address each time
    // without a network.
    struct Source : GptImagineRemoteDataSource {
        Json reply;
        QCoro::Task<Json> submitImageToVideo(ImagineSubmission) override { co_return Json::object(); }
        QCoro::Task<Json> checkVideoUrl(QString) override { co_return reply; }
        QCoro::Task<QList<ImagineCreationEntity>> fetchCreations(QString) override { co_return {}; }
        void setEncryption(EncryptRoutine) override {}
    };
    auto source = std::make_shared<Source>();
    GptImagineRepoImpl repo(source, {});
    // Each reply reports success, yet the poll gives no value, the same answer as for a job still
    // rendering.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share/v.mp4"}) {
        source->reply = Json{{"status", "success"}, {"videourl", address}};
        EXPECT_EQ(test::runSync(repo.pollVideoStatus(QStringLiteral("7"))), std::nullopt) << address;
    }
    // The same reply with an https address does come through, so the address is what held back the
    // earlier ones.
    source->reply = Json{{"status", "success"}, {"videourl", "https://cdn.test/v.mp4"}};
    EXPECT_EQ(test::runSync(repo.pollVideoStatus(QStringLiteral("7"))), QString("https://cdn.test/v.mp4"));
}

// The paths are joined straight onto a base that ends in a slash. Checking the first and the last
// item pins both ends of the order, and the size is asserted first so that index 9 exists.
TEST(ImagineShowcase, TenItemsInTheirOrder) {
    const QList<ImagineShowcaseItemEntity> items = showcaseItems(QStringLiteral("https://bucket.test/"));
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0], (ImagineShowcaseItemEntity{"https://bucket.test/VuvazurAZA/video-posters/Images/video-19.jpg",
                                                   "https://bucket.test/VuvazurAZA/videos/video-19.mp4",
                                                   "Cinematic Nature"}));
    EXPECT_EQ(items[9].label, QString("Vibrant Dreams"));
    EXPECT_TRUE(items[9].videoUrl.endsWith(QStringLiteral("video-22.mp4")));
}

}  // namespace imagine_remote_test
