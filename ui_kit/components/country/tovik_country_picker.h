#pragma once

#include "ui_kit/src/country/country_catalog.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;

namespace tovik::ui {

class TovikText;

// A searchable list of the catalog's countries that closes with the chosen one.
class TovikCountryPicker : public QWidget {
    Q_OBJECT
  public:
    explicit TovikCountryPicker(std::optional<CountryInfo> country,
                                std::function<void(const CountryInfo&)> onPick = {},
                                QWidget* parent = nullptr);

    // A bottom sheet (85 % of the window high) below 600 px of window width, else a dialog of at
    // most 420 x 560; completes with the chosen country, or none when dismissed.
    static QCoro::Task<std::optional<CountryInfo>> show(QWidget* context, std::optional<CountryInfo> current);
    static bool opensAsSheet(int windowWidth) { return windowWidth < 600; }

    QLineEdit* searchField() const { return _query; }
    const QList<CountryInfo>& filtered() const { return _filtered; }
    bool showsEmptyMessage() const;
    int selectedRow() const;  // the current country's row in the list, -1 when not shown
    void pick(int row);

  protected:
    bool event(QEvent* e) override;

  private:
    void onQueryChanged();
    void restyle();

    std::optional<CountryInfo> _country;
    std::function<void(const CountryInfo&)> _onPick;
    QLineEdit* _query = nullptr;
    QListWidget* _list = nullptr;
    TovikText* _empty = nullptr;
    QList<CountryInfo> _filtered;
};

}  // namespace tovik::ui
