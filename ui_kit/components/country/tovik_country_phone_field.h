#pragma once

#include "platform/async/lifetime_guard.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/country/country_catalog.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

namespace tovik::ui {

// A phone-number input whose leading part shows the selected country's flag and dial code and
// opens the picker; the typed local number is checked against that country's mobile pattern.
// The country starts at the one given, else at the United States.
class TovikCountryPhoneField : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString hintText = QStringLiteral("Phone Number");
        bool enabled = true;
        std::function<void(const CountryInfo&)> onCountryChanged;  // required
        QString invalidMessage = QStringLiteral("Please enter a valid phone number");
        // How the picker is asked (tests replace it); default TovikCountryPicker::show.
        std::function<QCoro::Task<std::optional<CountryInfo>>(QWidget*, std::optional<CountryInfo>)>
            pickCountry;
        std::optional<CountryInfo> country;  // shown first (a form made anew keeps its choice)
    };
    explicit TovikCountryPhoneField(Options options, QWidget* parent = nullptr);

    const CountryInfo& country() const { return _country; }
    TovikInputField* input() const { return _input; }
    QWidget* countryPart() const { return _countryPart; }
    std::optional<QString> validate(const QString& text) const;
    QCoro::Task<void> pickCountry();
    int rebuilds() const { return _rebuilds; }

  private:
    Options _options;
    CountryInfo _country;
    TovikInputField* _input = nullptr;
    QWidget* _countryPart = nullptr;
    int _rebuilds = 0;
    LifetimeGuard _lifetime;

  public:
    ~TovikCountryPhoneField() override { _lifetime.end(); }
};

}  // namespace tovik::ui
