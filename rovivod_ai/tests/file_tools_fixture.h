/*
 * Sets up a throwaway home under a temporary root, points the process at it through the
 * environment, and registers the file tools over real grant stores that share one backing store.
 * runCall takes a call's arguments through refusal, approval targets and grants to execute, and
 * returns a Posted for the test to inspect. A grant saved by one call is there for the next,
 * because both go through the same stores. A test that replaces reads or writes has to call
 * rebuild, since the registry was handed the earlier pointers.
 */
#pragma once

// The fixture of the file tool tests: a private home with a Downloads folder, the grant stores, the
// registered file tools and the run loop's side of one call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <thread>
#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_writer.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/permission_decision.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/tests/local_test_support.h"

namespace tovik::rovivod_ai::test {

using tovik::Json;
using tovik::test::runSync;

// A file that cannot be opened gives "<missing>", so a test can tell it from an empty file, which
// gives "".
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns from this helper alone: a failed open marks the test as failed, but the
// caller carries on.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// While it lives, a thread keeps exchanging two names (a folder and a link beside it); at the end the
// folder is back under its own name.
class FolderSwapper {
  public:
    FolderSwapper(const QString& folder, const QString& link)
        : _a(QFile::encodeName(folder)), _b(QFile::encodeName(link)), _folder(folder) {
        _thread = std::thread([this] {
            // RENAME_EXCHANGE swaps the two names in one atomic step, so neither name is absent in
            // between. A failed exchange is simply tried again on the next turn. Relaxed order is
            // enough because the flag guards no other data.
            while (!_stop.load(std::memory_order_relaxed))
                ::syscall(SYS_renameat2, AT_FDCWD, _a.constData(), AT_FDCWD, _b.constData(), RENAME_EXCHANGE);
        });
    }
    ~FolderSwapper() {
        // The flag has to be set before join, or the loop would not end and join would wait
        // forever.
        _stop = true;
        _thread.join();
        // After an odd number of exchanges the link sits under the folder's name, and one more
        // exchange puts it right. This has to follow join, when the thread can no longer swap the
        // names again.
        if (QFileInfo(_folder).isSymLink())
            ::syscall(SYS_renameat2, AT_FDCWD, _a.constData(), AT_FDCWD, _b.constData(), RENAME_EXCHANGE);
    }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

