/*
 * Fetches the page's DOM and presents it as a compact list of interactive elements or, when the
 * answer holds no such list, as indented JSON. The arguments decide which form is asked for: a
 * call without selector and depth defaults to the interactive one. The driver's answer then passes
 * through domMessage, which picks the layout from the data itself and not from the request.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetDomTool final : public BrowserTool {
  public:
    explicit BrowserGetDomTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_dom"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::strictString(args, {"selector"});
        const qint64 depth = browser_args::number(args, {"depth"}, 3);
        const bool attributes =
            browser_args::strictBool(args, {"include_attributes", "includeAttributes"}, true);
        // Looks for the key, not its value, because depth alone cannot show whether 3 was sent or
        // is the default.
        const bool hasDepthKey = args.is_object() && args.contains("depth");
        // An empty call gives true; depth 3 sent explicitly gives false, though the depth is the
        // same. An explicit interactive_only overrides either.
        const bool interactiveDefault = selector.isEmpty() && !hasDepthKey;
        const bool interactive =
            browser_args::strictBool(args, {"interactive_only", "interactiveOnly"}, interactiveDefault);
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserGetDomResult>(
            [this, agentId, depth, attributes, interactive, selector] {
                // Clamped before the narrowing to int, so no bits are lost: 100 becomes 64 and -5
                // becomes 0. The echo keeps the number before clamping.
                return _driver->getDom(agentId, int(std::clamp<qint64>(depth, 0, 64)), attributes,
                                       interactive, selector.trimmed());
            },
            [](const BrowserGetDomResult& r) -> QString { return domMessage(r); },
            QStringLiteral("Failed to retrieve DOM: "),
            Json{{"selector", json::toStdString(selector)}, {"depth", depth}}, true);
        co_return co_await answering;
    }

  private:
    // Strings come out bare, without JSON quotes; other values are dumped, so the number 5 reads
    // as 5.
    static QString textForm(const Json& v) {
        return v.is_string() ? json::toQString(v.get_ref<const std::string&>())
                             : json::toQString(json::dump(v));
    }
    static QString domMessage(const BrowserGetDomResult& r) {
        // Without an array under this key the whole DOM is printed, indented by two.
        const auto list = r.dom.find("interactive_elements");
        if (list == r.dom.end() || !list->is_array())
            return pageBlock(json::toQString(json::dump(r.dom, 2)), QStringLiteral("dom"), r.url);
        const QString head = QStringLiteral("Interactive elements on ") + r.url + QStringLiteral(" (") +
                             QString::number(list->size()) + QStringLiteral(" found):\n");
        QString out;
        for (const auto& e : *list) {
            if (!e.is_object()) continue;
            // A missing index or tag is replaced by a JSON null and printed through textForm, so
            // the line is still written.
            QString line = u'[' + textForm(e.value("index", Json())) + QStringLiteral("] ") +
                           textForm(e.value("tag", Json()));
            if (e.contains("type")) line += u'[' + textForm(e["type"]) + u']';
            // The name is dropped when empty, while type, selector and href are printed whenever
            // the key exists. Index 3, tag a and name Home give "[3] a " and the quoted Home.
            if (e.contains("name") && !textForm(e["name"]).isEmpty())
                line += u' ' + quotedText(textForm(e["name"]));
            if (e.contains("selector"))
                line += QStringLiteral(" (selector: ") + quotedText(textForm(e["selector"])) + u')';
            if (e.contains("href"))
                line += QStringLiteral(" (href: ") + quotedText(textForm(e["href"])) + u')';
            out += line + u'\n';
        }
        // The heading stays outside the block, and trimming removes the newline left by the last
        // line.
        return head + pageBlock(out.trimmed(), QStringLiteral("dom"), r.url);
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetDomTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetDomTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
