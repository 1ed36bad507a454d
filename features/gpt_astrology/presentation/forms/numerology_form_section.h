#pragma once
// The numerology tab's form: the subtype switch, the birth date and the full birth name.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_astrology {

class AstrologyDateBoxes;

class NumerologyFormSection : public AstrologyFormSection {
  public:
    explicit NumerologyFormSection(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    struct Values {
        QString name, day, month, year;
    };
    Values values() const;
    void restore(const Values& v);
    void submit();
    void build();

    NumerologySubtype _subtype;
    bool _hasResult = false;
    AstrologyDateBoxes* _date = nullptr;
    ui::TovikInputField* _name = nullptr;
};

}  // namespace tovik::gpt_astrology
