#include "rovivod_ai/src/domain/browser/browser_tools.h"

#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

namespace tovik::rovivod_ai {

namespace {

const QString kUnavailable = QStringLiteral("Bad state: The in-app browser is not available.");

class UnavailableBrowserTool final : public AgentTool {
  public:
    UnavailableBrowserTool(QString name, std::shared_ptr<BrowserService> driver)
        : _name(std::move(name)), _driver(std::move(driver)) {}

    QString name() const override { return _name; }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        AgentToolResult result = AgentToolResult::failure(_name + QStringLiteral(" failed: ") + kUnavailable);
        result.data = Json{{"error", kUnavailable.toStdString()}};
        co_return result;
    }

  private:
    QString _name;
    std::shared_ptr<BrowserService> _driver;
};

class UnavailableBrowserDriver final : public BrowserService {
  public:
    bool isAvailable() const override { return false; }
};

}  // namespace

std::shared_ptr<BrowserService> BrowserDriverFactory::create(std::shared_ptr<BrowserSecurityPolicy>,
                                                             std::shared_ptr<BrowserSessionManager>) {
    return std::make_shared<UnavailableBrowserDriver>();
}

const QStringList& browserToolNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const char* n : {"open",
                              "get_page_info",
                              "get_dom",
                              "get_text",
                              "get_element_text",
                              "get_element_attribute",
                              "find_text",
                              "get_title",
                              "get_url",
                              "click",
                              "double_click",
                              "right_click",
                              "hover",
                              "fill",
                              "select_option",
                              "screenshot",
                              "save_page",
                              "download_file",
                              "get_downloads",
                              "click_at",
                              "press_key",
                              "scroll",
                              "back",
                              "forward",
                              "links",
                              "tab_manager",
                              "get_active_tab",
                              "close_tab",
                              "duplicate_tab",
                              "navigate_history",
                              "reload",
                              "wait_for",
                              "wait_for_element",
                              "type",
                              "clear",
                              "check",
                              "uncheck",
                              "upload_file",
                              "upload_multiple_files",
                              "select_text",
                              "copy_text",
                              "wait_for_navigation",
                              "wait_for_load_state",
                              "wait_for_download",
                              "get_cookies",
                              "clear_cookies",
                              "get_storage",
                              "set_storage",
                              "get_console_logs",
                              "get_network_errors"})
            out.append(QStringLiteral("browser_") + QString::fromLatin1(n));
        return out;
    }();
    return names;
}

void registerBrowserTools(AgentToolRegistry& registry, std::shared_ptr<BrowserService> driver) {
    for (const QString& name : browserToolNames())
        registry.registerTool(std::make_shared<UnavailableBrowserTool>(name, driver));
}

}  // namespace tovik::rovivod_ai
