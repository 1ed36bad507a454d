#pragma once
// The doctor views' symbols (Material code points) and the kinds' colours and pictures.
#include "features/gpt_doctor/domain/doctor_entities.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QColor>

namespace tovik::gpt_doctor {

namespace glyph = ui::MaterialIcons;

// A record's kind colour on its card.
QColor categoryColor(DoctorAnalysisType t);
// The kinds' pictures are drawn with the platform's symbols.
char32_t kindGlyph(DoctorAnalysisType t);

}  // namespace tovik::gpt_doctor
