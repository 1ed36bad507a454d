/*
 * Puts an interface between the repository and the API client, so that LibraryRepoImpl can run on
 * another source.
 */
#pragma once
// The library's two endpoints on the main API: "library" (the user's pictures) and "delete_image".
#include "core/network/api_client.h"
#include "features/library/data/library_models.h"

#include <memory>

namespace tovik::library {

class LibraryRemoteDataSource {
  public:
    virtual ~LibraryRemoteDataSource() = default;
    // Arguments come by value because a coroutine may outlive the caller's variables while
    // suspended, and a reference would then dangle.
    virtual QCoro::Task<QList<LibraryCreationModel>> fetchCreations(QString userId) = 0;
    virtual QCoro::Task<bool> deleteCreation(QString imageId, QString userId) = 0;
};

class LibraryRemoteDataSourceImpl final : public LibraryRemoteDataSource {
  public:
    explicit LibraryRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client);
    QCoro::Task<QList<LibraryCreationModel>> fetchCreations(QString userId) override;
    QCoro::Task<bool> deleteCreation(QString imageId, QString userId) override;

  private:
    // Must not be null: both calls use it unchecked.
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::library
