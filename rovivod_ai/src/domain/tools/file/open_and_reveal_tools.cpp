#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <sys/stat.h>

#include <ctime>

#include <QFile>

namespace tovik::rovivod_ai {

namespace {

// The shared refusal: path, placement, the parent folder (need not exist), where it really leads, a
// regular file.
std::optional<QString> fileRefusal(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto [refused, placed] = tool.placePathArgument(arguments);
    if (!placed) return refused;
    if (auto r = tool.readFolderRefusal(DesktopFolderTool::parentOf(placed), false)) return r;
    if (contained::probe(*placed).kind != contained::EntryKind::regular)
        return QStringLiteral("Path is not a file: ") + *placed;
    return std::nullopt;
}

// What a desktop may run rather than show when it opens the file: the executable bit, a desktop
// entry, a script or installer by its ending, or a "#!" first line.
bool isLaunchable(const QString& path) {
    if (contained::probe(path).executable) return true;
    const QString lower = path.toLower();
    for (const char* ending :
         {".desktop", ".sh",  ".bash",     ".zsh",        ".fish", ".csh",     ".ksh",        ".command",
          ".run",     ".bin", ".appimage", ".py",         ".pyw",  ".pl",      ".rb",         ".php",
          ".js",      ".mjs", ".jar",      ".exe",        ".msi",  ".bat",     ".cmd",        ".ps1",
          ".vbs",     ".deb", ".rpm",      ".flatpakref", ".snap", ".service", ".kwinscript", ".plasmoid"})
        if (lower.endsWith(QLatin1String(ending))) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(2) == "#!";
}

// The words of a file handed to the desktop: the verb of its failures, the data's flag and the
// message before the path.
struct Handing {
    const char* verb;
    const char* flag;
    QString done;
};

AgentToolResult handedToDesktop(const std::optional<QString>& placed, DesktopLauncher* launcher,
                                std::optional<QString> (DesktopLauncher::*hand)(const QString&),
                                const Handing& words) {
    const QString verb = QString::fromLatin1(words.verb);
    if (!placed || !launcher)
        return AgentToolResult::failure(QStringLiteral("Cannot ") + verb + QStringLiteral(" that file."));
    if (auto error = (launcher->*hand)(*placed))
        return AgentToolResult::failure(
            error->isEmpty() ? QStringLiteral("Could not ") + verb + QStringLiteral(" that file.") : *error);
    Json data = Json::object();
    data["path"] = json::toStdString(*placed);
    data[words.flag] = true;
    return AgentToolResult::ok(words.done + *placed, std::move(data));
}

}  // namespace

OpenFileTool::OpenFileTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                           std::optional<QString> alias)
    : DesktopFolderTool(std::move(grants), std::move(alias)), _launcher(std::move(launcher)) {
    // A file stamped at or before this moment was there before the tools came up. (Where the file
    // system stamps from the coarse clock, a file written in the same few milliseconds reads as
    // older; no agent call runs that early.)
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    _sinceSeconds = qint64(now.tv_sec);
    _sinceNanos = qint64(now.tv_nsec);
}

std::optional<QString> OpenFileTool::refusal(const ToolArguments& arguments) const {
    return fileRefusal(*this, arguments);
}

bool OpenFileTool::confirmThisCall(const ToolArguments& arguments) const {
    const auto placed = placePath(pathArgument(arguments)).second;
    if (!placed) return false;
    if (isLaunchable(*placed)) return true;
    // The change time moves with every write, rename or link and cannot be set back by a program.
    struct stat st {};
    if (::stat(QFile::encodeName(*placed).constData(), &st) != 0) return true;
    const qint64 seconds = qint64(st.st_ctim.tv_sec);
    return seconds > _sinceSeconds || (seconds == _sinceSeconds && qint64(st.st_ctim.tv_nsec) > _sinceNanos);
}

QString OpenFileTool::confirmTitle(const ToolArguments& arguments) const {
    const auto placed = placePath(pathArgument(arguments)).second;
    if (placed && isLaunchable(*placed)) return QStringLiteral("Open a program or launcher?");
    return QStringLiteral("Open a file changed during this session?");
}

QString OpenFileTool::confirmDetail(const ToolArguments& arguments) const {
    return placePath(pathArgument(arguments)).second.value_or(QString());
}

QString OpenFileTool::confirmCategory(const ToolArguments&) const {
    return QStringLiteral("Open file");
}

QList<FolderApproval> OpenFileTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(parentOf(placePath(pathArgument(arguments)).second));
}

QCoro::Task<AgentToolResult> OpenFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    co_return handedToDesktop(placePath(pathArgument(arguments)).second, _launcher.get(),
                              &DesktopLauncher::open, {"open", "opened", QStringLiteral("Opened ")});
}

std::optional<QString> RevealFileInExplorerTool::refusal(const ToolArguments& arguments) const {
    return fileRefusal(*this, arguments);
}

QCoro::Task<AgentToolResult> RevealFileInExplorerTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    co_return handedToDesktop(placePath(pathArgument(arguments)).second, _launcher.get(),
                              &DesktopLauncher::reveal, {"reveal", "revealed", QStringLiteral("Revealed ")});
}

}  // namespace tovik::rovivod_ai
