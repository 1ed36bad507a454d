/*
 * Takes a video from its model to muted, looping playback that the widget paints itself. A known
 * link goes straight to initializePlayer; with only an id, pollOnce asks for the state until a
 * link arrives, the answer is final or the tries run out. The link is copied to a local file, and
 * startPlayer then builds the player and the sink, whose signals set _ready, _loading, _playing
 * and _frame. Painting, sizing and mouse handling work from those fields. A failure from the link
 * on ends in becomeUnavailable, and each coroutine checks its lifetime token before it touches the
 * card again.
 */
#include "features/answer/widgets/answer_video_card.h"

#include "core/network/api_client.h"
#include "features/answer/answer_registration.h"
#include "features/answer/public/answer_video_cache.h"
#include "features/answer/public/video_state.h"
#include "features/answer/widgets/answer_media_backend.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_video_cards.h"
#include "features/answer/widgets/answer_video_overlay.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QVideoFrame>
#include <QVideoSink>

namespace tovik::answer {

// Returns a reference to the one function all cards poll with, so assigning to it changes them
// all. The default looks up the API client at each call, not when the function is first made.
VideoPoll& AnswerVideoCard::poll() {
    static VideoPoll p = [](QString videoId) {
        return requestVideoState(locator().get<core::IApiClient>(), std::move(videoId));
    };
    return p;
}

// Shared by all cards and read each time a wait starts, so a change applies from the next wait on.
int& AnswerVideoCard::pollIntervalMs() {
    static int ms = 15000;
    return ms;
}

// A null video is replaced by an empty model, so the rest of the class can use _video without a
// check. A link wins over an id: polling starts only when src is empty.
AnswerVideoCard::AnswerVideoCard(VideoRef video, QString title, QWidget* parent)
    : QWidget(parent),
      _video(video ? std::move(video) : std::make_shared<VideoModel>()),
      _title(std::move(title)),
      _controls(new VideoControls(this)),
      _spin(new QVariantAnimation(this)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // Each poll starts the next wait itself, so a slow reply cannot lead to two requests at once.
    _pollTimer.setSingleShot(true);
    connect(&_pollTimer, &QTimer::timeout, this, [this] { pollOnce(); });
    connect(_controls, &VideoControls::changed, this, [this] { update(); });
    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    _spin->setDuration(1000);
    // -1 loops without end; paintEvent starts the animation and, like hideEvent, stops it.
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    if (!_video->poster.isEmpty()) loadPoster();
    if (!_video->src.isEmpty())
        initializePlayer(_video->src);
    else if (!_video->videoId.trimmed().isEmpty())
        pollOnce();
    else
        _loading = false;
}

// The lifetime ends first, so a coroutine still waiting for a poster, a poll or a copy finds its
// token dead when it resumes and leaves the destroyed card alone.
AnswerVideoCard::~AnswerVideoCard() {
    _lifetime.end();
    if (_player) _player->stop();
}

void AnswerVideoCard::loadPoster() {
    const QUrl url(_video->poster, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) return;
    // The lambda captures nothing and gets all it needs as arguments, because those are copied
    // into the coroutine's frame while captures would die with the lambda at the end of this
    // function. The same holds for the other coroutines here.
    auto run = [](AnswerVideoCard* self, LifetimeGuard::Token alive, QUrl url) -> QCoro::Task<void> {
        QImage image;
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, 800);
            image = co_await loading;
        } catch (...) {
            co_return;  // a plain box of the background colour
        }
        if (!alive) co_return;
        self->_posterImage = image;
        self->update();
    };
    run(this, _lifetime.token(), url);
}

// The unavailable text comes first because becomeUnavailable also clears _ready. Until the player
// is first ready the text is the generating one, even when the link was known from the start.
QString AnswerVideoCard::loaderText() const {
    if (_unavailable) return QStringLiteral("Video unavailable");
    return _ready ? QStringLiteral("Buffering video...") : QStringLiteral("Generating your video...");
}

