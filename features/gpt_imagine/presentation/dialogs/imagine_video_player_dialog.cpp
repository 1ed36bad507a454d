/*
 * Shows one video in a card, next to the picture it was made from if there is one, and owns the
 * player behind it. The constructor lays out the card and then starts the player; its ready and
 * failed signals set the load state, and the video card is rebuilt from that state each time. A
 * stage exists only in the ready state, so code that uses it elsewhere checks for null. The
 * full-window page borrows the same player through a second stage, and a coroutine brings the
 * dialog's stage back in step when that page closes.
 */
#include "features/gpt_imagine/presentation/dialogs/imagine_video_player_dialog.h"

#include "core/theme/theme_scope.h"
#include "features/answer/public/video_state.h"
#include "features/assistant_kit/presentation/result/copy_pill.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_imagine/presentation/dialogs/imagine_fullscreen_video_page.h"
#include "features/gpt_imagine/presentation/dialogs/imagine_player_pieces.h"
#include "features/gpt_imagine/presentation/widgets/imagine_glyphs.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {

ImagineVideoPlayerDialog::ImagineVideoPlayerDialog(Args args, QWidget* parent)
    : QWidget(parent), _a(std::move(args)) {
    setObjectName(QStringLiteral("imagine-player-dialog"));
    setAccessibleName(imagineHeadingOr(_a.heading));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, scheme.surface);
    setPalette(pal);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Sizes come from the parent's window, then from the primary screen, and from 1200 by 800 when
    // there is neither.
    const QSize window =
        parent && parent->window() ? parent->window()->size() : (screen ? screen->size() : QSize(1200, 800));
    // An 800 wide window gives a 600 wide card; a 400 wide one gives 376, leaving a margin at the
    // sides.
    setFixedWidth(window.width() > 640 ? 600 : int(window.width() * 0.94));
    // The route centres its content by the width the content asks for: the card's whole width,
    // not the smaller hint of its layout (it stood right of the centre, past the edge at 800).
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
    setMaximumHeight(int(window.height() * 0.92));

    auto* column = ui::vbox(this, 12, QMargins(20, 16, 20, 16));
    auto* header = new QHBoxLayout;
    auto* badge = new QLabel(this);
    badge->setFixedSize(36, 36);
    badge->setPixmap([&] {
        // 72 real pixels at ratio 2 make 36 logical ones, so the drawing below works in 36 by 36
        // and stays sharp on dense screens.
        QPixmap pm(72, 72);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        paint::SmoothPainter p(&pm);
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.primary);
        p.drawEllipse(QRectF(0, 0, 36, 36));
        ui::TovikIcon::material(ui::MaterialIcons::autoAwesomeRounded)
            .paint(p, QRectF(0, 0, 36, 36), 20, scheme.onPrimary);
        return pm;
    }());
    header->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(imagineLabel(imagineHeadingOr(_a.heading), 17, 700, scheme.onSurface, this));
    titles->addWidget(
        imagineLabel(QStringLiteral("Image-to-Video Animation"), 12, 400, scheme.onSurfaceVariant, this));
    header->addLayout(titles, 1);
    header->addWidget(imagineIconButton(
        ui::MaterialIcons::close, [this] { closeDialog(); }, QStringLiteral("Close"), this,
        scheme.onSurface));
    column->addLayout(header);

    // Without a source picture there is nothing to compare, so the switch is left out, _switch
    // stays empty and the loop in setMode does nothing.
    if (hasOriginalImage()) {
        auto* modes = new QHBoxLayout;
        modes->setSpacing(6);
        const struct {
            QString label;
            char32_t icon;
            ViewMode mode;
        } parts[] = {{QStringLiteral("Before (Image)"), ui::MaterialIcons::image, ViewMode::beforeImage},
                     {QStringLiteral("After (Video)"), glyph::play, ViewMode::afterVideo}};
        for (const auto& part : parts) {
            ui::TovikAppButton::Options o;
            o.prefix = ui::TovikIcon::material(part.icon);
            o.size = ui::TovikAppButtonSize::small;
            auto mode = part.mode;
            // The current mode is the filled twin; a tap on the other changes the mode.
            auto* on = ui::TovikAppButton::elevated(
                part.label, [this, mode] { setMode(mode); }, o);
            auto* off = ui::TovikAppButton::outlined(
                part.label, [this, mode] { setMode(mode); }, o);
            const QString name = part.mode == ViewMode::beforeImage ? QStringLiteral("imagine-before")
                                                                    : QStringLiteral("imagine-after");
            // Both twins carry one name because they stand for one choice; exactly one of them is
            // shown at a time.
            on->setObjectName(name);
            off->setObjectName(name);
            on->setVisible(part.mode == _mode);
            off->setVisible(part.mode != _mode);
            // setMode finds the buttons by index, so the order matters: 0 and 1 are Before filled
            // and outlined, 2 and 3 are After filled and outlined.
            _switch.append(on);
            _switch.append(off);
            modes->addWidget(on);
            modes->addWidget(off);
        }
        column->addLayout(modes);
    }

    _media = new QStackedWidget(this);
    _media->setMaximumHeight(int(window.height() * 0.52));
    _media->setMinimumHeight(250);
    auto* beforeCard = new QWidget;
    beforeCard->setAutoFillBackground(true);
    QPalette dark = beforeCard->palette();
    dark.setColor(QPalette::Window, QColor(0x11, 0x11, 0x14));
    beforeCard->setPalette(dark);
    auto* beforeColumn = new QVBoxLayout(beforeCard);
    beforeColumn->setContentsMargins(0, 0, 0, 8);
    beforeColumn->addWidget(
        imagineLabel(QStringLiteral("BEFORE • ORIGINAL IMAGE"), 11, 700, Qt::white, beforeCard));
    ui::TovikZoomView::Options z;
    z.minScale = 1;
    z.maxScale = 3.5;
    z.loadingBuilder = [](QWidget* parent) -> QWidget* {
        auto* s = new ui::TovikSpinner(14, QColor(Qt::white));
        s->setParent(parent);
        return s;
    };
    z.errorBuilder = [](QWidget* parent, const QString& error) -> QWidget* {
        auto* box = new QWidget(parent);
        auto* c = new QVBoxLayout(box);
        c->addStretch(1);
        c->addWidget(imagineLabel(QStringLiteral("\u26A0"), 28, 400, Qt::white, box), 0, Qt::AlignHCenter);
        // An empty error leaves the sign alone, which is how loadBeforeImage reports a local
        // picture it cannot show.
        if (!error.isEmpty()) c->addWidget(imagineLabel(error, 13, 500, Qt::white, box), 0, Qt::AlignHCenter);
        c->addStretch(1);
        return box;
    };
    _before = new ui::TovikZoomView(z, beforeCard);
    _before->setObjectName(QStringLiteral("imagine-before-image"));
    beforeColumn->addWidget(_before, 1);
    ui::TovikAppButton::Options watch;
    watch.prefix = ui::TovikIcon::material(glyph::play);
    watch.expand = false;
    watch.size = ui::TovikAppButtonSize::small;
    beforeColumn->addWidget(
        ui::TovikAppButton::elevated(
            QStringLiteral("Watch Animation"), [this] { setMode(ViewMode::afterVideo); }, watch),
        0, Qt::AlignHCenter);
    // The order of the pages is fixed: setMode takes index 0 for the picture and 1 for the video.
    _media->addWidget(beforeCard);
    _videoCard = new QWidget;
    // The card needs its layout from the start, as rebuildVideoCard only empties and refills it.
    new QVBoxLayout(_videoCard);
    _videoCard->layout()->setContentsMargins(0, 0, 0, 0);
    _media->addWidget(_videoCard);
    _media->setCurrentIndex(1);
    column->addWidget(_media, 1);

    // A prompt of nothing but spaces gets no box and no copy button.
    if (!_a.requestPrompt.trimmed().isEmpty()) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("imagine-prompt-box"));
        auto* row = new QHBoxLayout(box);
        row->addWidget(imagineLabel(QStringLiteral("\u201C"), 22, 700, scheme.primary, box), 0, Qt::AlignTop);
        auto* prompt = imagineLabel(_a.requestPrompt, 13, 400, scheme.onSurface, box);
        prompt->setWordWrap(true);
        row->addWidget(prompt, 1);
        row->addWidget(imagineIconButton(
                           glyph::copy,
                           [this] {
                               assistant_kit::copyAction(this, _a.requestPrompt,
                                                         QStringLiteral("Prompt copied to clipboard"));
                           },
                           QStringLiteral("Copy Prompt"), box, scheme.onSurfaceVariant),
                       0, Qt::AlignTop);
        column->addWidget(box);
    }

    auto* footer = new QHBoxLayout;
    ui::TovikAppButton::Options medium;
    medium.size = ui::TovikAppButtonSize::medium;
    ui::TovikAppButton::Options shareOptions = medium;
    shareOptions.prefix = ui::TovikIcon::material(glyph::shareRounded);
    footer->addWidget(ui::TovikAppButton::outlined(
        QStringLiteral("Share Video"), [this] { share(); }, shareOptions));
    footer->addWidget(ui::TovikAppButton::elevated(
        QStringLiteral("Done"), [this] { closeDialog(); }, medium));
    column->addLayout(footer);

    // These two come last because they write into widgets made above: a local picture is set on
    // _before within the call, and initPlayer fills _videoCard.
    if (hasOriginalImage()) loadBeforeImage();
    initPlayer();
}

