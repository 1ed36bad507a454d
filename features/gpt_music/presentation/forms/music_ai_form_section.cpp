/*
 * Builds the Music AI form and keeps its controls in step with the shared state. The constructor
 * lays the rows out from top to bottom and ends with the base class's finish, which shows the
 * first state, so the controls that applyControls touches must exist by then. A user's change goes
 * straight to the cubit, and the new state comes back through apply and applyControls.
 */
#include "features/gpt_music/presentation/forms/music_ai_form_section.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace tovik::gpt_music {
namespace {

// Each string is both the chip's label and the value stored in selectedStyle and passed on with
// the request, so rewording one also changes what is submitted.
const QStringList kStyles = {"Pop",        "Rap",      "Bass",     "Guitar",    "Rock", "Piano",
                             "Drums",      "Emo",      "Hip Hop",  "Romantic",  "Sad",  "Dance",
                             "Emotional",  "R&B",      "Powerful", "Energetic", "Soft", "Violin",
                             "Electronic", "Acoustic", "Jazz"};
const QStringList kGenders = {"Male", "Female", "Random"};

}  // namespace

MusicAiFormSection::MusicAiFormSection(std::shared_ptr<GptMusicCubit> cubit)
    : MusicFormSection(std::move(cubit), MusicToolType::musicAi) {
    const GptMusicState& s = _cubit->state();
    auto c = _cubit;
    _prompt =
        field(QStringLiteral("Music Prompt *"),
              QStringLiteral("Describe the melody, mood, instruments, tempo, or narrative theme."),
              QStringLiteral("e.g. Uplifting 80s synthwave anthem with punchy drums and melodic lead guitar"),
              s.musicAiPrompt, [c](const QString& t) { c->updateMusicAiPrompt(t); });
    _layout->addWidget(
        title(QStringLiteral("Music Genre / Style"),
              QStringLiteral("Pick a genre to influence rhythm, sound design, and arrangement.")));
    // The box starts empty: the first applyControls fills it, because an empty _shownStyle differs
    // from whatever style is selected, even an empty one.
    _styles = chipsBox();
    _lyrics = field(QStringLiteral("Custom Lyrics (Optional)"),
                    QStringLiteral("Provide your own verses, chorus, or poetry to be sung in the track."),
                    QStringLiteral("Enter custom song lyrics..."), s.musicAiLyrics,
                    [c](const QString& t) { c->updateMusicAiLyrics(t); });
    vocalRow();
    // Last, because it runs applyControls at once, and that uses _genders, _vocal and _vocalText,
    // which vocalRow has just set.
    finish(s);
}

QString MusicAiFormSection::promptOf(const GptMusicState& s) const {
    return s.musicAiPrompt;
}

void MusicAiFormSection::applyControls(const GptMusicState& s, bool busy) {
    const QColor accent = toolInfo(_tool).accentColor;
    syncText(_lyrics, _cubit->state().musicAiLyrics);  // current, as the prompt's
    // Chips are rebuilt only when the selection differs from the one drawn, not for other changes
    // such as the one-second polling count. With "Jazz" drawn, picking "Jazz" again clears the
    // style in the cubit, and the rebuild then marks no chip.
    if (_shownStyle != s.selectedStyle) {
        _shownStyle = s.selectedStyle;
        fillChips(_styles, kStyles, s.selectedStyle, accent,
                  [c = _cubit](const QString& v) { c->selectMusicStyle(v); });
    }
    if (_shownGender != s.selectedGender) {
        _shownGender = s.selectedGender;
        fillChips(_genders, kGenders, s.selectedGender, accent,
                  [c = _cubit](const QString& v) { c->selectGender(v); });
    }
    _vocal->setChecked(s.vocalOnly);
    _vocal->setEnabled(!busy);
    _vocalText->setText(s.vocalOnly ? QStringLiteral("A cappella") : QStringLiteral("Full Track"));
}

void MusicAiFormSection::vocalRow() {
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 16);
    auto* left = new QWidget;
    auto* lc = ui::vbox(left, 8);
    lc->addWidget(
        assistant_kit::assistantText(QStringLiteral("Vocal Gender"), 15, 700, ui::schemeOf(this).onSurface));
    auto* gw = new QWidget;
    _genders = new ui::FlowLayout(gw, 8, 8);
    lc->addWidget(gw);
    r->addWidget(left, 1);
    auto* right = new QWidget;
    auto* rc = ui::vbox(right, 8);
    rc->addWidget(
        assistant_kit::assistantText(QStringLiteral("Vocal Only"), 15, 700, ui::schemeOf(this).onSurface));
    auto* box = new ui::RoundPanel(QColor(Qt::transparent), ui::schemeOf(this).outlineVariant, 12);
    auto* br = ui::hbox(box, 8, QMargins(12, 8, 12, 8));
    _vocalText = assistant_kit::assistantText(QString(), 14, 500, ui::schemeOf(this).onSurface);
    br->addWidget(_vocalText, 1);
    _vocal = new QCheckBox;
    _vocal->setObjectName(QStringLiteral("music-vocal-only"));
    _vocal->setAccessibleName(QStringLiteral("Vocal Only"));
    // setChecked in applyControls also emits toggled; comparing with the cubit's current value
    // stops that echo from being sent back as a new choice.
    QObject::connect(_vocal, &QCheckBox::toggled, this, [c = _cubit](bool on) {
        if (c->state().vocalOnly != on) c->toggleVocalOnly(on);
    });
    br->addWidget(_vocal);
    rc->addWidget(box);
    r->addWidget(right, 1);
    _layout->addWidget(w);
}

}  // namespace tovik::gpt_music
