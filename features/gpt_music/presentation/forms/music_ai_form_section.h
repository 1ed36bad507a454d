#pragma once
// The Music AI form: a prompt, a genre, optional lyrics, the vocal gender and a cappella or not.
#include "features/gpt_music/presentation/forms/music_form_section.h"

class QCheckBox;

namespace tovik::ui {
class TovikText;
}

namespace tovik::gpt_music {

class MusicAiFormSection : public MusicFormSection {
  public:
    explicit MusicAiFormSection(std::shared_ptr<GptMusicCubit> cubit);

  protected:
    void applyControls(const GptMusicState& s, bool busy) override;
    QString promptOf(const GptMusicState& s) const override;

  private:
    void vocalRow();

    ui::TovikInputField* _lyrics = nullptr;
    ui::FlowLayout* _styles = nullptr;
    ui::FlowLayout* _genders = nullptr;
    QCheckBox* _vocal = nullptr;
    ui::TovikText* _vocalText = nullptr;
    std::optional<QString> _shownStyle, _shownGender;
};

}  // namespace tovik::gpt_music
