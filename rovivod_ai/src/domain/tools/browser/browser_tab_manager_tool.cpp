/*
 * Offers six tab operations behind one "action" argument and answers each with the active tab and
 * the tab list. execute refuses bad input before the driver is touched: first an unknown action,
 * then the needs of switch_tab and new_tab. What passes goes to manageTabs in a single call, with
 * index and address included whatever the action.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserTabManagerTool final : public BrowserTool {
  public:
    explicit BrowserTabManagerTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_tab_manager"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // Lower-cased so that "New_Tab" matches the list below, and the driver gets the lower-case
        // form.
        const QString action = browser_args::text(args, {"action"}).toLower();
        const qint64 tabIndex = browser_args::number(args, {"tab_index"}, -1);
        const QString url = browser_args::text(args, {"url"});
        static const QStringList actions = {"list_tabs", "get_active_tab", "switch_tab",
                                            "new_tab",   "duplicate_tab",  "close_tab"};
        if (!actions.contains(action)) {
            const QString m =
                QStringLiteral("Invalid action ") + quotedText(action) +
                QStringLiteral(
                    ". Must be list_tabs, get_active_tab, switch_tab, new_tab, duplicate_tab, or close_tab.");
            co_return failed(m, m);
        }
        // The fallback of -1 ends up here, so switch_tab without an index fails instead of acting
        // on the active tab. The other actions accept -1.
        if (action == QLatin1String("switch_tab") && tabIndex < 0) {
            const QString m = QStringLiteral("tab_index must be >= 0 for switch_tab.");
            co_return failed(m, m);
        }
        if (action == QLatin1String("new_tab") && !url.isEmpty() &&
            !(url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))) {
            const QString m = QStringLiteral("URL must begin with http:// or https:// when specified.");
            co_return failed(m, m);
        }
        auto managing = answered<BrowserTabManagerResult>(
            [this, agentId, action, tabIndex, url] {
                // Clamped before the cast to int, so an oversized index becomes INT_MAX and does
                // not wrap to a valid one.
                return _driver->manageTabs(agentId, action, int(std::clamp<qint64>(tabIndex, -1, INT_MAX)),
                                           url);
            },
            [action](const BrowserTabManagerResult& r) {
                return QStringLiteral("Tab Manager (") + action + QStringLiteral("): Active tab is ") +
                       browserTabSummaryText(r);
            },
            QStringLiteral("Failed to execute ") + action + QStringLiteral(": "),
            Json{{"action", json::toStdString(action)}}, true);
        co_return co_await managing;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserTabManagerTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserTabManagerTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