// Counts the try before sending it and allows 18 in all. With the default interval that is at most
// 17 waits of 15 s, or 255 s, plus the time of the requests themselves.
void AnswerVideoCard::pollOnce() {
    const QString id = _video->videoId.trimmed();
    if (id.isEmpty()) return;
    ++_attempts;
    auto run = [](AnswerVideoCard* self, LifetimeGuard::Token alive, QString videoId) -> QCoro::Task<void> {
        // Stays empty when the request throws, so a failed request is told apart from a reply and
        // is retried like a video still rendering.
        std::optional<Json> reply;
        try {
            QCoro::Task<Json> polling = poll()(videoId);
            reply = co_await polling;
        } catch (...) {
        }
        if (!alive) co_return;
        if (!reply) {
            // The same limit as in the rendering case below: after try 17 another wait starts,
            // after try 18 polling ends.
            if (self->_attempts > 17)
                self->end();
            else
                self->_pollTimer.start(pollIntervalMs());
            co_return;
        }
        const VideoState state = readVideoState(*reply);
        switch (state.kind) {
            case VideoState::Kind::ready:
                // Kept in the shared model, so a card built later from the same model finds the
                // link and does not poll again.
                self->_video->src = state.videoUrl;
                self->initializePlayer(state.videoUrl);
                break;
            case VideoState::Kind::refused:
                self->becomeUnavailable();
                break;
            case VideoState::Kind::failed:
                self->end();
                break;
            case VideoState::Kind::rendering:
                if (self->_attempts < 18)
                    self->_pollTimer.start(pollIntervalMs());
                else
                    self->end();
                break;
        }
    };
    run(this, _lifetime.token(), id);
}

void AnswerVideoCard::end() {
    _loading = false;
    update();
}

// Drops the current player and resets the flags before the copy starts, so the loader shows while
// the file is fetched. The address check has to stay ahead of localCopy, which hands a file link
// back unchanged.
void AnswerVideoCard::initializePlayer(const QString& link) {
    // Only web videos play: a server naming a local file, a share or a script gets nothing opened.
    if (!isWebAddress(link)) return becomeUnavailable();
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    releasePlayer();
    _ready = false;
    _unavailable = false;
    _loading = true;
    update();
    auto run = [](AnswerVideoCard* self, LifetimeGuard::Token alive, QUrl link) -> QCoro::Task<void> {
        // Stays empty if the copy throws, be it for a bad status, an empty body, a failed write or
        // a session that ended meanwhile; each of these makes the card unavailable.
        std::optional<QUrl> local;
        try {
            QCoro::Task<QUrl> copying = AnswerVideoCache::localCopy(link);
            local = co_await copying;
        } catch (...) {
        }
        if (!alive) co_return;
        if (local)
            self->startPlayer(*local);
        else
            self->becomeUnavailable();
    };
    run(this, _lifetime.token(), url);
}

// Expects releasePlayer to have run, as initializePlayer does, since it overwrites _player, _audio
// and _sink. The signals are connected before setSource so that an early failure is not missed.
void AnswerVideoCard::startPlayer(const QUrl& url) {
    if (!mediaBackendLoads()) return becomeUnavailable();
    _player = new QMediaPlayer(this);
    if (!_player->isAvailable()) return becomeUnavailable();
    // The card plays muted; without a sound device it takes no audio path at all, where a backend
    // could fail on an output that has nothing behind it.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        _audio = new QAudioOutput(this);
        _audio->setMuted(true);
        _player->setAudioOutput(_audio);
    }
    // Frames are painted by the card itself, under its loader and controls (a video widget
    // would be a window of its own above them).
    _sink = new QVideoSink(this);
    connect(_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        _frame = frame.toImage();
        update();
    });
    _player->setVideoOutput(_sink);
    _player->setLoops(QMediaPlayer::Infinite);
    // Keeps _playing in step with the player whoever changes it, including the fullscreen page,
    // which shares this player.
    connect(_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        _playing = s == QMediaPlayer::PlayingState;
        update();
    });
    // The progress bar moves while it shows.
    connect(_player, &QMediaPlayer::positionChanged, this, [this] {
        if (_controls->opacity() > 0) update();
    });
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // The error signal below may report the same failure. becomeUnavailable cuts the player's
        // connections to the card, so only the first report is handled.
        if (s == QMediaPlayer::InvalidMedia) return becomeUnavailable();
        // Qt 6.4's FFmpeg backend stops at the end whatever the loop count; the card starts over.
        if (s == QMediaPlayer::EndOfMedia && _player) {
            _player->setPosition(0);
            _player->play();
            return;
        }
        // Worked out anew at each status, so a stall in mid-play brings the loader back, while
        // _ready stays true and turns its text to the buffering one.
        _loading = s == QMediaPlayer::LoadingMedia || s == QMediaPlayer::BufferingMedia ||
                   s == QMediaPlayer::StalledMedia;
        // Runs once per player: the controls appear with the first usable status and not again
        // after each stall.
        if (!_ready && (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia ||
                        s == QMediaPlayer::BufferedMedia)) {
            _ready = true;
            _controls->setVisible(true);
            startHideTimer();
        }
        // ratio() may now have the real resolution instead of 16:9, so the layout must ask for the
        // height again.
        updateGeometry();
        update();
    });
    // A missing codec, an unreadable or missing file, a refused connection.
    connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e) {
        if (e != QMediaPlayer::NoError) becomeUnavailable();
    });
    _player->setSource(url);
    if (!_player) return;  // setSource may report the failure at once
    _player->play();
    _playing = true;
    updateGeometry();
}

