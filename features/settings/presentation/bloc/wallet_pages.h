#pragma once
// The client-side paging of the wallet's lists (withdrawals, payouts, invoices): the last page of
// a list and the items of one page.
#include <QList>

namespace tovik::settings {

// The index of the last page of `count` items, `pageSize` a page; 0 for an empty list.
constexpr int lastWalletPage(qsizetype count, int pageSize) {
    return count <= 0 ? 0 : int((count - 1) / pageSize);
}

// The items of page `page`; none for a page outside the list.
template <class Item>
QList<Item> walletPageItems(const QList<Item>& items, int page, int pageSize) {
    const qsizetype from = qsizetype(page) * pageSize;
    if (from < 0 || from >= items.size()) return {};
    return items.mid(from, pageSize);
}

}  // namespace tovik::settings
