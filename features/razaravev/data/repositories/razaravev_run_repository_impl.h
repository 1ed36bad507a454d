#pragma once
// The research runs over the core client: POST "computer/runs", the run's event stream, cancel,
// feedback and artefact downloads (bytes, or a JSON link document).
#include "core/network/download_client.h"
#include "features/razaravev/domain/repositories/razaravev_run_repository.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovik::razaravev {

struct RAzaravevRunProviders {
    std::function<std::optional<QString>()> uid;  // the signed-in user's id; none for a guest
    std::function<std::optional<QString>()> timezone, latitude, longitude;
};

class RAzaravevRunRepositoryImpl final : public RAzaravevRunRepository {
  public:
    RAzaravevRunRepositoryImpl(std::shared_ptr<core::IApiClient> apiClient,
                               std::shared_ptr<core::IDownloadClient> downloadClient,
                               RAzaravevRunProviders providers);

    QCoro::Task<RAzaravevRunStart> startRun(QString chatId, QString modelId, QString prompt) override;
    Stream<RAzaravevRunEvent> watchRun(core::RequestCancel cancel, QString runId, QString uid) override;
    QCoro::Task<void> cancelRun(QString runId) override;
    QCoro::Task<void> sendFeedback(QString chatId, QString type, int turnIndex) override;
    QCoro::Task<RAzaravevArtefactFile> downloadArtefact(QString artefactId) override;

    // The stream path of a run: its id as one encoded path segment; none for "", "." and "..".
    static std::optional<QString> streamPath(const QString& runId);
    // The link of a JSON link document, when it has one.
    static std::optional<QString> downloadUrl(const QByteArray& body);
    static bool looksLikeJson(const QByteArray& body);
    // A stored coordinate text as the number sent: 0.0 when empty or not a number.
    static double coordinate(const std::optional<QString>& text);

    // The stream's receive time-out: how long it may stay silent.
    static constexpr std::chrono::seconds kIdleTimeout{900};

  private:
    QString uid() const;
    std::shared_ptr<core::IApiClient> _api;
    std::shared_ptr<core::IDownloadClient> _download;
    RAzaravevRunProviders _providers;
};

}  // namespace tovik::razaravev
