#pragma once
// Below 600 px: the tool chips, the form in a scroll area, the player card over the bottom edge.
#include "features/gpt_music/presentation/forms/music_form_host.h"
#include "ui_kit/public/tovik_state_view.h"

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

class MusicPlayerCard;
class MusicPlayerDock;
class MusicTabSelector;

class GptMusicCompactLayout : public ui::CubitView<GptMusicCubit, GptMusicState> {
  public:
    explicit GptMusicCompactLayout(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s) override;

  private:
    MusicTabSelector* _tools;
    MusicFormHost* _form;
    QWidget* _trailing;
    MusicPlayerCard* _card;
    MusicPlayerDock* _dock;
};

}  // namespace tovik::gpt_music
