#pragma once
// Replies of the "tovikbox/" family read into entities, leniently: any reply reads as an object.
#include "features/gpt_drive/domain/drive_entities.h"
#include "platform/json/json.h"

namespace tovik::gpt_drive {

// An object as it is; anything else (no body, a list, a text) an empty object.
Json replyObject(const Json& body);
DriveFileEntity fileFromJson(const Json& map);
DriveFolderEntity folderFromJson(const Json& map);
GptDriveDataEntity listingFromJson(const Json& map);
UsedStorageEntity storageFromJson(const Json& map);
Json toJson(const DriveFileEntity& f);
Json toJson(const DriveFolderEntity& f);
// "success" true, or else "status" "success" (status first for sharing).
bool statusSucceeded(const Json& reply, bool statusFirst = false);
// A downloaded file's name: the server's last segment unless it is empty, ".", "..", a dotfile or
// holds control characters, else the caller's (cleaned the same way; "download" as the last resort).
QString safeDownloadName(const QString& serverName, const QString& fallback);

}  // namespace tovik::gpt_drive
