/*
 * Searches the page for a text and lists the matches with their tag, text and position. A query
 * that is blank after trimming is refused before the driver is called. The driver's answer then
 * becomes a single line when nothing was found, or a count followed by a block of match lines.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserFindTextTool final : public BrowserTool {
  public:
    explicit BrowserFindTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_find_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // Kept as received for the echo; the blank test and the driver call each trim their own
        // copy.
        const QString query = browser_args::strictString(args, {"query"});
        const bool caseSensitive = browser_args::strictBool(args, {"case_sensitive"}, false);
        if (query.trimmed().isEmpty())
            co_return failed(QStringLiteral("Missing required argument: \"query\" to find text on webpage."),
                             QStringLiteral("query must not be empty"));
        // The closing true goes with the calls in this folder's tools that wrap page content in
        // pageBlock.
        auto answering = answered<BrowserFindTextResult>(
            [this, agentId, caseSensitive, query] {
                return _driver->findText(agentId, caseSensitive, query.trimmed());
            },
            [](const BrowserFindTextResult& r) -> QString {
                // Finding nothing is a normal answer, not a failure.
                if (!r.found) return QStringLiteral("No matches found for ") + quotedText(pageText(r.query));
                QStringList lines;
                // A match in a P tag at 10, 20 becomes "- [P] ", the quoted text, then " (at 10,
                // 20)".
                for (const auto& m : r.matches)
                    lines << QStringLiteral("- [") + m.tagName + QStringLiteral("] ") + quotedText(m.text) +
                                 QStringLiteral(" (at ") + QString::number(m.x) + QStringLiteral(", ") +
                                 QString::number(m.y) + u')';
                // The count is the driver's matchCount, not the number of lines built above.
                return QStringLiteral("Found ") + QString::number(r.matchCount) +
                       QStringLiteral(" match(es) for ") + quotedText(pageText(r.query)) +
                       QStringLiteral(":\n") +
                       pageBlock(lines.join(u'\n'), QStringLiteral("find_results"), r.url);
            },
            QStringLiteral("Failed to find text: "), Json{{"query", json::toStdString(query)}}, true);
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserFindTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserFindTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
