/*
 * Sets the asynchronous boundary between the image-improvement repository and the server: an
 * abstract class and one final implementation that works through a shared API client. The five
 * tool calls take an identity with each call and answer with the same result entity, and the
 * implementation declares one private coroutine, runTool, that describes a tool request by tool,
 * identity, image file and option pairs. History, detail and deletion work on plain ids and take
 * no identity. The implementation's only data member is the client, so who is asking has to arrive
 * as an argument.
 */
#pragma once
// The image-improvement endpoints of the main API: five tools, and the history of creations.
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_improve/domain/improve_entities.h"
#include "features/gpt_improve/domain/improve_options.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace tovik::core {
// The forward declaration is enough because this header only names a shared_ptr to the client;
// code that calls the client needs its full header.
class IApiClient;
}

namespace tovik::gpt_improve {

// Every tool request carries who asks: the identity's auth, sub and uid.
class GptImproveRemoteDataSource {
  public:
    // 10 * 1024 * 1024 bytes, that is 10 MiB. It is a qint64, the type Qt uses for file sizes, so
    // a comparison with one needs no narrowing.
    static constexpr qint64 kMaxImageBytes = 10485760;
    virtual ~GptImproveRemoteDataSource() = default;
    // The parameters are taken by value because a coroutine copies them into its frame; a
    // reference could dangle once the task suspends and the caller's temporaries are gone.
    virtual QCoro::Task<ImproveImageResultEntity> removeBackground(assistant_kit::AssistantIdentity id,
                                                                   QColor fill, QString imageFile,
                                                                   BgRemovalMode mode) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> improveQuality(assistant_kit::AssistantIdentity id,
                                                                 bool decompress, QString imageFile,
                                                                 QualityEnhanceMode mode) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> blurBackground(assistant_kit::AssistantIdentity id,
                                                                 BlurCategory category, QString imageFile,
                                                                 BlurLevel level, QualityEnhanceMode quality,
                                                                 BlurStyle style) = 0;
    // Image file and instruction are both QString, so swapping them still compiles; the file comes
    // first.
    virtual QCoro::Task<ImproveImageResultEntity> aiEdit(assistant_kit::AssistantIdentity id,
                                                         QString imageFile, QString instruction) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> createImage(assistant_kit::AssistantIdentity id,
                                                              QString prompt) = 0;
    // Takes the user id alone, not an identity. It is a different value from the record id which
    // the next two calls expect, though both are QString.
    virtual QCoro::Task<QList<ImproveImageHistoryItemEntity>> fetchHistory(QString userId) = 0;
    virtual QCoro::Task<ImproveImageDetailEntity> getImageDetail(QString id) = 0;
    virtual QCoro::Task<bool> deleteImage(QString id) = 0;
};

// Being final, it is not a base for variants; a substitute derives from the abstract class above.
class GptImproveRemoteDataSourceImpl final : public GptImproveRemoteDataSource {
  public:
    // The client is shared, not owned alone: it lives at least as long as this object holds its
    // pointer.
    explicit GptImproveRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client);
    QCoro::Task<ImproveImageResultEntity> removeBackground(assistant_kit::AssistantIdentity id, QColor fill,
                                                           QString imageFile, BgRemovalMode mode) override;
    QCoro::Task<ImproveImageResultEntity> improveQuality(assistant_kit::AssistantIdentity id, bool decompress,
                                                         QString imageFile, QualityEnhanceMode mode) override;
    QCoro::Task<ImproveImageResultEntity> blurBackground(assistant_kit::AssistantIdentity id,
                                                         BlurCategory category, QString imageFile,
                                                         BlurLevel level, QualityEnhanceMode quality,
                                                         BlurStyle style) override;
    QCoro::Task<ImproveImageResultEntity> aiEdit(assistant_kit::AssistantIdentity id, QString imageFile,
                                                 QString instruction) override;
    QCoro::Task<ImproveImageResultEntity> createImage(assistant_kit::AssistantIdentity id,
                                                      QString prompt) override;
    QCoro::Task<QList<ImproveImageHistoryItemEntity>> fetchHistory(QString userId) override;
    QCoro::Task<ImproveImageDetailEntity> getImageDetail(QString id) override;
    QCoro::Task<bool> deleteImage(QString id) override;

  private:
    using Fields = std::vector<std::pair<QString, QString>>;
    // One tool request: identity, the image part when `imageFile` is set, then `options`.
    QCoro::Task<ImproveImageResultEntity> runTool(ImproveToolType tool, assistant_kit::AssistantIdentity id,
                                                  QString imageFile, Fields options);
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::gpt_improve
