#pragma once
// The reading of the selected tab with its copy pill, or an empty state when the tab has none yet;
// rebuilt only when what it shows changes.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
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

// What the view shows: the tab, its three subtypes and the four readings.
using AstrologyResultKey =
    std::tuple<AstrologyTabType, NumerologySubtype, NatalChartSubtype, CompatibilitySubtype,
               std::optional<NumerologyResultEntity>, std::optional<NatalChartResultEntity>,
               std::optional<CompatibilityResultEntity>, std::optional<TarotResultEntity>>;

class AstrologyResultView
    : public assistant_kit::KeyedView<AstrologyResultKey,
                                      ui::CubitView<GptAstrologyCubit, GptAstrologyState>> {
  public:
    explicit AstrologyResultView(std::shared_ptr<GptAstrologyCubit> cubit);

  private:
    AstrologyResultKey keyOf(const GptAstrologyState& s) const override;
    void present(const GptAstrologyState& s, const AstrologyResultKey&) override;

    QVBoxLayout* _layout;
};

}  // namespace tovik::gpt_astrology
