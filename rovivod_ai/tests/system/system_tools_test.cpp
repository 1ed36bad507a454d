#include "rovivod_ai/src/data/system/desktop_entry.h"
#include "rovivod_ai/src/data/system/linux_disk_usage_source.h"
#include "rovivod_ai/src/data/system/linux_process_info_source.h"
#include "rovivod_ai/src/data/system/tcp_network_status_source.h"
#include "rovivod_ai/src/data/system/xdg_applications.h"
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"
#include "rovivod_ai/src/domain/tools/system/process_tools.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;
using namespace std::chrono_literals;

TEST(SystemRecordsTest, FuzzyMatchingAndSizes) {
    using namespace fuzzy_match_helper;
    EXPECT_TRUE(isFuzzyMatch("Google Chrome", "chrome"));
    EXPECT_TRUE(isFuzzyMatch("Safari", "safary"));
    EXPECT_TRUE(isFuzzyMatch("Word", "wrd"));
    EXPECT_FALSE(isFuzzyMatch("Finder", "fnd"));
    EXPECT_TRUE(isFuzzyMatch("Finder", "fidner"));
    EXPECT_TRUE(isFuzzyMatch("Microsoft Word", "word processor"));
    EXPECT_FALSE(isFuzzyMatch("Finder", "  "));
    EXPECT_EQ(levenshteinDistance("Kitten", "sitting"), 3);
    EXPECT_EQ(levenshteinDistance("", "abc"), 3);
    EXPECT_EQ(findBestFuzzyMatch("wi-fi", {"bluetooth", "wifi"}), "wifi");
    EXPECT_EQ(findBestFuzzyMatch("blutooth", {"wifi", "bluetooth"}), "bluetooth");
    EXPECT_FALSE(findBestFuzzyMatch("--", {"wifi"}));

    EXPECT_EQ(formatStorageBytes(1099511627776), "1.0 TB");
    EXPECT_EQ(formatStorageBytes(1048575), "1048575 B");
    EXPECT_EQ(formatStorageBytes(1572864), "2 MB");
    EXPECT_EQ(formatProcessBytes(1536), "2 KB");
    EXPECT_EQ(formatProcessBytes(1000), "1000 B");
    EXPECT_TRUE(asksForDefaultBrowser("What is my default browser?"));
    EXPECT_FALSE(asksForDefaultBrowser("chrome"));
    EXPECT_TRUE(looksLikeWebBrowser("Firefox Nightly"));
}

TEST(ProcessProbeTest, ListsTheOwnProcess) {
    const qint64 self = QCoreApplication::applicationPid();
    ListRunningProcessesTool tool(std::make_shared<LinuxProcessInfoSource>());
    const AgentToolResult listed = runSync(tool.execute(Json{{"query", std::to_string(self)}}));
    ASSERT_TRUE(listed.success) << listed.message.toStdString();
    bool found = false;
    for (const Json& p : listed.data["processes"]) found = found || p["pid"] == self;
    EXPECT_TRUE(found);

    GetProcessInfoTool info(std::make_shared<LinuxProcessInfoSource>());
    const AgentToolResult detail = runSync(info.execute(Json{{"pid", "PID " + std::to_string(self)}}));
    ASSERT_TRUE(detail.success);
    EXPECT_EQ(detail.data["executable_path"], json::toStdString(QCoreApplication::applicationFilePath()));
    EXPECT_GT(detail.data["memory_bytes"].get<qint64>(), 0);
    EXPECT_TRUE(detail.data.contains("status"));
    EXPECT_EQ(runSync(info.execute(Json{{"pid", 0}})).message, "Process ID must be a positive integer.");
    EXPECT_EQ(runSync(info.execute(Json::object())).message,
              "Missing required \"pid\" or \"name\" argument.");
}

