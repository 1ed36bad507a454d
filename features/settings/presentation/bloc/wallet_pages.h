#pragma once
// The client-side paging of the wallet's lists (withdrawals, payouts, invoices): the last page of
// a list, the items of one page, and the state fields and page steps each list's state shares.
#include <QList>
#include <QString>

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

// What the state of a paged wallet list holds: its load's kind (and the failure's text), the whole
// list and the page on screen, ten items a page.
template <class Item>
struct PagedWalletState {
    enum class Kind { initial, loading, loaded, failure };
    static constexpr int kPageSize = 10;
    Kind kind = Kind::initial;
    QString message;  // failure
    QList<Item> items;
    int currentPage = 0;

    bool isLoaded() const { return kind == Kind::loaded; }
    int lastPage() const { return lastWalletPage(items.size(), kPageSize); }
    int pageCount() const { return lastPage() + 1; }
    bool canGoNext() const { return currentPage < lastPage(); }
    QList<Item> pageItems() const { return walletPageItems(items, currentPage, kPageSize); }
    bool operator==(const PagedWalletState&) const = default;
};

}  // namespace tovik::settings
