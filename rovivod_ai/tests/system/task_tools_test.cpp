/*
 * Checks the tool layer over the task runtime: how loosely written JSON arguments are read, which
 * tools need approval, and what the approval text and the refusals say. The fixture registers the
 * process tools on a registry that shares one InMemoryTaskRuntime with the test. A call goes from
 * the registry to the tool's execute and on to the runtime, and the test can look at the same task
 * directly. Refusal, approval targets and confirm detail are asked for separately, since they have
 * to be right before anything is executed.
 */
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"
#include "rovivod_ai/src/domain/tools/process/process_tool_registration.h"
#include "rovivod_ai/src/domain/tools/process/task_tool_support.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using namespace std::chrono_literals;

// Keeps the runtime's default hooks apart from the delay, which finishes at once, so steps take no
// time.
struct TaskToolsFixture : ::testing::Test {
    // The hooks are built in a lambda called on the spot, because the delay must be replaced
    // before the runtime is constructed.
    std::shared_ptr<InMemoryTaskRuntime> runtime = std::make_shared<InMemoryTaskRuntime>([] {
        TaskRuntimeHooks hooks = TaskRuntimeHooks::defaults();
        hooks.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return hooks;
    }());
    AgentToolRegistry registry;
    void SetUp() override { registerProcessTools(registry, runtime); }
    void TearDown() override { tovik::test::settle(); }
    // The name must be registered, since the lookup result is dereferenced unchecked.
    AgentTool& tool(const char* name) { return *registry.lookup(name); }
    // Executes the tool directly with no approval step between, so tools that need confirmation
    // can be run here too.
    AgentToolResult call(const char* name, const Json& arguments) {
        return runSync(tool(name).execute(arguments));
    }
    // The value must hold a string; ids come back from the tools as Json text.
    QString text(const Json& value) { return json::toQString(value.get<std::string>()); }
};

TEST_F(TaskToolsFixture, RegistersTheSeventeenToolsWithTheirFlags) {
    EXPECT_EQ(registry.size(), 17);
    // These seven must ask every time. The four in the second loop stand for tools that run
    // without approval.
    for (const char* name : {"run_task", "cancel_task", "schedule_task", "retry_failed_task",
                             "request_user_confirmation", "run_workflow", "rollback_operation"}) {
        EXPECT_TRUE(tool(name).requiresApproval()) << name;
        EXPECT_TRUE(tool(name).alwaysConfirm()) << name;
    }
    for (const char* name : {"create_task", "pause_task", "get_task_logs", "create_workflow"})
        EXPECT_FALSE(tool(name).requiresApproval()) << name;
}

TEST_F(TaskToolsFixture, CreateTaskReadsInstructionAndInputs) {
    // The instruction may also come as "task", and inputs may be plain text made of key=value
    // pairs.
    const AgentToolResult made =
        call("create_task", Json{{"task", "Sort photos"}, {"inputs", "source=a, target=b"}});
    ASSERT_TRUE(made.success) << made.message.toStdString();
    EXPECT_EQ(made.data["instruction"], "Sort photos");
    EXPECT_EQ(made.data["inputs"], (Json{{"source", "a"}, {"target", "b"}}));
    // A leading brace marks the text as JSON, so "{oops" is refused as bad JSON rather than read
    // as pairs.
    EXPECT_EQ(call("create_task", Json{{"task", "x"}, {"inputs", "{oops"}}).message,
              "inputs must be a JSON object.");
    EXPECT_EQ(call("create_task", Json{{"task", "x"}, {"inputs", 5}}).message,
              "inputs must be an object, such as {\"source\":\"D:/Projects\"}.");
    // Comma, semicolon and the word "and" all separate pairs. Spaces around keys and values are
    // dropped and the values stay strings, so a becomes "1", not the number 1.
    EXPECT_EQ(call("create_task", Json{{"task", "x"}, {"inputs", "a=1; b = two and c=3"}}).data["inputs"],
              (Json{{"a", "1"}, {"b", "two"}, {"c", "3"}}));
    EXPECT_EQ(call("create_task", Json::object()).message, "Missing required \"instruction\" argument.");
}

