#pragma once
// The letter strip with its arrows, the category choice, and the instant-results panel under the
// search field.
#include "features/deals/domain/deal_entity.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace tovik::deals {

// "A" to "Z", then "0-9".
QStringList dealsLetters();

class DealsAlphabetBar : public QWidget {
  public:
    DealsAlphabetBar(const QString& selected, std::function<void(const QString&)> onSelect,
                     QWidget* parent = nullptr);
    // Moves the strip by `distance`, clamped to its ends.
    void scrollBy(int distance);
    QScrollArea* strip() const { return _strip; }

  private:
    QScrollArea* _strip;
};

QWidget* dealsCategoryDropdown(const QStringList& categories, const QString& selected,
                               std::function<void(const QString&)> onSelect);

// The panel's content: a header, three placeholder rows while searching, "No matching stores
// found." or one row per store.
QWidget* dealsSearchPanel(const QList<DealEntity>& results, bool isSearching,
                          std::function<void(const DealEntity&)> onSelect);

}  // namespace tovik::deals
