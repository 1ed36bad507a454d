#pragma once
// The music library "/music-gpt/history": the history view under its own app bar, the player card
// pinned over the bottom edge while a track is active.
#include "platform/async/stream_subscription.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tovik::gpt_music {

class GptMusicCubit;
class MusicHistoryView;
class MusicPlayerCard;
class MusicPlayerDock;
struct GptMusicState;

class GptMusicHistoryPage : public ui::CubitView<GptMusicCubit, GptMusicState> {
  public:
    // `owned`: the library made its own state holder, closed with the page.
    GptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned);
    ~GptMusicHistoryPage() override;

  private:
    void apply(const GptMusicState& s) override;

    bool _owned;
    QVBoxLayout* _body;
    MusicHistoryView* _history;
    MusicPlayerCard* _card;
    MusicPlayerDock* _dock;
    std::optional<QString> _lastError, _lastSuccess;
    StreamSubscription _sub;
};

}  // namespace tovik::gpt_music
