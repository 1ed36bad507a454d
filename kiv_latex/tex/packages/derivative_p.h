// What the derivative package's commands share with its total order of a mixed derivative
// (derivative_order.cpp).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tovik::latex::pkg {

// How the terms of a mixed order are sorted (the sort-* keys).
struct SortSettings {
    bool switchSort = true;
    QStringList sortMethod{"sign", "symbol", "abs"};
    QString sortNumerical = "auto";
    QSet<QString> sortReverse;
};

// The total order of a mixed derivative from the orders of its variables ("2", "n", "k+1", ...).
QString mixedOrder(const QStringList& orders, const SortSettings& st);

}  // namespace tovik::latex::pkg
