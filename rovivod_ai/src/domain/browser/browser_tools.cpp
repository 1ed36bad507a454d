/*
 * Turns one table of rows into the browser tools an agent can call. A row pairs a short name with
 * a maker, and four small adapters build that maker from a body function or a factory, so the row
 * itself shows whether a call is plain, confirmed, checked against the policy or handled by a tool
 * with its own approval. Registration walks the table and gives each maker the shared driver and
 * one policy, or registers a tool that just answers a failure when the driver is not available.
 * The name list is built from the same table, so names and tools keep one order.
 */
#include "rovivod_ai/src/domain/browser/browser_tools.h"

#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include <functional>
#include <vector>

namespace tovik::rovivod_ai {

namespace {

const QString kUnavailable = QStringLiteral("Bad state: The in-app browser is not available.");

// Asks for no approval, since a call does nothing but answer a failure.
class UnavailableBrowserTool final : public AgentTool {
  public:
    UnavailableBrowserTool(QString name, std::shared_ptr<BrowserService> driver)
        : _name(std::move(name)), _driver(std::move(driver)) {}

    QString name() const override { return _name; }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        // For browser_click the text reads "browser_click failed: Bad state: The in-app browser is
        // not available."
        AgentToolResult result = AgentToolResult::failure(_name + QStringLiteral(" failed: ") + kUnavailable);
        // The data holds the reason without the tool's name, so it is the same text whichever tool
        // was called.
        result.data = Json{{"error", kUnavailable.toStdString()}};
        co_return result;
    }

  private:
    QString _name;
    std::shared_ptr<BrowserService> _driver;
};

using Policy = std::shared_ptr<BrowserSecurityPolicy>;
using Make =
    std::function<std::shared_ptr<AgentTool>(const QString& name, std::shared_ptr<BrowserService>, Policy)>;

// The body is captured by value because the maker stays in the static table long after this
// function has returned. The policy argument is dropped, so a body that needs it belongs under
// checked.
Make plain(browser_tools::Body body) {
    return [body](const QString& name, std::shared_ptr<BrowserService> driver, Policy) {
        return std::make_shared<BrowserTool>(name, std::move(driver), body);
    };
}

// A call the security policy may read as a purchase or as sending a message.
Make confirmed(browser_tools::Body body) {
    return [body](const QString& name, std::shared_ptr<BrowserService> driver, Policy) {
        return std::make_shared<BrowserConfirmedTool>(name, std::move(driver), body);
    };
}

// A body that checks the call against the shared policy first.
Make checked(QCoro::Task<AgentToolResult> (*body)(BrowserCall, Policy)) {
    return [body](const QString& name, std::shared_ptr<BrowserService> driver, Policy policy) {
        // The tool calls its body with the call alone, so the policy is bound here; the captured
        // shared pointer keeps it alive as long as the tool.
        return std::make_shared<BrowserTool>(name, std::move(driver), [body, policy](BrowserCall call) {
            return body(std::move(call), policy);
        });
    };
}

// A tool with an approval step of its own.
Make own(std::shared_ptr<AgentTool> (*make)(std::shared_ptr<BrowserService>)) {
    // The row's name is ignored because the factory takes none. The tool brings its own name,
    // which has to equal "browser_" plus the row's name, or browserToolNames and the registry
    // would disagree.
    return [make](const QString&, std::shared_ptr<BrowserService> driver, Policy) {
        return make(std::move(driver));
    };
}

struct Row {
    const char* name;  // after "browser_"
    Make make;
};

// One row a tool, in registration order.
const std::vector<Row>& rows() {
    namespace t = browser_tools;
    // Built on the first call and kept for the rest of the process. A new tool needs one row here,
    // as both the name list and the registration loop over this table.
    static const std::vector<Row> table = {
        {"open", plain(t::openUrl)},
        {"get_page_info", plain(t::getPageInfo)},
        {"get_dom", plain(t::getDom)},
        {"get_text", plain(t::getText)},
        {"get_element_text", plain(t::getElementText)},
        {"get_element_attribute", checked(t::getElementAttribute)},
        {"find_text", plain(t::findText)},
        {"get_title", plain(t::getTitle)},
        {"get_url", plain(t::getUrl)},
        {"click", confirmed(t::click)},
        {"double_click", confirmed(t::doubleClick)},
        {"right_click", plain(t::rightClick)},
        {"hover", plain(t::hover)},
        {"fill", confirmed(t::fill)},
        {"select_option", plain(t::selectOption)},
        {"screenshot", plain(t::screenshot)},
        {"save_page", own(makeBrowserSavePageTool)},
        {"download_file", checked(t::downloadFile)},
        {"get_downloads", plain(t::getDownloads)},
        {"click_at", plain(t::clickAt)},
        {"press_key", plain(t::pressKey)},
        {"scroll", plain(t::scroll)},
        {"back", plain(t::back)},
        {"forward", plain(t::forward)},
        {"links", plain(t::links)},
        {"tab_manager", plain(t::tabManager)},
        {"get_active_tab", plain(t::getActiveTab)},
        {"close_tab", plain(t::closeTab)},
        {"duplicate_tab", plain(t::duplicateTab)},
        {"navigate_history", plain(t::navigateHistory)},
        {"reload", plain(t::reload)},
        {"wait_for", plain(t::waitFor)},
        {"wait_for_element", plain(t::waitForElement)},
        {"type", plain(t::type)},
        {"clear", plain(t::clear)},
        {"check", plain(t::check)},
        {"uncheck", plain(t::uncheck)},
        {"upload_file", own(makeBrowserUploadFileTool)},
        {"upload_multiple_files", own(makeBrowserUploadMultipleFilesTool)},
        {"select_text", plain(t::selectText)},
        {"copy_text", plain(t::copyText)},
        {"wait_for_navigation", plain(t::waitForNavigation)},
        {"wait_for_load_state", plain(t::waitForLoadState)},
        {"wait_for_download", plain(t::waitForDownload)},
        {"get_cookies", plain(t::getCookies)},
        {"clear_cookies", own(makeBrowserClearCookiesTool)},
        {"get_storage", plain(t::getStorage)},
        {"set_storage", plain(t::setStorage)},
        {"get_console_logs", plain(t::getConsoleLogs)},
        {"get_network_errors", plain(t::getNetworkErrors)},
    };
    return table;
}

}  // namespace

const QStringList& browserToolNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Row& row : rows()) out.append(QStringLiteral("browser_") + QString::fromLatin1(row.name));
        return out;
    }();
    return names;
}

void registerBrowserTools(AgentToolRegistry& registry, std::shared_ptr<BrowserService> driver) {
    // One policy per registration, shared by the checked tools made in it; a second registration
    // starts with a new one.
    const auto policy = std::make_shared<BrowserSecurityPolicy>();
    // Without a browser behind the driver every tool answers that it is not available.
    const bool available = driver && driver->isAvailable();
    // Availability was decided once, above: a driver that becomes available later changes nothing
    // until this function runs again. A null driver counts as unavailable.
    for (const Row& row : rows()) {
        const QString name = QStringLiteral("browser_") + QString::fromLatin1(row.name);
        registry.registerTool(available ? row.make(name, driver, policy)
                                        : std::make_shared<UnavailableBrowserTool>(name, driver));
    }
}

}  // namespace tovik::rovivod_ai
