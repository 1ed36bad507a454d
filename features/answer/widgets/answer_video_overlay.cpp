/*
 * Draws and times the controls over a video, and runs a full-window page on a player it does not
 * own. Static helpers derive each control's rectangle from the picture box, so painting and hit
 * tests agree. VideoControls keeps a visible flag, which flips at once, apart from the opacity,
 * which follows by animation; its changed signal makes the page repaint. Frames, state and
 * position reach the page by signals, while play, pause and seek go straight to the player.
 */
#include "features/answer/widgets/answer_video_overlay.h"

#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace tovik::answer {

QRectF VideoOverlay::playButton(const QRectF& box) {
    return {box.center() - QPointF(30, 30), QSizeF(60, 60)};
}

QRectF VideoOverlay::fullscreenButton(const QRectF& box) {
    return {box.right() - 42, box.top() + 8, 34, 34};
}

QRectF VideoOverlay::progressTrack(const QRectF& box) {
    // A box 400 px wide gives a 376 px track; one narrower than 24 px gives an empty track, not a
    // negative width.
    return {box.left() + 12, box.bottom() - 8 - 4, std::max(0.0, box.width() - 24), 4};
}

QRectF VideoOverlay::progressHit(const QRectF& box) {
    // Adds 10 px above and 6 below the 4 px bar, so the strip is 20 px tall and ends 2 px inside
    // the box.
    return progressTrack(box).adjusted(-4, -10, 4, 6);
}

double VideoOverlay::progressAt(const QRectF& box, double x) {
    const QRectF t = progressTrack(box);
    // With a 400 px box at 0, x = 200 gives (200 - 12) / 376 = 0.5. Points past either end clamp,
    // so a drag beyond the bar seeks to the start or the end.
    return t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0.0;
}

double VideoOverlay::playedOf(const QMediaPlayer* player) {
    // The duration is 0 until the media is known, and dividing by it must be avoided.
    if (!player || player->duration() <= 0) return 0;
    return std::clamp(double(player->position()) / double(player->duration()), 0.0, 1.0);
}

double VideoOverlay::bufferedOf(const QMediaPlayer* player) {
    if (!player || player->duration() <= 0) return 0;
    // What is buffered beyond the playing position, as a share of what is left.
    const double played = playedOf(player);
    // Played 0.4 with a buffer progress of 0.5 gives 0.4 + 0.6 * 0.5 = 0.7; the lower bound keeps
    // it from falling behind the played part.
    return std::clamp(played + (1 - played) * double(player->bufferProgress()), played, 1.0);
}

void VideoOverlay::paint(QPainter& p, const QRectF& box, double opacity, bool playing, bool withFullscreen,
                         double played, double buffered) {
    if (opacity <= 0) return;
    p.save();
    p.setOpacity(opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRect(box);
    ui::TovikIcon::material(playing ? glyph::pause : glyph::playArrow).paint(p, playButton(box), 52, Qt::white);
    if (withFullscreen) ui::TovikIcon::material(glyph::fullscreen).paint(p, fullscreenButton(box), 26, Qt::white);
    const QRectF track = progressTrack(box);
    const auto part = [&](double share, const QColor& c) {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * share, track.height())), 2, 2);
    };
    // The three parts start at the same left edge and overlap, so they must be drawn in this
    // order: the whole track, the buffered part, then the played part on top.
    part(1, QColor(255, 255, 255, 31));                      // 12 %
    part(buffered, QColor(255, 255, 255, 97));               // 38 %
    part(played, Qt::white);
    if (played > 0) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(track.left() + track.width() * played, track.center().y()), 5, 5);
    }
    p.restore();
}

int& VideoControls::hideDelayMs() {
    static int ms = 3000;
    return ms;
}

VideoControls::VideoControls(QObject* parent) : QObject(parent), _fade(new QVariantAnimation(this)) {
    _fade->setDuration(250);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _opacity = v.toDouble();
        emit changed();
    });
    _hide.setSingleShot(true);
    // The predicate is asked when the timer fires, not when it is set, so a pause in between keeps
    // the controls shown. Without a predicate they hide.
    connect(&_hide, &QTimer::timeout, this, [this] {
        if (!_stillPlaying || _stillPlaying()) setVisible(false);
    });
}

void VideoControls::setVisible(bool on) {
    if (on == _visible) return;
    _visible = on;
    // Restarts from the opacity reached so far: controls shown again at 0.4 while fading out run
    // from 0.4 to 1 without a jump.
    _fade->stop();
    _fade->setStartValue(_opacity);
    _fade->setEndValue(on ? 1.0 : 0.0);
    _fade->start();
    emit changed();
}

void VideoControls::scheduleHide(std::function<bool()> stillPlaying) {
    // A later call replaces the predicate and restarts the full delay.
    _stillPlaying = std::move(stillPlaying);
    _hide.start(hideDelayMs());
}

// The player must not be null. The hide timer keeps a reference to `playing`, so that variable
// must live for as long as the timer can fire; the page passes its own member.
void VideoControls::togglePlayback(QMediaPlayer* player, bool& playing) {
    if (playing) {
        player->pause();
        playing = false;
        setVisible(true);
        cancelHide();
    } else {
        player->play();
        playing = true;
        scheduleHide([&playing] { return playing; });
    }
}

