// What the browser tools share: one tool class over a body function, the five kinds of arguments
// with alias chains, and the endings and result shapes of a driver call.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/tools/agent_tool.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tovik::rovivod_ai {

// An argument of the wrong kind: the whole call fails ("The tool could not run.").
class BrowserArgumentError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

namespace browser_args {
using Keys = std::initializer_list<const char*>;
// The first key whose value is present and not null.
const Json* pick(const Json& args, Keys keys);
// Any value in its text form (42, 4.5, true), trimmed unless asked otherwise.
QString text(const Json& args, Keys keys, const QString& fallback = QString(), bool trim = true);
QString strictString(const Json& args, Keys keys, const QString& fallback = QString());
// Integers as they are; other numbers truncated toward zero.
std::optional<qint64> number(const Json& args, Keys keys);
qint64 number(const Json& args, Keys keys, qint64 fallback);
bool strictBool(const Json& args, Keys keys, bool fallback);
// True only for the boolean true.
bool flag(const Json& args, Keys keys);
}  // namespace browser_args

// Where a pointer action lands: on the element of a selector or a text, or at a point.
struct PointerTarget {
    QString selector;  // as given: the driver gets it trimmed, a failure repeats it untrimmed
    QString text;
    std::optional<qint64> x, y;

    static PointerTarget read(const Json& args);
    bool missing() const { return selector.trimmed().isEmpty() && text.isEmpty() && !(x && y); }
    // What a failed action repeats of its target: the members given.
    Json echo() const;
};

// What a failed action on an element repeats of its target: each text given, under its key and in
// this order, then the index when there is one.
Json elementEcho(std::initializer_list<std::pair<const char*, QString>> texts, std::optional<qint64> index);

// «x»: x between two double quotes.
inline QString quotedText(const QString& x) {
    return u'"' + x + u'"';
}

// One call of a browser tool: the driver, the call's arguments and the agent whose browser it works on.
struct BrowserCall {
    std::shared_ptr<BrowserService> driver;
    ToolArguments args;
    QString agentId;
};

