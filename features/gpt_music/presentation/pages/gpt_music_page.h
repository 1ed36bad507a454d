#pragma once
// The music assistant's screens: "/music-gpt" (a compact column below 600 px, the studio from 600
// px on) and the music library "/music-gpt/history", which works on the music page's state holder
// when opened from there.
#include "features/gpt_music/presentation/widgets/music_texts.h"
#include "platform/async/stream_subscription.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
class MusicStateView;

// The page keeps the state holder and, when it goes, stops the polling and closes it.
class GptMusicPage : public QWidget {
  public:
    explicit GptMusicPage(std::shared_ptr<GptMusicCubit> cubit);
    ~GptMusicPage() override;

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QPointer<MusicStateView> _view;
    StreamSubscription _sub;
};

QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit);
// `owned`: the library made its own state holder, closed with the page.
QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned);

}  // namespace tovik::gpt_music
