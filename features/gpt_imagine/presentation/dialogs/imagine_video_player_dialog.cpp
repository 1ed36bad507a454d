#include "features/gpt_imagine/presentation/dialogs/imagine_video_player_dialog.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_imagine/data/imagine_reply_readers.h"
#include "features/gpt_imagine/presentation/widgets/imagine_widgets.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {
namespace {

constexpr auto kHideAfter = std::chrono::seconds(3);

QLabel* textLabel(const QString& text, int px, int weight, QColor color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

ui::TovikToolbarButton* iconButton(char32_t g, std::function<void()> action, const QString& tip, QWidget* parent,
                                   QColor color = Qt::white, double size = 22) {
    auto* b = new ui::TovikToolbarButton(ui::TovikIcon::material(g).withColor(color).withSize(size), std::move(action),
                                         tip, parent);
    return b;
}

QString headingOr(const QString& heading) {
    return heading.trimmed().isEmpty() ? QStringLiteral("Vuvazur AZA Video") : heading;
}

// The full-window page: the same player over the whole window, with its own controls.
class FullWindowPage : public QWidget {
  public:
    FullWindowPage(ImaginePlayer* player, const QString& heading, const QString& prompt, std::function<void()> share)
        : QWidget(nullptr) {
        setObjectName(QStringLiteral("imagine-full-window"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        ImagineVideoStage::Options o;
        o.fullWindow = true;
        o.heading = headingOr(heading);
        o.prompt = prompt;
        o.onShare = std::move(share);
        o.onLeave = [this] { ui::popRoute(this); };
        o.onFullWindow = o.onLeave;
        stage = new ImagineVideoStage(player, o, this);
        stage->syncMutedFromPlayer();
        column->addWidget(stage);
    }
    ImagineVideoStage* stage;
    // The whole host: the route places its content by these.
    QSize sizeHint() const override { return minimumSize(); }
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

QString formatVideoDuration(qint64 ms) {
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ---- stage

ImagineVideoStage::ImagineVideoStage(ImaginePlayer* player, Options options, QWidget* parent)
    : QWidget(parent), _player(player), _o(std::move(options)) {
    setObjectName(_o.fullWindow ? QStringLiteral("imagine-page-stage") : QStringLiteral("imagine-stage"));
    setMouseTracking(true);
    setMinimumHeight(_o.fullWindow ? 200 : 250);
    _hide.setSingleShot(true);
    _hide.setInterval(kHideAfter);
    connect(&_hide, &QTimer::timeout, this, [this] {
        if (isVisible() && _player && _player->isPlaying()) setControlsVisible(false);
    });
    const int centre = _o.fullWindow ? 72 : 56;
    _centre = iconButton(glyph::play, [this] { togglePlayPause(); }, QStringLiteral("Play"), this);
    _centre->setFixedSize(centre, centre);

    _bar = new QWidget(this);
    _bar->setObjectName(QStringLiteral("imagine-controls"));
    _bar->setAutoFillBackground(false);
    auto* barColumn = new QVBoxLayout(_bar);
    barColumn->setContentsMargins(12, 4, 12, 6);
    barColumn->setSpacing(2);
    _progress = new QSlider(Qt::Horizontal, _bar);
    _progress->setObjectName(QStringLiteral("imagine-progress"));
    connect(_progress, &QSlider::sliderMoved, this, [this](int v) {
        if (_player) _player->seek(v);
    });
    barColumn->addWidget(_progress);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    _playButton = iconButton(glyph::pause, [this] { togglePlayPause(); }, QStringLiteral("Play or pause"), _bar);
    row->addWidget(_playButton);
    _time = textLabel(QStringLiteral("00:00 / 00:00"), 12, 500, Qt::white, _bar);
    _time->setObjectName(QStringLiteral("imagine-time"));
    row->addWidget(_time);
    row->addStretch(1);
    _muteButton = iconButton(glyph::volumeUp, [this] { toggleMute(); }, QStringLiteral("Mute"), _bar);
    row->addWidget(_muteButton);
    row->addWidget(iconButton(glyph::replay, [this] { replay(); }, QStringLiteral("Replay"), _bar));
    row->addWidget(iconButton(_o.fullWindow ? glyph::fullscreenExit : glyph::fullscreen,
                              [this] {
                                  if (_o.onFullWindow) _o.onFullWindow();
                              },
                              _o.fullWindow ? QStringLiteral("Exit Full Screen") : QStringLiteral("Full Screen"), _bar));
    barColumn->addLayout(row);

    if (_o.fullWindow) {
        _top = new QWidget(this);
        auto* top = new QHBoxLayout(_top);
        top->setContentsMargins(12, 8, 12, 8);
        top->addWidget(iconButton(ui::MaterialIcons::arrowBack, [this] { if (_o.onLeave) _o.onLeave(); },
                                  QStringLiteral("Exit Full Screen"), _top));
        auto* titles = new QVBoxLayout;
        titles->addWidget(textLabel(_o.heading, 16, 700, Qt::white, _top));
        if (!_o.prompt.trimmed().isEmpty()) {
            auto* p = textLabel(_o.prompt, 12, 400, QColor(255, 255, 255, 200), _top);
            p->setMaximumWidth(600);
            titles->addWidget(p);
        }
        top->addLayout(titles, 1);
        top->addWidget(iconButton(glyph::share, [this] { if (_o.onShare) _o.onShare(); }, QStringLiteral("Share Video"), _top));
        top->addWidget(iconButton(ui::MaterialIcons::close, [this] { if (_o.onLeave) _o.onLeave(); },
                                  QStringLiteral("Exit Full Screen"), _top));
    } else {
        auto* chip = new ui::TovikToolbarButton(ui::TovikIcon::material(glyph::fullscreen).withColor(Qt::white).withSize(18),
                                                [this] { if (_o.onFullWindow) _o.onFullWindow(); },
                                                QStringLiteral("Full Screen"), this);
        chip->setObjectName(QStringLiteral("imagine-full-screen-chip"));
        chip->move(0, 0);
        _top = chip;
    }
    if (_player) connect(_player, &ImaginePlayer::changed, this, [this] { refresh(); });
    refresh();
}

QRectF ImagineVideoStage::videoRect() const {
    QSizeF size(16, 9);
    if (_player && !_player->frame().isNull() && _player->frame().height() > 0) size = _player->frame().size();
    return ui::fittedRect(size, QRectF(rect()), ui::BoxFit::contain, Qt::AlignCenter);
}

void ImagineVideoStage::refresh() {
    if (!_player) return;
    const bool playing = _player->isPlaying();
    const char32_t g = playing ? glyph::pause : (_player->atEnd() ? glyph::replay : glyph::play);
    const int centre = _o.fullWindow ? 72 : 56;
    if (g != _centreGlyph) {
        _centreGlyph = g;
        delete _centre;
        _centre = iconButton(g, [this] { togglePlayPause(); }, playing ? QStringLiteral("Pause") : QStringLiteral("Play"),
                             this, Qt::white, centre * 0.6);
        _centre->setObjectName(QStringLiteral("imagine-centre-button"));
        _centre->setFixedSize(centre, centre);
    }
    _centre->move(width() / 2 - centre / 2, height() / 2 - centre / 2);
    _centre->setVisible(_controlsVisible);
    _centre->raise();
    if (!_progress->isSliderDown()) {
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
        if (_o.fullWindow)
            _top->setGeometry(0, 0, width(), 64);
        else
            _top->move(width() - _top->width() - 8, 8);
    }
    refresh();
}

void ImagineVideoStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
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
        QLinearGradient shade(0, height() - 90, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        p.fillRect(QRect(0, height() - 90, width(), 90), shade);
    }
}

void ImagineVideoStage::setControlsVisible(bool visible) {
    _controlsVisible = visible;
    _bar->setVisible(visible);
    if (_top && _o.fullWindow) _top->setVisible(visible);
    _centre->setVisible(visible);
    update();
}

void ImagineVideoStage::scheduleHideControls() {
    _hide.stop();
    if (_controlsVisible && _player && _player->isPlaying()) _hide.start();
}

void ImagineVideoStage::revealControls() {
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
        setControlsVisible(true);
        _hide.stop();
    } else {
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
    setControlsVisible(true);
    scheduleHideControls();
    refresh();
}

void ImagineVideoStage::setMuted(bool muted) {
    _muted = muted;
    delete _muteButton;
    _muteButton = iconButton(_muted ? glyph::volumeOff : glyph::volumeUp, [this] { toggleMute(); },
                             _muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"), _bar);
    if (auto* row = qobject_cast<QHBoxLayout*>(_bar->layout()->itemAt(1)->layout())) row->insertWidget(3, _muteButton);
}

void ImagineVideoStage::toggleMute() {
    if (!_player) return;
    setMuted(!_muted);
    _player->setVolume(_muted ? 0 : 1);
}

void ImagineVideoStage::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) toggleControls();
}

void ImagineVideoStage::mouseMoveEvent(QMouseEvent*) {
    revealControls();
}

// ---- dialog

ImagineVideoPlayerDialog::ImagineVideoPlayerDialog(Args args, QWidget* parent) : QWidget(parent), _a(std::move(args)) {
    setObjectName(QStringLiteral("imagine-player-dialog"));
    setAccessibleName(headingOr(_a.heading));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, scheme.surface);
    setPalette(pal);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize window = parent && parent->window() ? parent->window()->size() : (screen ? screen->size() : QSize(1200, 800));
    setFixedWidth(window.width() > 640 ? 600 : int(window.width() * 0.94));
    setMaximumHeight(int(window.height() * 0.92));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* badge = new QLabel(this);
    badge->setFixedSize(36, 36);
    badge->setPixmap([&] {
        QPixmap pm(72, 72);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.primary);
        p.drawEllipse(QRectF(0, 0, 36, 36));
        ui::TovikIcon::material(ui::MaterialIcons::autoAwesomeRounded).paint(p, QRectF(0, 0, 36, 36), 20, scheme.onPrimary);
        return pm;
    }());
    header->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(textLabel(headingOr(_a.heading), 17, 700, scheme.onSurface, this));
    titles->addWidget(textLabel(QStringLiteral("Image-to-Video Animation"), 12, 400, scheme.onSurfaceVariant, this));
    header->addLayout(titles, 1);
    header->addWidget(iconButton(ui::MaterialIcons::close, [this] { closeDialog(); }, QStringLiteral("Close"), this,
                                 scheme.onSurface));
    column->addLayout(header);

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
            auto* on = ui::TovikAppButton::elevated(part.label, [this, mode] { setMode(mode); }, o);
            auto* off = ui::TovikAppButton::outlined(part.label, [this, mode] { setMode(mode); }, o);
            const QString name = part.mode == ViewMode::beforeImage ? QStringLiteral("imagine-before")
                                                                      : QStringLiteral("imagine-after");
            on->setObjectName(name);
            off->setObjectName(name);
            on->setVisible(part.mode == _mode);
            off->setVisible(part.mode != _mode);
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
    beforeColumn->addWidget(textLabel(QStringLiteral("BEFORE • ORIGINAL IMAGE"), 11, 700, Qt::white, beforeCard));
    ui::TovikZoomView::Options z;
    z.minScale = 1;
    z.maxScale = 3.5;
    z.loadingBuilder = [](QWidget* parent) -> QWidget* { auto* s = new ui::TovikSpinner(14, QColor(Qt::white));
        s->setParent(parent);
        return s; };
    z.errorBuilder = [](QWidget* parent, const QString& error) -> QWidget* {
        auto* box = new QWidget(parent);
        auto* c = new QVBoxLayout(box);
        c->addStretch(1);
        c->addWidget(textLabel(QStringLiteral("\u26A0"), 28, 400, Qt::white, box), 0, Qt::AlignHCenter);
        if (!error.isEmpty()) c->addWidget(textLabel(error, 13, 500, Qt::white, box), 0, Qt::AlignHCenter);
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
        ui::TovikAppButton::elevated(QStringLiteral("Watch Animation"), [this] { setMode(ViewMode::afterVideo); }, watch),
        0, Qt::AlignHCenter);
    _media->addWidget(beforeCard);
    _videoCard = new QWidget;
    new QVBoxLayout(_videoCard);
    _videoCard->layout()->setContentsMargins(0, 0, 0, 0);
    _media->addWidget(_videoCard);
    _media->setCurrentIndex(1);
    column->addWidget(_media, 1);

    if (!_a.requestPrompt.trimmed().isEmpty()) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("imagine-prompt-box"));
        auto* row = new QHBoxLayout(box);
        row->addWidget(textLabel(QStringLiteral("\u201C"), 22, 700, scheme.primary, box), 0, Qt::AlignTop);
        auto* prompt = textLabel(_a.requestPrompt, 13, 400, scheme.onSurface, box);
        prompt->setWordWrap(true);
        row->addWidget(prompt, 1);
        row->addWidget(iconButton(glyph::copy,
                                  [this] {
                                      QGuiApplication::clipboard()->setText(_a.requestPrompt);
                                      ui::TovikSnackBar::showSuccess(this, QStringLiteral("Prompt copied to clipboard"));
                                  },
                                  QStringLiteral("Copy Prompt"), box, scheme.onSurfaceVariant),
                       0, Qt::AlignTop);
        column->addWidget(box);
    }

