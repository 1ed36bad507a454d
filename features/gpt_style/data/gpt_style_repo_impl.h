#pragma once
// The outfit-styling repository: the uid and account flag read afresh for every request,
// temporary copies of earlier photos in a private folder, and saving a look.
#include "features/assistant_kit/domain/save_bytes.h"
#include "features/gpt_style/data/gpt_style_remote_data_source.h"
#include "features/gpt_style/domain/gpt_style_repo.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tovik::gpt_style {

using assistant_kit::SaveBytes;

class GptStyleRepoImpl final : public GptStyleRepo {
  public:
    GptStyleRepoImpl(std::shared_ptr<GptStyleRemoteDataSource> source, std::function<bool()> accountFlag,
                     std::function<QString()> uid, SaveBytes save = {});
    QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest request) override;
    QCoro::Task<QList<StyleHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<std::optional<QString>> downloadRemoteImageToTempFile(QString url) override;
    QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString url) override;
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString name) override;
    void updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid) override;

  private:
    std::shared_ptr<GptStyleRemoteDataSource> _source;
    std::function<bool()> _accountFlag;
    std::function<QString()> _uid;
    SaveBytes _save;
    std::unique_ptr<QTemporaryDir> _temp;  // 0700, made on first use
};

}  // namespace tovik::gpt_style
