#pragma once
// The reading of the selected tab with its copy pill, or an empty state when the tab has none yet;
// rebuilt only when what it shows changes.
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

// What the copy pill puts on the clipboard: the result as plain text, else a line naming the kind.
QString copyTextOf(const GptAstrologyState& s);

class AstrologyResultView : public QWidget {
  public:
    explicit AstrologyResultView(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s);

  private:
    struct Key {
        AstrologyTabType tab;
        NumerologySubtype n;
        NatalChartSubtype c;
        CompatibilitySubtype k;
        std::optional<NumerologyResultEntity> nr;
        std::optional<NatalChartResultEntity> cr;
        std::optional<CompatibilityResultEntity> kr;
        std::optional<TarotResultEntity> tr;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_astrology
