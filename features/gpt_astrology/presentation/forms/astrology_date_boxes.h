#pragma once
// A birth date as three digit boxes (day, month, year) under a heading.
#include <QString>
#include <QWidget>

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_astrology {

class AstrologyDateBoxes : public QWidget {
  public:
    // The boxes are named `prefix` + "day", "month" and "year".
    AstrologyDateBoxes(QWidget* ctx, const QString& title, const QString& prefix);
    ui::TovikInputField* day() const { return _day; }
    ui::TovikInputField* month() const { return _month; }
    ui::TovikInputField* year() const { return _year; }

  private:
    ui::TovikInputField *_day, *_month, *_year;
};

}  // namespace tovik::gpt_astrology
