/*
 * Implements the tools that ask the user to confirm, look up an approval, handle workflows and
 * roll back an operation. A call passes through refusal, then approvalTargets and the card texts
 * where a confirmation applies, and then execute, which repeats refusal before it hands the values
 * to the task runtime and turns the runtime's result into a tool result. The methods keep no state
 * between these steps: each reads the arguments afresh, so they must agree on the accepted keys,
 * or the card could describe something other than what runs.
 */
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/tools/process/task_tools.h"

namespace tovik::rovivod_ai {

using namespace task_tools;

namespace {

// The names under which a workflow may be given, shared by validate, run and status so that a
// spelling accepted by a refusal is also found by the execute that dereferences it. An
// initializer_list only points at its array; at namespace scope that array lives as long as the
// list.
const std::initializer_list<const char*> kWorkflowKeys = {"workflow_id", "name", "workflow_name", "workflow",
                                                          "id"};

// Seconds of "expires_in_seconds" (or "expires_in"): none when neither key is present; an
// invalid value is (true, none).
std::pair<bool, std::optional<qint64>> expiry(const ToolArguments& arguments) {
    // The flag in the returned pair means "invalid", not "present". A caller must test it before
    // using the second half, since an empty second half occurs both for no expiry and for a bad
    // one.
    if (!arguments.is_object() ||
        (!arguments.contains("expires_in_seconds") && !arguments.contains("expires_in")))
        return {false, std::nullopt};
    Json value = arguments.contains("expires_in_seconds") ? arguments["expires_in_seconds"] : Json();
    // The second key is read only if the first is absent or null. {"expires_in_seconds": "soon",
    // "expires_in": 60} is therefore invalid, as the first value is there and is not null.
    if (value.is_null() && arguments.contains("expires_in")) value = arguments["expires_in"];
    std::optional<qint64> seconds;
    // Whole numbers only: 90 is taken, while 1.5, or 90.0 written as a float, leaves seconds unset
    // and ends as invalid.
    if (value.is_number_integer()) seconds = value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        // A number sent as text counts too: " 90 " gives 90, while "1.5" and "90s" fail to convert
        // and leave seconds unset.
        const qint64 n = text::trim(json::toQString(value.get_ref<const std::string&>())).toLongLong(&ok);
        if (ok) seconds = n;
    }
    // Zero and negative values are rejected like unreadable ones, and so is a key that is present
    // but null with no usable alternative.
    if (!seconds || *seconds <= 0) return {true, std::nullopt};
    return {false, seconds};
}

// What the confirmation is about: the shared task reference if there is one, otherwise the plain
// "subject" text. It may be absent, as refusal does not ask for it.
std::optional<QString> subject(const ToolArguments& arguments) {
    if (auto ref = reference(arguments)) return ref;
    return firstText(arguments, {"subject"});
}

// Turns a string into a list of one name and an array into one name per item, keeping order and
// duplicates. Null items and empty texts are dropped, and a value of another type, such as an
// object or a number, gives an empty list.
QStringList nameList(const Json& value) {
    QStringList names;
    if (value.is_string()) {
        const QString text = text::trim(json::toQString(value.get_ref<const std::string&>()));
        if (!text.isEmpty()) names.append(text);
    } else if (value.is_array()) {
        for (const Json& item : value) {
            if (item.is_null()) continue;
            const QString text = json::asText(item);
            if (!text.isEmpty()) names.append(text);
        }
    }
    return names;
}

// Finds the names of the inputs a workflow needs, from an explicit list if that yields names,
// otherwise from "inputs". With {"required_inputs": [], "inputs": {"city": "Oslo"}} the explicit
// list is empty, so the result is the key "city"; the value "Oslo" is not used.
QStringList requiredInputs(const ToolArguments& arguments) {
    if (!arguments.is_object()) return {};
    Json value = arguments.contains("required_inputs") ? arguments["required_inputs"] : Json();
    // An empty array is not null, so {"required_inputs": [], "required": ["city"]} does not reach
    // "required".
    if (value.is_null() && arguments.contains("required")) value = arguments["required"];
    QStringList names = nameList(value);
    if (!names.isEmpty()) return names;
    const Json inputs = arguments.contains("inputs") ? arguments["inputs"] : Json();
    // An array of inputs is itself the list of names; for an object the keys are the names.
    if (inputs.is_array()) return nameList(inputs);
    if (inputs.is_object())
        for (const auto& [key, _] : inputs.items())
            if (!key.empty()) names.append(json::toQString(key));
    return names;
}

}  // namespace

