/*
 * Downloads a video into a temporary file, plays that file and keeps the latest frame as an image.
 * open() checks the address and starts the download; when that finishes, startPlayer() wires up
 * the player, its audio output and its video sink, then loads the file. Until then play() and
 * seek() do nothing, and position() and duration() are 0. Listeners hear ready() once, changed()
 * as frames, position or state move on, and failed() when the address, the download or the media
 * cannot be used.
 */
#include "features/gpt_imagine/presentation/dialogs/media_imagine_player.h"

#include "features/answer/public/video_state.h"
#include "features/answer/widgets/answer_media_backend.h"
#include "features/gpt_imagine/gpt_imagine_registration.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace tovik::gpt_imagine {
MediaImaginePlayer::MediaImaginePlayer(QObject* parent) : ImaginePlayer(parent) {}

MediaImaginePlayer::~MediaImaginePlayer() {
    if (_download) _download->abort();
    if (_player) _player->stop();
    delete _player;  // before the folder that holds its file
}

// One bad file can raise both InvalidMedia and a player error; the flag lets only the first reach
// listeners. It is set before stop(), so signals raised by stopping cannot come back in here.
void MediaImaginePlayer::fail() {
    if (_failed) return;
    if (_download) _download->abort();
    _failed = true;
    if (_player) _player->stop();
    emit failed();
}

void MediaImaginePlayer::open(const QUrl& url) {
    // Only web addresses are played: a file: or other address from a reply is never opened.
    if (!answer::isWebAddress(url.toString()) || !answer::mediaBackendLoads()) {
        // Reported from the event loop, after open() has returned, so a caller that connects to
        // failed() just after open() still hears it. The timer is dropped if this object is
        // deleted first.
        QTimer::singleShot(0, this, [this] { fail(); });
        return;
    }
    _folder = std::make_unique<QTemporaryDir>();  // made with mode 0700
    if (!_folder->isValid()) {
        QTimer::singleShot(0, this, [this] { fail(); });
        return;
    }
    _file = new QFile(_folder->filePath(QStringLiteral("video")), this);
    if (!_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        QTimer::singleShot(0, this, [this] { fail(); });
        return;
    }
    _network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects may go from http to https but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    _download = _network->get(request);
    connect(_download, &QNetworkReply::readyRead, this, [this] {
        const QByteArray chunk = _download->readAll();
        // The limit is tested before writing: with 299 MiB stored, a 2 MiB chunk would make 301
        // and aborts the download. Aborting ends in the finished handler with an error, which
        // calls fail().
        if (_file->size() + chunk.size() > kMaxVideoBytes || _file->write(chunk) != chunk.size()) {
            _download->abort();
            return;
        }
    });
    connect(_download, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = _download;
        _download = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without an HTTP status reads as 0 and so fails the 200 to 299 test.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300 || !_file->isOpen())
            return fail();
        _file->write(reply->readAll());
        _file->close();
        if (_file->size() == 0) return fail();
        startPlayer(QUrl::fromLocalFile(_file->fileName()));
    });
}

void MediaImaginePlayer::startPlayer(const QUrl& url) {
    _player = new QMediaPlayer(this);
    if (!_player->isAvailable()) {
        QTimer::singleShot(0, this, [this] { fail(); });
        return;
    }
    // With no output device the video plays silently: _audio stays null, and setVolume() only
    // stores the value.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        _audio = new QAudioOutput(this);
        _audio->setVolume(float(_volume));
        _player->setAudioOutput(_audio);
    }
    _sink = new QVideoSink(this);
    connect(_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        _frame = f.toImage();
        emit changed();
    });
    _player->setVideoOutput(_sink);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia) return fail();
        if (s == QMediaPlayer::EndOfMedia) _ended = true;
        // Several of these statuses can arrive for one video, and again later in playback, so the
        // flag keeps ready() to the first.
        if (!_readySent && (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia ||
                            s == QMediaPlayer::BufferingMedia)) {
            _readySent = true;
            emit ready();
        }
        emit changed();
    });
    connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e) {
        if (e != QMediaPlayer::NoError) fail();
    });
    connect(_player, &QMediaPlayer::positionChanged, this, [this] { emit changed(); });
    connect(_player, &QMediaPlayer::playbackStateChanged, this, [this] { emit changed(); });
    // Set last, so that no status or error raised while loading is missed by the handlers above.
    _player->setSource(url);
}

void MediaImaginePlayer::play() {
    if (!_player) return;
    _ended = false;
    _player->play();
}

void MediaImaginePlayer::pause() {
    if (_player) _player->pause();
}

void MediaImaginePlayer::seek(qint64 ms) {
    if (!_player) return;
    _ended = false;
    _player->setPosition(ms);
}

bool MediaImaginePlayer::isPlaying() const {
    return _player && _player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaImaginePlayer::position() const {
    if (!_player) return 0;
    // After the end the full duration is reported, whatever the backend gives, so a progress bar
    // stays full until play() or seek() clears _ended.
    return _ended ? _player->duration() : _player->position();
}

qint64 MediaImaginePlayer::duration() const {
    return _player ? _player->duration() : 0;
}

void MediaImaginePlayer::setVolume(double v) {
    _volume = v;
    if (_audio) _audio->setVolume(float(v));
    emit changed();
}

void installImagineMediaPlayer() {
    imaginePlayerMaker() = [](QObject* parent) -> ImaginePlayer* { return new MediaImaginePlayer(parent); };
}

}  // namespace tovik::gpt_imagine
