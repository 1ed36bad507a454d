#pragma once
// What a tap on a tile's parts asks of the layout.
#include "features/gpt_drive/domain/drive_entities.h"

#include <functional>

namespace tovik::gpt_drive {

struct DriveListCallbacks {
    std::function<void(const DriveFolderEntity&)> openFolder, shareFolder, deleteFolder, restoreFolder;
    std::function<void(const DriveFileEntity&)> downloadFile, shareFile, deleteFile, restoreFile;
};

}  // namespace tovik::gpt_drive
