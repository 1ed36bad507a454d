#pragma once
// The form of the selected tool, made anew when the tool changes.
#include "features/gpt_music/domain/music_entities.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tovik::gpt_music {

class GptMusicCubit;
class MusicFormSection;
struct GptMusicState;

class MusicFormHost : public QWidget {
  public:
    explicit MusicFormHost(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s);

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<MusicFormSection> _form;
    MusicToolType _tool = MusicToolType::musicAi;
};

}  // namespace tovik::gpt_music
