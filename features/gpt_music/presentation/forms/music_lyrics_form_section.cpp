/*
 * Builds the lyrics form and shows the written lyrics below its button. The request's answer lands
 * in lyricsResult in the state, and applyResult draws it when it differs from the one on screen.
 * The panel's buttons act on copies of that result: one copies the lyrics to the clipboard, the
 * other fills the Music AI form through the cubit and switches to it.
 */
#include "features/gpt_music/presentation/forms/music_lyrics_form_section.h"

#include "features/assistant_kit/presentation/result/copy_pill.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>

namespace tovik::gpt_music {

MusicLyricsFormSection::MusicLyricsFormSection(std::shared_ptr<GptMusicCubit> cubit)
    : MusicFormSection(std::move(cubit), MusicToolType::promptToLyrics) {
    const GptMusicState& s = _cubit->state();
    auto c = _cubit;
    _prompt = field(
        QStringLiteral("Song Theme / Story Prompt *"),
        QStringLiteral("Enter the story, emotional feeling, or theme you want the song to express."),
        QStringLiteral(
            "e.g. A nostalgic summer road trip across California with friends, driving toward the sunset"),
        s.lyricsPrompt, [c](const QString& t) { c->updateLyricsPrompt(t); });
    // The result area exists only after this call, which also draws a result already in the state,
    // for instance after coming back from another tool.
    finish(s);
}

QString MusicLyricsFormSection::promptOf(const GptMusicState& s) const {
    return s.lyricsPrompt;
}

void MusicLyricsFormSection::applyResult(const GptMusicState& s) {
    // apply runs for each delivered state, so an unchanged result must leave the panel alone.
    // Before the first result both sides are empty, compare equal, and nothing is built.
    if (s.lyricsResult == _shownResult) return;
    _shownResult = s.lyricsResult;
    ui::clearLayout(_resultLayout);
    // A new result without lyrics still clears the old panel, then shows nothing.
    if (s.lyricsResult && !s.lyricsResult->lyrics.isEmpty()) lyricsResult(*s.lyricsResult);
}

void MusicLyricsFormSection::lyricsResult(const MusicLyricsResultEntity& r) {
    const QColor pink = toolInfo(MusicToolType::promptToLyrics).accentColor;
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 8);
    hr->addWidget(assistant_kit::assistantText(QStringLiteral("Generated Lyrics"), 16, 700,
                                               ui::schemeOf(this).onSurface, 1),
                  1);
    ui::TovikAppButton::Options co;
    co.expand = false;
    co.size = ui::TovikAppButtonSize::small;
    co.prefix = ui::TovikIcon::material(glyph::copy).withSize(16);
    // Copied because r refers to the result inside a state, while the buttons' callbacks run
    // later, when that state may be gone.
    const QString lyrics = r.lyrics;
    auto* copy = ui::TovikAppButton::outlined(
        QStringLiteral("Copy"),
        [this, lyrics] {
            assistant_kit::copyAction(this, lyrics, QStringLiteral("Lyrics copied to clipboard!"));
        },
        co);
    copy->setObjectName(QStringLiteral("music-lyrics-copy"));
    hr->addWidget(copy);
    _resultLayout->addWidget(head);
    auto* panel =
        new ui::RoundPanel(ui::schemeOf(this).surfaceContainerLow, ui::schemeOf(this).outlineVariant, 14);
    auto* pl = ui::vbox(panel, 10, QMargins(16, 14, 16, 14));
    pl->addWidget(assistant_kit::assistantText(r.title, 16, 700, pink));
    auto* rule = new QWidget;
    // A plain widget one pixel high serves as the dividing line, coloured by its style sheet.
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1").arg(ui::schemeOf(this).outlineVariant.name()));
    pl->addWidget(rule);
    ui::AppTextStyle mono =
        ui::AppTypography::textStyle(400, 14, 1.6, 0).withColor(ui::schemeOf(this).onSurface);
    mono.fontFamily = QStringLiteral("JetBrains Mono");
    auto* text = new ui::TovikText(r.lyrics, mono);
    text->setObjectName(QStringLiteral("music-lyrics-text"));
    pl->addWidget(text);
    _resultLayout->addWidget(panel);
    ui::TovikAppButton::Options uo;
    uo.backgroundColor = toolInfo(MusicToolType::musicAi).accentColor;
    uo.labelColor = QColor(Qt::white);
    uo.prefix = ui::TovikIcon::material(glyph::musicNote).withSize(18).withColor(Qt::white);
    uo.suffix = ui::TovikIcon::material(glyph::arrowForwardRounded).withSize(18).withColor(Qt::white);
    const QString title = r.title;
    auto* use = ui::TovikAppButton::elevated(
        QStringLiteral("Use in Music AI"),
        [this, lyrics, title] {
            // The texts are stored before the tool changes, because the new form reads its
            // starting texts from the state in its constructor.
            _cubit->updateMusicAiLyrics(lyrics);
            _cubit->updateMusicAiPrompt(title);
            _cubit->selectTool(MusicToolType::musicAi);
            // Shown in the window, not in this form, because switching the tool replaces the form.
            ui::TovikSnackBar::showSuccess(window(), QStringLiteral("Loaded into Music AI Studio!"));
        },
        uo);
    use->setObjectName(QStringLiteral("music-use-lyrics"));
    _resultLayout->addWidget(use);
}

}  // namespace tovik::gpt_music
