#pragma once

#include "core/network/download_client.h"
#include "core/services/platform_share.h"

#include <functional>
#include <memory>

namespace tovik::core {

// `[a-z0-9]{1,8}`: what may follow the dot of a file name we suggest or save under.
bool isSafeFileExtension(const QString& suffix);

// Downloads or takes bytes and saves them as a file on the user's disk.
class FileDownloadService {
  public:
    // `downloadsFolder` answers the user's Downloads folder (the documents folder without one).
    FileDownloadService(std::shared_ptr<IDownloadClient> client, std::shared_ptr<SaveFileDialog> dialog,
                        std::function<QString()> downloadsFolder = {});

    // Raises ServerException "Download failed with status N" for anything but 200 with a body.
    QCoro::Task<std::optional<QString>> downloadAndSave(QString suffix, QString fileName, QString url);
    QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString suffix, QString fileName);
    // Into the Downloads folder under a name no other file there has; raises ServerException
    // "Download failed." when the download gave nothing.
    QCoro::Task<QString> savePdf(QString fileName, QString url);

    // Lower case, without the dot, `[a-z0-9]{1,8}`; "bin" for anything else.
    static QString normalizeExtension(const QString& suffix);
    static QString sanitizeBaseName(const QString& name, const QString& suffix);
    // A PDF's name in the Downloads folder.
    static QString sanitizeFileName(const QString& name);
    // A server's file name without its extension (whatever it is), kept to letters, digits and "_".
    static QString sanitizeFileStem(const QString& name);
    // `fileName` in `folder`, or "base (1).ext", "base (2).ext", ... when that is taken.
    static QString uniquePath(const QString& folder, const QString& fileName);
    // core::writeNewFile: a temporary file that takes the first free name of uniquePath's
    // sequence without replacing anything.
    static std::optional<QString> writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);
    static QString defaultDownloadsFolder();

  private:
    std::shared_ptr<IDownloadClient> _client;
    std::shared_ptr<SaveFileDialog> _dialog;
    std::function<QString()> _downloadsFolder;
};

}  // namespace tovik::core
