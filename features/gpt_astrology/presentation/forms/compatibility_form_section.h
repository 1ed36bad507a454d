/*
 * Declares a form section that takes new state through apply() and keeps its own copy of the
 * subtype beside two sets of birth fields, one for each partner.
 */
#pragma once
// The compatibility tab's form: the subtype switch and two partners' birth fields.
#include "features/gpt_astrology/domain/astrology_entities.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"
#include "features/gpt_astrology/presentation/forms/birth_person_fields.h"

namespace tovik::gpt_astrology {

class CompatibilityFormSection : public AstrologyFormSection {
  public:
    explicit CompatibilityFormSection(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    // Takes the field set by non-const reference, so one helper can serve either partner and store
    // that partner's fields in the set it was given.
    QWidget* partner(BirthPersonFields& p, const QString& title, const QString& badge, const QColor& accent,
                     const QString& caption, const QString& prefix);
    void build();

    CompatibilitySubtype _subtype;
    BirthPersonFields _first, _second;
};

}  // namespace tovik::gpt_astrology
