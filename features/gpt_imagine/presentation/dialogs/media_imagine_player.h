#pragma once
// The Qt Multimedia player: it plays one network address (http or https only) and hands out its
// frames as pictures. The address is first fetched into a private temporary folder (at most
// kMaxVideoBytes), then played from there: the media backend opens its source on the calling
// thread and would hold the window while a slow server answers.
#include "features/gpt_imagine/presentation/dialogs/imagine_player.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QFile;

namespace tovik::gpt_imagine {

class MediaImaginePlayer final : public ImaginePlayer {
    Q_OBJECT
  public:
    static constexpr qint64 kMaxVideoBytes = 300LL * 1024 * 1024;
    explicit MediaImaginePlayer(QObject* parent = nullptr);
    ~MediaImaginePlayer() override;
    void open(const QUrl& url) override;
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    bool isPlaying() const override;
    qint64 position() const override;
    qint64 duration() const override;
    double volume() const override { return _volume; }
    void setVolume(double v) override;
    QImage frame() const override { return _frame; }

  private:
    void fail();
    void startPlayer(const QUrl& local);
    QNetworkAccessManager* _network = nullptr;
    QNetworkReply* _download = nullptr;
    std::unique_ptr<QTemporaryDir> _folder;
    QFile* _file = nullptr;
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _audio = nullptr;
    QVideoSink* _sink = nullptr;
    QImage _frame;
    double _volume = 1;
    bool _readySent = false, _failed = false, _ended = false;
};

}  // namespace tovik::gpt_imagine
