// The download tools: a file by address or by the element that leads to it, the agent's download
// log, and waiting for a download to appear in it.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

QString kb(qint64 bytes) {
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

class BrowserDownloadFileTool final : public BrowserTool {
  public:
    BrowserDownloadFileTool(std::shared_ptr<BrowserService> d, std::shared_ptr<BrowserSecurityPolicy> policy)
        : BrowserTool("browser_download_file", std::move(d)),
          _policy(policy ? std::move(policy) : std::make_shared<BrowserSecurityPolicy>()) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString url = browser_args::text(args, {"url", "link"});
        const QString selector = browser_args::text(args, {"selector", "element"});
        const QString destination = browser_args::text(args, {"destination", "path", "folder", "dir"});
        const QString filename = browser_args::text(args, {"filename", "file_name", "name"});
        const qint64 timeout = browser_args::number(args, {"timeout_ms", "timeout"}, 30000);
        if (url.isEmpty() && selector.isEmpty())
            co_return failed(QStringLiteral("Either ") + quotedText("url") + QStringLiteral(" or ") +
                                 quotedText("selector") + QStringLiteral(" must be provided to download a file."),
                             QStringLiteral("url or selector is required"));
        if (const auto v = _policy->validateDownloadRequest(destination, filename, url, std::nullopt); v.blocked) {
            const QString m = v.error.value_or(QStringLiteral("Download blocked by security policy."));
            co_return failed(m, m,
                             Json{{"url", json::toStdString(url)},
                                  {"filename", json::toStdString(filename)},
                                  {"destination", json::toStdString(destination)}});
        }
        auto answering = answered<BrowserDownloadFileResult>(
            [this, agentId, destination, filename, selector, timeout, url] {
                return _driver->downloadFile(agentId, destination, filename, selector, clampInt(timeout),
                                             url);
            },
            [](const BrowserDownloadFileResult& r) {
                return QStringLiteral("Downloaded ") + quotedText(r.fileName) + QStringLiteral(" (") +
                       kb(r.sizeBytes) + QStringLiteral(" KB) successfully to ") + r.filePath +
                       QStringLiteral(" (status: ") + r.status + u')';
            },
            QStringLiteral("Failed to download file: "),
            Json{{"url", json::toStdString(url)},
                 {"selector", json::toStdString(selector)},
                 {"destination", json::toStdString(destination)}});
        co_return co_await answering;
    }

  private:
    const std::shared_ptr<BrowserSecurityPolicy> _policy;
};

class BrowserGetDownloadsTool final : public BrowserTool {
  public:
    explicit BrowserGetDownloadsTool(std::shared_ptr<BrowserService> d) : BrowserTool("browser_get_downloads", std::move(d)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 limit = browser_args::number(args, {"limit", "max_results"}, 20);
        auto answering = reported<BrowserGetDownloadsResult>(
            [this, agentId, limit] { return _driver->getDownloads(agentId, clampInt(limit)); },
            [](const BrowserGetDownloadsResult& r) {
                if (r.downloads.isEmpty())
                    return AgentToolResult::ok(QStringLiteral("No browser downloads recorded."), r.toJson());
                QStringList lines;
                for (const auto& d : r.downloads)
                    lines.append(
                        QStringLiteral("- ") + quotedText(d.fileName) + QStringLiteral(" (") +
                        kb(d.sizeBytes) + QStringLiteral(" KB, ") + d.status + QStringLiteral(") -> ") +
                        d.filePath +
                        (d.downloadedAt.isEmpty() ? QString() : QStringLiteral(" on ") + d.downloadedAt));
                return AgentToolResult::ok(
                    QStringLiteral("Found %1 download(s):\n").arg(r.downloads.size()) + lines.join(u'\n'),
                    r.toJson());
            },
            QStringLiteral("Failed to retrieve downloads: "));
        co_return co_await answering;
    }
};

class BrowserWaitForDownloadTool final : public BrowserTool {
  public:
    explicit BrowserWaitForDownloadTool(std::shared_ptr<BrowserService> d)
        : BrowserTool("browser_wait_for_download", std::move(d)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString filename = browser_args::text(args, {"filename", "file_name", "name"});
        const QString destination = browser_args::text(args, {"destination", "path", "folder", "dir"});
        const qint64 timeout = browser_args::number(args, {"timeout_ms", "timeout"}, 30000);
        const qint64 poll = browser_args::number(args, {"poll_interval_ms", "interval_ms"}, 500);
        auto answering = answered<BrowserWaitForDownloadResult>(
            [this, agentId, destination, filename, poll, timeout] {
                return _driver->waitForDownload(agentId, destination, filename, clampInt(poll),
                                                clampInt(timeout));
            },
            [](const BrowserWaitForDownloadResult& r) {
                return QStringLiteral("Download completed: ") + quotedText(r.fileName) +
                       QStringLiteral(" (") + kb(r.sizeBytes) + QStringLiteral(" KB) saved to ") +
                       r.filePath + QStringLiteral(" in ") +
                       QString::number(double(r.waitDurationMs) / 1000.0, 'f', 1) + QStringLiteral("s.");
            },
            QStringLiteral("Failed while waiting for download: "),
            Json{{"filename", json::toStdString(filename)}, {"destination", json::toStdString(destination)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserDownloadFileTool(std::shared_ptr<BrowserService> d,
                                                       std::shared_ptr<BrowserSecurityPolicy> policy) {
    return std::make_shared<BrowserDownloadFileTool>(std::move(d), std::move(policy));
}
std::shared_ptr<AgentTool> makeBrowserGetDownloadsTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<BrowserGetDownloadsTool>(std::move(d));
}
std::shared_ptr<AgentTool> makeBrowserWaitForDownloadTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<BrowserWaitForDownloadTool>(std::move(d));
}

}  // namespace tovik::rovivod_ai
