#pragma once
// Saving a new file next to the user's own without ever replacing one of them.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace tovik::core {

// "name.ext" for n = 0, else "name (n).ext"; a leading dot belongs to the name (".env (1)").
QString numberedFileName(const QString& fileName, int n);

// A new file written unnamed in its folder (under a hidden temporary name where the file system
// cannot), that takes a name of its own only once complete: commit gives it `fileName`, else
// numberedFileName's 1, 2, ..., each in one step that never replaces an entry (linkat, or
// renameat2 with RENAME_NOREPLACE, else link), so a file or link that appears meanwhile is kept
// and the next name is taken. A writer that fails, is cancelled or goes away uncommitted, its
// process killed included, leaves nothing behind. The file gets the mode a new file gets (0666
// less the umask), never an executable bit.
class NewFileWriter {
  public:
    explicit NewFileWriter(QString folder);
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter&) = delete;
    NewFileWriter& operator=(const NewFileWriter&) = delete;

    // Makes the folder when missing, then the temporary file.
    bool open();
    bool write(const QByteArray& bytes);
    // The content is the file at `source`: moved when it is on the same file system, else copied
    // and then removed. Its mode is replaced by a new file's.
    bool take(const QString& source);
    // The path the file now has, or none (then nothing is left).
    std::optional<QString> commit(const QString& fileName);
    void cancel();
    // Why the last step failed.
    QString errorString() const { return _error; }

  private:
    bool fail(const QString& what);
    void closeFile();
    bool openNamed();
    std::optional<QString> commitUnnamed(const QString& fileName);

    QString _folder;
    QByteArray _temporary;
    int _fd = -1;
    bool _unnamed = false;  // the file has no name yet (_temporary empty)
    unsigned _mode = 0;
    QString _error;
};

// NewFileWriter for bytes in memory: the path written, or none.
std::optional<QString> writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

// Writes through a temporary file and a rename; false when it could not, with the reason in
// `error` when given. A file already at `path` stays whole when the write fails. `permissions`,
// when given, are the new file's from its first byte.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace tovik::core
