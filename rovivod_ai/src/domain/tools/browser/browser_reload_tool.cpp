/*
 * Reloads a page of the agent's browser: execute reads the arguments, then hands answered the
 * driver call, the text for a good result, the prefix for a failed one and the argument to echo.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserReloadTool final : public BrowserTool {
  public:
    explicit BrowserReloadTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_reload"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 tabIndex = browser_args::number(args, {"tab_index"}, -1);
        // Called for its type check: a value that is not a boolean throws BrowserArgumentError
        // before the driver is asked, while an absent or null one passes.
        browser_args::strictBool(args, {"ignore_cache"}, false);
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserReloadResult>(
            [this, agentId] { return _driver->reload(agentId); },
            [tabIndex](const BrowserReloadResult& r) -> QString {
                // The argument picks the wording, but the number comes from the result, so a call
                // without tab_index can still read "active tab [2]".
                const QString which =
                    (tabIndex == -1 ? QStringLiteral("active tab [") : QStringLiteral("tab [")) +
                    QString::number(r.reloadedTabIndex) + u']';
                return QStringLiteral("Reloaded ") + which + u' ' + quotedText(pageText(r.title)) +
                       QStringLiteral(" (") + r.url + QStringLiteral(", status: ") +
                       QString::number(r.status) + u')';
            },
            QStringLiteral("Failed to reload: "), Json{{"tab_index", tabIndex}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserReloadTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserReloadTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
