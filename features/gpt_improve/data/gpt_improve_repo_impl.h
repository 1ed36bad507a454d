/*
 * Declares the repository that stands between the abstract GptImproveRepo and the remote data
 * source. It holds a shared source and a set of provider functions; tool calls pass through
 * identity() to turn those providers into the value the source wants. The providers can be swapped
 * on a live object, so holders of the repository need not fetch a new one.
 */
#pragma once
// Reads the identity afresh for every request; maps no errors.
#include "features/gpt_improve/data/gpt_improve_remote_data_source.h"
#include "features/gpt_improve/domain/gpt_improve_repo.h"

#include <memory>

namespace tovik::gpt_improve {

using FlagEncoder = std::function<QString(const QString&)>;

class GptImproveRepoImpl final : public GptImproveRepo {
  public:
    // The encoder may be left out; both the auth and the sub encoder are then empty functions. It
    // can be set only here, since updateProviders has no parameter for it.
    GptImproveRepoImpl(std::shared_ptr<GptImproveRemoteDataSource> source, std::function<bool()> accountFlag,
                       std::function<QString()> uid, std::function<QString()> userId,
                       FlagEncoder encoder = {});
    QCoro::Task<ImproveImageResultEntity> removeBackground(QColor fill, QString imageFile,
                                                           BgRemovalMode mode) override;
    QCoro::Task<ImproveImageResultEntity> improveQuality(bool decompress, QString imageFile,
                                                         QualityEnhanceMode mode) override;
    QCoro::Task<ImproveImageResultEntity> blurBackground(BlurCategory category, QString imageFile,
                                                         BlurLevel level, QualityEnhanceMode quality,
                                                         BlurStyle style) override;
    QCoro::Task<ImproveImageResultEntity> aiEdit(QString imageFile, QString instruction) override;
    QCoro::Task<ImproveImageResultEntity> createImage(QString prompt) override;
    QCoro::Task<QList<ImproveImageHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<ImproveImageDetailEntity> getImageDetail(QString id) override;
    QCoro::Task<bool> deleteImage(QString id) override;
    void updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid,
                         std::function<QString()> userId) override;

  private:
    // Const because it only reads _p; the answer can still differ between calls, as the providers
    // are asked again.
    assistant_kit::AssistantIdentity identity() const;
    std::shared_ptr<GptImproveRemoteDataSource> _source;
    // Holds functions, not values: what they capture must stay valid for as long as this
    // repository may call them.
    assistant_kit::AssistantProviders _p;
};

}  // namespace tovik::gpt_improve
