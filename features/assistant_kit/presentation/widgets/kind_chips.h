#pragma once
// An assistant's kinds as chips, in the order of its list: a tap selects its kind, show() marks
// the kind a state holds.
#include "ui_kit/components/forms/tovik_chip_tabs.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

namespace tovik::assistant_kit {

template <class Kind>
class KindChips : public ui::TovikChipTabs {
  public:
    KindChips(std::span<const Kind> kinds, const std::function<Tab(Kind)>& tab,
              std::function<void(Kind)> onSelect)
        : ui::TovikChipTabs(tabsOf(kinds, tab), [kinds, onSelect = std::move(onSelect)](
                                                    int i) { onSelect(kinds[std::size_t(i)]); }),
          _kinds(kinds) {}

    void show(Kind kind) { select(int(std::find(_kinds.begin(), _kinds.end(), kind) - _kinds.begin())); }

  private:
    static QList<Tab> tabsOf(std::span<const Kind> kinds, const std::function<Tab(Kind)>& tab) {
        QList<Tab> out;
        for (Kind k : kinds) out.append(tab(k));
        return out;
    }
    std::span<const Kind> _kinds;
};

// The kinds of a state holder that selects one through selectTab and keeps it as selectedTab.
template <class Holder, class Kind>
class TabChips : public KindChips<Kind> {
  public:
    TabChips(std::shared_ptr<Holder> holder, std::span<const Kind> kinds,
             const std::function<ui::TovikChipTabs::Tab(Kind)>& tab, const QString& objectName)
        : KindChips<Kind>(kinds, tab, [holder = std::move(holder)](Kind k) { holder->selectTab(k); }) {
        this->setObjectName(objectName);
    }

    template <class State>
    void apply(const State& s) {
        this->show(s.selectedTab);
    }
};

}  // namespace tovik::assistant_kit
