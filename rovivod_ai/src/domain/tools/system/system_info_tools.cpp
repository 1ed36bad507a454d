/*
 * Carries out the system tools for the time, the active window and the permission status. Each
 * execute obtains one reading, from a clock or an awaited source, and answers with a line of text
 * and a map of the same data. A reading without a window and a refused permission argument become
 * failure results.
 */
#include "rovivod_ai/src/domain/tools/system/system_info_tools.h"

#include "platform/text/trim.h"

namespace tovik::rovivod_ai {
namespace {

// Tries the keys in order and takes the first that holds non-blank text, so {"permission": " ",
// "name": "Camera"} gives "camera". Values that are not strings are passed over.
std::optional<QString> permissionArgument(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : {"permission", "resource", "capability", "access", "type", "name", "target"}) {
        const auto it = arguments.find(key);
        if (it == arguments.end() || !it->is_string()) continue;
        const QString text = text::trim(json::toQString(it->get_ref<const std::string&>())).toLower();
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

}  // namespace

QString GetCurrentTimeTool::localTimeText(const QDateTime& time) {
    // The offset is in seconds. Taking the sign separately keeps the division on a positive
    // number: -12600 gives 210 minutes, written "-03:30".
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset >= 0 ? u'+' : u'-') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QChar(u'0'))
               .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QCoro::Task<AgentToolResult> GetCurrentTimeTool::execute(ToolArguments) {
    const QString now = localTimeText(_clock());
    co_return AgentToolResult::ok(now, Json{{"current_time", json::toStdString(now)}});
}

QCoro::Task<AgentToolResult> GetActiveWindowTool::execute(ToolArguments) {
    auto reading = _source->read();
    const ActiveWindowAnswer answer = co_await std::move(reading);
    if (!answer.window) {
        const QString text = QStringLiteral("Could not determine the active window.");
        co_return AgentToolResult::failure(answer.reason.isEmpty() ? text : text + u' ' + answer.reason);
    }
    co_return AgentToolResult::ok(answer.window->summary(), answer.window->toMap());
}

std::optional<QString> GetPermissionStatusTool::refusal(const ToolArguments& arguments) const {
    const auto permission = permissionArgument(arguments);
    if (!permission) return QStringLiteral("Missing required \"permission\" argument.");
    if (!queryablePermissions().contains(*permission))
        return QStringLiteral("Unknown permission: \"") + *permission + QStringLiteral("\". Supported: ") +
               queryablePermissions().join(QStringLiteral(", ")) + u'.';
    return std::nullopt;
}

QCoro::Task<AgentToolResult> GetPermissionStatusTool::execute(ToolArguments arguments) {
    // The check is repeated here because the next step dereferences the argument, which is present
    // only when refusal returned none.
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    auto checking = _source->check(*permissionArgument(arguments));
    const PermissionStatusSnapshot status = co_await std::move(checking);
    co_return AgentToolResult::ok(status.summary(), status.toMap());
}

}  // namespace tovik::rovivod_ai
