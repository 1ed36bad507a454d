#pragma once
// The chips that choose the music tool, one per tool in order, in a row that scrolls sideways. A
// new choice eases the chips between their looks over 180 ms; off screen or with animations off
// the chips are made in their new look.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/gpt_music/domain/music_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;

namespace tovik::ui {
class TovikFilterChip;
}

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

class MusicTabSelector
    : public assistant_kit::KeyedView<MusicToolType, ui::CubitView<GptMusicCubit, GptMusicState>> {
  public:
    explicit MusicTabSelector(std::shared_ptr<GptMusicCubit> cubit);

  protected:
    // A change still easing ends in its new look.
    void hideEvent(QHideEvent*) override;

  private:
    MusicToolType keyOf(const GptMusicState& s) const override;
    void present(const GptMusicState& s, const MusicToolType& tool) override;
    void rebuild();

    QHBoxLayout* _row;
    QList<ui::TovikFilterChip*> _chips;
};

}  // namespace tovik::gpt_music
