#pragma once
// The form of the selected tab, made anew when the tab changes (typed text lives in the form). A
// host made for a layout swap takes back what was typed in the other layout's form.
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tovik::gpt_astrology {

class AstrologyFormSection;
class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyFormHost : public QWidget {
  public:
    explicit AstrologyFormHost(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s);

  private:
    void followDraft(bool restore);
    void saveDraft();

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<AstrologyFormSection> _form;
    AstrologyTabType _tab = AstrologyTabType::numerology;
};

}  // namespace tovik::gpt_astrology
