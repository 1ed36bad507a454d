// The video card against real media: the stand-in's clip plays; a video the media backend cannot
// play (missing, undecodable, no backend at all) or a link that is not a web address shows "Video
// unavailable" over the poster instead of a black box, and the card stays usable; the polls keep
// their cadence.
#include "features/answer/widgets/answer_video_card.h"
#include "core/network/download_client.h"
#include "core/network/http_engine.h"
#include "features/answer/public/answer_video_cache.h"
#include "features/answer/widgets/answer_video_overlay.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMediaPlayer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tovik::answer {
namespace {

// The backend the application picks (the host sets the same), unless the run chose one.
void useAppMediaBackend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// The stand-in on a thread of its own, the real download client over it, copies in a temporary folder.
struct VideoCardFixture : ::testing::Test {
    backend::Backend server;
    QTemporaryDir cache;
    AnswerVideoCache::Fetch savedFetch = AnswerVideoCache::fetch();
    QString savedFolder = AnswerVideoCache::folder();

    void SetUp() override {
        useAppMediaBackend();
        backend::registerDefaultRoutes(server);
        ASSERT_NE(server.startInThread(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = server.baseUrl();
        auto client = std::make_shared<core::DownloadClient>(std::make_shared<core::HttpEngine>(o));
        AnswerVideoCache::fetch() = [client](QUrl link) { return AnswerVideoCache::download(client, link); };
        ASSERT_TRUE(cache.isValid());
        AnswerVideoCache::folder() = cache.filePath(QStringLiteral("videos"));
    }
    void TearDown() override {
        AnswerVideoCache::fetch() = savedFetch;
        AnswerVideoCache::folder() = savedFolder;
        test::settle();
    }
    QString link(const char* path) const { return server.baseUrl().toString() + QLatin1String(path); }
};

std::unique_ptr<AnswerVideoCard> cardFor(const QString& src) {
    auto video = std::make_shared<VideoModel>();
    video->src = src;
    auto card = std::make_unique<AnswerVideoCard>(video, QStringLiteral("Canal cruises"));
    card->resize(600, 240);
    card->show();
    return card;
}

void expectUnavailable(AnswerVideoCard& card, const char* what) {
    ASSERT_TRUE(test::spinUntil([&] { return card.isUnavailable(); }, std::chrono::seconds(30))) << what;
    EXPECT_EQ(card.loaderText(), QStringLiteral("Video unavailable")) << what;
    EXPECT_EQ(card.player(), nullptr) << what;
    EXPECT_FALSE(card.isReady()) << what;
    EXPECT_FALSE(card.isLoading()) << what;
    // Taps and the play control do nothing on a video that cannot play.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(300, 110));
    card.togglePlay();
    card.openFullscreen();
    EXPECT_FALSE(card.controlsVisible()) << what;
    EXPECT_TRUE(card.isUnavailable()) << what;
}

TEST_F(VideoCardFixture, StartUpClearsOnlyTheCopiesOfEarlierRuns) {
    QDir dir(AnswerVideoCache::folder());
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const auto put = [&](const QString& name, const QDateTime& when) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();  // a later flush would stamp the file again
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    put(QStringLiteral("yesterday.mp4"), QDateTime::currentDateTimeUtc().addDays(-1));
    put(QStringLiteral("this-run.mp4"), QDateTime::currentDateTimeUtc());
    QFuture<int> clearing = AnswerVideoCache::clearEarlierRuns();
    clearing.waitForFinished();
    EXPECT_EQ(clearing.result(), 1);
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{QStringLiteral("this-run.mp4")});
    // A card's first copy in this run does not clear the folder again.
    auto card = cardFor(link("media/clip.y4m"));
    ASSERT_TRUE(test::spinUntil([&] { return card->isReady() || card->isUnavailable(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(dir.exists(QStringLiteral("this-run.mp4")));
}

TEST_F(VideoCardFixture, TheStandInClipPlaysFromALocalCopy) {
    auto card = cardFor(link("media/clip.y4m"));
    ASSERT_TRUE(
        test::spinUntil([&] { return card->isReady() || card->isUnavailable(); }, std::chrono::seconds(30)));
    ASSERT_FALSE(card->isUnavailable());
    ASSERT_NE(card->player(), nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return card->player()->position() > 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(card->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_NEAR(card->boxFor(600).width(), 220 * 16.0 / 9.0, 0.5);  // 320 x 180 keeps 16:9
    // The picture is the clip's: canal water low in the box, under no loader.
    ASSERT_TRUE(test::spinUntil([&] {
        const QColor c = card->grab().toImage().pixelColor(300, 200);
        return c.blue() > c.red() + 60;
    }));
    EXPECT_TRUE(card->player()->source().isLocalFile());
    const QFileInfo copy(card->player()->source().toLocalFile());
    EXPECT_EQ(copy.absolutePath(), QFileInfo(AnswerVideoCache::folder()).absoluteFilePath());
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // It loops (Qt 6.4's FFmpeg backend stops at the end by itself): the two-second clip is
    // still playing, from its start again, after its end.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    bool wrapped = false;
    ASSERT_TRUE(test::spinUntil([&] {
        const qint64 now = card->player()->position();
        wrapped = wrapped || now < last;
        last = now;
        return wrapped && clock.elapsed() > 2500;
    }));
    EXPECT_EQ(card->player()->playbackState(), QMediaPlayer::PlayingState);
    // A tap on the picture, through the window as a person's, shows the controls; one on the
    // centre pauses.
    EXPECT_TRUE(test::spinUntil([&] { return !card->controlsVisible(); }));
    QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {}, QPoint(220, 60));
    EXPECT_TRUE(card->controlsVisible());
    QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {}, QPoint(300, 110));
    EXPECT_EQ(card->player()->playbackState(), QMediaPlayer::PausedState);
    card->togglePlay();
    // A second card of the same link plays the same copy without fetching again.
    const int fetched = server.requestsTo(QStringLiteral("/media/clip.y4m")).size();
    auto again = cardFor(link("media/clip.y4m"));
    ASSERT_TRUE(test::spinUntil([&] { return again->isReady() || again->isUnavailable(); },
                                std::chrono::seconds(30)));
    EXPECT_EQ(again->player()->source(), card->player()->source());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/media/clip.y4m")).size(), fetched);
}

// The controls fade rather than blink, the bar seeks, and the full-window player shows the same
// playback with its own controls and gives it back still playing.
TEST_F(VideoCardFixture, ControlsFadeTheBarSeeksAndFullscreenKeepsThePlayback) {
    const int savedDelay = VideoControls::hideDelayMs();
    VideoControls::hideDelayMs() = 400;
    auto card = cardFor(link("media/clip.y4m"));
    ASSERT_TRUE(test::spinUntil([&] { return card->isReady() || card->isUnavailable(); }, std::chrono::seconds(30)));
    ASSERT_FALSE(card->isUnavailable());
    ASSERT_TRUE(test::spinUntil([&] { return card->player()->duration() > 0 && card->player()->position() > 0; },
                                std::chrono::seconds(30)));
    // Hidden after the delay, through opacities in between.
    QList<double> seen;
    ASSERT_TRUE(test::spinUntil([&] {
        seen << card->controls()->opacity();
        return card->controls()->opacity() == 0.0;
    }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double o) { return o > 0.05 && o < 0.95; }));
    card->tapSurface();
    ASSERT_TRUE(test::spinUntil([&] { return card->controls()->opacity() == 1.0; }));
    // A press on the bar's last quarter seeks there.
    card->player()->pause();
    const QRectF track = VideoOverlay::progressTrack(QRectF(QPointF((600 - card->boxFor(568).width()) / 2, 0),
                                                            card->boxFor(568)));
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPointF(track.left() + track.width() * 0.75, track.center().y()).toPoint());
    ASSERT_TRUE(test::spinUntil([&] {
        return std::abs(double(card->player()->position()) / card->player()->duration() - 0.75) < 0.1;
    }));
    EXPECT_TRUE(card->controlsVisible());  // a seek is not a tap on the picture
    const QString shots = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    card->grab().save(shots + QStringLiteral("/video-card-controls.png"));
    card->player()->play();

    card->openFullscreen();
    auto* page = qobject_cast<FullscreenVideoPage*>(card->fullscreenPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->size(), card->window()->size());  // the whole window
    EXPECT_TRUE(page->playing());
    EXPECT_TRUE(page->findChild<QWidget*>("video-fullscreen-back"));
    ASSERT_TRUE(test::spinUntil([&] { return !page->controls()->visible(); }));  // hides while it plays
    page->tapSurface();
    EXPECT_TRUE(page->controls()->visible());
    ASSERT_TRUE(test::spinUntil([&] { return page->controls()->opacity() == 1.0; }));
    page->window()->grab().save(shots + QStringLiteral("/video-fullscreen.png"));
    const qint64 before = card->player()->position();
    page->close();
    ASSERT_TRUE(test::spinUntil([&] { return card->fullscreenPage() == nullptr; }));
    EXPECT_EQ(card->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(test::spinUntil([&] { return card->player()->position() != before; }));
    // The card paints frames again after the page is gone.
    card->update();
    test::settle();
    VideoControls::hideDelayMs() = savedDelay;
}

// The window keeps running while a video is fetched: the server answers only once the card exists.
TEST_F(VideoCardFixture, FetchingDoesNotHoldTheWindow) {
    auto gate = std::make_shared<QSemaphore>();
    server.route("GET", "/media/late.mp4", [gate](const backend::BackendRequest&) {
        gate->tryAcquire(1, 30000);
        return backend::BackendResponse::bytes("not a video", "video/mp4");
    });
    auto card = cardFor(link("media/late.mp4"));
    EXPECT_TRUE(card->isLoading());
    EXPECT_FALSE(card->isUnavailable());
    gate->release();
    expectUnavailable(*card, "a late answer that is not a video");
}

TEST_F(VideoCardFixture, UnplayableVideosShowUnavailable) {
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + (i >> 3) * 31) & 0xFF);
    server.route("GET", "/media/noise.mp4",
                 [noise](const backend::BackendRequest&) { return backend::BackendResponse::bytes(noise, "video/mp4"); });
    server.route("GET", "/media/empty.mp4", [](const backend::BackendRequest&) {
        return backend::BackendResponse::bytes(QByteArray(), "video/mp4");
    });
    const struct {
        const char* what;
        QString src;
    } cases[] = {
        {"a link the server does not have", link("media/gone.mp4")},
        {"a web answer that is not a video", link("health")},
        {"bytes no demuxer reads", link("media/noise.mp4")},
        {"an empty file", link("media/empty.mp4")},
        {"a refused connection", QStringLiteral("http://127.0.0.1:1/clip.mp4")},
    };
    for (const auto& c : cases) {
        auto card = cardFor(c.src);
        expectUnavailable(*card, c.what);
    }
}

// Only web links play. A server that names a local file (here one that would play), a share or a
// script gets nothing opened or fetched: the card shows its failure at once, whether the link came
// with the answer or from a poll.
TEST_F(VideoCardFixture, OnlyWebLinksPlay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile clip(dir.filePath(QStringLiteral("clip.y4m")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(backend::mediaClip());
    clip.close();
    const QString local = QUrl::fromLocalFile(clip.fileName()).toString();
    int fetched = 0;
    AnswerVideoCache::fetch() = [&fetched, inner = AnswerVideoCache::fetch()](QUrl link) {
        ++fetched;
        return inner(std::move(link));
    };
    const VideoPoll savedPoll = AnswerVideoCard::poll();
    const QString links[] = {
        local,
        QStringLiteral("FILE://") + clip.fileName(),
        clip.fileName(),
        QStringLiteral("smb://127.0.0.1/share/clip.mp4"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("data:video/mp4;base64,AAAA"),
    };
    for (const QString& l : links) {
        const std::string what = l.toStdString();
        auto withSrc = cardFor(l);
        expectUnavailable(*withSrc, what.c_str());

        AnswerVideoCard::poll() = [l](QString) -> QCoro::Task<Json> {
            co_return Json{{"status", "success"}, {"videourl", l.toStdString()}};
        };
        auto video = std::make_shared<VideoModel>();
        video->videoId = QStringLiteral("v1");
        AnswerVideoCard polled(video, QString());
        polled.resize(600, 240);
        polled.show();
        expectUnavailable(polled, what.c_str());
        EXPECT_EQ(polled.attempts(), 1) << what;
        EXPECT_TRUE(video->src.isEmpty()) << what;  // later builds of the turn do not try it either
    }
    AnswerVideoCard::poll() = savedPoll;
    EXPECT_EQ(fetched, 0);
}

// The poll's cadence over the shared reader: a still-rendering answer polls again, up to 18
// requests; a failure status stops at once; a failed request is retried within the same limit.
TEST_F(VideoCardFixture, PollsUntilReadyFailedOrEighteenRequests) {
    const VideoPoll savedPoll = AnswerVideoCard::poll();
    const int savedInterval = AnswerVideoCard::pollIntervalMs();
    AnswerVideoCard::pollIntervalMs() = 1;
    const Json processing{{"status", "processing"}};
    const QString clip = link("media/clip.y4m");
    const struct {
        const char* what;
        std::function<Json(int request)> reply;  // an empty reply stands for a failed request
        int requests;
        bool plays;
    } cases[] = {
        {"ready after 17 still processing",
         [&](int n) { return n < 18 ? processing : Json{{"status", "success"}, {"videourl", clip.toStdString()}}; },
         18, true},
        {"ERROR in capitals", [](int) { return Json{{"status", "ERROR"}}; }, 1, false},
        {"success false", [](int) { return Json{{"success", false}}; }, 1, false},
        {"a word then a failed status", [](int) { return Json("ok {\"status\":\"failed\"}"); }, 1, false},
        {"success with a blank address", [](int) { return Json{{"status", "success"}, {"videourl", " "}}; }, 18,
         false},
        {"failed requests", [](int) { return Json(); }, 18, false},
    };
    for (const auto& c : cases) {
        int requests = 0;
        AnswerVideoCard::poll() = [&](QString id) -> QCoro::Task<Json> {
            EXPECT_EQ(id, QStringLiteral("v1"));
            const Json reply = c.reply(++requests);
            if (reply.is_null()) throw std::runtime_error("the service is down");
            co_return reply;
        };
        auto video = std::make_shared<VideoModel>();
        video->videoId = QStringLiteral(" v1 ");
        AnswerVideoCard card(video, QString());
        card.resize(600, 240);
        card.show();
        if (c.plays) {
            ASSERT_TRUE(test::spinUntil([&] { return card.isReady() || card.isUnavailable(); },
                                        std::chrono::seconds(30))) << c.what;
            EXPECT_FALSE(card.isUnavailable()) << c.what;
            EXPECT_EQ(video->src, clip) << c.what;
        } else {
            ASSERT_TRUE(test::spinUntil([&] { return !card.isLoading(); })) << c.what;
            EXPECT_FALSE(card.isUnavailable()) << c.what;
            EXPECT_EQ(card.loaderText(), QStringLiteral("Generating your video...")) << c.what;
            EXPECT_TRUE(video->src.isEmpty()) << c.what;
        }
        test::settle();
        EXPECT_EQ(requests, c.requests) << c.what;
        EXPECT_EQ(card.attempts(), c.requests) << c.what;
    }
    AnswerVideoCard::poll() = savedPoll;
    AnswerVideoCard::pollIntervalMs() = savedInterval;
}

// Without a media backend the player can do nothing; the card says so at once. Run in a fresh
// process: the backend is chosen once per process, at the first media object.
TEST(VideoCardWithoutBackend, ShowsUnavailable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv("QT_MEDIA_BACKEND", "no-such-backend");
            auto card = cardFor(QStringLiteral("http://127.0.0.1:1/clip.mp4"));
            test::settle();
            std::_Exit(card->isUnavailable() && !card->player() &&
                               card->loaderText() == QStringLiteral("Video unavailable")
                           ? 0
                           : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tovik::answer
