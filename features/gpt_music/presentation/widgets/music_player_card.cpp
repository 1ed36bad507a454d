/*
 * The card shows the loaded track and turns its controls into calls on the cubit. The constructor
 * builds the whole widget tree once, with empty texts and no colours, and ends by applying the
 * current state. From then on present writes each state into those widgets. It runs as often as
 * the position moves, so the two parts that are costly to replace, the cover image and the play
 * button, are rebuilt just when what they show has changed.
 */
#include "features/gpt_music/presentation/widgets/music_player_card.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "features/gpt_music/presentation/widgets/music_texts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QSlider>

namespace tovik::gpt_music {
namespace {

// A 38 px round button filled with the accent, its glyph in white.
ui::TovikRoundIconButton* filledRoundButton(char32_t glyph, QColor fill) {
    // The glyph sits in the middle: (38 - 22) / 2 = 8 px from each edge. The fill is captured by
    // value, so a new accent needs a new button. The caller connects clicked itself.
    return new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph),
        {.disc = ui::TovikRoundIconButton::Disc::filled,
         .box = {38, 38},
         .iconSize = 22,
         .iconBox = QRectF(8, 8, 22, 22),
         .iconColor = [](const QAbstractButton*) { return QColor(Qt::white); },
         .hoverInk = 0,
         .pressInk = 0,
         .focusRing = false,
         .fillColor = [fill](const QAbstractButton*) { return fill; }},
        {});
}

}  // namespace

MusicPlayerCard::MusicPlayerCard(std::shared_ptr<GptMusicCubit> cubit, QMargins padding)
    : KeyedView(std::move(cubit)) {
    // The object names set on the card and its parts are fixed handles for finding them from
    // outside, so renaming one breaks such lookups.
    setObjectName(QStringLiteral("music-player-card"));
    auto* outer = ui::vbox(this, 0, padding);
    _panel = new ui::RoundPanel(QColor(), QColor(), 20);
    outer->addWidget(_panel);
    auto* pc = ui::vbox(_panel, 8, QMargins(14, 12, 14, 10));
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 10);
    _cover = new ui::RoundPanel(QColor(), QColor(), 10);
    _cover->setFixedSize(44, 44);
    _coverIcon = new ui::GlyphView(glyph::musicNote, 22, QColor(), _cover);
    // The glyph has no layout to place it, so it is centred by hand: (44 - 22) / 2 = 11.
    _coverIcon->move(11, 11);
    tr->addWidget(_cover);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 2);
    _title = assistant_kit::assistantText(QString(), 14, 600, ui::schemeOf(this).onSurface, 1);
    _title->setObjectName(QStringLiteral("music-player-title"));
    tc->addWidget(_title);
    _status = assistant_kit::assistantText(QString(), 12, 500, ui::schemeOf(this).onSurfaceVariant, 1);
    _status->setObjectName(QStringLiteral("music-player-status"));
    tc->addWidget(_status);
    tr->addWidget(texts, 1);
    // A slot of fixed size holds either the button or the smaller spinner, so swapping them does
    // not shift the rest of the row.
    _main = new QWidget;
    _main->setFixedSize(38, 38);
    _mainRow = ui::hbox(_main);
    tr->addWidget(_main);
    auto* stop = ui::roundGlyphButton(
        glyph::stopRounded, 18, [c = _cubit] { c->stopAudio(); }, QStringLiteral("Stop"),
        QStringLiteral("music-player-stop"));
    stop->setFixedSize(32, 32);
    tr->addWidget(stop);
    auto* close = ui::roundGlyphButton(
        glyph::close, 18, [c = _cubit] { c->closePlayer(); }, QStringLiteral("Close"),
        QStringLiteral("music-player-close"));
    close->setFixedSize(32, 32);
    tr->addWidget(close);
    pc->addWidget(top);
    auto* bottom = new QWidget;
    auto* br = ui::hbox(bottom, 8);
    _elapsed = assistant_kit::assistantText(QString(), 12, 500, ui::schemeOf(this).onSurfaceVariant);
    _elapsed->setObjectName(QStringLiteral("music-player-elapsed"));
    br->addWidget(_elapsed);
    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("music-player-slider"));
    // sliderMoved fires while the user drags and not on setValue, so the positions that present
    // writes do not come back as seeks. The slider counts in whole seconds.
    QObject::connect(_slider, &QSlider::sliderMoved, this,
                     [c = _cubit](int seconds) { c->seek(std::chrono::seconds(seconds)); });
    br->addWidget(_slider, 1);
    _total = assistant_kit::assistantText(QString(), 12, 500, ui::schemeOf(this).onSurfaceVariant);
    _total->setObjectName(QStringLiteral("music-player-total"));
    br->addWidget(_total);
    pc->addWidget(bottom);
    // This has to stay last, because present uses the widgets made above.
    apply(_cubit->state());
}