TEST_F(TaskToolsFixture, RefusalsComeBeforeTheCardAndCarryTheTask) {
    const QString id =
        text(call("create_task", Json{{"instruction", "Single"}, {"name", "One"}}).data["task_id"]);
    const Json byId{{"task_id", json::toStdString(id)}};
    // While the task can be run, the tool asks for one plain confirmation with no folder attached.
    EXPECT_EQ(tool("run_task").approvalTargets(byId),
              (QList<FolderApproval>{{FolderAccess::confirm, QString()}}));
    EXPECT_EQ(tool("run_task").confirmDetail(byId), "Run \"One\" (" + id + ") on macos.");
    ASSERT_TRUE(call("run_task", byId).success);
    ASSERT_TRUE(spinUntil([&] { return runtime->find(id)->state == "succeeded"; }, 5s));
    // Once the task has succeeded the refusal is known up front, so there is nothing to approve
    // and the target list below is empty.
    EXPECT_EQ(tool("run_task").refusal(byId).value_or(""),
              "Task \"One\" is succeeded. run_task only starts a task in the created state.");
    EXPECT_TRUE(tool("run_task").approvalTargets(byId).isEmpty());
    // Execute makes the same check itself, and the failed result still carries the task id.
    const AgentToolResult refused = call("run_task", byId);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.data["task_id"], json::toStdString(id));
    EXPECT_EQ(call("run_task", Json{{"task_id", "nope"}}).message, "No task found for \"nope\".");
    EXPECT_EQ(call("get_task_logs", Json::object()).message, "Missing required \"task_id\" argument.");

    // The task is found by name and the level is given in capitals. Finding no matching lines is a
    // success with a message, not an error.
    const AgentToolResult logs = call("get_task_logs", Json{{"task", "One"}, {"level", "ERROR"}});
    EXPECT_TRUE(logs.success);
    EXPECT_EQ(logs.message, "No log lines match.");
    // The number of days may arrive as a string.
    EXPECT_EQ(call("get_task_history", Json{{"days", "1"}}).data["tasks"].size(), 1u);
}

TEST_F(TaskToolsFixture, ScheduleAndRetryArguments) {
    const QString id =
        text(call("create_task", Json{{"instruction", "Later"}, {"name", "Later"}}).data["task_id"]);
    // The date has a space instead of a T and no zone. The confirm text shows it in ISO form,
    // without a Z.
    const Json args{
        {"task_id", json::toStdString(id)}, {"repeat", "Weekly"}, {"run_at", "2030-01-02 03:04:05"}};
    EXPECT_FALSE(tool("schedule_task").refusal(args));
    EXPECT_EQ(tool("schedule_task").confirmDetail(args),
              "Schedule \"Later\" for 2030-01-02T03:04:05.000 (weekly).");
    // The missing run_at is reported even though no task "x" exists, so required arguments are
    // checked before the task is looked up.
    EXPECT_EQ(tool("schedule_task").refusal(Json{{"task_id", "x"}}).value_or(""),
              "Missing required \"run_at\" argument.");
    // The runtime refuses times in the past, so this passes only while its clock is before the
    // run_at above.
    const AgentToolResult scheduled = call("schedule_task", args);
    EXPECT_TRUE(scheduled.success) << scheduled.message.toStdString();
    EXPECT_EQ(scheduled.data["repeat"], "weekly");
    EXPECT_EQ(call("cancel_task", Json{{"name", "Later"}}).data["state"], "cancelled");

    // A "Yes" in text counts as true. When both spellings are present, from_failed_step wins, so
    // false beats the true of resume_from_failed_step.
    EXPECT_TRUE(task_tools::fromFailedStep(Json{{"from_failed_step", "Yes"}}));
    EXPECT_FALSE(
        task_tools::fromFailedStep(Json{{"from_failed_step", false}, {"resume_from_failed_step", true}}));
    // The fail step has no label, so its error text falls back to "fail", as the confirm detail
    // below shows.
    const QString failing =
        text(call("create_task",
                  Json{{"instruction", "Breaks"}, {"steps", Json::array({"a", Json{{"type", "fail"}}})}})
                 .data["task_id"]);
    call("run_task", Json{{"id", json::toStdString(failing)}});
    ASSERT_TRUE(spinUntil([&] { return runtime->find(failing)->state == "failed"; }, 5s));
    EXPECT_EQ(tool("retry_failed_task").confirmDetail(Json{{"id", json::toStdString(failing)}}),
              "Retry \"Breaks\" (" + failing + ") with the same inputs. Previous error: fail.");
}