void VideoControls::toggleByTap(const bool& playing) {
    // The flag has changed by the next line, which therefore tests the new state: just shown
    // starts the delay, just hidden drops it.
    setVisible(!_visible);
    if (_visible)
        scheduleHide([&playing] { return playing; });
    else
        cancelHide();
}

FullscreenVideoPage::FullscreenVideoPage(QMediaPlayer* player, QVideoSink* frames, const QString& title,
                                         QWidget* parent)
    : QWidget(parent), _player(player), _controls(new VideoControls(this)) {
    setObjectName(QStringLiteral("video-fullscreen"));
    setAccessibleName(QStringLiteral("Video"));
    // The page joins a playback that may already be running, so it takes the state from the
    // player.
    _playing = player && player->playbackState() == QMediaPlayer::PlayingState;
    _bar = new QWidget(this);
    _bar->setObjectName(QStringLiteral("video-fullscreen-bar"));
    auto* row = new QHBoxLayout(_bar);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(8);
    ui::TovikAppButton::Options o;
    o.width = 40;
    o.height = 40;
    o.borderRadius = ui::CornerRadii::all(20);
    o.backgroundColor = Qt::transparent;
    auto* back = ui::TovikAppButton::icon(
        ui::TovikIcon::material(glyph::arrowBack).withSize(20).withColor(Qt::white), [this] { close(); }, o);
    back->setParent(_bar);
    back->setObjectName(QStringLiteral("video-fullscreen-back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    row->addWidget(back);
    auto style = textStylesOf(this).text16;
    style.fontWeight = 600;
    style.color = QColor(Qt::white);
    row->addWidget(new ui::TovikText(title.isEmpty() ? QStringLiteral("Generated Video") : title, style,
                                     {.maxLines = 1}, _bar),
                   1);
    connect(_controls, &VideoControls::changed, this, [this] { update(); });
    if (frames)
        connect(frames, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // The image is kept so the page can repaint the picture when only the controls change,
            // as in a fade while paused.
            _frame = frame.toImage();
            update();
        });
    if (player) {
        connect(player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
            // Follows changes made outside this page too, and each start of playback begins a new
            // hide delay.
            _playing = s == QMediaPlayer::PlayingState;
            if (_playing) scheduleHide();
            update();
        });
        connect(player, &QMediaPlayer::positionChanged, this, [this] {
            // The position shows only in the progress bar, so no repaint is needed while the
            // controls are fully faded out.
            if (_controls->opacity() > 0) update();
        });
    }
    scheduleHide();
}

void FullscreenVideoPage::scheduleHide() {
    _controls->scheduleHide([this] { return _playing; });
}

void FullscreenVideoPage::close() {
    if (auto* route = ui::ModalRoute::of(this)) route->close();
}

// Fits the frame's ratio into the area below the bar and centres it, using 16:9 until a frame
// arrives. For a 1600 x 800 area at 16:9, the height limits the width to about 1422.
QRectF FullscreenVideoPage::videoBox() const {
    const int barHeight = _bar->sizeHint().height();
    const QRectF area(0, barHeight, width(), std::max(0, height() - barHeight));
    const double r = _frame.width() > 0 && _frame.height() > 0 ? double(_frame.width()) / _frame.height() : 16.0 / 9.0;
    const double w = std::min(area.width(), area.height() * r);
    const double h = std::min(area.height(), w / r);
    return {area.center().x() - w / 2, area.center().y() - h / 2, w, h};
}

void FullscreenVideoPage::togglePlay() {
    if (!_player) return;
    _controls->togglePlayback(_player, _playing);
    update();
}

void FullscreenVideoPage::tapSurface() {
    _controls->toggleByTap(_playing);
}

void FullscreenVideoPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    _bar->setGeometry(0, 0, width(), _bar->sizeHint().height());
    const QRectF box = videoBox();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!_frame.isNull()) p.drawImage(box, _frame);
    p.setRenderHint(QPainter::Antialiasing);
    VideoOverlay::paint(p, box, _controls->opacity(), _playing, false, VideoOverlay::playedOf(_player),
                        VideoOverlay::bufferedOf(_player));
}

void FullscreenVideoPage::mousePressEvent(QMouseEvent* e) {
    // A press on the strip counts as seeking even when the duration is unknown, so its release is
    // not taken for a tap. While the controls are hidden the strip takes no press.
    _seeking = _player && _controls->visible() && VideoOverlay::progressHit(videoBox()).contains(e->position());
    if (!_seeking || _player->duration() <= 0) return;
    // Keeps the bar from fading out under the drag; the release schedules the hiding again.
    _controls->cancelHide();
    _player->setPosition(qint64(VideoOverlay::progressAt(videoBox(), e->position().x()) * double(_player->duration())));
}

void FullscreenVideoPage::mouseMoveEvent(QMouseEvent* e) {
    if (_seeking && _player && _player->duration() > 0)
        _player->setPosition(
            qint64(VideoOverlay::progressAt(videoBox(), e->position().x()) * double(_player->duration())));
}

void FullscreenVideoPage::mouseReleaseEvent(QMouseEvent* e) {
    // Must come before the button and tap checks, or ending a drag would also toggle playback or
    // the controls.
    if (_seeking) {
        _seeking = false;
        scheduleHide();
        return;
    }
    // While the controls are hidden, a click in the centre only brings them up and does not pause.
    if (_controls->visible() && VideoOverlay::playButton(videoBox()).contains(e->position())) return togglePlay();
    tapSurface();
}

}  // namespace tovik::answer
