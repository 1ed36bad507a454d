#pragma once
// What the image-to-video state holder asks of its data.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tovik::gpt_imagine {

using TextProvider = std::function<QString()>;
using FlagProvider = std::function<bool()>;

class GptImagineRepo {
  public:
    virtual ~GptImagineRepo() = default;
    // A server refusal is a result that did not succeed; only other failures are thrown.
    virtual QCoro::Task<ImagineGenerationResultEntity> generateVideo(QString imagePath, QString prompt) = 0;
    // The video's address when the job is finished, none while it renders; a failed job throws
    // core::ServerException.
    virtual QCoro::Task<std::optional<QString>> pollVideoStatus(QString videoJobId) = 0;
    // The user's creations, the server's last item first.
    virtual QCoro::Task<QList<ImagineCreationEntity>> fetchCreations() = 0;
    virtual QList<ImagineShowcaseItemEntity> fetchShowcase() const = 0;
    virtual void updateProviders(FlagProvider accountFlag, TextProvider uid, TextProvider userId) = 0;
};

}  // namespace tovik::gpt_imagine
