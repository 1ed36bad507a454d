#pragma once
// The studio's right panel while its player tab is chosen: the big artwork (the track's cover, or
// a tinted panel with its title) and the line about the player dock below it.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QColor>
#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace tovik::gpt_music {

struct GptMusicState;

// What the panel shows: the accent and the track's title and cover.
struct MusicStudioKey {
    QColor accent;
    bool active;
    std::optional<QString> title, cover;
    bool operator==(const MusicStudioKey&) const = default;
};

class MusicStudioPanel
    : public assistant_kit::KeyedView<MusicStudioKey, ui::StateView<GptMusicState, QScrollArea>> {
  public:
    MusicStudioPanel();

  private:
    MusicStudioKey keyOf(const GptMusicState& s) const override;
    void present(const GptMusicState& s, const MusicStudioKey& now) override;

    QVBoxLayout* _layout;
};

}  // namespace tovik::gpt_music
