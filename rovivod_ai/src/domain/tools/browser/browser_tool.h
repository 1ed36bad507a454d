// What the browser tools share: the base that holds the driver and answers the contract's members
// (no approval step), the five kinds of arguments with alias chains, and the result shapes.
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

class BrowserTool : public AgentTool {
  public:
    BrowserTool(QString name, std::shared_ptr<BrowserService> driver)
        : _name(std::move(name)), _driver(std::move(driver)) {}
    QString name() const override { return _name; }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override {
        return execute(std::move(arguments), QString(), QString());
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments, QString agentId,
                                         QString runId) override = 0;

    // Page text in a message: it can neither open nor close the untrusted wrapper and instructions
    // in it are marked.
    static QString pageText(const QString& text);
    // Page text of a reading, in the untrusted wrapper of `type` from `source` (empty stays empty).
    static QString pageBlock(const QString& text, const QString& type, const QString& source);
    // A reading's data with every text in it as pageText gives it.
    static Json pageData(Json data);

  protected:
    // A failed result whose data begins with "error", then `echo`'s members.
    static AgentToolResult failed(const QString& message, const QString& error,
                                  const Json& echo = Json::object());
    // A pointer action without a selector, a text or both coordinates.
    static AgentToolResult missingPointerTarget();
    // The one ending of a driver call: `start()` makes the call, an answer is ok with `words` of the
    // result and the result's JSON; a thrown error fails with `failing` before the error's text, and
    // `echo`'s members in the data.
    template <typename Result, typename Start, typename Words>
    static QCoro::Task<AgentToolResult> answered(Start start, Words words, QString failing,
                                                 Json echo = Json::object(), bool fromPage = false) {
        return reported<Result>(
            std::move(start),
            [words = std::move(words), fromPage](const Result& r) {
                return AgentToolResult::ok(words(r), fromPage ? pageData(r.toJson()) : r.toJson());
            },
            std::move(failing), std::move(echo));
    }
    // The same for a call whose answer may itself be a failure (a wait that timed out): `report`
    // makes the whole result of an answer.
    template <typename Result, typename Start, typename Report>
    static QCoro::Task<AgentToolResult> reported(Start start, Report report, QString failing,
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

    const QString _name;
    const std::shared_ptr<BrowserService> _driver;
};

// A tool of one driver call without arguments, its result worded by `words`.
template <typename Result>
class BrowserCallTool final : public BrowserTool {
  public:
    using Call = QCoro::Task<Result> (BrowserService::*)(QString);
    using Words = std::function<QString(const Result&)>;
    // `fromPage`: the result's texts are the page's, marked in the data (the page text reading
    // wraps its own).
    BrowserCallTool(QString name, std::shared_ptr<BrowserService> driver, Call call, Words words,
                    QString failing, bool fromPage = true)
        : BrowserTool(std::move(name), std::move(driver)),
          _call(call),
          _words(std::move(words)),
          _failing(std::move(failing)),
          _fromPage(fromPage) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        return answered<Result>(
            [driver = _driver, call = _call, agentId] { return (driver.get()->*call)(agentId); }, _words,
            _failing, Json::object(), _fromPage);
    }

  private:
    const Call _call;
    const Words _words;
    const QString _failing;
    const bool _fromPage;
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

// The tools of navigation, tabs and page reading, one file each.
std::shared_ptr<AgentTool> makeBrowserOpenTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserBackTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserForwardTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserReloadTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserNavigateHistoryTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserTabManagerTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetActiveTabTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserCloseTabTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserDuplicateTabTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetPageInfoTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetDomTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetTextTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetElementTextTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetElementAttributeTool(std::shared_ptr<BrowserService> driver,
                                                              std::shared_ptr<BrowserSecurityPolicy> policy);
std::shared_ptr<AgentTool> makeBrowserFindTextTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetTitleTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetUrlTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserLinksTool(std::shared_ptr<BrowserService> driver);

// The waiting tools.
std::shared_ptr<AgentTool> makeBrowserWaitForTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserWaitForElementTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserWaitForNavigationTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserWaitForLoadStateTool(std::shared_ptr<BrowserService> driver);

// Scrolling.
std::shared_ptr<AgentTool> makeBrowserScrollTool(std::shared_ptr<BrowserService> driver);

// Pointer actions that need no approval.
std::shared_ptr<AgentTool> makeBrowserHoverTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserRightClickTool(std::shared_ptr<BrowserService> driver);

// Selections.
std::shared_ptr<AgentTool> makeBrowserSelectTextTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserCopyTextTool(std::shared_ptr<BrowserService> driver);

// Pointer actions that confirm risky calls, and the click at a point.
std::shared_ptr<AgentTool> makeBrowserClickTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserDoubleClickTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserClickAtTool(std::shared_ptr<BrowserService> driver);

// Form fields and keys.
std::shared_ptr<AgentTool> makeBrowserClearTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserFillTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserTypeTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserPressKeyTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserCheckTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserUncheckTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserSelectOptionTool(std::shared_ptr<BrowserService> driver);

// Captures, downloads, uploads and browser state.
std::shared_ptr<AgentTool> makeBrowserScreenshotTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserSavePageTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserDownloadFileTool(std::shared_ptr<BrowserService> driver,
                                                       std::shared_ptr<BrowserSecurityPolicy> policy);
std::shared_ptr<AgentTool> makeBrowserGetDownloadsTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserWaitForDownloadTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserUploadFileTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserUploadMultipleFilesTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetCookiesTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserClearCookiesTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetStorageTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserSetStorageTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetConsoleLogsTool(std::shared_ptr<BrowserService> driver);
std::shared_ptr<AgentTool> makeBrowserGetNetworkErrorsTool(std::shared_ptr<BrowserService> driver);

// The tab list of the tab tools: "* " marks the active tab.
QString browserTabListText(const BrowserTabManagerResult& result);
// What the tab tools report after acting: "[active] (n/8 tabs open)" over the tab list.
QString browserTabSummaryText(const BrowserTabManagerResult& result);
// The message and success of browser_open.
AgentToolResult browserOpenToolResult(const BrowserOpenResult& record);

}  // namespace tovik::rovivod_ai
