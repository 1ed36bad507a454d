/*
 * Callers work against an abstract data source, whose one implementation here holds a shared API
 * client and a replaceable encryption routine. Submitting and checking hand back Json for the
 * caller to interpret, while fetchCreations already yields entities. The calls are coroutines, so
 * a result exists only once its task has been awaited.
 */
#pragma once
// The image-to-video endpoints of the main API, each reply normalised (see the readers).
#include "features/gpt_imagine/domain/entities/imagine_entities.h"
#include "platform/json/json_fwd.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::gpt_imagine {

using EncryptRoutine = std::function<QString(const QString&)>;

struct ImagineSubmission {
    QString imagePath;
    // Sent as "1" or "0" after encryption, never as plain form text unless the routine leaves its
    // input unchanged.
    bool accountFlag = false;
    QString key;
    QString prompt;
    QString uid;
    QString userId;  // left out of the form when empty
};

class GptImagineRemoteDataSource {
  public:
    virtual ~GptImagineRemoteDataSource() = default;
    virtual QCoro::Task<Json> submitImageToVideo(ImagineSubmission submission) = 0;
    virtual QCoro::Task<Json> checkVideoUrl(QString videoJobId) = 0;
    virtual QCoro::Task<QList<ImagineCreationEntity>> fetchCreations(QString historyId) = 0;
    virtual void setEncryption(EncryptRoutine encrypt) = 0;
};

class GptImagineRemoteDataSourceImpl final : public GptImagineRemoteDataSource {
  public:
    GptImagineRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, EncryptRoutine encrypt);
    QCoro::Task<Json> submitImageToVideo(ImagineSubmission submission) override;
    QCoro::Task<Json> checkVideoUrl(QString videoJobId) override;
    QCoro::Task<QList<ImagineCreationEntity>> fetchCreations(QString historyId) override;
    // Affects later submissions only, since a form already built holds text made by the previous
    // routine.
    void setEncryption(EncryptRoutine encrypt) override { _encrypt = std::move(encrypt); }

  private:
    std::shared_ptr<core::IApiClient> _client;
    EncryptRoutine _encrypt;
};

}  // namespace tovik::gpt_imagine
