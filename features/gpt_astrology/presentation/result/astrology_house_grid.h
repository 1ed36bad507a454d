#pragma once
// The natal chart's house tiles: three columns above 500 px, else two.
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QList>
#include <QWidget>

class QGridLayout;

namespace tovik::gpt_astrology {

class AstrologyHouseGrid : public QWidget {
  public:
    AstrologyHouseGrid(QList<HouseEntity> houses, QWidget* ctx);
    int columns() const { return _columns; }

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void lay(int columns);

    QList<HouseEntity> _houses;
    QWidget* _ctx;
    QGridLayout* _grid;
    int _columns = 0;
};

}  // namespace tovik::gpt_astrology
