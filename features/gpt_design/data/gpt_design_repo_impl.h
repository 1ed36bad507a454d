/*
 * Declares the repository that joins the remote source, a save function and a clock behind the
 * GptDesignRepo interface. The save function and the clock are passed in, so both can be replaced
 * without changing the class.
 */
#pragma once
#include "features/assistant_kit/domain/save_bytes.h"
#include "features/gpt_design/data/gpt_design_remote_data_source.h"
#include "features/gpt_design/domain/gpt_design_repo.h"

#include <QDateTime>

namespace tovik::gpt_design {

// Hands the bytes to the save dialog with a suggested name and extension; the path or none.
using SaveWithDialog = assistant_kit::SaveBytes;

// Keeps no results between calls: each fetch asks the source again.
class GptDesignRepoImpl final : public GptDesignRepo {
  public:
    // The source is required, since it is used without a null check. An empty save turns downloads
    // into "none", and an empty clock is replaced by the system's local time.
    GptDesignRepoImpl(std::shared_ptr<GptDesignRemoteDataSource> source, SaveWithDialog save = {},
                      std::function<QDateTime()> now = {});
    QCoro::Task<GeneratedDesignEntity> generateRedesign(DesignCategory category, QString palette,
                                                        QString photoFile,
                                                        std::function<void(qint64, qint64)> progress,
                                                        bool removeFurniture, QString roomType,
                                                        QString style) override;
    QCoro::Task<QList<DesignHistoryEntity>> fetchHistory() override;
    QCoro::Task<bool> submitFeedback(QString action, std::optional<QString> email,
                                     std::optional<QString> feedback, QString imageId) override;
    QCoro::Task<bool> deleteHistory(QStringList ids) override;
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString baseName) override;

  private:
    std::shared_ptr<GptDesignRemoteDataSource> _source;
    SaveWithDialog _save;
    std::function<QDateTime()> _now;
};

}  // namespace tovik::gpt_design