ImagineVideoPlayerDialog::~ImagineVideoPlayerDialog() {
    // The token ends first, so that the coroutine waiting in openFullWindow finds it dead and does
    // not touch the dialog.
    _lifetime.end();
    // The player was made with this dialog as its parent, and QObject deletes children only after
    // this body has run, so the pointer can still be used here.
    if (_player) _player->pause();
}

ImagineVideoPlayerDialog* ImagineVideoPlayerDialog::show(QWidget* context, Args args) {
    QWidget* host = context ? context->window() : nullptr;
    auto* dialog = new ImagineVideoPlayerDialog(std::move(args), host);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, int(255 * 0.85));
    // The constructor has already fixed the width, so it can be read before the dialog is first
    // shown.
    o.maxWidth = dialog->width();
    // Null tells the caller that no route took the dialog, which is then deleted here.
    if (!ui::ModalRoute::push(context, dialog, o)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void ImagineVideoPlayerDialog::closeDialog() {
    // A dialog that sits on no route has to remove itself. It does so later, not at once, because
    // the call comes from one of its own buttons.
    if (!ui::popRoute(this)) deleteLater();
}

void ImagineVideoPlayerDialog::loadBeforeImage() {
    const QString source = _a.sourceImageUrl.trimmed();
    if (answer::isWebAddress(source)) {
        // The answer comes after this method has returned, hence the lifetime token; a failed
        // fetch arrives as a null image.
        assistant_kit::fetchWebPicture(QUrl(source), 1600, _lifetime.token(), [this](const QImage& image) {
            if (image.isNull())
                _before->setError(QStringLiteral("Failed to load image"));
            else
                _before->setImage(image);
        });
        return;
    }
    // A local picture is the one the user picked; anything else shows only the icon.
    QImageReader reader(source);
    reader.setAllocationLimit(ui::NetworkImageProvider::kMaxDecodeMegabytes);
    // Reads the size without decoding the picture, so that the pixel limit can be checked before
    // memory is spent on it.
    const QSize full = reader.size();
    QImage image;
    // The product is taken in 64 bits: 50000 by 50000 is 2.5 billion, more than a 32-bit int
    // holds. A missing file, an unknown size or too many pixels leaves the image null.
    if (QFileInfo(source).isFile() && full.isValid() &&
        qint64(full.width()) * full.height() <= ui::NetworkImageProvider::kMaxImagePixels)
        image = reader.read();
    if (image.isNull())
        _before->setError(QString());
    else
        _before->setImage(image);
}

// Serves both the first start and Try Again. It drops the player there is, makes a new one and
// leaves the state at loading or error; ready comes only from the player's signal.
void ImagineVideoPlayerDialog::initPlayer() {
    _load = LoadState::loading;
    if (_player) {
        _player->pause();
        // Deleted later, because a stage still showing this player goes away only in the rebuild
        // further down.
        _player->deleteLater();
        _player = nullptr;
    }
    // The caller's maker wins over the media module; either may return null, which ends in the
    // error card.
    _player = _a.makePlayer ? _a.makePlayer(this) : makeImaginePlayer(this);
    if (!_player) {
        _load = LoadState::error;
        rebuildVideoCard();
        return;
    }
    ImaginePlayer* player = _player;
    connect(player, &ImaginePlayer::ready, this, [this, player] {
        // A replaced player lives on until its deferred deletion and may still emit; the captured
        // pointer tells it from the current one.
        if (player != _player) return;
        // The loading card has no stage, so the first ready sets full volume; if ready comes
        // again, a muted stage keeps the sound off.
        _player->setVolume(_stage && _stage->muted() ? 0 : 1);
        _player->play();
        // The state must be set before the rebuild, which makes a stage only when it reads ready;
        // the line after the rebuild relies on that stage.
        _load = LoadState::ready;
        rebuildVideoCard();
        _stage->scheduleHideControls();
    });
    connect(player, &ImaginePlayer::failed, this, [this, player] {
        if (player != _player) return;
        _load = LoadState::error;
        rebuildVideoCard();
    });
    rebuildVideoCard();
    // Opened last, with the signals connected and the loading card in place, so that a result
    // reported from within open() is not lost.
    player->open(QUrl(_a.videoUrl));
}

// Replaces the whole content of the video card according to _load: the stage when ready, a message
// with a retry button on error, otherwise a spinner.
void ImagineVideoPlayerDialog::rebuildVideoCard() {
    // Read before the loop deletes the old stage, so that the choice of mute carries over to the
    // new one.
    const bool wasMuted = _stage && _stage->muted();
    QLayout* layout = _videoCard->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so each is deleted separately.
        delete item->widget();
        delete item;
    }
    // The stage went with the loop above; loading and error leave this null.
    _stage = nullptr;
    _videoCard->setAutoFillBackground(true);
    QPalette dark = _videoCard->palette();
    dark.setColor(QPalette::Window, QColor(0x11, 0x11, 0x14));
    _videoCard->setPalette(dark);
    if (_load == LoadState::ready) {
        ImagineVideoStage::Options o;
        // Only this callback is set: the buttons for leaving and sharing belong to the full-window
        // form.
        o.onFullWindow = [this] { openFullWindow(); };
        _stage = new ImagineVideoStage(_player, o, _videoCard);
        // Sets the flag and the icon only; the volume was set by the ready handler.
        _stage->setMuted(wasMuted);
        layout->addWidget(_stage);
        return;
    }
    auto* box = new QWidget(_videoCard);
    auto* c = new QVBoxLayout(box);
    c->addStretch(1);
    if (_load == LoadState::error) {
        c->addWidget(imagineLabel(QStringLiteral("Unable to load animated video"), 14, 600, Qt::white, box),
                     0, Qt::AlignHCenter);
        ui::TovikAppButton::Options o;
        o.prefix = ui::TovikIcon::material(ui::MaterialIcons::refreshRounded);
        o.expand = false;
        // Light on the dark video card; the theme's outline would sink into it.
        o.labelColor = QColor(Qt::white);
        o.outlineColor = QColor(255, 255, 255, 150);
        auto* retry = ui::TovikAppButton::outlined(
            QStringLiteral("Try Again"), [this] { initPlayer(); }, o);
        retry->setObjectName(QStringLiteral("imagine-try-again"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
        c->addWidget(new ui::TovikSpinner(14, QColor(Qt::white)), 0, Qt::AlignHCenter);
        c->addWidget(imagineLabel(QStringLiteral("Preparing video stream..."), 13, 500, Qt::white, box), 0,
                     Qt::AlignHCenter);
    }
    c->addStretch(1);
    box->setMinimumHeight(250);
    layout->addWidget(box);
}

void ImagineVideoPlayerDialog::setMode(ViewMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    // The video pauses while the picture covers it. Going back to After does not start it again;
    // that is left to the play button.
    if (mode == ViewMode::beforeImage && _load == LoadState::ready && _player) _player->pause();
    _media->setCurrentIndex(mode == ViewMode::beforeImage ? 0 : 1);
    // _switch holds (filled, outlined) for Before, then for After.
    for (int i = 0; i < _switch.size(); ++i) {
        const bool before = i < 2, filled = i % 2 == 0;
        // With Before chosen, 0 (filled Before) and 3 (outlined After) show while 1 and 2 hide;
        // with After chosen it is the other way round.
        _switch[i]->setVisible(filled == (before == (mode == ViewMode::beforeImage)));
    }
}

void ImagineVideoPlayerDialog::share() {
    const QString text =
        QStringLiteral("Check out this AI-generated animation created with Tovik.com!\n") + _a.videoUrl;
    (void)ui::TovikShareAction::share(this, imagineHeadingOr(_a.heading), text);
}

void ImagineVideoPlayerDialog::openFullWindow() {
    // _fullWindow is a QPointer and empties itself when the page is destroyed, so a second page
    // cannot open over the first, yet a later one can.
    if (_load != LoadState::ready || !_player || _fullWindow) return;
    auto* page = new ImagineFullscreenVideoPage(_player, _a.heading, _a.requestPrompt, [this] { share(); });
    _fullWindow = page;
    ui::ModalRoute::Options o = ui::ModalRoute::Options::fullWindow();
    o.barrierColor = Qt::black;
    o.enterMs = 0;
    QWidget* top = window();
    // Remembered before the change, so that closing the page does not take a window out of full
    // screen that was there already.
    const bool wasFullScreen = top && top->isFullScreen();
    if (top && !wasFullScreen && !qEnvironmentVariableIsSet("TOVIK_NO_FULL_SCREEN")) top->showFullScreen();
    ui::ModalRoute* route = ui::ModalRoute::push(this, page, o);
    if (!route) {
        delete page;
        return;
    }
    // The route fills its host with the page, now and on every resize of the window (full screen
    // is granted later).
    route->relayout();
    // The page's stage is new and no timer runs for it yet; without this its controls would stay
    // over a playing video until a tap.
    page->stage()->scheduleHideControls();
    auto completion = route->completion();
    // Everything is passed as a parameter, not captured: the coroutine's frame keeps its
    // parameters, while the lambda itself is gone once openFullWindow returns.
    auto run = [](ImagineVideoPlayerDialog* self, LifetimeGuard::Token alive,
                  std::shared_ptr<ui::RouteCompletion> done, QPointer<QWidget> top,
                  bool wasFull) -> QCoro::Task<void> {
        co_await *done;
        // Comes before the check on the dialog, because the window has to be restored even if the
        // dialog died with the page open. The QPointer covers the window's own end.
        if (top && !wasFull && top->isFullScreen()) top->showNormal();
        // The dialog may be gone, or may have lost its stage to a reload or an error.
        if (!alive || !self->_stage) co_return;
        // The page may have changed the sound: the dialog follows the player.
        self->_stage->syncMutedFromPlayer();
        // Playback may have been started or paused on the page, so the timer is set anew from the
        // player's present state.
        self->_stage->scheduleHideControls();
    };
    run(this, _lifetime.token(), completion, QPointer<QWidget>(top), wasFullScreen);
}

}  // namespace tovik::gpt_imagine
