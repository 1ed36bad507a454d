#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserFindTextTool final : public BrowserTool {
  public:
    explicit BrowserFindTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_find_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString query = browser_args::strictString(args, {"query"});
        const bool caseSensitive = browser_args::strictBool(args, {"case_sensitive"}, false);
        if (query.trimmed().isEmpty())
            co_return failed(QStringLiteral("Missing required argument: \"query\" to find text on webpage."),
                             QStringLiteral("query must not be empty"));
        try {
            auto finding = _driver->findText(agentId, caseSensitive, query.trimmed());
            const BrowserFindTextResult r = co_await finding;
            if (!r.found)
                co_return AgentToolResult::ok(
                    QStringLiteral("No matches found for ") + quotedText(pageText(r.query)),
                    pageData(r.toJson()));
            QStringList lines;
            for (const auto& m : r.matches)
                lines << QStringLiteral("- [") + m.tagName + QStringLiteral("] ") + quotedText(m.text) +
                             QStringLiteral(" (at ") + QString::number(m.x) + QStringLiteral(", ") +
                             QString::number(m.y) + u')';
            co_return AgentToolResult::ok(
                QStringLiteral("Found ") + QString::number(r.matchCount) + QStringLiteral(" match(es) for ") +
                    quotedText(pageText(r.query)) + QStringLiteral(":\n") +
                    pageBlock(lines.join(u'\n'), QStringLiteral("find_results"), r.url),
                pageData(r.toJson()));
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to find text: ") + e, e,
                             Json{{"query", json::toStdString(query)}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserFindTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserFindTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
