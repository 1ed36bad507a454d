#pragma once
// In the media module (Qt Multimedia): reached through AudioFeedFactory::microphone().
#include "core/speech/audio_feed.h"

#include <memory>

class QAudioSource;

namespace tovik::core {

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

}  // namespace tovik::core
