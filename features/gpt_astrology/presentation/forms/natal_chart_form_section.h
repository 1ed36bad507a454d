#pragma once
// The natal chart tab's form: the subtype switch, the birth date and time, country and city.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"
#include "features/gpt_astrology/presentation/forms/birth_person_fields.h"

#include <QPointer>

#include <memory>

class QVBoxLayout;

namespace tovik::ui {
class TovikThumbTrack;
}

namespace tovik::gpt_astrology {

class GptAstrologyCubit;

class NatalChartFormSection : public AstrologyFormSection {
  public:
    explicit NatalChartFormSection(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    void submit();
    void build();

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    NatalChartSubtype _subtype;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false;
    BirthPersonFields _person;
};

}  // namespace tovik::gpt_astrology
