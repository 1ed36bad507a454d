#pragma once
// The music history: filter chips (all tracks and one per job tool, with counts), then the items
// (placeholders while the first load runs, an empty state when nothing matches), under
// pull-to-refresh.
#include "features/gpt_music/domain/music_entities.h"

#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::ui {
class TovikPullToRefresh;
}

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

class MusicHistoryView : public QWidget {
  public:
    explicit MusicHistoryView(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s);

  private:
    struct Shown {
        QList<MusicHistoryItemEntity> list;
        std::optional<MusicToolType> filter;
        bool loading, playing;
        std::optional<QString> url;
        std::optional<qint64> downloading, deleting;
        bool operator==(const Shown&) const = default;
    };
    std::shared_ptr<GptMusicCubit> _cubit;
    QHBoxLayout* _chips;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    std::optional<Shown> _shown;
};

}  // namespace tovik::gpt_music
