#pragma once
// The result's copy pill: "Copy", then "Copied" for two seconds after the latest tap; the fill
// fades over 200 ms.
#include "ui_kit/src/widgets/round_panel.h"

#include <QTimer>
#include <QVariantAnimation>

class QLabel;

namespace tovik::ui {
class GlyphView;
}

namespace tovik::gpt_doctor {

class DoctorCopyButton : public ui::RoundPanel {
  public:
    DoctorCopyButton(QString text, QWidget* ctx);
    bool copied() const { return _copied; }

  protected:
    // Off screen the pill takes its colour at once.
    void hideEvent(QHideEvent*) override;

  private:
    void show(bool copied);

    QString _text;
    QVariantAnimation _fade{this};
    ui::GlyphView* _glyph;
    QLabel* _label;
    QTimer _timer{this};
    bool _copied = false;
};

}  // namespace tovik::gpt_doctor
