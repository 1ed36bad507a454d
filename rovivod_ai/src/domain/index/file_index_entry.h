#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// One indexed file or folder. `path` is in the FolderPath normal form and keys the entry.
struct FileIndexEntry {
    QString path;
    QString name;
    QString extension;    // ".pdf"; empty for folders and names without a dot after the first character
    qint64 size = 0;      // 0 for a folder
    qint64 modified = 0;  // milliseconds since the epoch
    bool directory = false;
    std::optional<QString> text;  // the captured text of a small text file

    friend bool operator==(const FileIndexEntry&, const FileIndexEntry&) = default;
};

// A path the last full indexing of a folder could not read.
struct IndexReadFailure {
    QString path;
    QString message;

    friend bool operator==(const IndexReadFailure&, const IndexReadFailure&) = default;
};

// A folder's direct sub-folders ("name/", sorted) and every indexed file below it, in index order.
struct IndexedTree {
    QStringList directories;
    QList<FileIndexEntry> files;
};

// What the index settings page shows for one granted folder.
struct GrantedFolderSummary {
    bool indexed = false;
    qint64 fileCount = 0;
    qint64 totalBytes = 0;
    std::optional<qint64> finishedAt;
    QList<IndexReadFailure> failures;

    friend bool operator==(const GrantedFolderSummary&, const GrantedFolderSummary&) = default;
};

}  // namespace tovik::rovivod_ai
