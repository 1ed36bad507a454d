#pragma once
// A painter with antialiasing on, which every widget that draws rounded or curved shapes wants.
#include <QPainter>

namespace tovik::paint {

class SmoothPainter : public QPainter {
  public:
    explicit SmoothPainter(QPaintDevice* device) : QPainter(device) { setRenderHint(QPainter::Antialiasing); }
};

}  // namespace tovik::paint
