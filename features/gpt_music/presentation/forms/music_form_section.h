#pragma once
// What the four tool forms share: the tool's intro panel, headed fields and chip boxes, and the
// submit button with its label and spinner. Each control writes the state on every change; only a
// text the state holder changed itself is written back into a field.
#include "features/gpt_music/domain/music_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::ui {
class FlowLayout;
class TovikInputField;
}  // namespace tovik::ui

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

class MusicFormSection : public ui::CubitView<GptMusicCubit, GptMusicState> {
  public:
    void apply(const GptMusicState& s) override;

  protected:
    MusicFormSection(std::shared_ptr<GptMusicCubit> cubit, MusicToolType tool);
    // Ends the form with the submit row and the result area, then shows `s`; each form calls it last.
    void finish(const GptMusicState& s);
    // The form's own controls; `busy` while its job is submitted or being polled.
    virtual void applyControls(const GptMusicState& s, bool busy) = 0;
    // What shows below the submit button.
    virtual void applyResult(const GptMusicState&) {}
    virtual QString promptOf(const GptMusicState& s) const = 0;

    QWidget* title(const QString& heading, const QString& help);
    ui::TovikInputField* field(const QString& heading, const QString& help, const QString& hint,
                               const QString& text, std::function<void(const QString&)> onChanged,
                               int lines = 4);
    ui::FlowLayout* chipsBox();
    void fillChips(ui::FlowLayout* box, const QStringList& values, const QString& selected, QColor accent,
                   std::function<void(const QString&)> pick);
    static void syncText(ui::TovikInputField* f, const QString& text);

    MusicToolType _tool;
    QVBoxLayout* _layout;
    ui::TovikInputField* _prompt = nullptr;
    QVBoxLayout* _resultLayout = nullptr;

  private:
    char32_t submitGlyph() const;
    void submit();

    QHBoxLayout* _submitRow = nullptr;
    std::optional<QString> _shownSubmit;
    bool _shownBusy = false;
};

// The form of `tool`: `MusicAiFormSection`, `MusicLyricsFormSection`, `MusicSoundFormSection` or
// `MusicStemsFormSection`.
MusicFormSection* makeMusicFormSection(std::shared_ptr<GptMusicCubit> cubit, MusicToolType tool);

}  // namespace tovik::gpt_music
