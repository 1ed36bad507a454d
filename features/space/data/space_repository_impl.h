/*
 * Declares the repository that stands between the spaces use cases and the remote data source,
 * which is its only state.
 */
#pragma once
// Models to entities; every exception of the data source passes on unchanged. A detail's
// answers are parsed for their excerpts off the UI thread.
#include "features/space/data/space_remote_data_source.h"
#include "features/space/domain/space_repository.h"

namespace tovik::space {

class SpaceRepositoryImpl final : public SpaceRepository {
  public:
    // The source is called without a null check, so it must not be null.
    explicit SpaceRepositoryImpl(std::shared_ptr<SpaceRemoteDataSource> source)
        : _source(std::move(source)) {}

    QCoro::Task<QList<SpaceEntity>> getSpaces() override;
    QCoro::Task<SpaceEntity> createSpace(QString title, std::optional<QString> description,
                                         std::optional<QString> instructions) override;
    QCoro::Task<SpaceEntity> updateSpace(QString id, QString title, std::optional<QString> description,
                                         std::optional<QString> instructions) override;
    QCoro::Task<void> deleteSpace(QString id) override;
    QCoro::Task<std::optional<QString>> shareSpace(QString email, QString spaceId) override;
    // The conversion runs on a pool thread, so a detail model's `toEntity` must not touch objects
    // that belong to the UI thread.
    QCoro::Task<SpaceDetailEntity> getSpaceDetail(QString spaceId) override;
    QCoro::Task<void> respondToInvitation(bool accept, QString shareId, QString spaceMasterId) override;
    QCoro::Task<void> makeThreadPrivate(QString chatId, QString spaceId) override;
    QCoro::Task<void> shareThreadWithSpace(QString chatId, QString spaceId) override;
    QCoro::Task<void> removeThreadFromSpace(QString chatId, QString spaceId) override;

  private:
    // Shared ownership keeps the source alive as long as this repository. It is read only as an
    // operation begins, before the first await.
    std::shared_ptr<SpaceRemoteDataSource> _source;
};

}  // namespace tovik::space
