#pragma once
// An assistant's history as its state holds it, and the filtering and removal its views and
// state holders share. Entries are whatever the assistant lists; the functions take how to read
// an entry's kind or id.
#include <QList>

#include <algorithm>
#include <optional>

namespace tovik::assistant_kit {

// The fields every assistant's state has for its history; a state derives from it.
template <typename Item>
struct HistoryFields {
    QList<Item> historyList;
    bool isHistoryLoading = false;
    bool operator==(const HistoryFields&) const = default;
};

// The entries of one kind, in order; all of them without a filter.
template <typename Item, typename Kind, typename KindOf>
QList<Item> filterHistory(const QList<Item>& list, const std::optional<Kind>& filter, KindOf kindOf) {
    if (!filter) return list;
    QList<Item> out;
    for (const Item& e : list)
        if (kindOf(e) == *filter) out.append(e);
    return out;
}

template <typename Item, typename Kind, typename KindOf>
int countHistory(const QList<Item>& list, const Kind& kind, KindOf kindOf) {
    return int(std::count_if(list.begin(), list.end(), [&](const Item& e) { return kindOf(e) == kind; }));
}

// Drops every entry whose id `isGone` names; true when one went.
template <typename Item, typename IsGone>
bool removeFromHistory(QList<Item>& list, IsGone isGone) {
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), isGone), list.end());
    return list.size() != before;
}

}  // namespace tovik::assistant_kit
