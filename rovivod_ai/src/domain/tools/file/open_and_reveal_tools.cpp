#include "rovivod_ai/src/domain/tools/file/open_and_reveal_tools.h"

#include "rovivod_ai/src/domain/tools/file/contained_files.h"

namespace tovik::rovivod_ai {

namespace {

// The shared refusal: path, placement, the parent folder (need not exist), where it really leads, a
// regular file.
std::optional<QString> fileRefusal(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto path = DesktopFolderTool::pathArgument(arguments);
    if (!path) return QStringLiteral("Missing required \"path\" argument.");
    const auto [refused, placed] = tool.placePath(path);
    if (refused || !placed) return refused;
    const auto parent = DesktopFolderTool::parentOf(placed);
    if (auto r = DesktopFolderTool::refusalForFolder(parent, false)) return r;
    if (parent)
        if (auto escape = tool.containmentRefusal(*parent)) return escape;
    if (contained::probe(*placed).kind != contained::EntryKind::regular)
        return QStringLiteral("Path is not a file: ") + *placed;
    return std::nullopt;
}

}  // namespace

std::optional<QString> OpenFileTool::refusal(const ToolArguments& arguments) const {
    if (auto r = fileRefusal(*this, arguments)) return r;
    const auto placed = placePath(pathArgument(arguments)).second;
    if (!placed) return std::nullopt;
    if (contained::probe(*placed).executable || placed->toLower().endsWith(QStringLiteral(".desktop")))
        return QStringLiteral("Refusing to open a program or launcher: ") + *placed;
    return std::nullopt;
}

QList<FolderApproval> OpenFileTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(parentOf(placePath(pathArgument(arguments)).second));
}

QCoro::Task<AgentToolResult> OpenFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placePath(pathArgument(arguments)).second;
    if (!placed || !_launcher) co_return AgentToolResult::failure(QStringLiteral("Cannot open that file."));
    if (auto error = _launcher->open(*placed))
        co_return AgentToolResult::failure(error->isEmpty() ? QStringLiteral("Could not open that file.")
                                                            : *error);
    Json data = Json::object();
    data["path"] = json::toStdString(*placed);
    data["opened"] = true;
    co_return AgentToolResult::ok(QStringLiteral("Opened ") + *placed, std::move(data));
}

std::optional<QString> RevealFileInExplorerTool::refusal(const ToolArguments& arguments) const {
    return fileRefusal(*this, arguments);
}

QCoro::Task<AgentToolResult> RevealFileInExplorerTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placePath(pathArgument(arguments)).second;
    if (!placed || !_launcher) co_return AgentToolResult::failure(QStringLiteral("Cannot reveal that file."));
    if (auto error = _launcher->reveal(*placed))
        co_return AgentToolResult::failure(error->isEmpty() ? QStringLiteral("Could not reveal that file.")
                                                            : *error);
    Json data = Json::object();
    data["path"] = json::toStdString(*placed);
    data["revealed"] = true;
    co_return AgentToolResult::ok(QStringLiteral("Revealed ") + *placed, std::move(data));
}

}  // namespace tovik::rovivod_ai
