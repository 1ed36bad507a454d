/*
 * Supplies what a tool inherits when it does not override a stage of the call: no folder choice,
 * no refusal, no approval targets and a generic confirmation. Only argumentsForChoice does real
 * work, and it goes through the virtual chosenPath, so overriding that alone also changes the
 * resulting "path".
 */
#include "rovivod_ai/src/domain/tools/agent_tool.h"

namespace tovik::rovivod_ai {

QStringList AgentTool::folderChoices(const ToolArguments&) const {
    return {};
}

QString AgentTool::chosenPath(const ToolArguments&, const QString& choice) const {
    return choice;
}

ToolArguments AgentTool::argumentsForChoice(const ToolArguments& arguments, const QString& choice) const {
    ToolArguments next = arguments.is_object() ? arguments : Json::object();
    next["path"] = json::toStdString(chosenPath(arguments, choice));
    const auto query = next.find("query");
    if (query != next.end() && query->is_string()) {
        // A plain name such as "Photos" becomes "*", since "path" now says which folder; "*.pdf"
        // and "a/b" stay as they are.
        const QString text = json::toQString(query->get_ref<const std::string&>()).trimmed();
        if (!text.isEmpty() && !text.contains(u'*') && !text.contains(u'/') && !text.contains(u'\\'))
            *query = "*";
    }
    return next;
}

std::optional<QString> AgentTool::refusal(const ToolArguments&) const {
    return std::nullopt;
}

QList<FolderApproval> AgentTool::approvalTargets(const ToolArguments&) const {
    return {};
}

QString AgentTool::confirmTitle(const ToolArguments&) const {
    return QString();
}

QString AgentTool::confirmDetail(const ToolArguments&) const {
    return QString();
}

QString AgentTool::confirmCategory(const ToolArguments&) const {
    return QStringLiteral("Confirmation");
}

QString AgentTool::deniedMessage() const {
    return QStringLiteral("Permission denied by user.");
}

}  // namespace tovik::rovivod_ai
