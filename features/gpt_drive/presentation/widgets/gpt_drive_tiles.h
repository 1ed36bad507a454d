#pragma once
// The listing's tiles: a folder (its icon, name, owner and date) and a file (its kind's icon, name,
// date and size), each with its actions by tab.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"
#include "features/gpt_drive/presentation/widgets/drive_list_callbacks.h"

#include <QWidget>

namespace tovik::gpt_drive {

class GptDriveFolderTile : public QWidget {
    Q_OBJECT
  public:
    GptDriveFolderTile(const DriveFolderEntity& folder, GptDriveTab tab, int nameLines,
                       const DriveListCallbacks& callbacks, QWidget* parent = nullptr);
};

class GptDriveFileTile : public QWidget {
    Q_OBJECT
  public:
    GptDriveFileTile(const DriveFileEntity& file, GptDriveTab tab, int nameLines,
                     const DriveListCallbacks& callbacks, QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_drive
