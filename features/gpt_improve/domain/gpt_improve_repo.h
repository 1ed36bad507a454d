/*
 * The contract the feature's upper layer works against: image tools, history, detail and deletion
 * as awaitable tasks, free of identity parameters. An implementation gets the identity and user id
 * from the functions given to updateProviders, which is why callers pass only the image, prompt
 * and options.
 */
#pragma once
// The image-improvement repository: tool runs with the signed-in identity, and the history.
#include "features/gpt_improve/domain/improve_entities.h"
#include "features/gpt_improve/domain/improve_options.h"

#include <QCoroTask>
#include <QList>

#include <functional>

namespace tovik::gpt_improve {

// Held and destroyed through base pointers, hence the virtual destructor.
class GptImproveRepo {
  public:
    virtual ~GptImproveRepo() = default;
    virtual QCoro::Task<ImproveImageResultEntity> removeBackground(QColor fill, QString imageFile, BgRemovalMode mode) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> improveQuality(bool decompress, QString imageFile,
                                                                 QualityEnhanceMode mode) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> blurBackground(BlurCategory category, QString imageFile,
                                                                 BlurLevel level, QualityEnhanceMode quality,
                                                                 BlurStyle style) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> aiEdit(QString imageFile, QString instruction) = 0;
    virtual QCoro::Task<ImproveImageResultEntity> createImage(QString prompt) = 0;
    // Takes no user id, unlike the data source's call of the same name; the implementation has to
    // supply it.
    virtual QCoro::Task<QList<ImproveImageHistoryItemEntity>> fetchHistory() = 0;
    virtual QCoro::Task<ImproveImageDetailEntity> getImageDetail(QString id) = 0;
    virtual QCoro::Task<bool> deleteImage(QString id) = 0;
    // uid and userId have the same type, so a swapped pair compiles; the order is account flag,
    // uid, user id.
    virtual void updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid,
                                 std::function<QString()> userId) = 0;
};

}  // namespace tovik::gpt_improve
