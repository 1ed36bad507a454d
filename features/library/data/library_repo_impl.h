#pragma once
// The library's repository: the built-in templates, the creations mapped for the screens, and a
// picture saved into the downloads folder under "creation_<ms>.<ext>" without replacing a file.
#include "core/network/download_client.h"
#include "features/library/data/library_remote_data_source.h"
#include "features/library/domain/library_repo.h"

#include <functional>

namespace tovik::library {

class LibraryRepoImpl final : public LibraryRepo {
  public:
    struct Seams {
        std::function<QString()> downloadsFolder;  // the user's downloads folder when absent
        std::function<qint64()> nowMilliseconds;   // the system clock when absent
        // Where template pictures come from instead of the stock-photo service ("<base><id>.jpg");
        // empty or absent: the service's own addresses.
        std::function<QString()> templatePictureBase;
    };
    LibraryRepoImpl(std::shared_ptr<LibraryRemoteDataSource> source, std::shared_ptr<core::IDownloadClient> downloads,
                    Seams seams = {});
    QCoro::Task<QList<LibraryTemplateEntity>> getTemplates() override;
    QCoro::Task<QList<LibraryCreationEntity>> fetchCreations(QString userId) override;
    QCoro::Task<bool> deleteCreation(QString imageId, QString userId) override;
    QCoro::Task<void> downloadImage(QString imageUrl) override;

  private:
    std::shared_ptr<LibraryRemoteDataSource> _source;
    std::shared_ptr<core::IDownloadClient> _downloads;
    Seams _seams;
};

}  // namespace tovik::library
