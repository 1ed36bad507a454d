/*
 * Stands between the library's state holder and its sources: it supplies templates, maps fetched
 * models to entities and saves pictures to disk. Folder, clock and template address come from
 * Seams, whose missing folder and clock the constructor fills in, so the methods can call those
 * two without a check. Exceptions of the data source and the download client are not caught here.
 */
#include "features/library/data/library_repo_impl.h"

#include "core/storage/new_file_writer.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

namespace tovik::library {

LibraryRepoImpl::LibraryRepoImpl(std::shared_ptr<LibraryRemoteDataSource> source,
                                 std::shared_ptr<core::IDownloadClient> downloads, Seams seams)
    : _source(std::move(source)), _downloads(std::move(downloads)), _seams(std::move(seams)) {
    if (!_seams.downloadsFolder)
        _seams.downloadsFolder = [] {
            // writableLocation returns an empty text when the platform has no such folder; the
            // documents folder then takes its place.
            QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
            if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            return folder;
        };
    if (!_seams.nowMilliseconds) _seams.nowMilliseconds = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QCoro::Task<QList<LibraryTemplateEntity>> LibraryRepoImpl::getTemplates() {
    // A copy, since the previews may be rewritten below and the built-in list is shared.
    QList<LibraryTemplateEntity> templates = builtInTemplates();
    const QString base = _seams.templatePictureBase ? _seams.templatePictureBase() : QString();
    if (!base.isEmpty())
        for (LibraryTemplateEntity& t : templates) t.previewUrl = base + t.templateId + QStringLiteral(".jpg");
    co_return templates;
}

QCoro::Task<QList<LibraryCreationEntity>> LibraryRepoImpl::fetchCreations(QString userId) {
    QCoro::Task<QList<LibraryCreationModel>> fetching = _source->fetchCreations(userId);
    const QList<LibraryCreationModel> models = co_await fetching;
    QList<LibraryCreationEntity> out;
    out.reserve(models.size());
    // toEntity keeps the id, prompt and address; owner, conversation, flags and upload time stop
    // here.
    for (const LibraryCreationModel& m : models) out.append(m.toEntity());
    co_return out;
}

QCoro::Task<bool> LibraryRepoImpl::deleteCreation(QString imageId, QString userId) {
    QCoro::Task<bool> deleting = _source->deleteCreation(imageId, userId);
    const bool deleted = co_await deleting;
    co_return deleted;
}

QCoro::Task<void> LibraryRepoImpl::downloadImage(QString imageUrl) {
    // An empty address ends without an error, so the caller cannot tell it from a saved picture.
    if (imageUrl.isEmpty()) co_return;
    // Only web addresses are fetched, and never with the login tokens.
    const QString scheme = QUrl(imageUrl).scheme().toLower();
    // Other schemes such as "file", and addresses with no scheme, are refused before any request
    // is made.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw std::runtime_error("Failed to download image.");
    QCoro::Task<core::ApiDownload> fetching = _downloads->getRaw(imageUrl, false);
    const core::ApiDownload download = co_await fetching;
    // An empty body fails even with status 200, so no empty file is left behind.
    if (download.statusCode != 200 || download.bytes.isEmpty()) throw std::runtime_error("Failed to download image.");
    // The extension comes from the address, not from the reply: "a.webp?w=6" is saved as
    // "creation_<ms>.webp".
    const QString extension = imageExtensionOf(imageUrl);
    const QString name = QStringLiteral("creation_%1.%2").arg(_seams.nowMilliseconds()).arg(extension);
    if (!core::writeNewFile(_seams.downloadsFolder(), name, download.bytes))
        throw std::runtime_error("the picture could not be written");
}

}  // namespace tovik::library