// The house way to write a browser tool: a body that reads its arguments, calls the driver and ends
// on `answered` (or `reported`), run by one tool class. The bodies and their endings live here.
namespace browser_tools {

using Body = std::function<QCoro::Task<AgentToolResult>(BrowserCall)>;

// Page text in a message: it can neither open nor close the untrusted wrapper and instructions
// in it are marked.
QString pageText(const QString& text);
// Page text of a reading, in the untrusted wrapper of `type` from `source` (empty stays empty).
QString pageBlock(const QString& text, const QString& type, const QString& source);
// A reading's data with every text in it as pageText gives it.
Json pageData(Json data);

// A failed result whose data begins with "error", then `echo`'s members.
AgentToolResult failed(const QString& message, const QString& error, const Json& echo = Json::object());
// A pointer action without a selector, a text or both coordinates.
AgentToolResult missingPointerTarget();
// A required text argument left out or blank: "Missing required argument: "<key>" <purpose>.", and
// "<key> must not be empty" as the error.
AgentToolResult missingArgument(const char* key, const char* purpose);
// A result known before any driver call (bad arguments), as a body answers it.
QCoro::Task<AgentToolResult> settled(AgentToolResult result);

// The same for a call whose answer may itself be a failure (a wait that timed out): `report`
// makes the whole result of an answer; a thrown error fails with `failing` before the error's
// text, and `echo`'s members in the data.
template <typename Result, typename Start, typename Report>
QCoro::Task<AgentToolResult> reported(Start start, Report report, QString failing,
                                      Json echo = Json::object()) {
    try {
        auto calling = start();
        const Result r = co_await calling;
        co_return report(r);
    } catch (...) {
        const QString e = browserErrorText(std::current_exception());
        co_return failed(failing + e, e, echo);
    }
}

// The one ending of a driver call: `start()` makes the call, an answer is ok with `words` of the
// result and the result's JSON (its texts marked when `fromPage`).
template <typename Result, typename Start, typename Words>
QCoro::Task<AgentToolResult> answered(Start start, Words words, QString failing, Json echo = Json::object(),
                                      bool fromPage = false) {
    return reported<Result>(
        std::move(start),
        [words = std::move(words), fromPage](const Result& r) {
            return AgentToolResult::ok(words(r), fromPage ? pageData(r.toJson()) : r.toJson());
        },
        std::move(failing), std::move(echo));
}

// A driver call without arguments, its result worded by `words` (the result's texts marked as the
// page's unless `fromPage` is false: the page text reading wraps its own).
template <typename Result, typename Words>
QCoro::Task<AgentToolResult> answeredCall(const BrowserCall& call,
                                          QCoro::Task<Result> (BrowserService::*op)(QString), Words words,
                                          QString failing, bool fromPage = true) {
    return answered<Result>(
        [driver = call.driver, op, agentId = call.agentId] { return (driver.get()->*op)(agentId); },
        std::move(words), std::move(failing), Json::object(), fromPage);
}

// The bodies, one a tool (browser_<name>), in the files of their groups. Navigation and tabs:
QCoro::Task<AgentToolResult> openUrl(BrowserCall call);
QCoro::Task<AgentToolResult> back(BrowserCall call);
QCoro::Task<AgentToolResult> forward(BrowserCall call);
QCoro::Task<AgentToolResult> reload(BrowserCall call);
QCoro::Task<AgentToolResult> navigateHistory(BrowserCall call);
QCoro::Task<AgentToolResult> tabManager(BrowserCall call);
QCoro::Task<AgentToolResult> getActiveTab(BrowserCall call);
QCoro::Task<AgentToolResult> closeTab(BrowserCall call);
QCoro::Task<AgentToolResult> duplicateTab(BrowserCall call);
// Page reading.
QCoro::Task<AgentToolResult> getPageInfo(BrowserCall call);
QCoro::Task<AgentToolResult> getDom(BrowserCall call);
QCoro::Task<AgentToolResult> getText(BrowserCall call);
QCoro::Task<AgentToolResult> getElementText(BrowserCall call);
QCoro::Task<AgentToolResult> getElementAttribute(BrowserCall call,
                                                 std::shared_ptr<BrowserSecurityPolicy> policy);
QCoro::Task<AgentToolResult> findText(BrowserCall call);
QCoro::Task<AgentToolResult> getTitle(BrowserCall call);
QCoro::Task<AgentToolResult> getUrl(BrowserCall call);
QCoro::Task<AgentToolResult> links(BrowserCall call);
// Waiting.
QCoro::Task<AgentToolResult> waitFor(BrowserCall call);
QCoro::Task<AgentToolResult> waitForElement(BrowserCall call);
QCoro::Task<AgentToolResult> waitForNavigation(BrowserCall call);
QCoro::Task<AgentToolResult> waitForLoadState(BrowserCall call);
// Pointer actions and scrolling (click, double_click and fill confirm risky calls).
QCoro::Task<AgentToolResult> scroll(BrowserCall call);
QCoro::Task<AgentToolResult> hover(BrowserCall call);
QCoro::Task<AgentToolResult> rightClick(BrowserCall call);
QCoro::Task<AgentToolResult> click(BrowserCall call);
QCoro::Task<AgentToolResult> doubleClick(BrowserCall call);
QCoro::Task<AgentToolResult> clickAt(BrowserCall call);
// Form fields, keys and selections.
QCoro::Task<AgentToolResult> clear(BrowserCall call);
QCoro::Task<AgentToolResult> fill(BrowserCall call);
QCoro::Task<AgentToolResult> type(BrowserCall call);
QCoro::Task<AgentToolResult> pressKey(BrowserCall call);
QCoro::Task<AgentToolResult> check(BrowserCall call);
QCoro::Task<AgentToolResult> uncheck(BrowserCall call);
QCoro::Task<AgentToolResult> selectOption(BrowserCall call);
QCoro::Task<AgentToolResult> selectText(BrowserCall call);
QCoro::Task<AgentToolResult> copyText(BrowserCall call);
// Captures, downloads and browser state (the tools with an approval step are made below).
QCoro::Task<AgentToolResult> screenshot(BrowserCall call);
QCoro::Task<AgentToolResult> downloadFile(BrowserCall call, std::shared_ptr<BrowserSecurityPolicy> policy);
QCoro::Task<AgentToolResult> getDownloads(BrowserCall call);
QCoro::Task<AgentToolResult> waitForDownload(BrowserCall call);
QCoro::Task<AgentToolResult> getCookies(BrowserCall call);
QCoro::Task<AgentToolResult> getStorage(BrowserCall call);
QCoro::Task<AgentToolResult> setStorage(BrowserCall call);
QCoro::Task<AgentToolResult> getConsoleLogs(BrowserCall call);
QCoro::Task<AgentToolResult> getNetworkErrors(BrowserCall call);

}  // namespace browser_tools

// The one browser tool class: `name` over a body; no approval step unless a subclass adds one.
class BrowserTool : public AgentTool {
  public:
    BrowserTool(QString name, std::shared_ptr<BrowserService> driver, browser_tools::Body body)
        : _name(std::move(name)), _driver(std::move(driver)), _body(std::move(body)) {}
    QString name() const override { return _name; }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override {
        return execute(std::move(arguments), QString(), QString());
    }
    // A coroutine, so that an argument of the wrong kind fails the task, not the call.
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments, QString agentId, QString runId) override;

  protected:
    const QString _name;
    const std::shared_ptr<BrowserService> _driver;
    const browser_tools::Body _body;
};

// A tool that asks the user to confirm a call the security policy reads as a purchase or as sending
// a message; every member answers from the one verdict of the call's arguments.
class BrowserConfirmedTool : public BrowserTool {
  public:
    using BrowserTool::BrowserTool;
    bool requiresApproval() const override { return true; }
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    bool confirmThisCall(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;

  private:
    BrowserSecurityEvaluation verdict(const ToolArguments& arguments) const;
    BrowserSecurityPolicy _policy;
};

// The tools with an approval step of their own: the page saved outside the downloads folder,
// uploads from granted folders, clearing every cookie.
std::shared_ptr<AgentTool> makeBrowserSavePageTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserUploadFileTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserUploadMultipleFilesTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserClearCookiesTool(std::shared_ptr<BrowserService> driver);

// The tab list of the tab tools: "* " marks the active tab.
QString browserTabListText(const BrowserTabManagerResult& result);
// What the tab tools report after acting: "[active] (n/8 tabs open)" over the tab list.
QString browserTabSummaryText(const BrowserTabManagerResult& result);
// The message and success of browser_open.
AgentToolResult browserOpenToolResult(const BrowserOpenResult& record);

}  // namespace tovik::rovivod_ai
