#pragma once
// The states of the store directory: before the first load, loading, failed, and loaded with the
// whole directory, what the grid shows, the choices and the search overlay's results.
#include "features/deals/domain/deal_entity.h"
#include "platform/bloc/load_phases.h"

#include <QStringList>

namespace tovik::deals {

struct DealsState : LoadPhases<DealsState> {
    QList<DealEntity> deals;
    QList<DealEntity> filteredDeals;
    QStringList categories;
    QString selectedCategory = kAllCategories;
    QString selectedAlphabet;
    QString searchQuery;
    QList<DealEntity> searchResults;
    bool isSearching = false;

    // The caption above the grid.
    QString filterLabel() const;
    bool operator==(const DealsState&) const = default;
};

}  // namespace tovik::deals
