// browser_press_key, browser_check, browser_uncheck and browser_select_option.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// Sends one named key to the page. It takes no target, so which element gets the key is left to
// the driver.
class BrowserPressKeyTool final : public BrowserTool {
  public:
    explicit BrowserPressKeyTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_press_key"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString key = browser_args::text(args, {"key"});
        // Refused here, so the driver is not asked to press an empty key.
        if (key.isEmpty()) co_return failed(QStringLiteral("No key specified."), QStringLiteral("No key specified."));
        auto answering = answered<BrowserPressKeyResult>(
            [this, agentId, key] { return _driver->pressKey(agentId, key); },
            [key](const BrowserPressKeyResult& r) {
                // The key is the one requested, since the lambda holds a copy of it; the address
                // comes from the driver's answer.
                return QStringLiteral("Pressed key ") + quotedText(key) + QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to press key ") + quotedText(key) + QStringLiteral(": "),
            Json{{"key", json::toStdString(key)}});
        co_return co_await answering;
    }
};

// One class serves both browser_check and browser_uncheck. The flag given at construction picks
// the tool name, the wording and the driver method, so these three cannot drift apart within one
// object.
class BrowserCheckTool final : public BrowserTool {
  public:
    BrowserCheckTool(bool checking, std::shared_ptr<BrowserService> driver)
        : BrowserTool(checking ? QStringLiteral("browser_check") : QStringLiteral("browser_uncheck"), std::move(driver)),
          _checking(checking) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const QString label = browser_args::text(args, {"label"}, QString(), false);
        const QString text = browser_args::text(args, {"text"}, QString(), false);
        // One of the three is enough, and blanks do not count: a selector of two spaces with no
        // label or text is refused.
        if (selector.trimmed().isEmpty() && label.trimmed().isEmpty() && text.trimmed().isEmpty())
            co_return failed(QStringLiteral("Must provide either \"selector\", \"label\", or \"text\" to ") +
                                 (_checking ? QStringLiteral("check.") : QStringLiteral("uncheck.")),
                             QStringLiteral("selector, label, or text is required"));
        // Holds the strings as they were received, while the driver gets trimmed ones.
        const Json echo{{"selector", json::toStdString(selector)},
                        {"label", json::toStdString(label)},
                        {"text", json::toStdString(text)}};
        // Copies the flag into the lambda, which therefore does not depend on the tool object. It
        // takes a BrowserCheckResult and also serves the uncheck branch, so BrowserUncheckResult
        // has to stay convertible to that type.
        const auto words = [checking = _checking](const BrowserCheckResult& r) {
            return (checking ? QStringLiteral("Checked ") : QStringLiteral("Unchecked ")) +
                   quotedText(pageText(r.target)) + QStringLiteral(" on ") + r.url;
        };
        // The two calls answer in one shape under two types.
        if (_checking) {
            auto answering = answered<BrowserCheckResult>(
                [this, agentId, label, selector, text] {
                    // The order is label, selector, text. All three are QString, so a swap would
                    // compile and look for the wrong thing.
                    return _driver->check(agentId, label.trimmed(), selector.trimmed(), text.trimmed());
                },
                words, QStringLiteral("Failed to check element: "), echo);
            co_return co_await answering;
        }
        auto answering = answered<BrowserUncheckResult>(
            [this, agentId, label, selector, text] {
                return _driver->uncheck(agentId, label.trimmed(), selector.trimmed(), text.trimmed());
            },
            words, QStringLiteral("Failed to uncheck element: "), echo);
        co_return co_await answering;
    }

  private:
    // Fixed for the life of the object, because the tool name was chosen from the same flag.
    const bool _checking;
};

// Chooses an option in a dropdown by value. Value is required; label and selector may both be
// empty and are then passed on empty, leaving the choice of dropdown to the driver.
class BrowserSelectOptionTool final : public BrowserTool {
  public:
    explicit BrowserSelectOptionTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_select_option"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString value = browser_args::strictString(args, {"value"});
        const QString label = browser_args::strictString(args, {"label"});
        const QString selector = browser_args::strictString(args, {"selector"});
        // Tested after trimming, because the driver gets the trimmed value and would otherwise be
        // asked for an empty one.
        if (value.trimmed().isEmpty())
            co_return failed(QStringLiteral("Missing required argument: \"value\" to select from dropdown."),
                             QStringLiteral("value must not be empty"));
        auto answering = answered<BrowserSelectOptionResult>(
            [this, agentId, label, selector, value] {
                // Label comes before selector here, the reverse of the order fill uses.
                return _driver->selectOption(agentId, label.trimmed(), selector.trimmed(), value.trimmed());
            },
            [](const BrowserSelectOptionResult& r) {
                QStringList shown;
                // Reports the options the driver says are selected, not the requested value. Red
                // and Blue are joined first and quoted as one text, "Red, Blue"; an empty list
                // gives an empty quoted text.
                for (const QString& s : r.selected) shown << pageText(s);
                return QStringLiteral("Selected ") + quotedText(shown.join(QStringLiteral(", "))) +
                       QStringLiteral(" in dropdown");
            },
            QStringLiteral("Failed to select option: "),
            Json{{"value", json::toStdString(value)},
                 {"label", json::toStdString(label)},
                 {"selector", json::toStdString(selector)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserPressKeyTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserPressKeyTool>(std::move(driver));
}

// The flag true makes this the browser_check tool.
std::shared_ptr<AgentTool> makeBrowserCheckTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserCheckTool>(true, std::move(driver));
}

// Same class with the flag false, which also changes the registered name to browser_uncheck.
std::shared_ptr<AgentTool> makeBrowserUncheckTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserCheckTool>(false, std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserSelectOptionTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserSelectOptionTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
