#pragma once
// The room-redesign repository: results as entities, saved designs, and saving pictures.
#include "features/gpt_design/domain/design_catalogue.h"
#include "features/gpt_design/domain/design_entities.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <optional>

namespace tovik::gpt_design {

class GptDesignRepo {
  public:
    virtual ~GptDesignRepo() = default;
    virtual QCoro::Task<GeneratedDesignEntity> generateRedesign(DesignCategory category, QString palette,
                                                                QString photoFile,
                                                                std::function<void(qint64, qint64)> progress,
                                                                bool removeFurniture, QString roomType,
                                                                QString style) = 0;
    virtual QCoro::Task<QList<DesignHistoryEntity>> fetchHistory() = 0;
    virtual QCoro::Task<bool> submitFeedback(QString action, std::optional<QString> email,
                                             std::optional<QString> feedback, QString imageId) = 0;
    virtual QCoro::Task<bool> deleteHistory(QStringList ids) = 0;
    // The saved location, or none when the user cancelled; throws when the bytes are no picture.
    virtual QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString baseName) = 0;
};

}  // namespace tovik::gpt_design
