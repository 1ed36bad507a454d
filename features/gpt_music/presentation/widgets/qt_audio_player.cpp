#include "features/gpt_music/presentation/widgets/qt_audio_player.h"

#include "features/gpt_music/gpt_music_registration.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

#include <stdexcept>

namespace tovik::gpt_music {
namespace {

class QtAudioPlayer final : public AudioPlayer {
  public:
    QtAudioPlayer() {
        _output.setDevice(QMediaDevices::defaultAudioOutput());
        _player.setAudioOutput(&_output);
        QObject::connect(&_player, &QMediaPlayer::positionChanged, &_player, [this](qint64 ms) {
            // The FFmpeg backend reports the last position once more after the end; the track is
            // back at its start by then.
            if (_ended) return;
            if (_events.position) _events.position(std::chrono::milliseconds(ms));
        });
        QObject::connect(&_player, &QMediaPlayer::durationChanged, &_player, [this](qint64 ms) {
            if (_events.duration) _events.duration(std::chrono::milliseconds(ms));
        });
        QObject::connect(&_player, &QMediaPlayer::mediaStatusChanged, &_player,
                         [this](QMediaPlayer::MediaStatus s) {
                             if (s != QMediaPlayer::EndOfMedia) return;
                             _ended = true;
                             if (_events.completed) _events.completed();
                         });
        QObject::connect(&_player, &QMediaPlayer::errorOccurred, &_player,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (_events.failed)
                                 _events.failed(text.isEmpty() ? QStringLiteral("playback failed") : text);
                         });
    }
    ~QtAudioPlayer() override {
        _events = {};
        _player.stop();
    }
    void setEvents(Events events) override { _events = std::move(events); }
    void setSource(const QUrl& url) override {
        if (!url.isValid()) throw std::runtime_error("invalid audio address");
        _ended = false;
        _player.setSource(url);
    }
    void play() override {
        _ended = false;
        _player.play();
    }
    void pause() override { _player.pause(); }
    void stop() override { _player.stop(); }
    void seek(std::chrono::milliseconds position) override {
        _ended = false;
        _player.setPosition(position.count());
    }

  private:
    QAudioOutput _output;
    QMediaPlayer _player;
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
