#pragma once
// The states of the store directory: before the first load, loading, failed, and loaded with the
// whole directory, what the grid shows, the choices and the search overlay's results.
#include "features/deals/domain/deal_entity.h"

#include <QStringList>

namespace tovik::deals {

struct DealsState {
    enum class Kind { initial, loading, loaded, error };
    Kind kind = Kind::initial;
    QString message;  // error

    QList<DealEntity> deals;
    QList<DealEntity> filteredDeals;
    QStringList categories;
    QString selectedCategory = kAllCategories;
    QString selectedAlphabet;
    QString searchQuery;
    QList<DealEntity> searchResults;
    bool isSearching = false;

    bool isLoaded() const { return kind == Kind::loaded; }
    // The caption above the grid.
    QString filterLabel() const;
    static DealsState loading() {
        DealsState s;
        s.kind = Kind::loading;
        return s;
    }
    static DealsState error(QString message) {
        DealsState s;
        s.kind = Kind::error;
        s.message = std::move(message);
        return s;
    }
    bool operator==(const DealsState&) const = default;
};

}  // namespace tovik::deals
