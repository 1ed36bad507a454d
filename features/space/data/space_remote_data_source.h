#pragma once
// The ten spaces operations of the main API: each a POST through the API client, its reply read
// by the operation's rule. Throws the API client's exceptions and ServerException for a reply
// that reports a failure.
#include "features/space/data/space_models.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::space {

// Returns the signed-in user's value at the moment of the call, or none.
using IdentityProvider = std::function<std::optional<QString>()>;
struct SpaceIdentity {
    IdentityProvider email, uid, userId;
};
// The wall clock; tests pass a fixed one.
using SpaceClock = std::function<QDateTime()>;

class SpaceRemoteDataSource {
  public:
    virtual ~SpaceRemoteDataSource() = default;
    virtual QCoro::Task<QList<SpaceModel>> getSpaces() = 0;
    virtual QCoro::Task<SpaceModel> createSpace(QString title, std::optional<QString> description,
                                                std::optional<QString> instructions) = 0;
    virtual QCoro::Task<SpaceModel> updateSpace(QString id, QString title, std::optional<QString> description,
                                                std::optional<QString> instructions) = 0;
    virtual QCoro::Task<void> deleteSpace(QString id) = 0;
    virtual QCoro::Task<std::optional<QString>> shareSpace(QString email, QString spaceId) = 0;
    virtual QCoro::Task<SpaceDetailModel> getSpaceDetail(QString spaceId) = 0;
    virtual QCoro::Task<void> respondToInvitation(bool accept, QString shareId, QString spaceMasterId) = 0;
    virtual QCoro::Task<void> makeThreadPrivate(QString chatId, QString spaceId) = 0;
    virtual QCoro::Task<void> shareThreadWithSpace(QString chatId, QString spaceId) = 0;
    virtual QCoro::Task<void> removeThreadFromSpace(QString chatId, QString spaceId) = 0;
};

class SpaceRemoteDataSourceImpl final : public SpaceRemoteDataSource {
  public:
    SpaceRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, SpaceIdentity identity,
                              SpaceClock clock = {});

    QCoro::Task<QList<SpaceModel>> getSpaces() override;
    QCoro::Task<SpaceModel> createSpace(QString title, std::optional<QString> description,
                                        std::optional<QString> instructions) override;
    QCoro::Task<SpaceModel> updateSpace(QString id, QString title, std::optional<QString> description,
                                        std::optional<QString> instructions) override;
    QCoro::Task<void> deleteSpace(QString id) override;
    QCoro::Task<std::optional<QString>> shareSpace(QString email, QString spaceId) override;
    QCoro::Task<SpaceDetailModel> getSpaceDetail(QString spaceId) override;
    QCoro::Task<void> respondToInvitation(bool accept, QString shareId, QString spaceMasterId) override;
    QCoro::Task<void> makeThreadPrivate(QString chatId, QString spaceId) override;
    QCoro::Task<void> shareThreadWithSpace(QString chatId, QString spaceId) override;
    QCoro::Task<void> removeThreadFromSpace(QString chatId, QString spaceId) override;

    // The id of a new space: the title as given, "-" and the clock's milliseconds.
    QString newSpaceId(const QString& title) const;

  private:
    QString _uid() const;
    QString _userId() const;
    QString _email() const;
    QDateTime now() const;
    // The private space a reply without data stands for, changed now.
    SpaceModel localModel(const QString& id, std::optional<QString> spaceId, const QString& title,
                          std::optional<QString> description, std::optional<QString> instructions) const;
    QCoro::Task<void> threadAction(QString path, QString chatId, QString spaceId, QString fallback);

    std::shared_ptr<core::IApiClient> _client;
    SpaceIdentity _identity;
    SpaceClock _clock;
};

}  // namespace tovik::space
