#pragma once
// The filter bar of a history: "All" (selected without a filter, the count of every entry, a tap
// clears the filter), then one chip per kind that has entries, in the order given (its count,
// selected when it is the filter; a tap on the selected one clears, on another sets it).
#include "features/assistant_kit/domain/history_list.h"
#include "ui_kit/components/card/tovik_card.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace tovik::assistant_kit {

template <typename Kind>
struct HistoryChipBar {
    QList<Kind> kinds;
    std::optional<Kind> filter;
    int total = 0;
    std::function<int(const Kind&)> countOf;
    std::function<QString(const Kind&)> labelOf;
    std::function<std::optional<ui::TovikIcon>(const Kind&)> iconOf;  // 16 px leading icon
    QString namePrefix;                                               // + "all" / + nameOf(kind)
    std::function<QString(const Kind&)> nameOf;
    std::function<void(std::optional<Kind>)> onFilter;
    QString allLabel = QStringLiteral("All");
    bool keepWidths = false;  // each chip at least as wide as its hint (a bar that scrolls)
};

// The bar over a state's history (its historyList and historyFilter) by `kinds` in order, each
// counted by `kindOf`; a tap sets the holder's filter through setHistoryFilter. The counts read the
// state, which must outlive the bar.
template <typename Kind, class State, class Holder, class KindOf>
HistoryChipBar<Kind> historyChipBar(std::span<const Kind> kinds, const State& s,
                                    std::shared_ptr<Holder> holder, KindOf kindOf) {
    HistoryChipBar<Kind> bar;
    bar.kinds = QList<Kind>(kinds.begin(), kinds.end());
    bar.filter = s.historyFilter;
    bar.total = int(s.historyList.size());
    bar.countOf = [&s, kindOf](const Kind& k) { return countHistory(s.historyList, k, kindOf); };
    bar.onFilter = [holder = std::move(holder)](std::optional<Kind> k) { holder->setHistoryFilter(k); };
    return bar;
}

template <typename Kind>
QList<QWidget*> historyChips(const HistoryChipBar<Kind>& bar) {
    QList<QWidget*> out;
    auto chip = [&](const QString& text, bool selected, int count, std::optional<ui::TovikIcon> icon,
                    const QString& name, std::function<void()> onTap) {
        ui::TovikFilterChip::Options o;
        o.selected = selected;
        o.count = count;
        o.onTap = std::move(onTap);
        if (icon) o.leading = icon->withSize(16);
        auto* c = new ui::TovikFilterChip(text, o);
        c->setObjectName(bar.namePrefix + name);
        if (bar.keepWidths) c->setMinimumWidth(c->sizeHint().width());
        out.append(c);
    };
    const auto onFilter = bar.onFilter;
    chip(bar.allLabel, !bar.filter, bar.total, std::nullopt, QStringLiteral("all"), [onFilter] {
        if (onFilter) onFilter(std::nullopt);
    });
    for (const Kind& k : bar.kinds) {
        const int n = bar.countOf ? bar.countOf(k) : 0;
        if (n == 0) continue;
        const bool selected = bar.filter == k;
        chip(bar.labelOf(k), selected, n, bar.iconOf ? bar.iconOf(k) : std::nullopt, bar.nameOf(k),
             [onFilter, k, selected] {
                 if (onFilter) onFilter(selected ? std::nullopt : std::optional<Kind>(k));
             });
    }
    return out;
}

}  // namespace tovik::assistant_kit
