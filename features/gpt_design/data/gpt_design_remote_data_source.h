/*
 * Declares the interface through which the repository reaches the redesign server, and its
 * implementation over the API client. Callers hold the abstract class, so another source can be
 * put in its place. Redesign and history results are still JSON at this level; the repository
 * makes entities of them.
 */
#pragma once
// The room-redesign endpoints of the main API.
#include "features/gpt_design/domain/design_catalogue.h"
#include "platform/json/json_fwd.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
}

namespace tovik::gpt_design {

using Progress = std::function<void(qint64 sent, qint64 total)>;

class GptDesignRemoteDataSource {
  public:
    // 5 * 1024 * 1024 bytes, that is 5 MiB, counted on the file's content and not on the whole
    // form.
    static constexpr qint64 kMaxPhotoBytes = 5242880;
    virtual ~GptDesignRemoteDataSource() = default;
    // Arguments are taken by value because the work may go on after the caller's own variables are
    // gone.
    virtual QCoro::Task<Json> generateRedesign(DesignCategory category, QString palette, QString photoFile,
                                               Progress progress, bool removeFurniture, QString roomType,
                                               QString style) = 0;
    virtual QCoro::Task<QList<Json>> fetchHistory() = 0;
    virtual QCoro::Task<bool> submitFeedback(QString action, std::optional<QString> email,
                                             std::optional<QString> feedback, QString imageId) = 0;
    virtual QCoro::Task<bool> deleteHistory(QStringList imageIds) = 0;
};

// Holds no request state of its own; what it keeps is the client and the two identity functions.
class GptDesignRemoteDataSourceImpl final : public GptDesignRemoteDataSource {
  public:
    GptDesignRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, std::function<QString()> uid,
                                  std::function<QString()> sub);
    QCoro::Task<Json> generateRedesign(DesignCategory category, QString palette, QString photoFile, Progress progress,
                                       bool removeFurniture, QString roomType, QString style) override;
    QCoro::Task<QList<Json>> fetchHistory() override;
    QCoro::Task<bool> submitFeedback(QString action, std::optional<QString> email, std::optional<QString> feedback,
                                     QString imageId) override;
    QCoro::Task<bool> deleteHistory(QStringList imageIds) override;

  private:
    std::shared_ptr<core::IApiClient> _client;
    // Either may be empty, and its field is then sent as empty text.
    std::function<QString()> _uid, _sub;
};

}  // namespace tovik::gpt_design
