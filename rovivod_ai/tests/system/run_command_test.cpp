#include "rovivod_ai/src/domain/tools/system/child_environment.h"
#include "rovivod_ai/src/domain/tools/system/run_command_tool.h"

#include "platform/json/json.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/adopted_processes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;

QString str(const Json& j) {
    return json::toQString(j.get_ref<const std::string&>());
}

struct CommandFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    void SetUp() override { folder = QDir(dir.path()).canonicalPath(); }
    GrantFolderProvider grants() {
        return [f = folder] { return QStringList{f}; };
    }
    // A small program of the test's own: a shell script whose own name is not restricted.
    QString script(const QString& name, const QByteArray& body) {
        const QString path = folder + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    AgentToolResult run(RunCommandTool& tool, const Json& arguments) {
        return runSync(tool.execute(arguments));
    }
};

TEST(RunCommandGrammarTest, SplitsWordsByItsOwnQuotingRules) {
    struct Case {
        QString line;
        QStringList words;
    } cases[] = {
        {"ls -la \"My Files\"", {"ls", "-la", "My Files"}},
        {"a\\ b c", {"a b", "c"}},
        {"'it\\'s'", {"it's"}},
        {"grep \"\" f", {"grep", "f"}},
        {"x\"y z\"w", {"xy zw"}},
        {"tail\\", {"tail"}},
        {"open 'unclosed quote", {"open", "unclosed quote"}},
        {QString::fromUtf8("a\u00a0b\u3000c"), {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RunCommandTool::tokenize(c.line), c.words) << c.line.toStdString();
}

TEST(RunCommandGrammarTest, ArgumentListsAndCommandText) {
    using P = std::pair<QString, QStringList>;
    EXPECT_EQ(RunCommandTool::commandAndArgs(Json{{"command", "echo"}, {"args", "a b"}}),
              (P{"echo", {"a b"}}));
    EXPECT_EQ(RunCommandTool::commandAndArgs(
                  Json{{"command", "echo"}, {"args", Json::array({"a", "", nullptr, 3})}}),
              (P{"echo", {"a", "3"}}));
    // With a list the command text is the program itself, spaces and all.
    EXPECT_EQ(RunCommandTool::commandAndArgs(Json{{"command", "git status"}, {"args", Json::array({"-s"})}}),
              (P{"git status", {"-s"}}));
    EXPECT_EQ(RunCommandTool::commandAndArgs(Json{{"program", "ls  -l"}}), (P{"ls", {"-l"}}));
}

TEST(RunCommandGrammarTest, RestrictedNamesAndSecretVariables) {
    RunCommandTool tool([] { return QStringList{"/tmp"}; });
    const auto refusedAs = [&](const char* command) {
        return tool.refusal(Json{{"command", command}, {"working_directory", "/tmp"}}).value_or("");
    };
    const QString dash = QString::fromUtf8("\" \u2014 it is a restricted command.");
    EXPECT_EQ(refusedAs("/usr/bin/sudo ls"), "Refusing to run \"sudo" + dash);
    EXPECT_EQ(refusedAs("SUDO"), "Refusing to run \"sudo" + dash);
    EXPECT_EQ(refusedAs("bash -c 'echo hi'"), "Refusing to run \"bash" + dash);
    EXPECT_EQ(tool.refusal(Json{{"command", "C:\\Tools\\CURL.EXE"}, {"args", Json::array({"http://x"})}})
                  .value_or(""),
              "Refusing to run \"curl.exe" + dash);
    EXPECT_EQ(refusedAs("/bin/RM -rf x"), "Refusing to run \"rm" + dash);
    EXPECT_EQ(refusedAs("bash.exe"), "");
    EXPECT_EQ(refusedAs("python"), "");
    int restricted = 0;
    for (const char* name :
         {"bash",        "sh",           "zsh",       "fish",        "csh",          "tcsh",
          "ksh",         "dash",         "cmd",       "cmd.exe",     "powershell",   "powershell.exe",
          "pwsh",        "pwsh.exe",     "sudo",      "su",          "doas",         "runas",
          "kill",        "killall",      "pkill",     "taskkill",    "taskkill.exe", "curl",
          "curl.exe",    "wget",         "wget.exe",  "cscript",     "cscript.exe",  "wscript",
          "wscript.exe", "mshta",        "mshta.exe", "rundll32",    "rundll32.exe", "osascript",
          "reg",         "reg.exe",      "regedit",   "regedit.exe", "sc",           "sc.exe",
          "schtasks",    "schtasks.exe", "rm",        "rmdir",       "del",          "format",
          "mkfs",        "dd",           "shred",     "shutdown",    "shutdown.exe", "reboot",
          "halt",        "init",         "systemctl", "tcpdump",     "wireshark",    "nmap",
          "nc",          "netcat"})
        restricted += RunCommandTool::isRestricted(name) ? 1 : 0;
    EXPECT_EQ(restricted, 62);

    // An allowlist: what a denylist of names let through (agent sockets, *_PAT, passwords in URLs)
    // stays out, for commands and launched applications alike.
    for (const char* name :
         {"SSH_AUTH_SOCK", "GPG_AGENT_INFO", "MYSQL_PWD", "GITHUB_PAT", "GITLAB_PAT", "http_proxy",
          "HTTPS_PROXY", "ALL_PROXY", "DATABASE_URL", "REDIS_URL", "PGPASSFILE", "AWS_SECRET_ACCESS_KEY",
          "OPENAI_API_KEY", "GITHUB_TOKEN", "LD_PRELOAD"}) {
        EXPECT_FALSE(isAllowedChildVariable(name, ChildKind::command)) << name;
        EXPECT_FALSE(isAllowedChildVariable(name, ChildKind::application)) << name;
    }
    for (const char* name : {"PATH", "HOME", "LANG", "LC_ALL", "TZ"})
        EXPECT_TRUE(isAllowedChildVariable(name, ChildKind::command)) << name;
    // A command gets no display and no session bus (the keyring answers on it); an application does.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"}) {
        EXPECT_FALSE(isAllowedChildVariable(name, ChildKind::command)) << name;
        EXPECT_TRUE(isAllowedChildVariable(name, ChildKind::application)) << name;
    }
}

TEST_F(CommandFixture, RefusalsAndTheApprovalTarget) {
    RunCommandTool none;
    EXPECT_EQ(none.refusal(Json{{"command", "ls"}}).value_or(""),
              "Specify an allowed \"working_directory\" or approve a folder first.");
    EXPECT_EQ(none.refusal(Json::object()).value_or(""), "Missing required \"command\" argument.");
    RunCommandTool tool(grants());
    EXPECT_EQ(tool.refusal(Json{{"command", "ls"}, {"working_directory", "Projects"}}).value_or(""),
              "working_directory must be an absolute path, got: \"Projects\".");
    // A profile folder name the run loop put under "path" is the working directory, and relative.
    EXPECT_EQ(tool.refusal(Json{{"command", "ls"}, {"path", "Documents"}}).value_or(""),
              "working_directory must be an absolute path, got: \"Documents\".");
    EXPECT_EQ(tool.refusal(Json{{"command", "ls"}, {"cwd", "/"}}).value_or(""),
              "Refusing to use a restricted system directory.");
    const Json ok{{"command", "ls -la"}, {"working_directory", "."}};
    EXPECT_FALSE(tool.refusal(ok));
    EXPECT_EQ(tool.approvalTargets(ok), (QList<FolderApproval>{{FolderAccess::write, folder}}));
    EXPECT_TRUE(tool.confirmThisCall(ok));
    EXPECT_EQ(tool.confirmTitle(ok), "Run Command");
    EXPECT_EQ(tool.confirmDetail(ok), "ls \"-la\"\nin " + folder);
    EXPECT_EQ(tool.confirmCategory(ok), "Command");
    // Each argument in quotes, a right-to-left override and forty line breaks as escapes.
    const QString rtl = QString(QChar(0x202E)) + "; txt.exe-mr";
    const Json hostile{{"command", "python3"},
                       {"args", Json::array({json::toStdString(rtl), std::string(40, '\n') + "payload"})},
                       {"working_directory", "."}};
    EXPECT_EQ(tool.confirmDetail(hostile),
              "python3 \"\\u202E; txt.exe-mr\" \"" + QString("\\n").repeated(40) + "payload\"\nin " + folder);
    EXPECT_EQ(none.confirmDetail(Json::object()), "Run a shell command.");
}

TEST_F(CommandFixture, RunsLsInTheGrantedFolder) {
    QFile(folder + "/My Files").open(QIODevice::WriteOnly);
    RunCommandTool tool(grants());
    const AgentToolResult result = run(tool, Json{{"command", "ls -la \"My Files\" ."}});
    ASSERT_TRUE(result.success) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains("My Files"));
    EXPECT_EQ(str(result.data["command"]), "ls -la My Files .");
    EXPECT_EQ(result.data["exit_code"], 0);
    EXPECT_EQ(str(result.data["working_directory"]), folder);
    EXPECT_FALSE(result.data.contains("stderr"));
    EXPECT_FALSE(result.data.contains("truncated"));
}