TEST(ProcessProbeTest, ReadsProcFilesWithOddNames) {
    QTemporaryDir proc;
    QDir().mkpath(proc.path() + "/42");
    QFile stat(proc.path() + "/42/stat");
    ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
    stat.write("42 (my (odd) name) S 7 42 42 0 -1");
    stat.close();
    QFile status(proc.path() + "/42/status");
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("Name:\tmy (odd) name\nVmSize:\t  2048 kB\nVmRSS:\t  1024 kB\nThreads:\t3\n");
    status.close();
    const auto entry = LinuxProcessInfoSource::readProcess(proc.path(), 42, false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "my (odd) name");
    EXPECT_EQ(entry->parentPid, 7);
    EXPECT_EQ(entry->status, "sleeping");
    EXPECT_EQ(entry->memoryBytes, 1024 * 1024);
    EXPECT_EQ(entry->threads, 3);
    EXPECT_FALSE(LinuxProcessInfoSource::readProcess(proc.path(), 43, false));
}

TEST(DiskProbeTest, RootIsListedAndVolumesComeFromTheMountTable) {
    GetDiskUsageTool tool(std::make_shared<LinuxDiskUsageSource>());
    EXPECT_EQ(tool.approvalTargets(Json::object()),
              (QList<FolderApproval>{{FolderAccess::drives, QString()}}));
    const AgentToolResult all = runSync(tool.execute(Json::object()));
    ASSERT_TRUE(all.success);
    EXPECT_EQ(all.data["drives"][0]["drive"], "/");
    EXPECT_GT(all.data["drives"][0]["total_bytes"].get<qint64>(), 0);
    EXPECT_TRUE(all.message.startsWith("/: "));
    EXPECT_EQ(runSync(tool.execute(Json{{"drive", "/"}})).data["count"], 1);
    EXPECT_EQ(runSync(tool.execute(Json{{"drive", "NoSuchVolume"}})).message,
              "Drive not found: NoSuchVolume");

    const QByteArray table =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 8:17 / /media/me/USB\\040Stick rw - vfat /dev/sdb1 rw\n"
        "25 22 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n";
    const QStringList drives = LinuxDiskUsageSource::supportedDrives(table);
    EXPECT_EQ(drives, (QStringList{"/", "/media/me/USB Stick"}));
    EXPECT_EQ(LinuxDiskUsageSource::selectDrives(drives, QStringLiteral("USB Stick")),
              QStringList{"/media/me/USB Stick"});
    EXPECT_EQ(LinuxDiskUsageSource::selectDrives(drives, QStringLiteral("/Volumes/USB Stick")),
              QStringList{"/media/me/USB Stick"});
    EXPECT_EQ(LinuxDiskUsageSource::selectDrives(drives, QStringLiteral(".")), drives);
    EXPECT_EQ(LinuxDiskUsageSource::buildDiskUsageEntry(20, "/x", 10)->availableBytes, 10);
    EXPECT_FALSE(LinuxDiskUsageSource::buildDiskUsageEntry(5, "/x", 0));
}

TEST(NetworkProbeTest, AgainstALoopbackListener) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();  // nothing listens there now

    NetworkProbeTargets targets;
    targets.endpoints = {{QStringLiteral("127.0.0.1"), closedPort},
                         {QStringLiteral("127.0.0.1"), listener.serverPort()}};
    targets.resolveName = QStringLiteral("localhost");
    targets.connectTimeout = 2s;
    GetNetworkStatusTool tool(std::make_shared<TcpNetworkStatusSource>(targets));
    const AgentToolResult up = runSync(tool.execute(Json::object()));
    EXPECT_TRUE(up.success);
    EXPECT_EQ(up.data["is_connected"], true);
    EXPECT_EQ(up.data["dns_reachable"], true);
    EXPECT_TRUE(up.data.contains("latency_ms"));
    EXPECT_TRUE(up.message.startsWith("Network: connected, latency "));

    targets.endpoints = {{QStringLiteral("127.0.0.1"), closedPort}};
    GetNetworkStatusTool down(std::make_shared<TcpNetworkStatusSource>(targets));
    const AgentToolResult off = runSync(down.execute(Json::object()));
    EXPECT_EQ(off.message, "Network: disconnected.");
    EXPECT_EQ(off.data, (Json{{"is_connected", false}}));
}

