#pragma once
// Shows the state holder's messages once each and clears them; `dialogs` also opens the message
// dialog of a refused submission.
#include <QWidget>

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

void showMusicMessages(QWidget* where, const std::shared_ptr<GptMusicCubit>& cubit, const GptMusicState& s,
                       bool dialogs);

}  // namespace tovik::gpt_music
