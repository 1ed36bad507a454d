#pragma once
// The sound effect form: a description and a length of 5-30 seconds, by slider or quick chips.
#include "features/gpt_music/presentation/forms/music_form_section.h"

class QSlider;

namespace tovik::ui {
class TovikText;
}

namespace tovik::gpt_music {

class MusicSoundFormSection : public MusicFormSection {
  public:
    explicit MusicSoundFormSection(std::shared_ptr<GptMusicCubit> cubit);

  protected:
    void applyControls(const GptMusicState& s, bool busy) override;
    QString promptOf(const GptMusicState& s) const override;

  private:
    void lengthRow();

    QSlider* _slider = nullptr;
    ui::TovikText* _lengthBadge = nullptr;
    QHBoxLayout* _lengthChips = nullptr;
    std::optional<int> _shownLength;
};

}  // namespace tovik::gpt_music
