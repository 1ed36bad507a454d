/*
 * Value types that pass between the data layer and the state holder. Item fields are optional, so
 * an absent value stays apart from an empty one, and the defaulted comparisons go field by field.
 * The storage type gets its texts from formatStorageBytes, and the failure carries its message
 * both as a QString and through what().
 */
#pragma once
// The cloud drive's values: files, folders, a listing, the storage figures and the one failure.
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tovik::gpt_drive {

struct DriveFileEntity {
    std::optional<QString> id, fileName, url;
    std::optional<QDateTime> uploadedAt, trashedAt;
    std::optional<QString> filesize, owner, sharedBy;
    bool operator==(const DriveFileEntity&) const = default;
};

struct DriveFolderEntity {
    std::optional<QString> id, name;
    std::optional<QDateTime> trashedAt, createdAt;
    std::optional<QString> owner, sharedBy;
    bool operator==(const DriveFolderEntity&) const = default;
};

struct GptDriveDataEntity {
    QList<DriveFolderEntity> folders;
    QList<DriveFileEntity> files;
    bool isEmpty() const { return folders.isEmpty() && files.isEmpty(); }
    bool isNotEmpty() const { return !isEmpty(); }
    // An argument left out keeps the present list; passing an empty list clears it.
    GptDriveDataEntity copyWith(std::optional<QList<DriveFolderEntity>> f = std::nullopt,
                                std::optional<QList<DriveFileEntity>> fl = std::nullopt) const {
        return {f.value_or(folders), fl.value_or(files)};
    }
    bool operator==(const GptDriveDataEntity&) const = default;
};

// "0 B", "1023 B", "1.00 KB", "1024.00 KB", "1.00 MB", "1.00 GB".
QString formatStorageBytes(std::optional<qint64> bytes);

struct UsedStorageEntity {
    std::optional<qint64> usedStorage, maxStorage;
    // An unknown figure reads "0 B" here, while usedStorageMessage says that the data is not
    // available.
    QString usedStorageFormatted() const { return formatStorageBytes(usedStorage); }
    QString maxStorageFormatted() const { return formatStorageBytes(maxStorage); }
    QString usedStorageMessage() const;
    bool operator==(const UsedStorageEntity&) const = default;
};

class GptDriveFailure : public std::runtime_error {
  public:
    // The base is initialised before _message, so the text is converted for what() before it is
    // moved away.
    explicit GptDriveFailure(QString message) : std::runtime_error(message.toStdString()), _message(std::move(message)) {}
    const QString& message() const { return _message; }
    bool operator==(const GptDriveFailure& o) const { return _message == o._message; }

  private:
    QString _message;
};

}  // namespace tovik::gpt_drive
