#pragma once
// A birth time as two digit boxes (hour, minute) under a heading with an optional caption.
#include <QString>
#include <QWidget>

#include <optional>

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_astrology {

class AstrologyTimeBoxes : public QWidget {
  public:
    // The boxes are named `prefix` + "hour" and "minute".
    AstrologyTimeBoxes(QWidget* ctx, const QString& title, std::optional<QString> caption,
                       const QString& prefix);
    ui::TovikInputField* hour() const { return _hour; }
    ui::TovikInputField* minute() const { return _minute; }

  private:
    ui::TovikInputField *_hour, *_minute;
};

}  // namespace tovik::gpt_astrology
