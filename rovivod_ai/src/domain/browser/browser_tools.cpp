#include "rovivod_ai/src/domain/browser/browser_tools.h"

#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include <functional>
#include <map>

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

}  // namespace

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
    const auto policy = std::make_shared<BrowserSecurityPolicy>();
    using Make = std::function<std::shared_ptr<AgentTool>()>;
    std::map<QString, Make> built = {
        {"browser_open", [&] { return makeBrowserOpenTool(driver); }},
        {"browser_get_page_info", [&] { return makeBrowserGetPageInfoTool(driver); }},
        {"browser_get_dom", [&] { return makeBrowserGetDomTool(driver); }},
        {"browser_get_text", [&] { return makeBrowserGetTextTool(driver); }},
        {"browser_get_element_text", [&] { return makeBrowserGetElementTextTool(driver); }},
        {"browser_get_element_attribute", [&] { return makeBrowserGetElementAttributeTool(driver, policy); }},
        {"browser_find_text", [&] { return makeBrowserFindTextTool(driver); }},
        {"browser_get_title", [&] { return makeBrowserGetTitleTool(driver); }},
        {"browser_get_url", [&] { return makeBrowserGetUrlTool(driver); }},
        {"browser_back", [&] { return makeBrowserBackTool(driver); }},
        {"browser_forward", [&] { return makeBrowserForwardTool(driver); }},
        {"browser_links", [&] { return makeBrowserLinksTool(driver); }},
        {"browser_tab_manager", [&] { return makeBrowserTabManagerTool(driver); }},
        {"browser_get_active_tab", [&] { return makeBrowserGetActiveTabTool(driver); }},
        {"browser_close_tab", [&] { return makeBrowserCloseTabTool(driver); }},
        {"browser_duplicate_tab", [&] { return makeBrowserDuplicateTabTool(driver); }},
        {"browser_navigate_history", [&] { return makeBrowserNavigateHistoryTool(driver); }},
        {"browser_reload", [&] { return makeBrowserReloadTool(driver); }},
        {"browser_scroll", [&] { return makeBrowserScrollTool(driver); }},
        {"browser_hover", [&] { return makeBrowserHoverTool(driver); }},
        {"browser_select_text", [&] { return makeBrowserSelectTextTool(driver); }},
        {"browser_copy_text", [&] { return makeBrowserCopyTextTool(driver); }},
        {"browser_clear", [&] { return makeBrowserClearTool(driver); }},
        {"browser_right_click", [&] { return makeBrowserRightClickTool(driver); }},
        {"browser_click", [&] { return makeBrowserClickTool(driver); }},
        {"browser_double_click", [&] { return makeBrowserDoubleClickTool(driver); }},
        {"browser_click_at", [&] { return makeBrowserClickAtTool(driver); }},
        {"browser_fill", [&] { return makeBrowserFillTool(driver); }},
        {"browser_type", [&] { return makeBrowserTypeTool(driver); }},
        {"browser_press_key", [&] { return makeBrowserPressKeyTool(driver); }},
        {"browser_check", [&] { return makeBrowserCheckTool(driver); }},
        {"browser_uncheck", [&] { return makeBrowserUncheckTool(driver); }},
        {"browser_select_option", [&] { return makeBrowserSelectOptionTool(driver); }},
        {"browser_wait_for", [&] { return makeBrowserWaitForTool(driver); }},
        {"browser_wait_for_element", [&] { return makeBrowserWaitForElementTool(driver); }},
        {"browser_wait_for_navigation", [&] { return makeBrowserWaitForNavigationTool(driver); }},
        {"browser_wait_for_load_state", [&] { return makeBrowserWaitForLoadStateTool(driver); }},
    };
    std::map<QString, Make> files = {
        {"browser_screenshot", [&] { return makeBrowserScreenshotTool(driver); }},
        {"browser_save_page", [&] { return makeBrowserSavePageTool(driver); }},
        {"browser_download_file", [&] { return makeBrowserDownloadFileTool(driver, policy); }},
        {"browser_get_downloads", [&] { return makeBrowserGetDownloadsTool(driver); }},
        {"browser_wait_for_download", [&] { return makeBrowserWaitForDownloadTool(driver); }},
        {"browser_upload_file", [&] { return makeBrowserUploadFileTool(driver); }},
        {"browser_upload_multiple_files", [&] { return makeBrowserUploadMultipleFilesTool(driver); }},
        {"browser_get_cookies", [&] { return makeBrowserGetCookiesTool(driver); }},
        {"browser_clear_cookies", [&] { return makeBrowserClearCookiesTool(driver); }},
        {"browser_get_storage", [&] { return makeBrowserGetStorageTool(driver); }},
        {"browser_set_storage", [&] { return makeBrowserSetStorageTool(driver); }},
        {"browser_get_console_logs", [&] { return makeBrowserGetConsoleLogsTool(driver); }},
        {"browser_get_network_errors", [&] { return makeBrowserGetNetworkErrorsTool(driver); }},
    };
    built.merge(files);
    for (const QString& name : browserToolNames()) {
        // Without a browser behind the driver every tool answers that it is not available.
        const auto it = driver && driver->isAvailable() ? built.find(name) : built.end();
        registry.registerTool(it != built.end() ? it->second()
                                                : std::make_shared<UnavailableBrowserTool>(name, driver));
    }
}

}  // namespace tovik::rovivod_ai
