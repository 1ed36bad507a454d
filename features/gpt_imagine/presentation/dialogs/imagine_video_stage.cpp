/*
 * Paints the player's current frame and lays the controls over it, in a small form for the dialog
 * and a large one for the full-window page. Buttons and slider act on the player, whose changed
 * signal leads back to refresh, where icon, slider and time are read from it again. Only the mute
 * flag is kept here, so two stages on one player need syncing for it. A single-shot timer hides
 * the controls during playback; a pointer move or a tap brings them back.
 */
#include "features/gpt_imagine/presentation/dialogs/imagine_video_stage.h"

#include "features/gpt_imagine/presentation/dialogs/imagine_player_pieces.h"
#include "features/gpt_imagine/presentation/widgets/imagine_glyphs.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {
namespace {

constexpr auto kHideAfter = std::chrono::seconds(3);

}  // namespace

QString formatVideoDuration(qint64 ms) {
    // 83500 ms gives 83 seconds and so "01:23"; a negative time is shown as "00:00".
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ---- stage

ImagineVideoStage::ImagineVideoStage(ImaginePlayer* player, Options options, QWidget* parent)
    : QWidget(parent), _player(player), _o(std::move(options)) {
    // The names differ because the dialog's stage still exists while the page shows its own.
    setObjectName(_o.fullWindow ? QStringLiteral("imagine-page-stage") : QStringLiteral("imagine-stage"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // bring the controls back.
    setMouseTracking(true);
    installEventFilter(new ui::TapFilter(this, [this] { toggleControls(); }));
    setMinimumHeight(_o.fullWindow ? 200 : 250);
    _hide.setSingleShot(true);
    _hide.setInterval(kHideAfter);
    connect(&_hide, &QTimer::timeout, this, [this] {
        // Checked again when the timer fires, since the video may have been paused or the stage
        // hidden in the meantime.
        if (isVisible() && _player && _player->isPlaying()) setControlsVisible(false);
    });
    const int centre = _o.fullWindow ? 72 : 56;
    // Made here because refresh, called at the end of the constructor, moves and shows this button
    // without a null check.
    _centre = imagineIconButton(
        glyph::play, [this] { togglePlayPause(); }, QStringLiteral("Play"), this);
    _centre->setFixedSize(centre, centre);

    _bar = new QWidget(this);
    _bar->setObjectName(QStringLiteral("imagine-controls"));
    _bar->setAutoFillBackground(false);
    auto* barColumn = ui::vbox(_bar, 2, QMargins(12, 4, 12, 6));
    _progress = new QSlider(Qt::Horizontal, _bar);
    _progress->setObjectName(QStringLiteral("imagine-progress"));
    // sliderMoved comes only from dragging, so the setValue in refresh does not turn into a seek.
    connect(_progress, &QSlider::sliderMoved, this, [this](int v) {
        if (_player) _player->seek(v);
    });
    barColumn->addWidget(_progress);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    _playButton = imagineIconButton(
        glyph::pause, [this] { togglePlayPause(); }, QStringLiteral("Play or pause"), _bar);
    row->addWidget(_playButton);
    _time = imagineLabel(QStringLiteral("00:00 / 00:00"), 12, 500, Qt::white, _bar);
    _time->setObjectName(QStringLiteral("imagine-time"));
    row->addWidget(_time);
    row->addStretch(1);
    _muteButton = imagineIconButton(
        glyph::volumeUp, [this] { toggleMute(); }, QStringLiteral("Mute"), _bar);
    // This is item 3 of the row, after the play button, the time and the stretch; setMuted puts
    // the new button back at that index.
    row->addWidget(_muteButton);
    row->addWidget(imagineIconButton(
        glyph::replay, [this] { replay(); }, QStringLiteral("Replay"), _bar));
    row->addWidget(imagineIconButton(
        _o.fullWindow ? glyph::fullscreenExit : glyph::fullscreen,
        [this] {
            if (_o.onFullWindow) _o.onFullWindow();
        },
        _o.fullWindow ? QStringLiteral("Exit Full Screen") : QStringLiteral("Full Screen"), _bar));
    barColumn->addLayout(row);

    if (_o.fullWindow) {
        _top = new QWidget(this);
        auto* top = new QHBoxLayout(_top);
        top->setContentsMargins(12, 8, 12, 8);
        top->addWidget(imagineIconButton(
            ui::MaterialIcons::arrowBack,
            [this] {
                if (_o.onLeave) _o.onLeave();
            },
            QStringLiteral("Exit Full Screen"), _top));
        auto* titles = new QVBoxLayout;
        titles->addWidget(imagineLabel(_o.heading, 16, 700, Qt::white, _top));
        if (!_o.prompt.trimmed().isEmpty()) {
            auto* p = imagineLabel(_o.prompt, 12, 400, QColor(255, 255, 255, 200), _top);
            p->setMaximumWidth(600);
            titles->addWidget(p);
        }
        top->addLayout(titles, 1);
        top->addWidget(imagineIconButton(
            glyph::shareRounded,
            [this] {
                if (_o.onShare) _o.onShare();
            },
            QStringLiteral("Share Video"), _top));
        top->addWidget(imagineIconButton(
            ui::MaterialIcons::close,
            [this] {
                if (_o.onLeave) _o.onLeave();
            },
            QStringLiteral("Exit Full Screen"), _top));
    } else {
        auto* chip = new ui::TovikToolbarButton(
            ui::TovikIcon::material(glyph::fullscreen).withColor(Qt::white).withSize(18),
            [this] {
                if (_o.onFullWindow) _o.onFullWindow();
            },
            QStringLiteral("Full Screen"), this);
        chip->setObjectName(QStringLiteral("imagine-full-screen-chip"));
        chip->move(0, 0);
        // _top is a whole bar in one form and this chip in the other, so resizeEvent and
        // setControlsVisible ask _o.fullWindow which it is.
        _top = chip;
    }
    if (_player) connect(_player, &ImaginePlayer::changed, this, [this] { refresh(); });
    // Shows the player's state at once; a paused player might not emit changed for a long while.
    refresh();
}

QRectF ImagineVideoStage::videoRect() const {
    // Stands in for the shape of the video until the player has a frame.
    QSizeF size(16, 9);
    if (_player && !_player->frame().isNull() && _player->frame().height() > 0)
        size = _player->frame().size();
    return ui::fittedRect(size, QRectF(rect()), ui::BoxFit::contain, Qt::AlignCenter);
}

void ImagineVideoStage::refresh() {
    if (!_player) return;
    const bool playing = _player->isPlaying();
    // Playing comes first, then the end: a stopped video at 8000 of 8000 ms offers replay, at 3000
    // of 8000 play. With no known duration atEnd is false, so play is offered.
    const char32_t g = playing ? glyph::pause : (_player->atEnd() ? glyph::replay : glyph::play);
    const int centre = _o.fullWindow ? 72 : 56;
    // refresh runs on each change of position or frame, so the button is remade only when its
    // symbol differs.
    if (g != _centreGlyph) {
        _centreGlyph = g;
        delete _centre;
        _centre = imagineIconButton(
            g, [this] { togglePlayPause(); }, playing ? QStringLiteral("Pause") : QStringLiteral("Play"),
            this, Qt::white, centre * 0.6);
        _centre->setObjectName(QStringLiteral("imagine-centre-button"));
        _centre->setFixedSize(centre, centre);
    }
    // On a 600 by 300 stage the 56 pixel button goes to (272, 122), which puts its middle at (300,
    // 150).
    _centre->move(width() / 2 - centre / 2, height() / 2 - centre / 2);
    // A child added to a widget already on screen stays hidden until told otherwise, so the state
    // is applied on each pass.
    _centre->setVisible(_controlsVisible);
    _centre->raise();
    // While the handle is held the user decides its place; a position update would pull it back.
    if (!_progress->isSliderDown()) {
        // The range is in milliseconds, so a dragged value goes to seek unchanged.
        _progress->setRange(0, int(std::max<qint64>(0, _player->duration())));
        _progress->setValue(int(_player->position()));
    }
    _time->setText(formatVideoDuration(_player->position()) + QStringLiteral(" / ") +
                   formatVideoDuration(_player->duration()));
    update();
}

void ImagineVideoStage::resizeEvent(QResizeEvent*) {
    const int barH = 64;
    _bar->setGeometry(0, height() - barH, width(), barH);
    if (_top) {
        // The page's bar spans the full width; the dialog's chip keeps its size and sits 8 pixels
        // from the top and right edges.
        if (_o.fullWindow)
            _top->setGeometry(0, 0, width(), 64);
        else
            _top->move(width() - _top->width() - 8, 8);
    }
    // Also centres the middle button for the new size.
    refresh();
}

void ImagineVideoStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // What the frame does not cover stays black, as does the whole stage before the first frame.
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_player && !_player->frame().isNull()) p.drawImage(videoRect(), _player->frame());
    if (!_o.fullWindow) {
        QFont f = font();
        f.setPixelSize(10);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        const QRectF badge(10, 10, 52, 20);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(badge, 10, 10);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("AFTER"));
    }
    if (_controlsVisible) {
        // The shade starts 90 pixels above the bottom, 26 above the 64 pixel bar, so that it fades
        // in before the buttons begin.
        QLinearGradient shade(0, height() - 90, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        p.fillRect(QRect(0, height() - 90, width(), 90), shade);
    }
}

// Changes only what is seen; starting or stopping the timer is up to the caller.
void ImagineVideoStage::setControlsVisible(bool visible) {
    _controlsVisible = visible;
    _bar->setVisible(visible);
    // The dialog's chip is left alone and stays visible when the other controls go.
    if (_top && _o.fullWindow) _top->setVisible(visible);
    _centre->setVisible(visible);
    update();
}

void ImagineVideoStage::scheduleHideControls() {
    // Stopping first makes each call count the full three seconds again, and leaves no timer
    // behind when the video is paused.
    _hide.stop();
    if (_controlsVisible && _player && _player->isPlaying()) _hide.start();
}

void ImagineVideoStage::revealControls() {
    // Moves over controls already shown do not restart the countdown; it runs from when they
    // appeared or from the last button that set it.
    if (_controlsVisible) return;
    setControlsVisible(true);
    scheduleHideControls();
}

void ImagineVideoStage::toggleControls() {
    setControlsVisible(!_controlsVisible);
    if (_controlsVisible) scheduleHideControls();
}

void ImagineVideoStage::togglePlayPause() {
    if (!_player) return;
    if (_player->isPlaying()) {
        _player->pause();
        // A paused video keeps its controls up, so the timer is stopped as well.
        setControlsVisible(true);
        _hide.stop();
    } else {
        // At the end there is nothing left to play, so it goes back to the start first.
        if (_player->atEnd()) _player->seek(0);
        _player->play();
        scheduleHideControls();
    }
    refresh();
}

void ImagineVideoStage::replay() {
    if (!_player) return;
    _player->seek(0);
    _player->play();
    // Controls must be visible before the next call, which starts the timer only if they are.
    setControlsVisible(true);
    scheduleHideControls();
    refresh();
}

// Sets the flag and swaps the button but leaves the volume alone, so that the state can be shown
// without touching the player; toggleMute does both.
void ImagineVideoStage::setMuted(bool muted) {
    _muted = muted;
    delete _muteButton;
    _muteButton = imagineIconButton(
        _muted ? glyph::volumeOff : glyph::volumeUp, [this] { toggleMute(); },
        _muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"), _bar);
    // Item 1 of the bar's column is the button row, below the slider. With the old button gone,
    // index 3 is the gap just before replay.
    if (auto* row = qobject_cast<QHBoxLayout*>(_bar->layout()->itemAt(1)->layout()))
        row->insertWidget(3, _muteButton);
}

void ImagineVideoStage::toggleMute() {
    if (!_player) return;
    setMuted(!_muted);
    // Sound is either off or full; no level in between is remembered.
    _player->setVolume(_muted ? 0 : 1);
}

void ImagineVideoStage::mouseMoveEvent(QMouseEvent*) {
    revealControls();
}

}  // namespace tovik::gpt_imagine