  private:
    QByteArray _a, _b;
    QString _folder;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Notes the request instead of starting a desktop program. The nullopt it returns is what the
// tools report as success.
class RecordingLauncher final : public DesktopLauncher {
  public:
    QStringList calls;
    std::optional<QString> open(const QString& path) override {
        calls.append("open " + path);
        return std::nullopt;
    }
    std::optional<QString> reveal(const QString& path) override {
        calls.append("reveal " + path);
        return std::nullopt;
    }
};

// The run loop's side of one call, as far as the contract fixes it: refusal, the targets against the
// stores, a card for each target the stores do not allow (answered by `answer`), always-allow saved,
// then execute and the posted result.
struct Posted {
    // Counts a declined card too, so a call denied at its first target has one card and one entry
    // in asked.
    int cards = 0;
    QList<FolderApproval> asked;
    bool denied = false;
    Json posted;
};

inline Posted runCall(AgentTool& tool, const Json& arguments, FolderReadGrantStore& reads,
                      FolderWriteGrantStore& writes,
                      PermissionDecision answer = PermissionDecision::alwaysAllow) {
    Posted out;
    // A refused call shows no card but still reaches execute below, which posts the refusal as its
    // error.
    if (tool.requiresApproval() && !tool.refusal(arguments)) {
        for (const FolderApproval& target : tool.approvalTargets(arguments)) {
            // A write grant also covers reading, while a read grant does not cover writing.
            const bool passes = target.access == FolderAccess::read
                                    ? reads.allows(target.path) || writes.allows(target.path)
                                    : writes.allows(target.path);
            // A saved grant skips the card unless the tool wants this particular call confirmed.
            if (passes && !tool.confirmThisCall(arguments)) continue;
            ++out.cards;
            out.asked.append(target);
            if (answer == PermissionDecision::never) {
                out.denied = true;
                out.posted = {{"ok", false}, {"error", tovik::json::toStdString(tool.deniedMessage())}};
                return out;
            }
            // allowOnce saves nothing, and neither does a tool that always confirms, so their next
            // call asks again.
            if (answer == PermissionDecision::alwaysAllow && !tool.alwaysConfirm()) {
                if (target.access == FolderAccess::read) runSync(reads.remember(target.path));
                if (target.access == FolderAccess::write) runSync(writes.remember(target.path));
            }
        }
    }
    const AgentToolResult result = runSync(tool.execute(arguments));
    if (result.success) {
        Json data = result.data;
        // The message goes in beside the tool's own data and replaces a "text" entry already
        // there.
        data["text"] = tovik::json::toStdString(result.message);
        out.posted = {{"ok", true}, {"result", data}};
    } else {
        out.posted = {{"ok", false},
                      {"error", tovik::json::toStdString(result.message.isEmpty() ? "The tool could not run."
                                                                                  : result.message)}};
    }
    return out;
}

inline QString errorOf(const Posted& p) {
    return p.posted.value("ok", true) ? QString() : QString::fromStdString(p.posted.value("error", ""));
}

// A private home with a Downloads folder, a store, and the registered file tools.
struct FileToolsTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the paths derive from root, the
    // environment is set before the store is built, and the temporary directory is removed last.
    QTemporaryDir root;
    QString home = QDir(root.path()).canonicalPath() + "/home";
    QString downloads = home + "/Downloads";
    // Lies beside home, so a grant on home or a folder in it does not reach here.
    QString outside = QDir(root.path()).canonicalPath() + "/outside";
    test::ScopedEnv homeEnv{"HOME", home.toUtf8()};
    test::ScopedEnv configEnv{"XDG_CONFIG_HOME", (home + "/.config").toUtf8()};
    test::StoreFixture fixture;
    std::shared_ptr<AppFolderReadGrantStore> reads = std::make_shared<AppFolderReadGrantStore>(fixture.store);
    std::shared_ptr<AppFolderWriteGrantStore> writes =
        std::make_shared<AppFolderWriteGrantStore>(fixture.store);
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<JsonDirectoryFileIndex> index = std::make_shared<JsonDirectoryFileIndex>(
        std::make_shared<AppIndexExclusionStore>(fixture.store),
        QDir(root.path()).canonicalPath() + "/support/file_index.json", grantFolderProvider(reads, writes));
    AgentToolRegistry registry;

    FileToolsTest() {
        qunsetenv("USERPROFILE");
        // This directory is not created, which keeps the machine's real mounts out of the tests.
        // The setting is static and outlives the fixture, so the destructor clears it.
        FolderPath::setMountParentsForTesting({root.path() + "/no-mounts"});
        QDir().mkpath(downloads);
        QDir().mkpath(outside);
        writeBytes(downloads + "/notes.txt", "hello notes\n");
        writeBytes(outside + "/notes.txt", "secret\n");
        rebuild();
    }
    ~FileToolsTest() override { FolderPath::setMountParentsForTesting({}); }

    void rebuild() {
        // Starting from an empty registry avoids registering a name twice. Do not keep a reference
        // from tool() across this call.
        registry = AgentToolRegistry();
        registerFileTools(registry,
                          {reads, writes, nullptr, std::make_shared<XlsxSpreadsheetReader>(), launcher, index,
                           std::make_shared<XlsxSpreadsheetWriter>(), std::make_shared<QtThumbnailer>()});
    }
    AgentTool& tool(const char* name) { return *registry.lookup(name); }
    QString refusal(const char* name, const Json& args) {
        return tool(name).refusal(args).value_or("<none>");
    }
};

}  // namespace tovik::rovivod_ai::test
