#pragma once
// The music assistant's audio player, behind an interface: the state holder drives it and hears
// its position, duration, completion and errors. The real one is over Qt Multimedia.
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::gpt_music {

class AudioPlayer {
  public:
    struct Events {
        std::function<void(std::chrono::milliseconds)> position;
        std::function<void(std::chrono::milliseconds)> duration;
        std::function<void()> completed;
        std::function<void(QString)> failed;  // the track cannot play (no device, no codec, network)
    };
    virtual ~AudioPlayer() = default;
    virtual void setEvents(Events events) = 0;
    // Throws std::runtime_error when the address cannot be loaded at all.
    virtual void setSource(const QUrl& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
};

}  // namespace tovik::gpt_music
