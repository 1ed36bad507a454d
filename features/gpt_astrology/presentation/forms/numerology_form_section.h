#pragma once
// The numerology tab's form: the subtype switch, the birth date and the full birth name.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"

#include <QPointer>

#include <memory>

class QVBoxLayout;

namespace tovik::ui {
class TovikInputField;
class TovikThumbTrack;
}  // namespace tovik::ui

namespace tovik::gpt_astrology {

class AstrologyDateBoxes;
class GptAstrologyCubit;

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

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    NumerologySubtype _subtype;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false, _hasResult = false;
    AstrologyDateBoxes* _date = nullptr;
    ui::TovikInputField* _name = nullptr;
};

}  // namespace tovik::gpt_astrology
