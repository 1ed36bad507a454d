#pragma once
// What the outfit-styling state holder asks of its data.
#include "features/assistant_kit/domain/history_repo.h"
#include "features/gpt_style/domain/style_entities.h"

#include <QByteArray>

#include <functional>

namespace tovik::gpt_style {

class GptStyleRepo : public assistant_kit::HistorySource<StyleHistoryItemEntity> {
  public:
    // Errors of the request reach the caller unchanged.
    virtual QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest request) = 0;
    // A private temporary copy of an earlier photo, or none.
    virtual QCoro::Task<std::optional<QString>> downloadRemoteImageToTempFile(QString url) = 0;
    // The bytes of a web address (http or https, no login headers, capped), or none.
    virtual QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString url) = 0;
    // Saves through the save-file facility; the saved location, or none.
    virtual QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString name) = 0;
    virtual void updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid) = 0;
};

}  // namespace tovik::gpt_style