// Can be called at any stage, with or without a player, and from inside the player's own signals.
// _ready goes false too, which brings ratio() back to 16:9 and stops clicks from being handled.
void AnswerVideoCard::becomeUnavailable() {
    _unavailable = true;
    _loading = false;
    _ready = false;
    _playing = false;
    _controls->cancelHide();
    _controls->setVisible(false);
    releasePlayer();  // the poster stays
    updateGeometry();
    update();
}

void AnswerVideoCard::releasePlayer() {
    // The player may be in the middle of a signal, so it and its picture leave through the event loop.
    if (_sink) {
        _sink->disconnect(this);
        _sink->deleteLater();
        _sink = nullptr;
    }
    _frame = QImage();
    if (_player) {
        // Disconnected before stop(), so the state change that stop() causes does not come back
        // into the card. The pointer is cleared at once, though the object lives until the event
        // loop deletes it, so callers can test _player.
        _player->disconnect(this);
        _player->stop();
        _player->deleteLater();
        _player = nullptr;
    }
    if (_audio) {
        _audio->deleteLater();
        _audio = nullptr;
    }
}

bool AnswerVideoCard::controlsVisible() const {
    return _controls->visible();
}

void AnswerVideoCard::startHideTimer() {
    // Passes a function instead of the present value, so a pause made after this call is seen when
    // the controls ask.
    _controls->scheduleHide([this] { return _playing; });
}

void AnswerVideoCard::togglePlay() {
    if (!_player) return;
    _controls->togglePlayback(_player, _playing);
    update();
}

void AnswerVideoCard::tapSurface() {
    _controls->toggleByTap(_playing);
    update();
}

// The share is clamped to 0..1, so a drag past either end of the bar stops at that end. With a
// 60000 ms video, 0.25 seeks to 15000 ms. Nothing happens while the duration is still unknown.
void AnswerVideoCard::seekTo(double share) {
    if (!_player || _player->duration() <= 0) return;
    _player->setPosition(qint64(std::clamp(share, 0.0, 1.0) * double(_player->duration())));
    update();
}

void AnswerVideoCard::openFullscreen() {
    if (!_player || !_sink || _fullscreen) return;
    // The same playback, full window, with its own controls; closing it leaves the card playing.
    auto* page = new FullscreenVideoPage(_player, _sink, _title);
    ui::ModalRoute::Options o = ui::ModalRoute::Options::fullWindow();
    o.barrierColor = Qt::black;
    auto* route = ui::ModalRoute::push(this, page, o);
    if (!route) {
        // No route took the page, so it is deleted here and _fullscreen stays unset for another
        // try.
        delete page;
        return;
    }
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    route->relayout();
    _fullscreen = page;
}

// Width over height, from the metadata if it has a resolution, else from the last frame, else
// 16:9. A 1080 by 1920 video gives 0.5625.
double AnswerVideoCard::ratio() const {
    if (_ready && _player) {
        const QSize s = _player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (s.width() > 0 && s.height() > 0) return double(s.width()) / s.height();
        if (_frame.width() > 0 && _frame.height() > 0) return double(_frame.width()) / _frame.height();
    }
    return 16.0 / 9.0;
}

// Fits the given width but never goes above 220 px in height. At 16:9 the widest box is about 391
// px: a width of 368 gives 368 by 207, a width of 568 gives 391 by 220. A width that is zero,
// negative or not finite gets the full 220 px box.
QSizeF AnswerVideoCard::boxFor(double width) const {
    const double r = ratio();
    const double w = std::min(std::isfinite(width) && width > 0 ? width : r * 220, r * 220);
    return {w, w / r};
}

// Centred across the card and flush with its top. Mouse handling uses the same box as painting, so
// hit areas match what is drawn.
QRectF AnswerVideoCard::videoBox() const {
    const QSizeF size = boxFor(width() - 32);
    return {(width() - size.width()) / 2, 0, size.width(), size.height()};
}

