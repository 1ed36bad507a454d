#pragma once
// Inside a folder: the tab's root crumb, then each opened folder; the last one is not a link.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_drive {

class GptDriveBreadcrumbs : public QWidget {
    Q_OBJECT
  public:
    GptDriveBreadcrumbs(GptDriveTab tab, const QList<DriveFolderEntity>& stack, std::function<void()> onRoot,
                        std::function<void(int)> onCrumb, QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_drive
