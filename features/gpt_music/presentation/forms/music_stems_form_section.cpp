/*
 * Builds the stems form: a field for the audio address and one chip per stem. Picks and typed text
 * go to the cubit, and the returning state redraws the chips when the selected stem has changed.
 */
#include "features/gpt_music/presentation/forms/music_stems_form_section.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"

#include <QBoxLayout>

namespace tovik::gpt_music {
namespace {

// Labels and submitted values in one: the selected string goes to extractStems unchanged,
// underscores included.
const QStringList kStems = {
    "Vocals",          "Instrumental", "Bass",          "Drums",       "Guitar",
    "Piano",           "Keys",         "Rhythm_guitar", "Solo_guitar", "Acoustic_guitar",
    "Electric_guitar", "Toms",         "Hi_hat",        "Ride",        "Crash"};

}  // namespace

MusicStemsFormSection::MusicStemsFormSection(std::shared_ptr<GptMusicCubit> cubit)
    : MusicFormSection(std::move(cubit), MusicToolType::extractStems) {
    const GptMusicState& s = _cubit->state();
    auto c = _cubit;
    _prompt = field(
        QStringLiteral("Audio File URL *"),
        QStringLiteral("Enter a direct public link to the MP3 or WAV audio track you want separated."),
        QStringLiteral("https://example.com/audio/song.mp3"), s.stemsAudioUrl,
        [c](const QString& t) { c->updateStemsAudioUrl(t); }, 1);
    _layout->addWidget(
        title(QStringLiteral("Target Stem to Isolate *"),
              QStringLiteral("Select which audio layer you want our neural network to isolate.")));
    _stems = chipsBox();
    // Fills the chip box for the first time, so _stems must be set before it.
    finish(s);
}

QString MusicStemsFormSection::promptOf(const GptMusicState& s) const {
    return s.stemsAudioUrl;
}

void MusicStemsFormSection::applyControls(const GptMusicState& s, bool) {
    // _shownStem starts empty, so the first call gets past this, and later ones only after the
    // selection changes.
    if (_shownStem == s.selectedStem) return;
    _shownStem = s.selectedStem;
    fillChips(_stems, kStems, s.selectedStem, toolInfo(_tool).accentColor,
              [c = _cubit](const QString& v) { c->selectStem(v); });
}

}  // namespace tovik::gpt_music
