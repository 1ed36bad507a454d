/*
 * Closes or duplicates one tab of the agent's browser and reports the tabs that result.
 * TabIndexTool holds the shared course: it reads the index, calls the virtual act for the driver
 * operation and builds both messages from the two phrases given by the subclass. The factories
 * hand out the concrete tools as AgentTool.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// A tool that acts on one tab by its index (-1: the active one) and answers with the tabs left.
class TabIndexTool : public BrowserTool {
  public:
    // `done` opens the success text ("Closed tab") and `failedTo` is the bare verb of the failure
    // text ("close" gives "Failed to close tab: ").
    TabIndexTool(QString name, std::shared_ptr<BrowserService> driver, QString done, QString failedTo)
        : BrowserTool(std::move(name), std::move(driver)),
          _done(std::move(done)),
          _failedTo(std::move(failedTo)) {}

    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 tabIndex = browser_args::number(args, {"tab_index"}, -1);
        // Names the tab by the index asked for; the active tab and the list after it come from the
        // result, where indexes may have shifted.
        const QString which =
            tabIndex < 0 ? QStringLiteral("(active)") : u'[' + QString::number(tabIndex) + u']';
        // The lambdas hold a bare `this`, so the tool has to outlive the task.
        auto acting = answered<BrowserTabManagerResult>(
            [this, agentId, tabIndex] {
                // Any negative index becomes -1 and large ones stop at INT_MAX, so the cast cannot
                // wrap round to some other tab. The echo keeps the original number.
                return act(agentId, int(std::clamp<qint64>(tabIndex, -1, INT_MAX)));
            },
            [this, which](const BrowserTabManagerResult& r) {
                return _done + u' ' + which + QStringLiteral(". Active tab is now ") +
                       browserTabSummaryText(r);
            },
            QStringLiteral("Failed to ") + _failedTo + QStringLiteral(" tab: "),
            Json{{"tab_index", tabIndex}}, true);
        co_return co_await acting;
    }

  protected:
    // The one step a subclass supplies. agentId is a reference, so an override written as a
    // coroutine needs its own copy if it uses it after a suspension.
    virtual QCoro::Task<BrowserTabManagerResult> act(const QString& agentId, int tabIndex) = 0;

  private:
    QString _done, _failedTo;
};

class BrowserCloseTabTool final : public TabIndexTool {
  public:
    explicit BrowserCloseTabTool(std::shared_ptr<BrowserService> driver)
        : TabIndexTool(QStringLiteral("browser_close_tab"), std::move(driver), QStringLiteral("Closed tab"),
                       QStringLiteral("close")) {}

  protected:
    QCoro::Task<BrowserTabManagerResult> act(const QString& agentId, int tabIndex) override {
        return _driver->closeTab(agentId, tabIndex);
    }
};

class BrowserDuplicateTabTool final : public TabIndexTool {
  public:
    explicit BrowserDuplicateTabTool(std::shared_ptr<BrowserService> driver)
        : TabIndexTool(QStringLiteral("browser_duplicate_tab"), std::move(driver),
                       QStringLiteral("Duplicated tab"), QStringLiteral("duplicate")) {}

  protected:
    QCoro::Task<BrowserTabManagerResult> act(const QString& agentId, int tabIndex) override {
        return _driver->duplicateTab(agentId, tabIndex);
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserCloseTabTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserCloseTabTool>(std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserDuplicateTabTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserDuplicateTabTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
