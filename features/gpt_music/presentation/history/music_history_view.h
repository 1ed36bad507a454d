#pragma once
// The music history on the assistant kit's history view: filter chips (all tracks and one per job
// tool, with counts), then the items (placeholders while the first load runs, an empty state when
// nothing matches), under pull-to-refresh.
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/gpt_music/domain/music_entities.h"

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

// What the items show: the list, the filter, the first load, the track playing and the item
// downloading or being deleted.
struct MusicHistoryKey {
    QList<MusicHistoryItemEntity> list;
    std::optional<MusicToolType> filter;
    bool loading, playing;
    std::optional<QString> url;
    std::optional<qint64> downloading, deleting;
    bool operator==(const MusicHistoryKey&) const = default;
};

class MusicHistoryView : public assistant_kit::HistoryViewOn<MusicHistoryKey, GptMusicCubit, GptMusicState> {
  public:
    explicit MusicHistoryView(std::shared_ptr<GptMusicCubit> cubit);

  private:
    MusicHistoryKey keyOf(const GptMusicState& s) const override;
    void present(const GptMusicState& s, const MusicHistoryKey&) override;
};

}  // namespace tovik::gpt_music