// --- request_user_confirmation

std::optional<QString> RequestUserConfirmationTool::refusal(const ToolArguments& arguments) const {
    // This key list must match the one in confirmDetail. A key accepted only here would let a call
    // through with an empty card.
    if (!firstText(arguments, {"action", "message", "prompt", "instruction", "description"}))
        return QStringLiteral("Missing required \"action\" argument.");
    if (expiry(arguments).first)
        return QStringLiteral("expires_in_seconds must be a positive number of seconds.");
    return std::nullopt;
}
QList<FolderApproval> RequestUserConfirmationTool::approvalTargets(const ToolArguments& arguments) const {
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString RequestUserConfirmationTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Confirm Action");
}
QString RequestUserConfirmationTool::confirmDetail(const ToolArguments& arguments) const {
    return firstText(arguments, {"action", "message", "prompt", "instruction", "description"})
        .value_or(QString());
}
QCoro::Task<AgentToolResult> RequestUserConfirmationTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // The card text is reused as the action, so the runtime gets exactly the words the user was
    // shown.
    const QString action = confirmDetail(arguments);
    std::optional<std::chrono::milliseconds> expires;
    // The invalid case was refused above, so a missing value here means no expiry was asked for.
    // An expiry of 90 seconds becomes 90000 milliseconds.
    if (const auto seconds = expiry(arguments).second) expires = std::chrono::seconds(*seconds);
    auto pending = runtime().confirm(action, expires, subject(arguments));
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- get_approval_status

namespace {
// One lookup serves both refusal and execute, which is what makes the dereference in execute
// valid. It takes confirmation and operation ids as well as task names, though the refusal message
// mentions only task_id.
std::optional<QString> approvalReference(const ToolArguments& arguments) {
    return firstText(arguments, {"confirmation_id", "operation_id", "op_id", "task_id", "subject", "name",
                                 "task_name", "task", "id"});
}
}  // namespace

std::optional<QString> GetApprovalStatusTool::refusal(const ToolArguments& arguments) const {
    if (!approvalReference(arguments)) return QStringLiteral("Missing required \"task_id\" argument.");
    return std::nullopt;
}
QList<FolderApproval> GetApprovalStatusTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString GetApprovalStatusTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString GetApprovalStatusTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> GetApprovalStatusTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    auto pending = runtime().approvalStatus(*approvalReference(arguments));
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- create_workflow

std::optional<QString> CreateWorkflowTool::refusal(const ToolArguments& arguments) const {
    if (!firstText(arguments, {"name", "title", "workflow_name", "workflow"}))
        return QStringLiteral("Missing required \"name\" argument.");
    // The contains test has to come first: indexing a const Json object by a missing key is
    // undefined. Only absence and null are caught here; the type and content of the steps are not
    // looked at.
    if (!arguments.contains("steps") || arguments["steps"].is_null())
        return QStringLiteral("Missing required \"steps\" argument.");
    return std::nullopt;
}
QList<FolderApproval> CreateWorkflowTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString CreateWorkflowTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString CreateWorkflowTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> CreateWorkflowTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // The steps go to the runtime as they came, while the name and the required inputs have been
    // reduced to plain text.
    auto pending =
        runtime().createWorkflow(*firstText(arguments, {"name", "title", "workflow_name", "workflow"}),
                                 requiredInputs(arguments), arguments["steps"]);
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- validate_workflow

