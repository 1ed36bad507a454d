/*
 * Turns drive entities and typed text into what the widgets show: file kinds, info lines,
 * percentages, validation messages and empty-list texts. The functions keep no state between calls
 * apart from one compiled pattern, and missing values get a fallback here so that callers need not
 * test for them.
 */
#include "features/gpt_drive/presentation/widgets/drive_rules.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tovik::gpt_drive {

namespace {

// The second date counts only when the first is absent or invalid; when neither is usable the
// result is empty and the caller picks the wording. The C locale keeps month names English on any
// system.
QString dateText(const std::optional<QDateTime>& first, const std::optional<QDateTime>& second) {
    const std::optional<QDateTime>& d = first && first->isValid() ? first : second;
    if (!d || !d->isValid()) return {};
    return QLocale::c().toString(d->date(), QStringLiteral("MMM dd, yyyy"));
}
}  // namespace

DriveFileKind driveFileKindOf(const QString& fileName) {
    // Trimming and lowercasing let " Photo.JPG " count as an image.
    const QString n = text::trim(fileName).toLower();
    const auto ends = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const char* e) { return n.endsWith(QLatin1String(e)); });
    };
    if (ends({".zip", ".rar", ".tar", ".gz"})) return DriveFileKind::archive;
    if (ends({".pdf"})) return DriveFileKind::pdf;
    // ".xlsx" needs its own entry, since such a name does not end with ".xls".
    if (ends({".xls", ".xlsx", ".csv"})) return DriveFileKind::sheet;
    if (ends({".jpg", ".jpeg", ".png", ".webp", ".gif"})) return DriveFileKind::image;
    return DriveFileKind::other;
}

QString folderInfoLine(const DriveFolderEntity& folder) {
    const QString owner = folder.owner && !text::trim(*folder.owner).isEmpty() ? *folder.owner : QString();
    const QString date = dateText(folder.createdAt, folder.trashedAt);
    return owner + QStringLiteral(" • Updated ") + (date.isEmpty() ? QStringLiteral("today") : date);
}

QString fileInfoLine(const DriveFileEntity& file) {
    const QString date = dateText(file.uploadedAt, file.trashedAt);
    QString line = date.isEmpty() ? QStringLiteral("N/A") : date;
    if (file.filesize && !file.filesize->isEmpty()) line += QStringLiteral(" • ") + *file.filesize;
    return line;
}

int bannerPercent(double progress) {
    // Flooring keeps 0.999 at 99, so 100 is not shown before the work is complete.
    return std::clamp(int(std::floor(progress * 100)), 0, 100);
}

double storageRatio(const UsedStorageEntity& used) {
    // An unknown or zero quota reads as an empty meter and avoids a division by zero.
    if (!used.maxStorage || *used.maxStorage == 0) return 0;
    return std::clamp(double(used.usedStorage.value_or(0)) / double(*used.maxStorage), 0.0, 1.0);
}

QString storagePercentText(const UsedStorageEntity& used) {
    // One decimal is always written: 512 used of 2048 gives 0.25 and "25.0% used".
    return QString::number(storageRatio(used) * 100, 'f', 1) + QStringLiteral("% used");
}

std::optional<QString> validateShareEmail(const QString& value) {
    // ECMAScript meaning: inside the first class "-" and "." are literal.
    static const Regex kEmail(QStringLiteral("^[\\w-\\.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    const QString t = text::trim(value);
    if (t.isEmpty()) return QStringLiteral("Please enter an email address");
    if (!kEmail.test(t, 0)) return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

std::optional<QString> validateFolderName(const QString& value) {
    if (text::trim(value).isEmpty()) return QStringLiteral("Please enter a folder name");
    return std::nullopt;
}

DriveEmptyTexts driveEmptyTexts(GptDriveTab tab, bool insideFolder) {
    // Being inside a folder outranks the tab, so the tab's own text appears only at its root.
    if (insideFolder)
        return {QStringLiteral("This folder is empty"),
                QStringLiteral("Upload files or add new folders to this directory.")};
    switch (tab) {
        case GptDriveTab::home:
            return {QStringLiteral("No items in drive yet"),
                    QStringLiteral("Start uploading files or folders in My Drive.")};
        case GptDriveTab::myDrive:
            return {QStringLiteral("Hit the \u2018New\u2019 button to upload."), std::nullopt};
        case GptDriveTab::sharedWithMe:
            return {QStringLiteral("One home for all your files."),
                    QStringLiteral("Files and folders shared with you will appear here.")};
        case GptDriveTab::trash:
            return {QStringLiteral("Nothing in trash"),
                    QStringLiteral("Items in the trash will be permanently deleted after 30 days.")};
    }
    return {};
}

}  // namespace tovik::gpt_drive
