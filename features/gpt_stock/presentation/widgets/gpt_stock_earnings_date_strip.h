#pragma once
// The earnings tab's strip of days: one chip per day (weekday over "dd MMM"), the chosen one
// outlined, dragged sideways by mouse, touch or trackpad, the chosen day centred once laid out.
#include <QDate>
#include <QList>
#include <QScrollArea>

#include <functional>

namespace tovik::gpt_stock {

class GptStockEarningsDateStripWidget : public QScrollArea {
  public:
    GptStockEarningsDateStripWidget(const QList<QDate>& days, const QDate& selected, int screenWidth,
                                    std::function<void(const QDate&)> onSelect);
    // Where the strip scrolls to so the chosen day sits in the middle of the window.
    double target() const;

  private:
    void centre();
    int _screenWidth;
    int _index = -1;
};

}  // namespace tovik::gpt_stock
