#pragma once
// What the drive's pieces say and check: a file's kind by its name, the tiles' info lines, the
// banner's and the meter's figures, the dialogs' rules and the empty listing's texts.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"

#include <QString>

#include <optional>

namespace tovik::gpt_drive {

enum class DriveFileKind { archive, pdf, sheet, image, other };
DriveFileKind driveFileKindOf(const QString& fileName);

// "<owner> • Updated <MMM dd, yyyy | today>".
QString folderInfoLine(const DriveFolderEntity& folder);
// "<MMM dd, yyyy | N/A>[ • <size as sent>]".
QString fileInfoLine(const DriveFileEntity& file);
// The banner's whole percent (fraction dropped, 0..100) and the meter's ratio and "12.3% used".
int bannerPercent(double progress);
double storageRatio(const UsedStorageEntity& used);
QString storagePercentText(const UsedStorageEntity& used);
// The share dialog's rule, on the trimmed text: none when valid, else the message to show.
std::optional<QString> validateShareEmail(const QString& text);
std::optional<QString> validateFolderName(const QString& text);

// Title and subtitle of the empty listing, by place.
struct DriveEmptyTexts {
    QString title;
    std::optional<QString> subtitle;
};
DriveEmptyTexts driveEmptyTexts(GptDriveTab tab, bool insideFolder);

}  // namespace tovik::gpt_drive