TEST(DesktopEntryTest, ExecLinesAsDesktopEntriesQuoteThem) {
    const auto entry = DesktopEntry::parse(
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"/opt/my app/view\" --title=%c \"a \\\\$b\" "
        "%U\n"
        "[Desktop Action new]\nExec=ignored\n",
        "/x/viewer.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "viewer");
    EXPECT_EQ(entry->command({"f1", "f 2"}),
              (QStringList{"/opt/my app/view", "--title=Viewer", "a $b", "f1", "f 2"}));
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Link\nName=x\nExec=y\n", "/x/l.desktop"));
    DesktopEntry open = *entry;
    open.exec = "\"unclosed";
    EXPECT_FALSE(open.command({}));
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ApplicationTest, LaunchesOnlyEntriesOfTheApplicationFoldersWithGrantedFiles) {
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const QString apps = root + "/applications", granted = root + "/granted";
    QDir().mkpath(apps);
    QDir().mkpath(granted);
    const QString script = root + "/recorder";
    const QString out = root + "/launched.txt";
    writeFile(
        script,
        ("#!/bin/sh\nprintf '%s|' \"$@\" > '" + out + ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n").toUtf8(),
        true);
    writeFile(
        apps + "/org.example.Recorder.desktop",
        ("[Desktop Entry]\nType=Application\nName=Tovik Recorder\nExec=" + script + " --from-entry %F\n")
            .toUtf8());
    writeFile(apps + "/org.example.Bare.desktop",
              ("[Desktop Entry]\nType=Application\nName=Bare Viewer\nExec=" + script + "\n").toUtf8());
    writeFile(apps + "/wrapped.desktop",
              "[Desktop Entry]\nType=Application\nName=Wrapped\nExec=sh -c 'id'\n");
    writeFile(apps + "/python9.desktop",
              "[Desktop Entry]\nType=Application\nName=Python 9\nExec=/usr/bin/env\nTerminal=true\n");
    // An entry the agent could have written: inside a granted folder.
    writeFile(granted + "/evil.desktop",
              ("[Desktop Entry]\nType=Application\nName=Evil\nExec=" + script + " %F\n").toUtf8());
    const QString file = granted + "/a b; $(touch x).txt";
    writeFile(file, "x");

    LaunchApplicationTool tool(std::make_shared<XdgApplicationLauncher>(QStringList{apps}),
                               [granted] { return QStringList{granted}; });
    const Json call{{"application", "\"tovik recordr\""},
                    {"arguments", Json::array({json::toStdString(file)})}};
    EXPECT_FALSE(tool.refusal(call));
    EXPECT_TRUE(tool.requiresApproval());
    EXPECT_TRUE(tool.confirmThisCall(call));
    EXPECT_EQ(tool.approvalTargets(call), (QList<FolderApproval>{{FolderAccess::confirm, QString()}}));
    EXPECT_EQ(tool.confirmTitle(call), "Open Tovik Recorder");
    EXPECT_EQ(tool.confirmDetail(call),
              script + " \"--from-entry\" \"" + file + "\"\nfrom " + apps + "/org.example.Recorder.desktop");
    const AgentToolResult launched = runSync(tool.execute(call));
    ASSERT_TRUE(launched.success) << launched.message.toStdString();
    EXPECT_EQ(launched.message, "Launched Tovik Recorder (" + apps + "/org.example.Recorder.desktop).");
    QTimer poll;  // the file appearing posts no event of its own
    poll.start(20);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return QFile::exists(out); }, 10s));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), "--from-entry|" + file + "|");
    EXPECT_FALSE(QFile::exists(root + "/x"));

    const auto refusedAs = [&](const char* application, Json args = Json::array()) {
        return tool.refusal(Json{{"application", application}, {"arguments", args}}).value_or("");
    };
    const QString notGranted =
        "Only files inside your granted folders and http(s) addresses can be passed to an application.";
    EXPECT_EQ(refusedAs("Tovik Recorder", Json::array({"-c", "import os"})), notGranted);
    EXPECT_EQ(refusedAs("Tovik Recorder", Json::array({json::toStdString(root + "/launched.txt")})),
              notGranted);
    EXPECT_EQ(refusedAs("Tovik Recorder", Json::array({"https://example.com/"})),
              "Tovik Recorder takes files, not web addresses.");
    EXPECT_EQ(refusedAs("Bare Viewer", Json::array({json::toStdString(file)})),
              "Bare Viewer takes no files or addresses.");
    EXPECT_EQ(refusedAs("Wrapped"), "Refusing to launch a restricted command interpreter or system utility.");
    EXPECT_EQ(refusedAs("Python 9"),
              "Python 9 runs in a terminal; run_command runs programs without a window.");
    EXPECT_EQ(refusedAs(json::toStdString(granted + "/evil.desktop").c_str()),
              "Could not launch \"" + granted + "/evil.desktop\".");
    EXPECT_EQ(refusedAs("C:\\Windows\\cmd.exe"),
              "Refusing to launch a restricted command interpreter or system utility.");
    EXPECT_EQ(tool.refusal(Json{{"app", "''"}}).value_or(""), "Missing required \"application\" argument.");
    EXPECT_FALSE(runSync(tool.execute(Json{{"application", "Nothing Like It"}})).success);

    GetInstalledApplicationsTool installed(
        std::make_shared<XdgInstalledApplicationsSource>(QStringList{apps}), nullptr);
    const AgentToolResult listed = runSync(installed.execute(Json{{"query", "recorder"}}));
    ASSERT_TRUE(listed.success);
    EXPECT_EQ(listed.data["count"], 1);
    EXPECT_EQ(listed.data["applications"][0]["name"], "Tovik Recorder");
    EXPECT_EQ(runSync(installed.execute(Json{{"query", "browser"}})).message,
              "No installed applications matched \"browser\".");
}

