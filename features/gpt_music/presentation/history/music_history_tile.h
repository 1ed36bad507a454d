#pragma once
// One history item: thumbnail with its play state, title and badges, download and delete (after a
// confirmation). Tapping the card plays the item.
#include <QWidget>

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;
struct MusicHistoryItemEntity;

QWidget* makeMusicHistoryTile(const std::shared_ptr<GptMusicCubit>& cubit, const MusicHistoryItemEntity& item,
                              const GptMusicState& s, QWidget* context);

}  // namespace tovik::gpt_music
