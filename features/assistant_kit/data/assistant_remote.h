#pragma once
// The two clients an assistant's remote data source calls through, held once: the main API
// (authenticated) and the download client for files, pictures and PDFs. A data source derives from
// it beside its own interface and adds only its operations.
#include "core/network/http_engine.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
class IDownloadClient;
}  // namespace tovik::core

namespace tovik::assistant_kit {

class AssistantRemote {
  public:
    AssistantRemote(std::shared_ptr<core::IApiClient> api, std::shared_ptr<core::IDownloadClient> download)
        : _api(std::move(api)), _download(std::move(download)) {}

  protected:
    core::IApiClient& api() const { return *_api; }
    core::IDownloadClient& downloads() const { return *_download; }

    // The form as multipart/form-data; the reply body as the client decoded it, its exceptions pass.
    QCoro::Task<Json> postMultipart(QString path, core::FormFields form) const;
    // The form URL-encoded; likewise.
    QCoro::Task<Json> postUrlEncoded(QString path, core::FormFields form) const;
    // The bytes of a 200 answer with a body to a post of the form through the download client;
    // else none.
    QCoro::Task<std::optional<QByteArray>> postForBytes(QString path, core::FormFields form,
                                                        bool multipart) const;

  private:
    std::shared_ptr<core::IApiClient> _api;
    std::shared_ptr<core::IDownloadClient> _download;
};

}  // namespace tovik::assistant_kit