// The position is part of the key, so progress during playback counts as a change and leads to
// present.
MusicPlayerKey MusicPlayerCard::keyOf(const GptMusicState& s) const {
    return {s.hasActiveAudio(), s.currentAudioTitle, s.currentAudioCover, s.isPlaying,
            s.isBuffering,      s.currentPosition,   s.totalDuration};
}

void MusicPlayerCard::present(const GptMusicState& s, const MusicPlayerKey&) {
    setVisible(s.hasActiveAudio());
    // With no track the old contents stay in the hidden widgets. The remembered cover address and
    // button state still match them when the next track arrives.
    if (!s.hasActiveAudio()) return;
    const QColor accent = accentOf(s);
    _panel->setColors(ui::schemeOf(this).surface, paint::withAlpha(accent, 0.28));
    _cover->setColors(paint::withAlpha(accent, 0.18), paint::withAlpha(accent, 0.25));
    const bool hasCover = s.currentAudioCover && !s.currentAudioCover->isEmpty();
    // The image is replaced when a cover appears or goes, or when its address differs. With the
    // same address, a mere position update keeps the loaded image. An empty address counts as no
    // cover, which leaves the note glyph in view.
    if (hasCover != bool(_coverImage) || (hasCover && _coverSrc != *s.currentAudioCover)) {
        delete _coverImage;
        _coverImage = nullptr;
        if (hasCover) {
            ui::TovikNetworkImage::Options o;
            o.src = *s.currentAudioCover;
            o.width = 44;
            o.height = 44;
            o.radius = 10;
            _coverImage = new ui::TovikNetworkImage(o, _cover);
            _coverImage->setGeometry(0, 0, 44, 44);
            // A child added to a parent that is already visible stays hidden until it is shown.
            // Being made after the glyph, the image lies on top of it.
            _coverImage->show();
            _coverSrc = *s.currentAudioCover;
        }
    }
    _coverIcon->setLook(glyph::musicNote, accent);
    _title->setText(s.currentAudioTitle.value_or(QStringLiteral("Generated Audio Track")));
    // Buffering wins over playing, both here and in the choice of button below, so the two agree
    // when both flags are set.
    _status->setText(s.isBuffering ? QStringLiteral("Buffering...")
                     : s.isPlaying ? QStringLiteral("Playing")
                                   : QStringLiteral("Paused"));
    const int state = s.isBuffering ? 2 : s.isPlaying ? 1 : 0;
    // Without this check each position update would replace the button, and a click whose press
    // and release fell on either side of the swap would be lost. _shownMain starts at -1, which
    // matches no state, so the first pass builds the button.
    if (state != _shownMain || accent != _shownAccent) {
        _shownMain = state;
        _shownAccent = accent;
        ui::clearLayout(_mainRow);
        if (s.isBuffering) {
            _mainRow->addWidget(new ui::TovikSpinner(10, accent), 0, Qt::AlignCenter);
        } else {
            auto* b = filledRoundButton(s.isPlaying ? glyph::pause : glyph::play, accent);
            QObject::connect(b, &QAbstractButton::clicked, b, [c = _cubit] { c->togglePlayPause(); });
            b->setObjectName(QStringLiteral("music-player-toggle"));
            b->setAccessibleName(s.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
            _mainRow->addWidget(b);
        }
    }
    const int total = int(std::chrono::duration_cast<std::chrono::seconds>(s.totalDuration).count());
    // An unknown or sub-second duration gives a total of 0; the range then becomes 0 to 1 so that
    // it is not empty. A track of 2500 ms gives 0 to 2.
    const int max = total < 1 ? 1 : total;
    const int pos = int(std::chrono::duration_cast<std::chrono::seconds>(s.currentPosition).count());
    // While the handle is held its range and value are left alone, or playback would pull it from
    // under the pointer. The elapsed text below still follows the player.
    if (!_slider->isSliderDown()) {
        _slider->setRange(0, max);
        _slider->setValue(std::clamp(pos, 0, max));
    }
    _elapsed->setText(musicTimeText(s.currentPosition));
    _total->setText(musicTimeText(s.totalDuration));
}

}  // namespace tovik::gpt_music
