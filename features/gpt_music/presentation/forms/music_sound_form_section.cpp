/*
 * Builds the sound effect form, whose length can be set by slider or by chip. Both write
 * soundLength in the cubit, and applyControls then brings the slider, the badge and the chips to
 * that value. lengthRow has to run before finish, since finish applies the first state to those
 * controls.
 */
#include "features/gpt_music/presentation/forms/music_sound_form_section.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QBoxLayout>
#include <QSlider>

namespace tovik::gpt_music {
namespace {

// Seconds, each inside the slider's range of 5 to 30. A length between them, such as 12, is shown
// by slider and badge with no chip marked.
const QList<int> kLengths = {5, 10, 15, 20, 30};

}  // namespace

MusicSoundFormSection::MusicSoundFormSection(std::shared_ptr<GptMusicCubit> cubit)
    : MusicFormSection(std::move(cubit), MusicToolType::generateSound) {
    const GptMusicState& s = _cubit->state();
    auto c = _cubit;
    _prompt = field(
        QStringLiteral("Sound Effect Description *"),
        QStringLiteral("Describe the sound effect, ambient environment, cinematic foley, or game audio."),
        QStringLiteral("e.g. Heavy thunder crack followed by rain on a metal roof and howling wind"),
        s.soundPrompt, [c](const QString& t) { c->updateSoundPrompt(t); });
    lengthRow();
    finish(s);
}

QString MusicSoundFormSection::promptOf(const GptMusicState& s) const {
    return s.soundPrompt;
}

void MusicSoundFormSection::applyControls(const GptMusicState& s, bool busy) {
    const QColor accent = toolInfo(_tool).accentColor;
    // From the holder's current length: `s` came through the event loop, perhaps a burst of moves
    // behind, and setting the slider back to it sent that older length to the holder again, so
    // slider and states chased each other without end (the page froze).
    if (const int length = _cubit->state().soundLength; _slider->value() != length) _slider->setValue(length);
    _slider->setEnabled(!busy);
    _lengthBadge->setText(QString::number(s.soundLength) + QStringLiteral(" seconds"));
    // Redrawn only for a new length; _shownLength starts empty, so the first pass fills the row.
    if (_shownLength != s.soundLength) {
        _shownLength = s.soundLength;
        ui::clearLayout(_lengthChips);
        for (int v : kLengths)
            _lengthChips->addWidget(chip(QString::number(v) + QLatin1Char('s'), v == s.soundLength, accent,
                                         [c = _cubit, v] { c->updateSoundLength(v); }));
        // Takes the spare width, so the chips stay together at the start of the row.
        _lengthChips->addStretch();
    }
}

void MusicSoundFormSection::lengthRow() {
    const QColor accent = toolInfo(_tool).accentColor;
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 8);
    r->addWidget(assistant_kit::assistantText(QStringLiteral("Duration (5-30s)"), 15, 700,
                                              ui::schemeOf(this).onSurface),
                 1);
    auto* badge = new ui::RoundPanel(paint::withAlpha(accent, 0.12), paint::withAlpha(accent, 0.3), 10);
    ui::hbox(badge, 0, QMargins(10, 4, 10, 4))
        ->addWidget(_lengthBadge = assistant_kit::assistantText(QString(), 13, 600, accent));
    r->addWidget(badge);
    _layout->addWidget(w);
    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("music-length"));
    // The same limits as the clamp in updateSoundLength. Setting them lifts the slider from its
    // initial 0 to 5 and emits valueChanged, so the handler is connected only afterwards;
    // otherwise 5 would overwrite a stored length of, say, 10.
    _slider->setRange(5, 30);
    _slider->setSingleStep(1);
    // Skips the echo of setValue in applyControls: a value the cubit already holds is not sent
    // again.
    QObject::connect(_slider, &QSlider::valueChanged, this, [c = _cubit](int v) {
        if (c->state().soundLength != v) c->updateSoundLength(v);
    });
    _layout->addWidget(_slider);
    auto* cw = new QWidget;
    _lengthChips = ui::hbox(cw, 8);
    _layout->addWidget(cw);
}

}  // namespace tovik::gpt_music
