#pragma once
// The lyrics form: a song theme; the written lyrics show below it with a copy button and "Use in
// Music AI", which loads them and their title into the Music AI form.
#include "features/gpt_music/presentation/forms/music_form_section.h"

namespace tovik::gpt_music {

class MusicLyricsFormSection : public MusicFormSection {
  public:
    explicit MusicLyricsFormSection(std::shared_ptr<GptMusicCubit> cubit);

  protected:
    void applyControls(const GptMusicState&, bool) override {}
    void applyResult(const GptMusicState& s) override;
    QString promptOf(const GptMusicState& s) const override;

  private:
    void lyricsResult(const MusicLyricsResultEntity& r);

    std::optional<std::optional<MusicLyricsResultEntity>> _shownResult;
};

}  // namespace tovik::gpt_music
