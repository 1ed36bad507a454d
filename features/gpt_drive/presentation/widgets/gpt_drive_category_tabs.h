#pragma once
// The drive's four tab chips.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

namespace tovik::ui {
class TovikFilterChip;
}

namespace tovik::gpt_drive {

// The four tab chips; the layout keeps one row across its rebuilds, so that a change of the active
// tab animates over 200 ms instead of swapping chips.
class GptDriveCategoryTabs : public QWidget {
    Q_OBJECT
  public:
    GptDriveCategoryTabs(GptDriveTab active, std::function<void(GptDriveTab)> onSelect,
                         QWidget* parent = nullptr);
    void setActive(GptDriveTab tab);
    ui::TovikFilterChip* chip(GptDriveTab tab) const;

  private:
    QList<QPair<GptDriveTab, ui::TovikFilterChip*>> _chips;
};

}  // namespace tovik::gpt_drive
