#pragma once
// The store directory page of "/deals" and "/settings-main/deals": below 600 pixels a column with
// a two-column grid, from 600 a heading, the search beside the category choice, the letter strip
// and a grid of 3 (medium) or 2 to 4 columns by width.
#include <QWidget>

#include <memory>

namespace tovik::deals {

class DealsCubit;
struct DealEntity;

QWidget* makeDealsPage(std::shared_ptr<DealsCubit> cubit);

// Opens a store's tracking link (the signed-in user's id in it) when it passes the link check,
// then reports the exit click; false when nothing was opened.
bool openDeal(DealsCubit& cubit, const DealEntity& deal);

}  // namespace tovik::deals
