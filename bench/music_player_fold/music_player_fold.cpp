// music_player_fold: a track plays for 20,000 position events (50 ms apart, 1,000 s of audio)
// through GptMusicCubit while the music page is open at 600 px, with a history of 200 items in the
// studio's history tab. Each event changes the state, the page's views compare what they show and
// only the player card redraws. Reports the time of each tenth of the events and the ratio of the
// last tenth to the first. Goal: flat (the last tenth at most 1.5x the first); exits non-zero
// when missed.
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/pages/gpt_music_page.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

using namespace tovik;
using namespace tovik::gpt_music;
using namespace std::chrono_literals;

namespace {

class Repo final : public GptMusicRepo {
  public:
    QList<MusicHistoryItemEntity> history;
    QCoro::Task<QString> generateMusicAi(MusicAiInput) override { co_return QString(); }
    QCoro::Task<MusicLyricsResultEntity> promptToLyrics(QString) override { co_return MusicLyricsResultEntity{}; }
    QCoro::Task<QString> generateSound(int, QString) override { co_return QString(); }
    QCoro::Task<QString> extractStems(QString, QString) override { co_return QString(); }
    QCoro::Task<std::optional<MusicAudioResultEntity>> pollAudioUrl(QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<QList<MusicHistoryItemEntity>> fetchHistory() override {
        QList<MusicHistoryItemEntity> copy = history;
        co_return copy;
    }
    QCoro::Task<bool> deleteHistory(qint64) override { co_return true; }
    QCoro::Task<std::optional<QByteArray>> downloadMusic(QString) override { co_return std::nullopt; }
    void updateProviders(assistant_kit::AssistantProviders) override {}
};

class Player final : public AudioPlayer {
  public:
    Events events;
    void setEvents(Events e) override { events = std::move(e); }
    void setSource(const QUrl&) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(std::chrono::milliseconds) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kEvents = 20000;
    auto repo = std::make_shared<Repo>();
    for (int i = 0; i < 200; ++i) {
        MusicHistoryItemEntity item;
        item.id = i + 1;
        item.title = QStringLiteral("Track %1").arg(i + 1);
        item.audioUrl = QStringLiteral("https://cdn.test/%1.mp3").arg(i + 1);
        item.tool = i % 3 ? MusicToolType::musicAi : MusicToolType::generateSound;
        repo->history << item;
    }
    auto player = std::make_unique<Player>();
    Player* events = player.get();
    auto cubit = std::make_shared<GptMusicCubit>(repo, std::move(player));
    std::unique_ptr<QWidget> page(makeGptMusicPage(cubit));
    page->resize(1280, 860);
    page->show();
    cubit->loadHistory();
    cubit->setExpandedRightPanelTab(1);
    cubit->playAudio(QStringLiteral("https://cdn.test/1.mp3"), QStringLiteral("Track 1"), std::nullopt);
    QApplication::processEvents();
    events->events.duration(std::chrono::milliseconds(kEvents * 50));

    std::vector<double> ms;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kEvents; ++i) {
        events->events.position(std::chrono::milliseconds(i * 50));
        QApplication::processEvents();
        if (i % (kEvents / 10) == 0) {
            ms.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
        }
    }
    for (size_t i = 0; i < ms.size(); ++i) std::printf("tenth %zu: %.2f ms (%.1f us per event)\n", i, ms[i],
                                                        ms[i] * 1000 / (kEvents / 10));
    const double ratio = ms.back() / ms.front();
    const bool met = ratio <= 1.5;
    std::printf("last tenth / first tenth: %.2fx (goal: at most 1.5x)%s\n", ratio, met ? "" : " MISSED");
    page.reset();
    return met ? 0 : 1;
}
