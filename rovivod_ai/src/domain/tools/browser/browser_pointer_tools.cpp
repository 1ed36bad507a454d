// browser_hover and browser_right_click: one shape, no approval step.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserPointerTool final : public BrowserTool {
  public:
    enum class Kind { hover, rightClick };
    BrowserPointerTool(Kind kind, std::shared_ptr<BrowserService> driver)
        : BrowserTool(
              kind == Kind::hover ? QStringLiteral("browser_hover") : QStringLiteral("browser_right_click"),
              std::move(driver)),
          _kind(kind) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const PointerTarget target = PointerTarget::read(args);
        if (target.missing()) co_return missingPointerTarget();
        const bool hovering = _kind == Kind::hover;
        auto answering = answered<BrowserPointerResult>(
            [this, agentId, target, hovering] {
                const QString selector = target.selector.trimmed();
                return hovering ? _driver->hover(agentId, selector, target.text, target.x, target.y)
                                : _driver->rightClick(agentId, selector, target.text, target.x, target.y);
            },
            [hovering](const BrowserPointerResult& r) -> QString {
                return (hovering ? QStringLiteral("Hovered over ") : QStringLiteral("Right-clicked ")) +
                       quotedText(pageText(r.target)) + QStringLiteral(" on ") + r.url;
            },
            hovering ? QStringLiteral("Failed to hover: ") : QStringLiteral("Failed to right-click: "),
            target.echo());
        co_return co_await answering;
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
