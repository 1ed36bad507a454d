#pragma once
// One person's birth fields as the natal chart and compatibility forms lay them out.
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_astrology {

class AstrologyDateBoxes;
class AstrologyTimeBoxes;

// The country a new form starts with: the United States when the catalogue has it.
QString defaultCountry();

// One person's birth fields: date, time, country and city. The form makes the boxes; the chosen
// country lives in `country`.
struct BirthPersonFields {
    AstrologyDateBoxes* date = nullptr;
    AstrologyTimeBoxes* time = nullptr;
    std::shared_ptr<QString> country = std::make_shared<QString>(defaultCountry());
    ui::TovikInputField* city = nullptr;
    BirthInput values() const;
    void restore(const BirthInput& v);
};

// The country list and the city field under their headings; fills `p.city`.
QWidget* placeFields(QWidget* ctx, BirthPersonFields& p, const QString& prefix,
                     std::function<void(const QString&)> onDone);

}  // namespace tovik::gpt_astrology