// The 32 must match videoBox, which leaves 16 px on each side; the 12 is space below the box. At
// 16:9 a card 400 px wide gets 207 + 12 = 219.
int AnswerVideoCard::heightForWidth(int width) const {
    return int(std::ceil(boxFor(width - 32).height())) + 12;
}

void AnswerVideoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    const QRectF box = videoBox();
    p.setPen(Qt::NoPen);
    p.setBrush(highestOf(s));
    p.drawRoundedRect(box, 12, 12);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.save();
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A frame may fill the box because the box takes the video's ratio; a poster can have any
    // shape, so it is fitted inside.
    if (_ready && !_frame.isNull())
        p.drawImage(box, _frame);
    else if (!_posterImage.isNull())
        p.drawImage(ui::fittedRect(_posterImage.size(), box, ui::BoxFit::contain, Qt::AlignCenter),
                    _posterImage);
    const bool loader = !_unavailable && (_loading || !_ready);
    if (_unavailable) {
        p.fillRect(box, QColor(0, 0, 0, 153));
        auto st = textStylesOf(this).text14;
        st.fontWeight = 500;
        const QRectF icon(box.center().x() - 18, box.center().y() - 34, 36, 36);
        ui::TovikIcon::material(glyph::videocamOff).paint(p, icon, 32, Qt::white);
        ui::paintSingleLine(p, box.adjusted(8, 36, -8, 0), loaderText(), st, Qt::white);
    } else if (loader) {
        p.fillRect(box, QColor(0, 0, 0, 153));
        // A turning arc, 6 px above the text (our own loader drawing).
        const QRectF arc(box.center().x() - 16, box.center().y() - 44, 32, 32);
        p.setPen(QPen(QColor(255, 255, 255, 60), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(arc);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // turns the arc clockwise and its length is 100 degrees.
        p.drawArc(arc, int(-_spin->currentValue().toDouble() * 16), 100 * 16);
        auto st = textStylesOf(this).text14;
        st.fontWeight = 500;
        ui::paintSingleLine(p, box.adjusted(8, 12, -8, 0), loaderText(), st, Qt::white);
    } else if (_ready) {
        VideoOverlay::paint(p, box, _controls->opacity(), _playing, true, VideoOverlay::playedOf(_player),
                            VideoOverlay::bufferedOf(_player));
    }
    p.restore();
    // The arc turns only while it shows.
    if (loader && isVisible() && _spin->state() != QAbstractAnimation::Running)
        _spin->start();
    else if (!loader && _spin->state() == QAbstractAnimation::Running)
        _spin->stop();
}

// A hidden widget gets no paint events, so paintEvent could not stop the animation. The first
// paint after the card shows again restarts it if the loader is still needed.
void AnswerVideoCard::hideEvent(QHideEvent*) {
    _spin->stop();
}

void AnswerVideoCard::mousePressEvent(QMouseEvent* e) {
    // The progress bar takes a press and the drag after it.
    _seeking = _ready && _player && _controls->visible() &&
               VideoOverlay::progressHit(videoBox()).contains(e->position());
    if (!_seeking) return;
    // Keeps the controls on screen during the drag; the release starts the hide timer again.
    _controls->cancelHide();
    seekTo(VideoOverlay::progressAt(videoBox(), e->position().x()));
}

void AnswerVideoCard::mouseMoveEvent(QMouseEvent* e) {
    if (_seeking) seekTo(VideoOverlay::progressAt(videoBox(), e->position().x()));
}

// The end of a drag is not a tap, so it returns before the buttons are tested. The buttons count
// only while the controls show; with them hidden, a click in the same place goes to tapSurface.
void AnswerVideoCard::mouseReleaseEvent(QMouseEvent* e) {
    if (_seeking) {
        _seeking = false;
        startHideTimer();
        return;
    }
    if (!_ready) return;
    const QRectF box = videoBox();
    const QPointF pt = e->position();
    if (_controls->visible() && VideoOverlay::fullscreenButton(box).contains(pt)) return openFullscreen();
    if (_controls->visible() && VideoOverlay::playButton(box).contains(pt)) return togglePlay();
    tapSurface();
}

// The maker creates each card without a parent, so whoever calls it has to give the card one or
// delete it.
void installAnswerVideoCards() {
    videoCardMaker() = [](VideoRef video, QString title) -> QWidget* {
        return new AnswerVideoCard(std::move(video), std::move(title));
    };
}

}  // namespace tovik::answer
