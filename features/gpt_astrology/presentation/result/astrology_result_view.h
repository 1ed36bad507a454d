#pragma once
// The reading of the selected tab with its copy pill, or an empty state when the tab has none yet;
// rebuilt only when what it shows changes.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>

class QVBoxLayout;

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

// What the copy pill puts on the clipboard: the result as plain text, else a line naming the kind.
QString copyTextOf(const GptAstrologyState& s);

class AstrologyResultView : public ui::CubitView<GptAstrologyCubit, GptAstrologyState> {
  public:
    explicit AstrologyResultView(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    // What the view last showed: the tab, its three subtypes and the four readings.
    using Key = std::tuple<AstrologyTabType, NumerologySubtype, NatalChartSubtype, CompatibilitySubtype,
                           std::optional<NumerologyResultEntity>, std::optional<NatalChartResultEntity>,
                           std::optional<CompatibilityResultEntity>, std::optional<TarotResultEntity>>;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_astrology
