#pragma once
// The video player the dialog and its full-window page drive together, behind an interface so
// that the controls can be tested without a media backend. The Qt Multimedia form plays one
// network address (http or https only) and hands out its frames as pictures. The address is first
// fetched into a private temporary folder (at most kMaxVideoBytes), then played from there: the
// media backend opens its source on the calling thread and would hold the window while a slow
// server answers.
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QFile;

namespace tovik::gpt_imagine {

class ImaginePlayer : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Starts loading; `ready` or `failed` follows.
    virtual void open(const QUrl& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double v) = 0;
    virtual QImage frame() const = 0;
    bool atEnd() const { return duration() > 0 && position() >= duration(); }

  signals:
    void ready();
    void failed();
    void changed();  // position, playing state, volume or frame
};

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

// Whether Qt Multimedia can load its backend here: its first media object ends the process when
// the chosen backend's library cannot be loaded, so a player asks first.
bool imagineMediaBackendLoads();

}  // namespace tovik::gpt_imagine