TEST_F(TaskToolsFixture, ConfirmationAndWorkflowTools) {
    EXPECT_EQ(tool("request_user_confirmation")
                  .refusal(Json{{"action", "x"}, {"expires_in_seconds", 0}})
                  .value_or(""),
              "expires_in_seconds must be a positive number of seconds.");
    // A null expires_in_seconds counts as absent, so the 30 from expires_in is used. The zero
    // above is a real value and is refused.
    EXPECT_FALSE(tool("request_user_confirmation")
                     .refusal(Json{{"action", "x"}, {"expires_in_seconds", nullptr}, {"expires_in", 30}}));
    // The subject differs from the action, and the status below is found by the subject.
    const AgentToolResult granted =
        call("request_user_confirmation",
             Json{{"action", "Publish site"}, {"subject", "site"}, {"expires_in", 30}});
    ASSERT_TRUE(granted.success);
    EXPECT_TRUE(granted.data.contains("expires_at"));
    EXPECT_EQ(call("get_approval_status", Json{{"subject", "site"}}).data["status"], "granted");
    EXPECT_EQ(call("get_approval_status", Json{{"subject", "other"}}).data["status"], "pending");

    // The keys of the inputs object become the required inputs. The value "main" does not act as a
    // default, as validating with an empty object still reports branch as missing.
    const AgentToolResult made =
        call("create_workflow",
             Json{{"name", "Ship"}, {"steps", "build, test"}, {"inputs", Json{{"branch", "main"}}}});
    ASSERT_TRUE(made.success) << made.message.toStdString();
    EXPECT_EQ(made.data["required_inputs"], Json{"branch"});
    EXPECT_TRUE(call("validate_workflow", Json{{"name", "Ship"}}).success);
    EXPECT_EQ(call("validate_workflow", Json{{"name", "Ship"}, {"inputs", Json::object()}}).message,
              "Workflow \"Ship\" is invalid. Missing required input \"branch\".");
    // Inputs that cannot be parsed are refused before any run is started.
    EXPECT_EQ(tool("run_workflow").refusal(Json{{"name", "Ship"}, {"inputs", "{bad"}}).value_or(""),
              "inputs must be a JSON object.");
    const AgentToolResult run = call("run_workflow", Json{{"name", "Ship"}, {"inputs", "branch=dev"}});
    ASSERT_TRUE(run.success) << run.message.toStdString();
    const QString taskId = text(run.data["task_id"]);
    ASSERT_TRUE(spinUntil([&] { return runtime->find(taskId)->state == "succeeded"; }, 5s));
    // The run id takes precedence: the name "nothing" matches no workflow, yet the run is found.
    EXPECT_EQ(
        call("get_workflow_status", Json{{"run_id", run.data["run_id"]}, {"name", "nothing"}}).data["state"],
        "succeeded");
    // Neither build nor test was given a rollback label, so the run succeeded but has nothing to
    // undo.
    EXPECT_EQ(call("rollback_operation", Json{{"workflow", "Ship"}}).message,
              "Task \"Ship\" has no recorded rollback.");
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