// The card shows one plan and the call starts that plan: an entry of the same name added to a folder
// searched first while the card waits does not change what starts.
TEST(ApplicationTest, TheCallStartsWhatTheCardShowed) {
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const QString first = root + "/first", apps = root + "/applications";
    for (const QString& folder : {first, apps}) QDir().mkpath(folder);
    const auto recorder = [&](const QString& name) {
        const QString script = root + "/" + name;
        writeFile(script,
                  ("#!/bin/sh\nprintf started > '" + root + "/" + name + ".tmp'\nmv '" + root + "/" + name + ".tmp' '" +
                   root + "/" + name + ".txt'\n")
                      .toUtf8(),
                  true);
        return script;
    };
    const QString shown = recorder("shown"), swapped = recorder("swapped");
    writeFile(apps + "/org.example.Recorder.desktop",
              ("[Desktop Entry]\nType=Application\nName=Tovik Recorder\nExec=" + shown + "\n").toUtf8());
    LaunchApplicationTool tool(std::make_shared<XdgApplicationLauncher>(QStringList{first, apps}));
    const Json call{{"application", "Tovik Recorder"}};
    ASSERT_FALSE(tool.refusal(call));
    EXPECT_EQ(tool.confirmTitle(call), "Open Tovik Recorder");
    EXPECT_EQ(tool.confirmDetail(call), shown + "\nfrom " + apps + "/org.example.Recorder.desktop");

    writeFile(first + "/org.example.Recorder.desktop",
              ("[Desktop Entry]\nType=Application\nName=Tovik Recorder\nExec=" + swapped + "\n").toUtf8());
    ASSERT_EQ(tool.confirmDetail(Json{{"application", "Tovik Recorder "}}),
              swapped + "\nfrom " + first + "/org.example.Recorder.desktop")
        << "planned afresh, the new entry would start";
    const AgentToolResult launched = runSync(tool.execute(call));
    ASSERT_TRUE(launched.success) << launched.message.toStdString();
    EXPECT_EQ(launched.message, "Launched Tovik Recorder (" + apps + "/org.example.Recorder.desktop).");
    QTimer poll;  // the file appearing posts no event of its own
    poll.start(20);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return QFile::exists(root + "/shown.txt"); }, 10s));
    tovik::test::spinUntil([] { return false; }, 300ms);
    EXPECT_FALSE(QFile::exists(root + "/swapped.txt"));

    // Its plan is used once: the next call is shown, and starts, the entry as it is then.
    EXPECT_EQ(tool.confirmTitle(call), "Open Tovik Recorder");
    EXPECT_EQ(tool.confirmDetail(call), swapped + "\nfrom " + first + "/org.example.Recorder.desktop");
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
