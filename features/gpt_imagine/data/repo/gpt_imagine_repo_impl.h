#pragma once
// The image-to-video repository: the request identity from its providers (read afresh for every
// request), the generation reply read into a result, the video state and the history.
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_imagine/data/datasources/remote/gpt_imagine_remote_data_source.h"
#include "features/gpt_imagine/domain/repo/gpt_imagine_repo.h"

namespace tovik::gpt_imagine {

// The request identity's sources: uid, user id, the key (the stored client address through the
// query scrambler) and the account flag; the data source encrypts what it sends.
using ImagineProviders = assistant_kit::AssistantProviders;

// The showcase's media base: TOVIK_IMAGINE_SHOWCASE_URL, else the main API's base address.
QString showcaseMediaBase();
QList<ImagineShowcaseItemEntity> showcaseItems(const QString& mediaBase);

class GptImagineRepoImpl final : public GptImagineRepo {
  public:
    GptImagineRepoImpl(std::shared_ptr<GptImagineRemoteDataSource> source, ImagineProviders providers,
                       QString showcaseBase = showcaseMediaBase());
    QCoro::Task<ImagineGenerationResultEntity> generateVideo(QString imagePath, QString prompt) override;
    QCoro::Task<std::optional<QString>> pollVideoStatus(QString videoJobId) override;
    QCoro::Task<QList<ImagineCreationEntity>> fetchCreations() override;
    QList<ImagineShowcaseItemEntity> fetchShowcase() const override;
    void updateProviders(FlagProvider accountFlag, TextProvider uid, TextProvider userId) override;

  private:
    std::shared_ptr<GptImagineRemoteDataSource> _source;
    ImagineProviders _p;
    QString _showcaseBase;
};

// The stored-IP key provider that the repository goes back to on every provider update.
QString storedKey();

}  // namespace tovik::gpt_imagine
