#pragma once
// The music history on the assistant kit's history view: filter chips (all tracks and one per job
// tool, with counts), then the items (placeholders while the first load runs, an empty state when
// nothing matches), under pull-to-refresh.
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_music/domain/music_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

class MusicHistoryView
    : public ui::CubitView<GptMusicCubit, GptMusicState, assistant_kit::AssistantHistoryView> {
  public:
    explicit MusicHistoryView(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s) override;

  private:
    struct Shown {
        QList<MusicHistoryItemEntity> list;
        std::optional<MusicToolType> filter;
        bool loading, playing;
        std::optional<QString> url;
        std::optional<qint64> downloading, deleting;
        bool operator==(const Shown&) const = default;
    };
};

}  // namespace tovik::gpt_music
