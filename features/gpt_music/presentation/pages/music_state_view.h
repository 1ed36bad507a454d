#pragma once
// A view of the music state: the page hands every new state to its current layout.
#include <QWidget>

namespace tovik::gpt_music {

struct GptMusicState;

class MusicStateView : public QWidget {
  public:
    virtual void apply(const GptMusicState& s) = 0;
};

}  // namespace tovik::gpt_music
