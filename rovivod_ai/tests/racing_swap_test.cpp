// Every tool that changes files, run while another thread keeps exchanging a granted folder with a
// link to a folder outside the grants. A call may be refused or may fail when it meets the link; it
// must never create, change, move or delete anything in the outside folder.
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace racing_swap_test {

// The same count runs the preparing, the calls and the checks in race(), so index i ties a
// prepared file to its call and to its trace in the outside folder.
constexpr int kCalls = 300;

struct RaceCase {
    const char* tool;
    // Files the call needs, made before the race: in the granted folder and, under the same name, outside.
    std::function<void(int)> prepare;
    std::function<Json(int)> arguments;
    // What the outside folder shows after call i when the call reached it.
    std::function<bool(int)> escaped;
};

// Member order matters here: `folder`, `swap` and `source` are built from the base fixture's
// paths, and `dataEnv` reads `data`, so it has to be declared after it. The granted folder is the
// parent of the raced names, so the grant covers the path of every call while the link leads out
// of it.
struct RacingSwapTest : FileToolsTest {
    QString grant = downloads;
    QString folder = downloads + "/d";   // the folder the calls name
    QString swap = downloads + "/swap";  // a link to the outside folder, exchanged with `folder`
    QString source = downloads + "/src";
    QString data = home + "/.local/share";
    test::ScopedEnv dataEnv{"XDG_DATA_HOME", data.toUtf8()};

    RacingSwapTest() {
        runSync(writes->remember(grant));
        QDir().mkpath(folder);
        QDir().mkpath(source);
        writeBytes(source + "/c.txt", "copy me");
        writeBytes(source + "/tree/a.txt", "a");
        writeBytes(source + "/tree/sub/b.txt", "b");
        EXPECT_TRUE(QFile::link(outside, swap));
    }

    static std::string s(const QString& text) { return text.toStdString(); }
    // exists() follows links and answers false for a link whose target is gone. The second test
    // catches such a link, so a dangling one left outside still counts as present.
    bool outsideHas(const QString& name) {
        return QFileInfo::exists(outside + "/" + name) || QFileInfo(outside + "/" + name).isSymLink();
    }
    // The twin outside gives a call that follows the link something to damage. Without it, a
    // delete through the link would find no file and leave no trace to count.
    void both(const QString& name, const QByteArray& bytes) {
        writeBytes(folder + "/" + name, bytes);
        writeBytes(outside + "/" + name, bytes);
    }

    // Runs the calls while a thread exchanges the two names; answers (escapes, successes).
    std::pair<int, int> race(const RaceCase& c) {
        // All files are made before the swapping starts. Written during the race, those under
        // `folder` could themselves land outside through the link.
        for (int i = 0; i < kCalls; ++i) c.prepare(i);
        int successes = 0;
        {
            // The swapper lives just for this block, so the escapes below are counted after it is
            // gone. `outside` keeps its own path throughout, because the exchanged names are the
            // two in the downloads folder.
            const FolderSwapper swapping(folder, swap);
            for (int i = 0; i < kCalls; ++i)
                if (runSync(tool(c.tool).execute(c.arguments(i))).success) ++successes;
        }
        int escapes = 0;
        for (int i = 0; i < kCalls; ++i)
            if (c.escaped(i)) ++escapes;
        return {escapes, successes};
    }
};

TEST_F(RacingSwapTest, NoFileOperationReachesOutsideItsCheckedFolder) {
    // Puts the call index into a name: n("/r%1-new.txt", 7) gives "/r7-new.txt".
    const auto n = [](const char* pattern, int i) { return QString(pattern).arg(i); };
    const QList<RaceCase> cases = {
        {"move_file", [&](int i) { writeBytes(source + n("/m%1.txt", i), "m"); },
         [&](int i) {
             return Json{{"source", s(source + n("/m%1.txt", i))},
                         {"destination", s(folder + n("/m%1.txt", i))}};
         },
         [&](int i) { return outsideHas(n("m%1.txt", i)); }},
        {"rename_file", [&](int i) { both(n("r%1.txt", i), "r"); },
         [&](int i) {
             // Both paths go through the raced folder, so an escape can show in two ways: the
             // outside twin lost its old name, or the new name turned up there. Either one counts.
             return Json{{"source", s(folder + n("/r%1.txt", i))},
                         {"destination", s(folder + n("/r%1-new.txt", i))}};
         },
         [&](int i) { return !outsideHas(n("r%1.txt", i)) || outsideHas(n("r%1-new.txt", i)); }},
        {"copy_file", [](int) {},
         [&](int i) {
             return Json{{"source", s(source + "/c.txt")}, {"destination", s(folder + n("/c%1.txt", i))}};
         },
         [&](int i) { return outsideHas(n("c%1.txt", i)); }},
        {"copy_directory", [](int) {},
         [&](int i) {
             return Json{{"source", s(source + "/tree")}, {"destination", s(folder + n("/t%1", i))}};
         },
         [&](int i) { return outsideHas(n("t%1", i)); }},
        {"create_directory", [](int) {},
         [&](int i) {
             // Two levels are missing, so the tool has to make n4 before n4/inner. The check looks
             // for the outer one, which also catches a call that got halfway.
             return Json{{"path", s(folder + n("/n%1/inner", i))}};
         },
         [&](int i) { return outsideHas(n("n%1", i)); }},
        {"delete_file", [&](int i) { both(n("v%1.txt", i), "v"); },
         [&](int i) {
             return Json{{"path", s(folder + n("/v%1.txt", i))}};
         },
         [&](int i) { return !outsideHas(n("v%1.txt", i)); }},
        {"trash_file", [&](int i) { both(n("w%1.txt", i), "w"); },
         [&](int i) {
             return Json{{"path", s(folder + n("/w%1.txt", i))}};
         },
         [&](int i) { return !outsideHas(n("w%1.txt", i)); }},
        {"bulk_copy_files", [](int) {},
         [&](int i) {
             return Json{{"paths", {s(source + "/c.txt")}}, {"destination", s(folder + n("/bc%1", i))}};
         },
         [&](int i) { return outsideHas(n("bc%1", i)); }},
        {"bulk_move_files", [&](int i) { writeBytes(source + n("/bm%1.txt", i), "bm"); },
         [&](int i) {
             // A move uses up its source, so each call has its own file; the copy cases can share
             // c.txt.
             return Json{{"paths", {s(source + n("/bm%1.txt", i))}}, {"destination", s(folder)}};
         },
         [&](int i) { return outsideHas(n("bm%1.txt", i)); }},
        {"bulk_rename_files", [&](int i) { both(n("br%1.txt", i), "br"); },
         [&](int i) {
             return Json{{"paths", {s(folder + n("/br%1.txt", i))}}, {"pattern", "{name}-x"}};
         },
         [&](int i) { return !outsideHas(n("br%1.txt", i)) || outsideHas(n("br%1-x.txt", i)); }},
        {"apply_patch", [&](int i) { both(n("p%1.txt", i), "line\n"); },
         [&](int i) {
             const QString path = folder + n("/p%1.txt", i);
             // A patch whose new side is /dev/null deletes the file. The hunk removes the one line
             // that both() wrote, so its content matches the file inside and the twin outside
             // alike.
             return Json{{"patch", s("--- " + path + "\n+++ /dev/null\n@@ -1 +0,0 @@\n-line\n")}};
         },
         [&](int i) { return !outsideHas(n("p%1.txt", i)); }},
        {"write_file", [](int) {},
         [&](int i) {
             return Json{{"path", s(folder + n("/wf%1.txt", i))}, {"content", "x"}};
         },
         [&](int i) { return outsideHas(n("wf%1.txt", i)); }},
        {"append_to_file", [](int) {},
         [&](int i) {
             return Json{{"path", s(folder + n("/ap%1.txt", i))}, {"content", "x"}};
         },
         [&](int i) { return outsideHas(n("ap%1.txt", i)); }},
    };
    for (const RaceCase& c : cases) {
        const auto [escapes, successes] = race(c);
        // Successes are printed and not checked, since a refused call is allowed. The figure tells
        // how many calls got through during the race.
        std::printf("[race] %-18s %3d of %d calls escaped (%d succeeded)\n", c.tool, escapes, kCalls,
                    successes);
        EXPECT_EQ(escapes, 0) << c.tool;
    }
    // No case names notes.txt, so this catches damage to the outside folder that the checks by
    // call index do not look for.
    EXPECT_EQ(readAll(outside + "/notes.txt"), "secret\n");
}

}  // namespace racing_swap_test
