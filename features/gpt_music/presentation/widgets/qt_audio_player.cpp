#include "features/gpt_music/presentation/widgets/qt_audio_player.h"

#include "features/gpt_music/gpt_music_registration.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

#include <stdexcept>

namespace tovik::gpt_music {
namespace {

// How long a stopped track's player outlives it. Qt Multimedia 6.4's PulseAudio output answers an
// underflow with nothing left to play (every track's end, a pause, a stop, a starved feed) by
// draining its stream with a raw pointer to itself, and closing the output does not cancel that
// drain: an output freed before the answer gets it on freed memory, from libpulse's thread (a
// crash). The underflow comes once the stream's buffer has played out (at most 2 s of sound in
// PulseAudio) and the answer a moment after (tens of milliseconds on a starved core); a stopped
// player feeds nothing more, so no later underflow starts another drain.
constexpr int kDrainOutlivedMs = 4000;

// One track's player and the output it plays into.
struct Playback {
    QAudioOutput output;
    QMediaPlayer player;
};

// Stops `p` at once and frees it once no drain of its output can be pending. Players still waiting
// when the application object goes are left to the process's end: freeing them then could meet
// the drain again, and the process is ending anyway.
void retire(std::unique_ptr<Playback> p) {
    if (!p) return;
    QObject::disconnect(&p->player, nullptr, nullptr, nullptr);
    p->player.stop();
    Playback* raw = p.release();
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(kDrainOutlivedMs, QCoreApplication::instance(), [raw] { delete raw; });
}

class QtAudioPlayer final : public AudioPlayer {
  public:
    ~QtAudioPlayer() override {
        _events = {};
        retire(std::move(_playback));
    }
    void setEvents(Events events) override { _events = std::move(events); }
    void setSource(const QUrl& url) override {
        if (!url.isValid()) throw std::runtime_error("invalid audio address");
        _ended = false;
        // A new track gets a player of its own: giving the old one a new source would free its
        // output at once, inside a drain the old track may have started.
        retire(std::move(_playback));
        _playback = makePlayback();
        _playback->player.setSource(url);
    }
    void play() override {
        _ended = false;
        if (_playback) _playback->player.play();
    }
    void pause() override {
        if (_playback) _playback->player.pause();
    }
    void stop() override {
        if (_playback) _playback->player.stop();
    }
    void seek(std::chrono::milliseconds position) override {
        _ended = false;
        if (_playback) _playback->player.setPosition(position.count());
    }

  private:
    std::unique_ptr<Playback> makePlayback() {
        auto p = std::make_unique<Playback>();
        p->output.setDevice(QMediaDevices::defaultAudioOutput());
        p->player.setAudioOutput(&p->output);
        QMediaPlayer* player = &p->player;
        QObject::connect(player, &QMediaPlayer::positionChanged, player, [this](qint64 ms) {
            // The FFmpeg backend reports the last position once more after the end; the track is
            // back at its start by then.
            if (_ended) return;
            if (_events.position) _events.position(std::chrono::milliseconds(ms));
        });
        QObject::connect(player, &QMediaPlayer::durationChanged, player, [this](qint64 ms) {
            if (_events.duration) _events.duration(std::chrono::milliseconds(ms));
        });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [this](QMediaPlayer::MediaStatus s) {
                             if (s != QMediaPlayer::EndOfMedia) return;
                             _ended = true;
                             if (_events.completed) _events.completed();
                         });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (_events.failed)
                                 _events.failed(text.isEmpty() ? QStringLiteral("playback failed") : text);
                         });
        return p;
    }

    std::unique_ptr<Playback> _playback;
    Events _events;
    bool _ended = false;
};

}  // namespace

void installQtAudioPlayer() {
    audioPlayerMaker() = []() -> std::unique_ptr<AudioPlayer> {
        if (QMediaDevices::audioOutputs().isEmpty()) return nullptr;
        return std::make_unique<QtAudioPlayer>();
    };
}

}  // namespace tovik::gpt_music
