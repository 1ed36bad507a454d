/*
 * Builds the registry of tools that an agent can call and sees to it that the listed system,
 * process and file names can be found there. In each of these groups the real tools register
 * first; holdMissing then goes through the group's name list and gives a PendingAgentTool to the
 * names that are still free. A call to such a name ends in a failure with a readable reason. The
 * order within a group matters, because holdMissing judges by what is registered at the moment it
 * runs.
 */
#include "rovivod_ai/agent_tool_injection.h"

#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"
#include "rovivod_ai/src/data/system/system_tool_registration.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/process/process_tool_registration.h"

namespace tovik::rovivod_ai {

namespace {

// Copies each name into a QString, so the result does not depend on the initializer list, whose
// array lasts only for the call. The order is kept, and holdMissing later registers in that order.
QStringList namesOf(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out.append(QString::fromLatin1(n));
    return out;
}

// Holds a name whose tool is not in this build, so that the service hears why it cannot run.
class PendingAgentTool final : public AgentTool {
  public:
    explicit PendingAgentTool(QString name) : _name(std::move(name)) {}
    QString name() const override { return _name; }
    // No approval is needed because execute changes nothing: a person would be asked to confirm a
    // call that can only fail.
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    // The arguments are ignored, so the answer is the same whatever the call passes. The body
    // awaits nothing and finishes in one go. For untar the message reads: The tool untar is not
    // available in this version of the app.
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        co_return AgentToolResult::failure(QStringLiteral("The tool ") + _name +
                                           QStringLiteral(" is not available in this version of the app."));
    }

  private:
    QString _name;
};

// Names of a list that no real tool took get a pending tool, in the list's order.
void holdMissing(AgentToolRegistry& registry, const QStringList& names) {
    // The lookup comes before each registration, so a real tool keeps its name. With read_file
    // registered and untar not, only untar gets a pending tool.
    for (const QString& name : names)
        if (!registry.lookup(name)) registry.registerTool(std::make_shared<PendingAgentTool>(name));
}

}  // namespace

// Built once, on the first call, and kept until the program ends, so callers may hold on to the
// reference. An entry must be spelled as the real tool is registered; otherwise a pending tool
// appears under the wrong spelling beside the real one. Alternative names such as open_url and
// launch_url need an entry each.
const QStringList& systemToolNames() {
    static const QStringList names = namesOf({"get_current_time",
                                              "get_system_info",
                                              "get_disk_usage",
                                              "list_running_processes",
                                              "get_process_info",
                                              "launch_application",
                                              "get_installed_applications",
                                              "get_clipboard_text",
                                              "set_clipboard_text",
                                              "show_desktop_notification",
                                              "open_system_settings",
                                              "get_environment_info",
                                              "get_network_status",
                                              "get_battery_status",
                                              "get_active_window",
                                              "capture_screen",
                                              "request_permission",
                                              "get_permission_status",
                                              "get_app_version",
                                              "open_url",
                                              "launch_url",
                                              "open_external_browser",
                                              "open_in_browser",
                                              "get_operation_status",
                                              "cancel_operation"});
    return names;
}

const QStringList& processToolNames() {
    static const QStringList names =
        namesOf({"create_task", "run_task", "pause_task", "resume_task", "cancel_task", "get_task_status",
                 "get_task_history", "schedule_task", "retry_failed_task", "get_task_logs",
                 "request_user_confirmation", "get_approval_status", "create_workflow", "run_workflow",
                 "validate_workflow", "get_workflow_status", "rollback_operation"});
    return names;
}

// The list also holds run_command, which has a registration call of its own apart from the other
// file tools. Its check therefore has to wait for both calls.
const QStringList& fileToolNames() {
    static const QStringList names = namesOf({"filter_files",
                                              "search_files",
                                              "list_directory",
                                              "directory_tree",
                                              "folder_tree",
                                              "file_info",
                                              "get_file_metadata",
                                              "get_recent_files",
                                              "get_file_hash",
                                              "find_duplicate_files",
                                              "read_file",
                                              "read_image",
                                              "read_file_range",
                                              "read_file_lines",
                                              "read_file_preview",
                                              "preview_file",
                                              "read_file_encoding",
                                              "open_file",
                                              "reveal_file_in_explorer",
                                              "regex_search_files",
                                              "grep_files",
                                              "search_file_content",
                                              "search_documents",
                                              "diff_files",
                                              "compare_file_content",
                                              "validate_file",
                                              "extract_file_metadata",
                                              "write_file",
                                              "append_to_file",
                                              "replace_file_content",
                                              "apply_patch",
                                              "move_file",
                                              "trash_file",
                                              "delete_file",
                                              "restore_file",
                                              "rename_file",
                                              "copy_file",
                                              "convert_file",
                                              "merge_files",
                                              "split_file",
                                              "copy_directory",
                                              "bulk_copy_files",
                                              "bulk_move_files",
                                              "bulk_rename_files",
                                              "create_directory",
                                              "make_directory",
                                              "create_archive",
                                              "zip_files",
                                              "compress_archive",
                                              "extract_archive",
                                              "unzip",
                                              "untar",
                                              "run_command"});
    return names;
}

// Each call makes a new registry and keeps no copy of it, so its lifetime is up to whoever holds
// the returned pointer.
std::shared_ptr<AgentToolRegistry> assembleAgentToolRegistry(const AgentToolAssemblyServices& s) {
    auto registry = std::make_shared<AgentToolRegistry>();
    // The folder provider is built from the same read and write grants that the file tools receive
    // through s.files, and the command tool below gets one built the same way. A change to one of
    // these calls should be weighed against the others.
    registerSystemTools(*registry, s.clipboard, s.capturer,
                        grantFolderProvider(s.files.reads, s.files.writes));
    holdMissing(*registry, systemToolNames());
    // The task runtime is created here for this registry alone and passed only to the process
    // tools, so two assembled registries are not given the same runtime object.
    registerProcessTools(*registry, std::make_shared<InMemoryTaskRuntime>());
    holdMissing(*registry, processToolNames());
    // No name list is checked for the browser group, so a browser tool that is not registered and
    // stands in none of the three lists gets no pending tool.
    registerBrowserTools(*registry, s.browser);
    registerFileTools(*registry, s.files);
    registerCommandTool(*registry, grantFolderProvider(s.files.reads, s.files.writes));
    // Must stay after registerCommandTool: run earlier, it would find run_command free and give
    // the name to a pending tool before the real one arrives.
    holdMissing(*registry, fileToolNames());
    return registry;
}

}  // namespace tovik::rovivod_ai
