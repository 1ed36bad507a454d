#pragma once
// The two tabs over the studio's right panel: the player and the history with its count. The
// chosen tab is tinted and bordered in the accent colour; a new choice eases both tabs between
// their looks over 150 ms, at once off screen or with animations off.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "ui_kit/public/tovik_state_view.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QVariantAnimation>

#include <memory>
#include <optional>

namespace tovik::ui {
class GlyphView;
class TovikText;
}  // namespace tovik::ui

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

// What the tabs show: the chosen one, the history's count and the accent.
struct MusicTabsKey {
    int tab, count;
    QColor accent;
    bool operator==(const MusicTabsKey&) const = default;
};

class DesktopTabSwitcher
    : public assistant_kit::KeyedView<MusicTabsKey,
                                      ui::CubitView<GptMusicCubit, GptMusicState, ui::RoundPanel>> {
  public:
    explicit DesktopTabSwitcher(std::shared_ptr<GptMusicCubit> cubit);
    // How far the look stands toward the history tab: 0 the player tab chosen, 1 the history tab.
    double position() const { return _pos; }

  protected:
    void hideEvent(QHideEvent*) override;

  private:
    MusicTabsKey keyOf(const GptMusicState& s) const override;
    void present(const GptMusicState& s, const MusicTabsKey& now) override;

    struct Tab {
        ui::RoundPanel* panel = nullptr;
        ui::GlyphView* icon = nullptr;
        ui::TovikText* label = nullptr;
        QString text;
    };
    void paintTabs(double pos);

    Tab _tabs[2];
    double _pos = 0;
    QVariantAnimation _glide{this};
};

}  // namespace tovik::gpt_music
