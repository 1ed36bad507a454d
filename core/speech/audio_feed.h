#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAudioSource;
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

    static AudioFeedFactory microphone();
    static AudioFeedFactory wavFile(QString path);
};

// The default audio input through Qt Multimedia, converted to 16 kHz mono when the device
// cannot give that itself.
class MicrophoneFeed final : public AudioFeed {
    Q_OBJECT
  public:
    explicit MicrophoneFeed(QObject* parent = nullptr);
    ~MicrophoneFeed() override;
    bool start() override;
    void stop() override;
    static bool available();

  private:
    void read();
    std::unique_ptr<QAudioSource> _source;
    QIODevice* _device = nullptr;
    int _channels = 1;
    int _rate = 16000;
    int _format = 0;       // QAudioFormat::SampleFormat
    double _position = 0;  // resampler position within the input, in input frames
    float _last = 0;
};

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
