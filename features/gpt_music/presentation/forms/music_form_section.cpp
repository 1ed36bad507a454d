/*
 * Holds the common frame of the tool forms and the factory that picks one. A derived constructor
 * adds its fields to the layout the base class opened, then calls finish, which adds the submit
 * row and result area and runs apply for the first time. From then on a delivered state goes
 * through apply: prompt text, the form's own controls, the submit button, then the result. A press
 * on the button goes to submit, which chooses the cubit's call by tool.
 */
#include "features/gpt_music/presentation/forms/music_form_section.h"

#include "features/gpt_music/presentation/forms/music_ai_form_section.h"
#include "features/gpt_music/presentation/forms/music_lyrics_form_section.h"
#include "features/gpt_music/presentation/forms/music_sound_form_section.h"
#include "features/gpt_music/presentation/forms/music_stems_form_section.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "features/gpt_music/presentation/widgets/music_texts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QBoxLayout>

namespace tovik::gpt_music {

// Only the intro panel is made here. No state is shown yet, since the virtual hooks would not
// reach the derived form while the base is still under construction.
MusicFormSection::MusicFormSection(std::shared_ptr<GptMusicCubit> cubit, MusicToolType tool)
    : CubitView(std::move(cubit)), _tool(tool) {
    setObjectName(QStringLiteral("music-form-") + toolInfo(tool).apiType);
    const QColor accent = toolInfo(tool).accentColor;
    _layout = ui::vbox(this, 14);
    auto* intro = new ui::RoundPanel(paint::withAlpha(accent, 0.10), paint::withAlpha(accent, 0.25), 16);
    auto* ir = ui::hbox(intro, 12, QMargins(14, 12, 14, 12));
    ir->addWidget(new ui::GlyphView(toolGlyph(tool), 20, accent));
    ir->addWidget(
        assistant_kit::assistantText(toolInfo(tool).description, 14, 400, ui::schemeOf(this).onSurface), 1);
    _layout->addWidget(intro);
}

// Needs the derived form's controls to be in place, because apply calls applyControls and
// applyResult right away.
void MusicFormSection::finish(const GptMusicState& s) {
    auto* submitHost = new QWidget;
    _submitRow = ui::hbox(submitHost);
    _layout->addWidget(submitHost);
    auto* resultHost = new QWidget;
    _resultLayout = ui::vbox(resultHost, 10);
    _layout->addWidget(resultHost);
    apply(s);
}

void MusicFormSection::apply(const GptMusicState& s) {
    const QColor accent = toolInfo(_tool).accentColor;
    // The text comes from the holder's current state, not the delivered one: states reach views
    // through the event loop, and one a keystroke behind would put the older text back and the
    // cursor at the start.
    syncText(_prompt, promptOf(_cubit->state()));
    // Lyrics come back in the answer to the request itself, so an audio job that is still polling
    // does not lock that form. With isSubmitting false and isPolling true, the lyrics form is free
    // and the other forms are busy.
    const bool busy =
        _tool == MusicToolType::promptToLyrics ? s.isSubmitting : (s.isSubmitting || s.isPolling);
    applyControls(s, busy);
    const QString text = musicSubmitLabel(int(_tool), s.isSubmitting, s.isPolling, s.pollingProgressSeconds);
    // The button is replaced rather than updated, so this is done only when its label or busy flag
    // changes. The empty _shownSubmit makes the first pass build it.
    if (text != _shownSubmit || busy != _shownBusy) {
        _shownSubmit = text;
        _shownBusy = busy;
        ui::clearLayout(_submitRow);
        ui::TovikAppButton::Options o;
        o.backgroundColor = accent;
        o.labelColor = QColor(Qt::white);
        o.size = ui::TovikAppButtonSize::medium;
        if (!busy) o.prefix = ui::TovikIcon::material(submitGlyph()).withSize(18).withColor(Qt::white);
        // Left empty while busy, so the button has no submit to run.
        std::function<void()> act;
        if (!busy) act = [this] { submit(); };
        auto* b = ui::TovikAppButton::elevated(text, std::move(act), o);
        b->setObjectName(QStringLiteral("music-submit"));
        if (busy) {
            auto* spin = new ui::TovikSpinner(9, QColor(Qt::white));
            _submitRow->addWidget(b, 1);
            // The spinner is a child of the button but in no layout: it lies over the button's
            // left side and is deleted with it. A child added to a parent already on screen stays
            // hidden until show is called.
            spin->setParent(b);
            spin->move(16, 0);
            spin->show();
        } else {
            _submitRow->addWidget(b, 1);
        }
    }
    applyResult(s);
}

char32_t MusicFormSection::submitGlyph() const {
    // The Music AI button sparkles; the others carry their tool's glyph.
    return _tool == MusicToolType::musicAi ? glyph::autoAwesomeRounded : toolGlyph(_tool);
}

void MusicFormSection::submit() {
    switch (_tool) {
        case MusicToolType::musicAi:
            _cubit->submitMusicAi();
            break;
        case MusicToolType::promptToLyrics:
            _cubit->submitPromptToLyrics();
            break;
        case MusicToolType::generateSound:
            _cubit->submitGenerateSound();
            break;
        case MusicToolType::extractStems:
            _cubit->submitExtractStems();
            break;
    }
}

void MusicFormSection::syncText(ui::TovikInputField* f, const QString& text) {
    // Equal text is left alone, so the echo of the user's own typing does not reset the field.
    if (f && f->text() != text) f->setText(text);
}

QWidget* MusicFormSection::title(const QString& heading, const QString& help) {
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 2);
    l->addWidget(assistant_kit::assistantText(heading, 15, 700, ui::schemeOf(this).onSurface));
    l->addWidget(assistant_kit::assistantText(help, 12, 400, ui::schemeOf(this).onSurfaceVariant));
    return w;
}