std::optional<QString> ValidateWorkflowTool::refusal(const ToolArguments& arguments) const {
    if (!firstText(arguments, kWorkflowKeys)) return QStringLiteral("Missing required \"name\" argument.");
    return std::nullopt;
}
QList<FolderApproval> ValidateWorkflowTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString ValidateWorkflowTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString ValidateWorkflowTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> ValidateWorkflowTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // The inputs are read as either a Json value or an error text. Unlike run_workflow, refusal
    // does not look at them for this tool, so a bad value has to be caught here before std::get.
    const auto read = inputs(arguments);
    if (const QString* error = std::get_if<QString>(&read)) co_return AgentToolResult::failure(*error);
    auto pending = runtime().validateWorkflow(*firstText(arguments, kWorkflowKeys), std::get<Json>(read),
                                              hasInputsKey(arguments));
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- run_workflow

std::optional<QString> RunWorkflowTool::refusal(const ToolArguments& arguments) const {
    if (!firstText(arguments, kWorkflowKeys)) return QStringLiteral("Missing required \"name\" argument.");
    // Unreadable inputs are refused here, before a card is shown, so the user is not asked to
    // confirm a run that could not start. execute relies on this check as well.
    const auto read = inputs(arguments);
    if (const QString* error = std::get_if<QString>(&read)) return *error;
    return std::nullopt;
}
QList<FolderApproval> RunWorkflowTool::approvalTargets(const ToolArguments& arguments) const {
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString RunWorkflowTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Run Workflow");
}
QString RunWorkflowTool::confirmDetail(const ToolArguments& arguments) const {
    return QStringLiteral("Run workflow \"") + firstText(arguments, kWorkflowKeys).value_or(QString()) +
           QStringLiteral("\".");
}
QCoro::Task<AgentToolResult> RunWorkflowTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // std::get throws if the variant holds the error text; the refusal above has already returned
    // in that case.
    auto pending =
        runtime().runWorkflow(*firstText(arguments, kWorkflowKeys), std::get<Json>(inputs(arguments)));
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- get_workflow_status

std::optional<QString> GetWorkflowStatusTool::refusal(const ToolArguments& arguments) const {
    if (!firstText(arguments, {"run_id", "run"}) && !firstText(arguments, kWorkflowKeys))
        return QStringLiteral("Missing required \"name\" or \"run_id\" argument.");
    return std::nullopt;
}
QList<FolderApproval> GetWorkflowStatusTool::approvalTargets(const ToolArguments&) const {
    return {};
}
QString GetWorkflowStatusTool::confirmTitle(const ToolArguments&) const {
    return {};
}
QString GetWorkflowStatusTool::confirmDetail(const ToolArguments&) const {
    return {};
}
QCoro::Task<AgentToolResult> GetWorkflowStatusTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString ref =
        firstText(arguments, {"run_id", "run"}).value_or(*firstText(arguments, kWorkflowKeys));
    auto pending = runtime().workflowStatus(ref);
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

// --- rollback_operation

namespace {
// The keys that can identify what to roll back, from operation ids to a workflow name. refusal,
// the card and execute share this lookup, so the user confirms the same reference that is sent to
// the runtime.
std::optional<QString> operationReference(const ToolArguments& arguments) {
    return firstText(arguments, {"operation_id", "op_id", "task_id", "run_id", "id", "name", "workflow"});
}
}  // namespace

std::optional<QString> RollbackOperationTool::refusal(const ToolArguments& arguments) const {
    if (!operationReference(arguments)) return QStringLiteral("Missing required \"operation_id\" argument.");
    return std::nullopt;
}
QList<FolderApproval> RollbackOperationTool::approvalTargets(const ToolArguments& arguments) const {
    return refusal(arguments) ? QList<FolderApproval>{} : confirmTarget();
}
QString RollbackOperationTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Roll Back");
}
QString RollbackOperationTool::confirmDetail(const ToolArguments& arguments) const {
    // The fallback to an empty text keeps this method usable for arguments that refusal would turn
    // down, as it does not check them itself.
    return QStringLiteral("Roll back \"") + operationReference(arguments).value_or(QString()) +
           QStringLiteral("\" using its recorded inverse steps.");
}
QCoro::Task<AgentToolResult> RollbackOperationTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    auto pending = runtime().rollback(*operationReference(arguments));
    const TaskCommandResult result = co_await std::move(pending);
    co_return fromRuntime(result);
}

}  // namespace tovik::rovivod_ai
