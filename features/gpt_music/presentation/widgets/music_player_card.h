#pragma once
// The floating player of the track being played: cover, title and status, play or pause, stop,
// close and a seek bar. Only the track's own fields redraw it: typing in a form or a history load
// does not.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QHBoxLayout;
class QSlider;

namespace tovik::ui {
class GlyphView;
class RoundPanel;
class TovikNetworkImage;
class TovikText;
}  // namespace tovik::ui

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

// The track's own fields: what the card shows.
struct MusicPlayerKey {
    bool active;
    std::optional<QString> title, cover;
    bool playing, buffering;
    std::chrono::milliseconds position, duration;
    bool operator==(const MusicPlayerKey&) const = default;
};

class MusicPlayerCard
    : public assistant_kit::KeyedView<MusicPlayerKey, ui::CubitView<GptMusicCubit, GptMusicState>> {
  public:
    // `padding`: the space around the card (none in the studio's dock).
    MusicPlayerCard(std::shared_ptr<GptMusicCubit> cubit, QMargins padding);

  private:
    MusicPlayerKey keyOf(const GptMusicState& s) const override;
    void present(const GptMusicState& s, const MusicPlayerKey&) override;

    ui::RoundPanel* _panel;
    ui::RoundPanel* _cover;
    ui::GlyphView* _coverIcon;
    QPointer<ui::TovikNetworkImage> _coverImage;
    QString _coverSrc;
    ui::TovikText* _title;
    ui::TovikText* _status;
    QWidget* _main;
    QHBoxLayout* _mainRow;
    int _shownMain = -1;
    QColor _shownAccent;
    QSlider* _slider;
    ui::TovikText* _elapsed;
    ui::TovikText* _total;
};

}  // namespace tovik::gpt_music
