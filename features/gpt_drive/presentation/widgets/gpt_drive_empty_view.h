#pragma once
// The empty listing: an illustration by place, its title and, where there is one, its subtitle.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"

#include <QWidget>

namespace tovik::gpt_drive {

class GptDriveEmptyView : public QWidget {
    Q_OBJECT
  public:
    GptDriveEmptyView(GptDriveTab tab, bool insideFolder, QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_drive
