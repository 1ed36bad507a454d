#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QTimer;

namespace tovik::core {

// A source of 16 kHz mono signed 16-bit samples for the recogniser.
class AudioFeed : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // False when the source cannot start (then nothing is emitted).
    virtual bool start() = 0;
    virtual void stop() = 0;

  Q_SIGNALS:
    void samples(const QByteArray& pcm);
    void ended();
    void failed(const QString& code);
};

// Makes the feed of one listen, and says whether the device has such a source at all.
struct AudioFeedFactory {
    std::function<bool()> available;
    std::function<std::unique_ptr<AudioFeed>()> make;

    // The microphone's feed comes with the media module (Qt Multimedia, platform/dynlib/media_module.h),
    // opened when a dictation first asks.
    static AudioFeedFactory microphone();
    static AudioFeedFactory wavFile(QString path);
};

// Filled as the media module installs (installMicrophoneFeed, run by the module).
AudioFeedFactory& microphoneFeedMaker();
void installMicrophoneFeed();

// A RIFF WAV file of 16 kHz mono 16-bit PCM, played as fast as the recogniser takes it.
class WavFileFeed final : public AudioFeed {
    Q_OBJECT
  public:
    explicit WavFileFeed(QString path, QObject* parent = nullptr);
    bool start() override;
    void stop() override;
    // The PCM data of a 16 kHz mono 16-bit WAV, or empty when the file is not one.
    static QByteArray readPcm(const QString& path);

  private:
    QString _path;
    QByteArray _pcm;
    qsizetype _offset = 0;
    QTimer* _timer = nullptr;
};

}  // namespace tovik::core