TEST_F(CommandFixture, ExitCodesStderrAndStartErrors) {
    RunCommandTool tool(grants());
    const QString quiet = script("quiet.sh", "exit 0\n");
    EXPECT_EQ(run(tool, Json{{"command", json::toStdString(quiet)}}).message,
              "Command completed successfully.");
    const QString two = script("two.sh", "echo oops >&2\nexit 2\n");
    const AgentToolResult failed = run(tool, Json{{"command", json::toStdString(two)}});
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "Command exited with code 2.\nstderr:\noops");
    EXPECT_EQ(failed.data["exit_code"], 2);
    const QString killed = script("killed.sh", "kill -9 $$\n");
    EXPECT_EQ(run(tool, Json{{"command", json::toStdString(killed)}}).data["exit_code"], -9);
    const AgentToolResult missing = run(tool, Json{{"command", "git status"}, {"args", Json::array({"-s"})}});
    EXPECT_FALSE(missing.success);
    EXPECT_FALSE(missing.message.isEmpty());
    EXPECT_EQ(missing.data, Json::object());
}

TEST_F(CommandFixture, SecretsStayOutOfTheChildsEnvironment) {
    const char* names[] = {"TOVIK_TEST_TOKEN", "SSH_AUTH_SOCK", "MYSQL_PWD", "DATABASE_URL", "http_proxy"};
    for (const char* name : names) qputenv(name, "hunter2");
    RunCommandTool tool(grants());
    const AgentToolResult result = run(tool, Json{{"command", "env"}});
    for (const char* name : names) qunsetenv(name);
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(result.message.contains("hunter2"));
    EXPECT_TRUE(result.message.contains("PATH="));
}

