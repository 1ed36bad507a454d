#pragma once
// The spaces of the main API as entities. Errors of the API client and the reply rules pass
// through as the data source throws them; nothing is mapped to failures here.
#include "features/space/domain/space_entities.h"

#include <QCoroTask>

namespace tovik::space {

class SpaceRepository {
  public:
    virtual ~SpaceRepository() = default;
    virtual QCoro::Task<QList<SpaceEntity>> getSpaces() = 0;
    virtual QCoro::Task<SpaceEntity> createSpace(QString title, std::optional<QString> description,
                                                 std::optional<QString> instructions) = 0;
    virtual QCoro::Task<SpaceEntity> updateSpace(QString id, QString title,
                                                 std::optional<QString> description,
                                                 std::optional<QString> instructions) = 0;
    virtual QCoro::Task<void> deleteSpace(QString id) = 0;
    // The server's message, or none.
    virtual QCoro::Task<std::optional<QString>> shareSpace(QString email, QString spaceId) = 0;
    virtual QCoro::Task<SpaceDetailEntity> getSpaceDetail(QString spaceId) = 0;
    virtual QCoro::Task<void> respondToInvitation(bool accept, QString shareId, QString spaceMasterId) = 0;
    virtual QCoro::Task<void> makeThreadPrivate(QString chatId, QString spaceId) = 0;
    virtual QCoro::Task<void> shareThreadWithSpace(QString chatId, QString spaceId) = 0;
    virtual QCoro::Task<void> removeThreadFromSpace(QString chatId, QString spaceId) = 0;
};

}  // namespace tovik::space
