#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserOpenTool final : public BrowserTool {
  public:
    explicit BrowserOpenTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_open"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString url = browser_args::text(args, {"url"});
        if (url.isEmpty() ||
            !(url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))) {
            // The same text serves as message and error, and the refused address goes back in the
            // Json so the caller can see which value was turned down. An empty address takes this
            // path too.
            const QString m = QStringLiteral("URL must begin with http:// or https://");
            co_return failed(m, m, Json{{"url", json::toStdString(url)}});
        }
        auto opening = reported<BrowserOpenResult>(
            [this, agentId, url] { return _driver->open(agentId, url); }, browserOpenToolResult,
            QStringLiteral("Failed to open ") + url + QStringLiteral(": "),
            Json{{"url", json::toStdString(url)}});
        co_return co_await opening;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserOpenTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserOpenTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
