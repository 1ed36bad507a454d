#pragma once
// The video player the dialog and its full-window page drive together, behind an interface so
// that the controls can be tested without a media backend.
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>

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

// The Qt Multimedia player (MediaImaginePlayer) comes with the media module, opened at the first
// video (platform/dynlib/media_module.h); the maker is filled as it installs.
using ImaginePlayerMaker = std::function<ImaginePlayer*(QObject* parent)>;
ImaginePlayerMaker& imaginePlayerMaker();
// Null when the module cannot be opened.
ImaginePlayer* makeImaginePlayer(QObject* parent);

}  // namespace tovik::gpt_imagine