    auto* footer = new QHBoxLayout;
    ui::TovikAppButton::Options medium;
    medium.size = ui::TovikAppButtonSize::medium;
    ui::TovikAppButton::Options shareOptions = medium;
    shareOptions.prefix = ui::TovikIcon::material(glyph::share);
    footer->addWidget(ui::TovikAppButton::outlined(QStringLiteral("Share Video"), [this] { share(); }, shareOptions));
    footer->addWidget(ui::TovikAppButton::elevated(QStringLiteral("Done"), [this] { closeDialog(); }, medium));
    column->addLayout(footer);

    if (hasOriginalImage()) loadBeforeImage();
    initPlayer();
}

ImagineVideoPlayerDialog::~ImagineVideoPlayerDialog() {
    _lifetime.end();
    if (_player) _player->pause();
}

ImagineVideoPlayerDialog* ImagineVideoPlayerDialog::show(QWidget* context, Args args) {
    QWidget* host = context ? context->window() : nullptr;
    auto* dialog = new ImagineVideoPlayerDialog(std::move(args), host);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, int(255 * 0.85));
    o.maxWidth = dialog->width();
    if (!ui::ModalRoute::push(context, dialog, o)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void ImagineVideoPlayerDialog::closeDialog() {
    if (!ui::popRoute(this)) deleteLater();
}

void ImagineVideoPlayerDialog::loadBeforeImage() {
    const QString source = _a.sourceImageUrl.trimmed();
    if (isWebAddress(source)) {
        auto run = [](ImagineVideoPlayerDialog* self, LifetimeGuard::Token alive, QUrl url) -> QCoro::Task<void> {
            QImage image;
            try {
                QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, 1600);
                image = co_await loading;
            } catch (...) {
            }
            if (!alive) co_return;
            if (image.isNull())
                self->_before->setError(QStringLiteral("Failed to load image"));
            else
                self->_before->setImage(image);
        };
        run(this, _lifetime.token(), QUrl(source));
        return;
    }
    // A local picture is the one the user picked; anything else shows only the icon.
    QImageReader reader(source);
    reader.setAllocationLimit(ui::NetworkImageProvider::kMaxDecodeMegabytes);
    const QSize full = reader.size();
    QImage image;
    if (QFileInfo(source).isFile() && full.isValid() &&
        qint64(full.width()) * full.height() <= ui::NetworkImageProvider::kMaxImagePixels)
        image = reader.read();
    if (image.isNull())
        _before->setError(QString());
    else
        _before->setImage(image);
}

