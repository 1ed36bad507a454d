#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include <chrono>

namespace tovik::rovivod_ai {

// How long a command may take and what it may print; the tests shorten the limits.
struct CommandLimits {
    std::chrono::milliseconds timeLimit{120000};
    // Characters of standard output and standard error together.
    qsizetype outputCap = 32768;
    // A program still running this long after the cap was reached is ended with its whole process
    // group, so an endless writer does not hold the call for the whole time limit.
    std::chrono::milliseconds graceAfterCap{1000};
};

// "run_command": one program with an argument list in an approved folder, after the user confirmed
// that very call. The program is started directly (never through a shell) under a keeper that ends
// everything it started when it ends or times out, with an allowlisted environment.
class RunCommandTool final : public DesktopFolderTool {
  public:
    explicit RunCommandTool(GrantFolderProvider grants = {}, CommandLimits limits = {})
        : DesktopFolderTool(std::move(grants)), _limits(limits) {}

    QString toolId() const override { return QStringLiteral("run_command"); }
    bool alwaysConfirm() const override { return true; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    // The program and each argument quoted, invisible characters as escapes.
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Command"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The tool's own quoting grammar: words at white space, '…' and "…" group, a backslash keeps the
    // next character whatever it is.
    static QStringList tokenize(const QString& line);
    // (executable, arguments) of a call.
    static std::pair<QString, QStringList> commandAndArgs(const ToolArguments& arguments);
    static QString executableBaseName(const QString& executable);
    static bool isRestricted(const QString& baseName);
    // "Command timed out after 120 seconds.", "... after 1.5 seconds." for a limit in milliseconds.
    static QString timedOutText(std::chrono::milliseconds limit);

  private:
    // The folder the program runs in, or none (the application's own current folder).
    std::optional<QString> resolvedDirectory(const ToolArguments& arguments) const;

    CommandLimits _limits;
};

}  // namespace tovik::rovivod_ai
