#pragma once
// From 600 px, the "Rovaz EDA Studio": the form on the left (6 shares), and on the right (5) the
// studio player or the history by the tab switcher; the player card lies over the bottom, centred.
#include "features/gpt_music/presentation/forms/music_form_host.h"
#include "ui_kit/public/tovik_state_view.h"

#include <memory>

class QHBoxLayout;

namespace tovik::gpt_music {

class DesktopTabSwitcher;
class GptMusicCubit;
struct GptMusicState;

class MusicHistoryView;
class MusicPlayerCard;
class MusicPlayerDock;
class MusicStudioPanel;
class MusicTabSelector;

class GptMusicExpandedLayout : public ui::CubitView<GptMusicCubit, GptMusicState> {
  public:
    explicit GptMusicExpandedLayout(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s) override;

  private:
    QHBoxLayout* _rowLayout;
    MusicTabSelector* _tools;
    MusicFormHost* _form;
    DesktopTabSwitcher* _switcher;
    MusicStudioPanel* _studio;
    MusicHistoryView* _history;
    MusicPlayerCard* _card;
    MusicPlayerDock* _dock;
};

}  // namespace tovik::gpt_music
