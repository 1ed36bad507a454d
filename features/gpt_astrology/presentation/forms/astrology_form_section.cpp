/*
 * Gives the tab forms their common start: it passes the cubit to the view base, sets the object
 * name and creates the single column that subclasses fill.
 */
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"

#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "ui_kit/components/forms/tovik_thumb_track.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_astrology {

AstrologyFormSection::AstrologyFormSection(std::shared_ptr<GptAstrologyCubit> cubit,
                                           const QString& objectName)
    : CubitView(std::move(cubit)) {
    setObjectName(objectName);
    _layout = ui::vbox(this);
}

}  // namespace tovik::gpt_astrology
