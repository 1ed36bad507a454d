#pragma once
// What the image-to-video page takes from the application: the history to reload, the player and
// the prompt bar.
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/gpt_imagine/presentation/dialogs/imagine_video_player_dialog.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_imagine {

struct GptImagineSeams {
    std::function<void()> reloadHistory;  // the application's conversation history
    std::function<void(ImagineVideoPlayerDialog::Args)> openPlayer;
    std::function<QWidget*(prompt_bar::HomePromptBar::Settings)> makePromptBar;
};

}  // namespace tovik::gpt_imagine
