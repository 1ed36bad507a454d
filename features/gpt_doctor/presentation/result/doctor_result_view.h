#pragma once
// One analysis result as a card: the kind's tile, the title and the copy pill, the medical notice
// and the result as clean, selectable plain text.
#include "features/gpt_doctor/domain/doctor_entities.h"
#include "ui_kit/components/card/tovik_card.h"

namespace tovik::gpt_doctor {

// The result card's title for a kind.
QString resultTitle(DoctorAnalysisType t);

class DoctorResultView : public ui::TovikCard {
  public:
    // `result` is the text as the server sent it (markup included).
    DoctorResultView(const QString& result, const QString& title, DoctorAnalysisType kind, QWidget* ctx);

  private:
    static QWidget* makeBody(const QString& result, const QString& title, DoctorAnalysisType kind,
                             QWidget* ctx);
};

}  // namespace tovik::gpt_doctor
