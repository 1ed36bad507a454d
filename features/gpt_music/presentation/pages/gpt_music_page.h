#pragma once
// The music assistant's screens: "/music-gpt" (a compact column below 600 px, the studio from 600
// px on) and the music library "/music-gpt/history", which works on the music page's state holder
// when opened from there.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_texts.h"

#include <QWidget>

#include <memory>

namespace tovik::gpt_music {

// The page keeps the state holder and, when it goes, stops the polling and closes it; it shows the
// holder's messages once each, and the dialog of a refused submission.
class GptMusicPage : public assistant_kit::AssistantPage<GptMusicCubit> {
  public:
    explicit GptMusicPage(std::shared_ptr<GptMusicCubit> cubit);
    ~GptMusicPage() override;
};

QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit);
// `owned`: the library made its own state holder, closed with the page.
QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned);

}  // namespace tovik::gpt_music
