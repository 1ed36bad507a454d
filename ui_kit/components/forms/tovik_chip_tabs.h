#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tovik::ui {

class FlowLayout;

// Tabs as filter chips in a wrap, the selected one marked. A tap reports its tab's index; the
// selection follows the page (`select`), which makes the chips anew when it changes.
class TovikChipTabs : public QWidget {
  public:
    struct Tab {
        QString label;
        TovikIcon leading;
        QString objectName;
    };
    TovikChipTabs(QList<Tab> tabs, std::function<void(int index)> onSelect, QWidget* parent = nullptr);

    void select(int index);

  private:
    QList<Tab> _tabs;
    std::function<void(int)> _onSelect;
    FlowLayout* _flow;
    std::optional<int> _shown;
};

}  // namespace tovik::ui