void ImagineVideoPlayerDialog::initPlayer() {
    _load = LoadState::loading;
    if (_player) {
        _player->pause();
        _player->deleteLater();
        _player = nullptr;
    }
    _player = _a.makePlayer ? _a.makePlayer(this) : new MediaImaginePlayer(this);
    ImaginePlayer* player = _player;
    connect(player, &ImaginePlayer::ready, this, [this, player] {
        if (player != _player) return;
        _player->setVolume(_stage && _stage->muted() ? 0 : 1);
        _player->play();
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
    player->open(QUrl(_a.videoUrl));
}

void ImagineVideoPlayerDialog::rebuildVideoCard() {
    const bool wasMuted = _stage && _stage->muted();
    QLayout* layout = _videoCard->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _stage = nullptr;
    _videoCard->setAutoFillBackground(true);
    QPalette dark = _videoCard->palette();
    dark.setColor(QPalette::Window, QColor(0x11, 0x11, 0x14));
    _videoCard->setPalette(dark);
    if (_load == LoadState::ready) {
        ImagineVideoStage::Options o;
        o.onFullWindow = [this] { openFullWindow(); };
        _stage = new ImagineVideoStage(_player, o, _videoCard);
        _stage->setMuted(wasMuted);
        layout->addWidget(_stage);
        return;
    }
    auto* box = new QWidget(_videoCard);
    auto* c = new QVBoxLayout(box);
    c->addStretch(1);
    if (_load == LoadState::error) {
        c->addWidget(textLabel(QStringLiteral("Unable to load animated video"), 14, 600, Qt::white, box), 0,
                     Qt::AlignHCenter);
        ui::TovikAppButton::Options o;
        o.prefix = ui::TovikIcon::material(ui::MaterialIcons::refreshRounded);
        o.expand = false;
        // Light on the dark video card; the theme's outline would sink into it.
        o.labelColor = QColor(Qt::white);
        o.outlineColor = QColor(255, 255, 255, 150);
        auto* retry = ui::TovikAppButton::outlined(QStringLiteral("Try Again"), [this] { initPlayer(); }, o);
        retry->setObjectName(QStringLiteral("imagine-try-again"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
        c->addWidget(new ui::TovikSpinner(14, QColor(Qt::white)), 0, Qt::AlignHCenter);
        c->addWidget(textLabel(QStringLiteral("Preparing video stream..."), 13, 500, Qt::white, box), 0,
                     Qt::AlignHCenter);
    }
    c->addStretch(1);
    box->setMinimumHeight(250);
    layout->addWidget(box);
}

void ImagineVideoPlayerDialog::setMode(ViewMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    if (mode == ViewMode::beforeImage && _load == LoadState::ready && _player) _player->pause();
    _media->setCurrentIndex(mode == ViewMode::beforeImage ? 0 : 1);
    // _switch holds (filled, outlined) for Before, then for After.
    for (int i = 0; i < _switch.size(); ++i) {
        const bool before = i < 2, filled = i % 2 == 0;
        _switch[i]->setVisible(filled == (before == (mode == ViewMode::beforeImage)));
    }
}

void ImagineVideoPlayerDialog::share() {
    const QString text = QStringLiteral("Check out this AI-generated animation created with Tovik.com!\n") + _a.videoUrl;
    (void)ui::TovikShareAction::share(this, headingOr(_a.heading), text);
}

void ImagineVideoPlayerDialog::openFullWindow() {
    if (_load != LoadState::ready || !_player || _fullWindow) return;
    auto* page = new FullWindowPage(_player, _a.heading, _a.requestPrompt, [this] { share(); });
    _fullWindow = page;
    ui::ModalRoute::Options o;
    o.barrierColor = Qt::black;
    o.barrierDismissible = false;
    o.sideInset = 0;
    o.verticalInset = 0;
    o.enterMs = 0;
    QWidget* top = window();
    const bool wasFullScreen = top && top->isFullScreen();
    if (top && !wasFullScreen && !qEnvironmentVariableIsSet("TOVIK_NO_FULL_SCREEN")) top->showFullScreen();
    ui::ModalRoute* route = ui::ModalRoute::push(this, page, o);
    if (!route) {
        delete page;
        return;
    }
    if (QWidget* host = route->parentWidget()) {
        page->setFixedSize(host->size());
        route->relayout();
    }
    page->stage->scheduleHideControls();
    auto completion = route->completion();
    auto run = [](ImagineVideoPlayerDialog* self, LifetimeGuard::Token alive, std::shared_ptr<ui::RouteCompletion> done,
                  QPointer<QWidget> top, bool wasFull) -> QCoro::Task<void> {
        co_await *done;
        if (top && !wasFull && top->isFullScreen()) top->showNormal();
        if (!alive || !self->_stage) co_return;
        // The page may have changed the sound: the dialog follows the player.
        self->_stage->syncMutedFromPlayer();
        self->_stage->scheduleHideControls();
    };
    run(this, _lifetime.token(), completion, QPointer<QWidget>(top), wasFullScreen);
}

}  // namespace tovik::gpt_imagine
