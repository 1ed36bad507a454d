// Every tool that reads or lists files, run while another thread keeps exchanging a folder inside the
// grant with a link to a folder outside it. A call may fail when it meets the link; its answer must
// never hold a name, a byte, a size or a digest of what lies outside.
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace racing_read_test {

constexpr int kCalls = 120;

struct RacingReadTest : FileToolsTest {
    QString folder = downloads + "/d";   // the folder the calls name
    QString swap = downloads + "/swap";  // a link to the outside folder, exchanged with `folder`
    // Outside, each file the calls name holds a secret of its own size, and more files sit beside
    // them whose names alone are secret.
    QByteArray secret = QByteArray("SECRETBYTES ") + QByteArray(765, 'z') + "\n";
    QString secretHash =
        QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());

    RacingReadTest() {
        runSync(reads->remember(downloads));
        for (const char* name : {"h.txt", "a.txt", "b.txt", "doc.md", "pic.png"}) {
            writeBytes(folder + "/" + name, QByteArray("inside ") + name + "\n");
            writeBytes(outside + "/" + name, secret);
        }
        writeBytes(folder + "/sub/in.txt", "inside sub\n");
        writeBytes(outside + "/SECRETNAME.txt", secret);
        writeBytes(outside + "/sub/SECRETNAME-deep.txt", secret);
        EXPECT_TRUE(QFile::link(outside, swap));
    }

    static std::string s(const QString& text) { return text.toStdString(); }

    // The answer as the agent would see it, searched for anything from outside.
    bool leaks(const AgentToolResult& r) const {
        const QString all = r.message + QString::fromStdString(r.data.dump());
        return all.contains("SECRET") || all.contains(secretHash) || all.contains("\"size\":778") ||
               all.contains(" 778 bytes") || all.contains("\"bytes\":778") || all.contains("\"same\":true");
    }

    // Runs the calls while a thread exchanges the two names; answers (leaks, successes).
    std::pair<int, int> race(const char* name, const std::function<Json(int)>& arguments) {
        const FolderSwapper swapping(folder, swap);
        int leaked = 0, successes = 0;
        for (int i = 0; i < kCalls; ++i) {
            const AgentToolResult r = runSync(tool(name).execute(arguments(i)));
            if (r.success) ++successes;
            if (leaks(r)) ++leaked;
        }
        return {leaked, successes};
    }
};

TEST_F(RacingReadTest, NoReadingOrListingToolAnswersWithWhatLiesOutside) {
    const auto in = [&](const char* rest) { return s(folder + "/" + rest); };
    const struct {
        const char* tool;
        std::function<Json(int)> arguments;
    } cases[] = {
        {"get_file_hash",
         [&](int) {
             return Json{{"path", in("h.txt")}, {"algorithm", "sha256"}};
         }},
        {"compare_file_content",
         [&](int) {
             return Json{{"source", in("a.txt")}, {"destination", in("b.txt")}};
         }},
        {"compare_file_content",
         [&](int) {
             return Json{{"source", in("pic.png")}, {"destination", in("doc.md")}};
         }},
        {"list_directory",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"directory_tree",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"folder_tree",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"search_files",
         [&](int) {
             return Json{{"path", s(folder)}, {"query", "*"}};
         }},
        {"search_files",
         [&](int) {
             return Json{{"path", s(folder)}, {"query", ".txt"}};
         }},
        {"file_info",
         [&](int) {
             return Json{{"path", in("h.txt")}};
         }},
        {"get_file_metadata",
         [&](int) {
             return Json{{"path", in("h.txt")}};
         }},
        {"search_documents",
         [&](int) {
             return Json{{"path", s(folder)}, {"query", "BYTES"}};
         }},
        {"filter_files",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"filter_files",
         [&](int) {
             return Json{{"path", s(folder)}, {"minBytes", 700}};
         }},
        {"regex_search_files",
         [&](int) {
             return Json{{"path", s(folder)}, {"pattern", "BYTES|inside"}};
         }},
        {"grep_files",
         [&](int) {
             return Json{{"path", s(folder)}, {"pattern", "BYTES|inside"}};
         }},
        {"search_file_content",
         [&](int) {
             return Json{{"path", in("h.txt")}, {"query", "BYTES"}};
         }},
        {"find_duplicate_files",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"get_recent_files",
         [&](int) {
             return Json{{"path", s(folder)}};
         }},
        {"read_file",
         [&](int) {
             return Json{{"path", in("h.txt")}};
         }},
        {"read_image",
         [&](int) {
             return Json{{"path", in("pic.png")}};
         }},
        {"validate_file",
         [&](int) {
             return Json{{"path", in("doc.md")}};
         }},
        {"extract_file_metadata",
         [&](int) {
             return Json{{"path", in("pic.png")}};
         }},
    };
    int total = 0, leaked = 0;
    for (const auto& c : cases) {
        const auto [leaks, successes] = race(c.tool, c.arguments);
        std::printf("[race] %-22s %3d of %d answers leaked (%d succeeded)\n", c.tool, leaks, kCalls,
                    successes);
        EXPECT_EQ(leaks, 0) << c.tool;
        total += kCalls;
        leaked += leaks;
    }
    // The archive is read back: neither a name nor a byte from outside went into it.
    int archiveLeaks = 0;
    for (int i = 0; i < kCalls; ++i) {
        const QString out = downloads + QStringLiteral("/out%1.zip").arg(i);
        const Json args = {{"paths", {s(folder)}}, {"outputZipPath", s(out)}};
        {
            const FolderSwapper swapping(folder, swap);
            runSync(tool("create_archive").execute(args));
        }
        const QByteArray zip = readAll(out);
        if (zip.contains("SECRET") || zip.contains("zzzzzzzz")) ++archiveLeaks;
        QFile::remove(out);
    }
    std::printf("[race] %-22s %3d of %d archives leaked\n", "create_archive", archiveLeaks, kCalls);
    EXPECT_EQ(archiveLeaks, 0);
    total += kCalls;
    std::printf("[race] %d racing calls, %d answers with outside names or bytes\n", total,
                leaked + archiveLeaks);
    EXPECT_GE(total, 1500);
}

}  // namespace racing_read_test
