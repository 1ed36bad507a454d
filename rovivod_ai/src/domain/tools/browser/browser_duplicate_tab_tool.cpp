/*
 * Duplicates one of the agent's tabs, or the active one when no index is given, and reports which
 * tab is active afterwards with the list of open tabs. The driver does the work and returns the
 * state of the tabs; an exception from it becomes a failed result that echoes the index.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserDuplicateTabTool final : public BrowserTool {
  public:
    explicit BrowserDuplicateTabTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_duplicate_tab"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 tabIndex = browser_args::number(args, {"tab_index"}, -1);
        try {
            // Every negative index becomes -1, the same value as a missing one, and a number too
            // large for int becomes INT_MAX instead of wrapping round to some other tab.
            auto acting = _driver->duplicateTab(agentId, int(std::clamp<qint64>(tabIndex, -1, INT_MAX)));
            const BrowserTabManagerResult r = co_await acting;
            // Tests the number as it was given, which agrees with the clamp: -5 reaches the driver
            // as -1 and is worded "(active)" here.
            const QString which = tabIndex < 0 ? QStringLiteral("(active)") : u'[' + QString::number(tabIndex) + u']';
            co_return AgentToolResult::ok(QStringLiteral("Duplicated tab ") + which + QStringLiteral(". Active tab is now [") +
                                              QString::number(r.activeTabIndex) + QStringLiteral("] (") +
                                              QString::number(r.tabs.size()) + QStringLiteral("/8 tabs open)\n") +
                                              browserTabListText(r),
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to duplicate tab: ") + e, e, Json{{"tab_index", tabIndex}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserDuplicateTabTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserDuplicateTabTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
