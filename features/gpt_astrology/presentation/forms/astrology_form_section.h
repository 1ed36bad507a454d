#pragma once
// What the form host asks of each tab's form: take the state the page shows.
#include <QWidget>

namespace tovik::gpt_astrology {

struct GptAstrologyState;

class AstrologyFormSection : public QWidget {
  public:
    virtual void apply(const GptAstrologyState& s) = 0;
};

}  // namespace tovik::gpt_astrology
