// browser_hover and browser_right_click: one shape, no approval step.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserPointerTool final : public BrowserTool {
  public:
    enum class Kind { hover, rightClick };
    BrowserPointerTool(Kind kind, std::shared_ptr<BrowserService> driver)
        : BrowserTool(kind == Kind::hover ? QStringLiteral("browser_hover") : QStringLiteral("browser_right_click"),
                      std::move(driver)),
          _kind(kind) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::strictString(args, {"selector"});
        const QString text = browser_args::text(args, {"text"});
        const std::optional<qint64> x = browser_args::number(args, {"x"});
        const std::optional<qint64> y = browser_args::number(args, {"y"});
        if (selector.trimmed().isEmpty() && text.isEmpty() && !(x && y))
            co_return failed(QStringLiteral("Must provide at least one target: \"selector\", \"text\", or \"x\" and \"y\" coordinates."),
                             QStringLiteral("Missing target specification"));
        const bool hovering = _kind == Kind::hover;
        try {
            auto acting = hovering ? _driver->hover(agentId, selector.trimmed(), text, x, y)
                                   : _driver->rightClick(agentId, selector.trimmed(), text, x, y);
            const BrowserPointerResult r = co_await acting;
            co_return AgentToolResult::ok((hovering ? QStringLiteral("Hovered over ") : QStringLiteral("Right-clicked ")) +
                                              quotedText(pageText(r.target)) + QStringLiteral(" on ") + r.url,
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            Json echo = Json::object();
            if (!selector.isEmpty()) echo["selector"] = json::toStdString(selector);
            if (!text.isEmpty()) echo["text"] = json::toStdString(text);
            if (x) echo["x"] = *x;
            if (y) echo["y"] = *y;
            co_return failed((hovering ? QStringLiteral("Failed to hover: ") : QStringLiteral("Failed to right-click: ")) + e,
                             e, echo);
        }
    }

  private:
    const Kind _kind;
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserHoverTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserPointerTool>(BrowserPointerTool::Kind::hover, std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserRightClickTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserPointerTool>(BrowserPointerTool::Kind::rightClick, std::move(driver));
}

}  // namespace tovik::rovivod_ai