using tovik::test::processGone;

TEST_F(CommandFixture, TimeOutEndsTheChildAndItsChildren) {
    RunCommandTool tool(grants(), CommandLimits{std::chrono::milliseconds(700)});
    const QString spawn = script("spawn.sh", "sleep 300 &\necho $! > child.pid\nsleep 300\n");
    const AgentToolResult result = run(tool, Json{{"command", json::toStdString(spawn)}});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Command timed out after 0.7 seconds.");
    EXPECT_EQ(result.data, Json::object());
    QFile pidFile(folder + "/child.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 child = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(tovik::test::spinUntil([&] { return processGone(child); }, std::chrono::seconds(5)));

    // A program that waits for its standard input gets none and is ended the same way.
    EXPECT_EQ(run(tool, Json{{"command", "cat"}}).message, "Command timed out after 0.7 seconds.");
    EXPECT_EQ(RunCommandTool::timedOutText(std::chrono::seconds(120)),
              "Command timed out after 120 seconds.");
    EXPECT_EQ(RunCommandTool::timedOutText(std::chrono::milliseconds(1500)),
              "Command timed out after 1.5 seconds.");
    EXPECT_EQ(RunCommandTool::timedOutText(std::chrono::seconds(1)), "Command timed out after 1 second.");
}

qint64 pidIn(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

TEST_F(CommandFixture, AChildInASessionOfItsOwnEndsWithTheCall) {
    // setsid leaves the process group that a group kill reaches; the keeper still ends it, at the
    // time-out and when the program itself has ended.
    RunCommandTool tool(grants(), CommandLimits{std::chrono::milliseconds(700)});
    const QString waits = script("waits.sh", "setsid sleep 302 &\necho $! > session.pid\nsleep 300\n");
    EXPECT_EQ(run(tool, Json{{"command", json::toStdString(waits)}}).message,
              "Command timed out after 0.7 seconds.");
    const qint64 timedOut = pidIn(folder + "/session.pid");
    ASSERT_GT(timedOut, 0);
    EXPECT_TRUE(tovik::test::spinUntil([&] { return processGone(timedOut); }, std::chrono::seconds(5)));

    const QString leaves = script("leaves.sh", "setsid sleep 303 &\necho $! > left.pid\necho done\n");
    const AgentToolResult finished = run(tool, Json{{"command", json::toStdString(leaves)}});
    EXPECT_TRUE(finished.success) << finished.message.toStdString();
    EXPECT_EQ(finished.message, "done");
    const qint64 left = pidIn(folder + "/left.pid");
    ASSERT_GT(left, 0);
    EXPECT_TRUE(tovik::test::spinUntil([&] { return processGone(left); }, std::chrono::seconds(5)));
}

TEST_F(CommandFixture, OutputCapIsSharedAndAnEndlessWriterIsEnded) {
    RunCommandTool tool(grants());
    const QString big = script("big.sh", "head -c 40000 /dev/zero | tr '\\0' a\necho late >&2\n");
    const AgentToolResult result = run(tool, Json{{"command", json::toStdString(big)}});
    ASSERT_TRUE(result.success) << result.message.left(200).toStdString();
    EXPECT_EQ(result.message, QString(32768, u'a') + "\n[Output truncated at 32768 characters]");
    EXPECT_EQ(result.data["truncated"], true);
    EXPECT_FALSE(result.data.contains("stderr"));

    RunCommandTool fast(grants(),
                        CommandLimits{std::chrono::seconds(60), 32768, std::chrono::milliseconds(200)});
    const AgentToolResult endless = run(fast, Json{{"command", "yes"}});
    EXPECT_FALSE(endless.success);
    EXPECT_TRUE(endless.message.startsWith("Command exited with code -9.\ny\ny\n"));
    EXPECT_TRUE(endless.message.endsWith("[Output truncated at 32768 characters]"));
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
