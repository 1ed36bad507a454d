/*
 * Reads one attribute of one element and returns its value as a block of page content. Both names
 * must be non-blank, then the security policy judges the call, and the driver is asked if the
 * policy does not block it.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetElementAttributeTool final : public BrowserTool {
  public:
    // A null policy is replaced by a default one, so _policy is set for the life of the tool and
    // execute can use it without a test.
    BrowserGetElementAttributeTool(std::shared_ptr<BrowserService> driver,
                                   std::shared_ptr<BrowserSecurityPolicy> policy)
        : BrowserTool(QStringLiteral("browser_get_element_attribute"), std::move(driver)),
          _policy(policy ? std::move(policy) : std::make_shared<BrowserSecurityPolicy>()) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::strictString(args, {"selector"});
        const QString attribute = browser_args::strictString(args, {"attribute"});
        // Built before the checks, as both the blocked answer and the driver call use it.
        const Json echo{{"selector", json::toStdString(selector)},
                        {"attribute", json::toStdString(attribute)}};
        if (selector.trimmed().isEmpty())
            co_return failed(
                QStringLiteral("Missing required argument: \"selector\" to retrieve element attribute."),
                QStringLiteral("selector must not be empty"));
        if (attribute.trimmed().isEmpty())
            co_return failed(
                QStringLiteral("Missing required argument: \"attribute\" name to retrieve from element."),
                QStringLiteral("attribute must not be empty"));
        // The policy sees the arguments as sent, together with the tool name. It has to run before
        // the driver call, or the attribute would be read before being judged.
        const auto verdict = _policy->evaluateToolCall(args, name());
        if (verdict.blocked) {
            // The policy's own reason is preferred; the general sentence steps in when it gives
            // none.
            const QString m = verdict.error.value_or(QStringLiteral("Blocked by security policy."));
            co_return failed(m, m, echo);
        }
        auto reading = answered<BrowserGetElementAttributeResult>(
            [this, agentId, attribute, selector] {
                return _driver->getElementAttribute(agentId, attribute.trimmed(), selector.trimmed());
            },
            [](const BrowserGetElementAttributeResult& r) {
                // An absent value is shown as an empty block and not reported as a failure.
                return pageBlock(r.value.value_or(QString()), QStringLiteral("attribute"), r.url);
            },
            QStringLiteral("Failed to retrieve element attribute: "), echo, true);
        co_return co_await reading;
    }

  private:
    // Shared, so the caller may hold the same policy object.
    const std::shared_ptr<BrowserSecurityPolicy> _policy;
};

}  // namespace

// The policy may be null; the constructor then supplies its own.
std::shared_ptr<AgentTool> makeBrowserGetElementAttributeTool(std::shared_ptr<BrowserService> driver,
                                                              std::shared_ptr<BrowserSecurityPolicy> policy) {
    return std::make_shared<BrowserGetElementAttributeTool>(std::move(driver), std::move(policy));
}

}  // namespace tovik::rovivod_ai
