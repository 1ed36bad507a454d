#pragma once
// What the form host asks of each tab's form: take the state the page shows. Each form holds the
// state holder, lays its content out in one column and, for a form with a subtype switch, keeps
// the switch (its thumb carries over a rebuild) and whether a reading is being calculated.
#include "ui_kit/public/tovik_state_view.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tovik::ui {
class TovikThumbTrack;
}

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyFormSection : public ui::CubitView<GptAstrologyCubit, GptAstrologyState> {
  protected:
    AstrologyFormSection(std::shared_ptr<GptAstrologyCubit> cubit, const QString& objectName);

    QVBoxLayout* _layout;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false;
};

}  // namespace tovik::gpt_astrology
