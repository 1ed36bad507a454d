#pragma once
// The natal chart tab's form: the subtype switch, the birth date and time, country and city.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"
#include "features/gpt_astrology/presentation/forms/birth_person_fields.h"

namespace tovik::gpt_astrology {

class NatalChartFormSection : public AstrologyFormSection {
  public:
    explicit NatalChartFormSection(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    void submit();
    void build();

    NatalChartSubtype _subtype;
    BirthPersonFields _person;
};

}  // namespace tovik::gpt_astrology
