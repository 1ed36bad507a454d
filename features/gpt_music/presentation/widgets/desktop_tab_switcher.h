#pragma once
// The two tabs over the studio's right panel: the player and the history with its count. The
// chosen tab is tinted and bordered in the accent colour; a new choice eases both tabs between
// their looks over 150 ms, at once off screen or with animations off.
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

class DesktopTabSwitcher : public ui::CubitView<GptMusicCubit, GptMusicState, ui::RoundPanel> {
  public:
    explicit DesktopTabSwitcher(std::shared_ptr<GptMusicCubit> cubit);
    void apply(const GptMusicState& s) override;
    // How far the look stands toward the history tab: 0 the player tab chosen, 1 the history tab.
    double position() const { return _pos; }

  protected:
    void hideEvent(QHideEvent*) override;

  private:
    struct Key {
        int tab, count;
        QColor accent;
        bool operator==(const Key&) const = default;
    };
    struct Tab {
        ui::RoundPanel* panel = nullptr;
        ui::GlyphView* icon = nullptr;
        ui::TovikText* label = nullptr;
        QString text;
    };
    void paintTabs(double pos);

    Tab _tabs[2];
    std::optional<Key> _shown;
    double _pos = 0;
    QVariantAnimation _glide{this};
};

}  // namespace tovik::gpt_music
