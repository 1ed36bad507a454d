#pragma once
// The stems form: the address of an audio file and the one stem to isolate from it.
#include "features/gpt_music/presentation/forms/music_form_section.h"

namespace tovik::gpt_music {

class MusicStemsFormSection : public MusicFormSection {
  public:
    explicit MusicStemsFormSection(std::shared_ptr<GptMusicCubit> cubit);

  protected:
    void applyControls(const GptMusicState& s, bool busy) override;
    QString promptOf(const GptMusicState& s) const override;

  private:
    ui::FlowLayout* _stems = nullptr;
    std::optional<QString> _shownStem;
};

}  // namespace tovik::gpt_music
