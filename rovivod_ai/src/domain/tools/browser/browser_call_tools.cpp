// The tools of one driver call without arguments: history steps and page readings.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// Result has to be named at the call, because it appears in the parameters only inside nested
// types and cannot be deduced from them. In return, the member pointers and lambdas passed below
// convert to Call and Words by themselves.
template <typename Result>
std::shared_ptr<AgentTool> callTool(const char* name, std::shared_ptr<BrowserService> driver,
                                    typename BrowserCallTool<Result>::Call call,
                                    typename BrowserCallTool<Result>::Words words, const char* failing,
                                    bool fromPage = true) {
    // The name and the failure lead are read as Latin-1, so the literals passed in must stay
    // within that range. The lead ends in a colon and a space in the callers below, ready for an
    // error text to follow.
    return std::make_shared<BrowserCallTool<Result>>(QString::fromLatin1(name), std::move(driver), call,
                                                     std::move(words), QString::fromLatin1(failing),
                                                     fromPage);
}

// "Navigated back to <url> ("<title>", status: 200)".
QString historyStepText(const QString& lead, const BrowserBackResult& r) {
    // Also called with a BrowserForwardResult, so that type must be BrowserBackResult or convert
    // to it. The title goes through pageText before it is quoted, while the address is joined as
    // it is.
    return lead + r.url + QStringLiteral(" (") + quotedText(BrowserTool::pageText(r.title)) +
           QStringLiteral(", status: ") + QString::number(r.status) + u')';
}

}  // namespace

std::shared_ptr<AgentTool> makeBrowserBackTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserBackResult>(
        "browser_back", std::move(driver), &BrowserService::back,
        [](const BrowserBackResult& r) -> QString {
            // The lead carries its own trailing space, since historyStepText joins the address
            // straight onto it.
            return historyStepText(QStringLiteral("Navigated back to "), r);
        },
        "Failed to navigate back: ");
}

std::shared_ptr<AgentTool> makeBrowserForwardTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserForwardResult>(
        "browser_forward", std::move(driver), &BrowserService::forward,
        [](const BrowserForwardResult& r) -> QString {
            return historyStepText(QStringLiteral("Navigated forward to "), r);
        },
        "Failed to navigate forward: ");
}

std::shared_ptr<AgentTool> makeBrowserGetActiveTabTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserActiveTabResult>(
        "browser_get_active_tab", std::move(driver), &BrowserService::getActiveTab,
        [](const BrowserActiveTabResult& r) -> QString {
            // With tabIndex 2 and totalTabs 3 the line starts with "Active tab is [2]" and ends
            // with "[3 tabs open]". The index is printed as the driver gives it, with no shift to
            // counting from one. The title is quoted and then wrapped by pageBlock together with
            // the address it came from.
            return QStringLiteral("Active tab is [") + QString::number(r.tabIndex) + QStringLiteral("] ") +
                   BrowserTool::pageBlock(quotedText(r.title), QStringLiteral("title"), r.url) +
                   QStringLiteral(" (") + r.url + QStringLiteral(") [") + QString::number(r.totalTabs) +
                   QStringLiteral(" tabs open]");
        },
        "Failed to get active tab: ");
}

std::shared_ptr<AgentTool> makeBrowserGetPageInfoTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserGetPageInfoResult>(
        "browser_get_page_info", std::move(driver), &BrowserService::getPageInfo,
        [](const BrowserGetPageInfoResult& r) -> QString {
            // A page of 1280 by 720 ends the line with "viewport: 1280x720]". The title is page
            // content and goes through pageBlock, while the ready state and the sizes are written
            // plainly.
            return QStringLiteral("Page Info: ") +
                   BrowserTool::pageBlock(quotedText(r.title), QStringLiteral("title"), r.url) +
                   QStringLiteral(" (") + r.url + QStringLiteral(") [ready_state: ") + r.readyState +
                   QStringLiteral(", viewport: ") + QString::number(r.width) + u'x' +
                   QString::number(r.height) + u']';
        },
        "Failed to retrieve page info: ");
}

std::shared_ptr<AgentTool> makeBrowserGetTitleTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserGetTitleResult>(
        "browser_get_title", std::move(driver), &BrowserService::getTitle,
        [](const BrowserGetTitleResult& r) -> QString {
            // The title is the whole message here, so it is wrapped by pageBlock but not quoted,
            // unlike in the two tools above.
            return BrowserTool::pageBlock(r.title, QStringLiteral("title"), r.url);
        },
        "Failed to retrieve page title: ");
}

std::shared_ptr<AgentTool> makeBrowserGetUrlTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserGetUrlResult>(
        "browser_get_url", std::move(driver), &BrowserService::getUrl,
        [](const BrowserGetUrlResult& r) -> QString { return r.url; }, "Failed to get current page URL: ");
}

std::shared_ptr<AgentTool> makeBrowserGetTextTool(std::shared_ptr<BrowserService> driver) {
    // Passes false for fromPage, where the other tools of this group keep the default of true.
    return callTool<BrowserGetTextResult>(
        "browser_get_text", std::move(driver), &BrowserService::getText,
        [](const BrowserGetTextResult& r) -> QString {
            // The message carries a preview of at most 300 characters. A text of exactly 300 is
            // shown whole; one of 1,000 gives "Page Text (1000 chars):" followed by its first 300
            // characters and three dots. The size in the head is that of the text received, not of
            // the preview, and is left out when the page text was truncated, because it would not
            // be the page's real length.
            const QString preview = r.text.size() > 300 ? r.text.left(300) + QStringLiteral("...") : r.text;
            // The page gives at most 16,000 characters; the message names that limit.
            const QString head = r.truncated
                                     ? QStringLiteral("Page Text (truncated at 16,000 chars):\n")
                                     : QStringLiteral("Page Text (") + QString::number(r.text.size()) +
                                           QStringLiteral(" chars):\n");
            return head + preview;
        },
        "Failed to read page text: ", false);
}

std::shared_ptr<AgentTool> makeBrowserLinksTool(std::shared_ptr<BrowserService> driver) {
    return callTool<BrowserLinksResult>(
        "browser_links", std::move(driver), &BrowserService::links,
        [](const BrowserLinksResult& r) -> QString {
            // The count is narrowed to int so that std::min(5, n) below sees two arguments of one
            // type.
            const int n = int(r.links.size());
            // Leaves before the list is built, so a page without links gives a plain sentence and
            // no empty block. It is still a message of success, not a failure.
            if (n == 0) return QStringLiteral("No links found on ") + r.url;
            QStringList lines;
            for (int i = 0; i < std::min(5, n); ++i)
                lines << QStringLiteral("- ") + quotedText(r.links[i].text) + QStringLiteral(": ") +
                             r.links[i].href;
            // With 8 links the head says 8, the block holds the first 5 lines and the ending says
            // "...and 3 more". With 5 or fewer there is no ending. The head and the ending stay
            // outside pageBlock because they are the tool's own words, while the link texts and
            // targets come from the page.
            QString message = QStringLiteral("Found ") + QString::number(n) + QStringLiteral(" links on ") +
                              r.url + QStringLiteral(":\n") +
                              BrowserTool::pageBlock(lines.join(u'\n'), QStringLiteral("links"), r.url);
            if (n > 5)
                message += QStringLiteral("\n...and ") + QString::number(n - 5) + QStringLiteral(" more");
            return message;
        },
        "Failed to extract links: ");
}

}  // namespace tovik::rovivod_ai