ui::TovikInputField* MusicFormSection::field(const QString& heading, const QString& help, const QString& hint,
                                             const QString& text,
                                             std::function<void(const QString&)> onChanged, int lines) {
    _layout->addWidget(title(heading, help));
    ui::TovikInputField::Options o;
    o.text = text;
    o.hintText = hint;
    o.onChanged = std::move(onChanged);
    o.maxLines = lines;
    // The default of 4 lines gives a field of 3 to 4 lines. A form that passes 1 gets a single
    // line with the URL keyboard.
    if (lines > 1) o.minLines = 3;
    if (lines == 1) o.keyboardType = ui::KeyboardType::url;
    auto* f = new ui::TovikInputField(o);
    f->setObjectName(QStringLiteral("music-field"));
    _layout->addWidget(f);
    return f;
}

ui::FlowLayout* MusicFormSection::chipsBox() {
    auto* w = new QWidget;
    auto* flow = new ui::FlowLayout(w, 8, 8);
    _layout->addWidget(w);
    return flow;
}

void MusicFormSection::fillChips(ui::FlowLayout* box, const QStringList& values, const QString& selected,
                                 QColor accent, std::function<void(const QString&)> pick) {
    ui::clearLayout(box);
    // Each chip keeps its own copy of pick and of its value, as the originals may be gone by the
    // time it is pressed.
    for (const QString& v : values) box->addWidget(chip(v, v == selected, accent, [pick, v] { pick(v); }));
}

MusicFormSection* makeMusicFormSection(std::shared_ptr<GptMusicCubit> cubit, MusicToolType tool) {
    switch (tool) {
        case MusicToolType::musicAi:
            return new MusicAiFormSection(std::move(cubit));
        case MusicToolType::promptToLyrics:
            return new MusicLyricsFormSection(std::move(cubit));
        case MusicToolType::generateSound:
            return new MusicSoundFormSection(std::move(cubit));
        case MusicToolType::extractStems:
            return new MusicStemsFormSection(std::move(cubit));
    }
    // Reached only when no case matches; the Music AI form is the fallback.
    return new MusicAiFormSection(std::move(cubit));
}

}  // namespace tovik::gpt_music
