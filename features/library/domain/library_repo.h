#pragma once
// What the library's state holder asks of the data layer. Errors of the client pass unchanged.
#include "features/library/domain/library_entities.h"

#include <QCoroTask>

namespace tovik::library {

class LibraryRepo {
  public:
    virtual ~LibraryRepo() = default;
    virtual QCoro::Task<QList<LibraryTemplateEntity>> getTemplates() = 0;
    virtual QCoro::Task<QList<LibraryCreationEntity>> fetchCreations(QString userId) = 0;
    virtual QCoro::Task<bool> deleteCreation(QString imageId, QString userId) = 0;
    // Saves the picture into the downloads folder; throws "Failed to download image." and the
    // errors of the client and of the file system.
    virtual QCoro::Task<void> downloadImage(QString imageUrl) = 0;
};

}  // namespace tovik::library
