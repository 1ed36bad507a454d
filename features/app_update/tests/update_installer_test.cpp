// Installing an update: hostile tarballs made here are refused with nothing unpacked; the signed
// release fetched from an https server of the test's own replaces a temporary installed tree once
// a dummy application has ended, and the new tree answers --version; a copy that does not start
// puts the old tree back; stopping the update mode after any step leaves a tree that starts.
#include "features/app_update/data/update_installer.h"
#include "core/config/package_info.h"
#include "core/errors/exceptions.h"
#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/tests/signing_material.h"
#include "features/app_update/tests/tls_file_server.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/sanitized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::app_update;
using namespace tovik::app_update::testing;

namespace {

// This binary started again by a test as the update mode alone: it runs it with the arguments in
// the environment and ends, before any test, so that the test can kill it at any moment.
const bool kUpdateModeChild = [] {
    const QByteArray spec = qgetenv("TOVIK_TEST_UPDATE_MODE");
    if (spec.isEmpty()) return false;
    const QList<QByteArray> parts = spec.split('\n');  // archive, install folder, key file
    if (parts.size() != 3) std::_Exit(2);
    QFile key(QString::fromUtf8(parts[2]));
    if (!key.open(QIODevice::ReadOnly)) std::_Exit(2);
    tovik::app_update::UpdateModeOptions o;
    o.archive = QString::fromUtf8(parts[0]);
    o.installDir = QString::fromUtf8(parts[1]);
    o.publicKey = key.readAll();
    o.relaunch = false;
    std::_Exit(tovik::app_update::runUpdateMode(o));
}();

struct Entry {
    QByteArray name;
    mode_t type = AE_IFREG;
    QByteArray content;
    QByteArray link;  // a symlink's target, or a hard link's
    int perm = 0644;
    qint64 zeros = 0;  // content of this many zero bytes, written in pieces
};

// A gzip'd tar of `entries`.
QByteArray tarball(const QList<Entry>& entries) {
    struct archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    QByteArray out(64 << 20, Qt::Uninitialized);
    size_t used = 0;
    archive_write_open_memory(a, out.data(), size_t(out.size()), &used);
    for (const Entry& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        if (e.type == AE_IFREG && !e.link.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.link.constData());
        } else {
            archive_entry_set_filetype(entry, e.type);
        }
        archive_entry_set_perm(entry, e.perm);
        if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.constData());
        if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
        const qint64 size =
            e.type == AE_IFREG && e.link.isEmpty() ? (e.zeros ? e.zeros : e.content.size()) : 0;
        archive_entry_set_size(entry, size);
        archive_write_header(a, entry);
        if (e.zeros) {
            const QByteArray block(1 << 20, '\0');
            for (qint64 left = e.zeros; left > 0; left -= block.size())
                archive_write_data(a, block.constData(), size_t(qMin<qint64>(left, block.size())));
        } else if (size) {
            archive_write_data(a, e.content.constData(), size_t(e.content.size()));
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.truncate(qsizetype(used));
    return out;
}

// An installable tree whose program answers --version with `version`; started without
// arguments it reports its start the way the application does, or fails when `starts` is false.
QList<Entry> installTree(const QByteArray& version, bool starts = true) {
    const QByteArray script =
        "#!/bin/sh\nd=$(dirname \"$0\")\n"
        "if [ \"$1\" = --version ]; then echo \"tovik " +
        version + "\"; exit 0; fi\n" +
        (starts ? QByteArray("echo \"started $TOVIK_UPDATE_OUTCOME\" > \"$d/.tovik-started\"\n")
                : QByteArray("exit 1\n"));
    return {{"./", AE_IFDIR, {}, {}, 0755},
            {"./tovik", AE_IFREG, script, {}, 0755},
            {"./.tovik-install", AE_IFREG, "linux\n"},
            {"./lib/", AE_IFDIR, {}, {}, 0755},
            {"./lib/libtovik_app.so", AE_IFREG, "not really a library " + version},
            {"./lib/libtovik_app.so.current", AE_IFLNK, {}, "libtovik_app.so", 0777}};
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString versionOf(const QString& installDir) {
    QProcess p;
    p.start(installDir + "/tovik", {"--version"});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Unpacks a tree made from `entries` into a fresh folder of `base`.
QString installFrom(const QString& base, const QList<Entry>& entries) {
    const QString archive = base + "/installed.tar.gz";
    if (!write(archive, tarball(entries))) return {};
    const QString dir = base + "/tovik";
    if (unpackUpdateArchive(archive, dir)) return {};
    QFile::remove(archive);
    return dir;
}

// The signed file changed by one bit after it was signed.
void flipOneByte(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek(100);
    const char c = f.peek(1).at(0);
    f.write(QByteArray(1, char(c ^ 1)));
}

QStringList siblings(const QString& installDir) {
    return QDir(QFileInfo(installDir).absolutePath())
        .entryList({".tovik-update-*"}, QDir::AllEntries | QDir::Hidden);
}

}  // namespace

TEST(UpdateArchive, AnInstallTreeUnpacksWithItsModesAndLinks) {
    QTemporaryDir tmp;
    const QString dir = installFrom(tmp.path(), installTree("2.1.0"));
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_TRUE(QFileInfo(dir + "/tovik").isExecutable());
    EXPECT_FALSE(QFileInfo(dir + "/lib/libtovik_app.so").isExecutable());
    EXPECT_EQ(QFileInfo(dir + "/lib/libtovik_app.so.current").symLinkTarget(), dir + "/lib/libtovik_app.so");
    EXPECT_EQ(versionOf(dir), "tovik 2.1.0");
}

TEST(UpdateArchive, HostileTarballsAreRefusedWithNothingUnpacked) {
    QList<Entry> many;
    for (int i = 0; i < 100000; ++i) many.append({"f" + QByteArray::number(i), AE_IFREG});
    const struct {
        const char* what;
        QList<Entry> entries;
        UnpackLimits limits;
    } cases[] = {
        {"a parent step", {{"../escaped", AE_IFREG, "x"}}, {}},
        {"a parent step inside", {{"lib/../../escaped", AE_IFREG, "x"}}, {}},
        {"an absolute path", {{"/tmp/escaped", AE_IFREG, "x"}}, {}},
        {"a link to an absolute path", {{"l", AE_IFLNK, {}, "/etc", 0777}}, {}},
        {"a link up", {{"l", AE_IFLNK, {}, "../x", 0777}}, {}},
        // "a" -> "." makes "a/.." the parent, though a count of steps says it stays inside.
        {"a link up through a link", {{"a", AE_IFLNK, {}, ".", 0777}, {"b", AE_IFLNK, {}, "a/..", 0777}}, {}},
        {"a file written through a link", {{"f", AE_IFLNK, {}, "g", 0777}, {"f", AE_IFREG, "x"}}, {}},
        {"a hard link", {{"f", AE_IFREG, "x"}, {"g", AE_IFREG, {}, "f"}}, {}},
        {"a device", {{"null", AE_IFCHR}}, {}},
        {"a pipe", {{"pipe", AE_IFIFO}}, {}},
        {"100,000 entries", many, {}},
        {"a bomb",
         {{"zeros", AE_IFREG, {}, {}, 0644, qint64(64) << 20}},
         UnpackLimits{100, qint64(16) << 20}},
    };
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        const QString archive = tmp.path() + "/u.tar.gz";
        ASSERT_TRUE(write(archive, tarball(c.entries))) << c.what;
        EXPECT_TRUE(unpackUpdateArchive(archive, tmp.path() + "/out", c.limits)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/out")) << c.what;
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"u.tar.gz"})
            << c.what;
    }
    QTemporaryDir tmp;
    EXPECT_TRUE(write(tmp.path() + "/junk.tar.gz", "not a tarball at all"));
    EXPECT_TRUE(unpackUpdateArchive(tmp.path() + "/junk.tar.gz", tmp.path() + "/out"));
}

namespace {

struct UpdateMode : ::testing::Test {
    QTemporaryDir tmp;
    QString install, archive;

    void SetUp() override {
        ASSERT_TRUE(material().ok) << "openssl and minisign are needed";
        install = installFrom(tmp.path(), installTree("1.0.0"));
        ASSERT_FALSE(install.isEmpty());
        QDir().mkdir(tmp.path() + "/downloads");
    }
    // The release as a signed tarball in the download folder.
    void release(const QList<Entry>& tree, const QString& version = "2.1.0", int build = 40) {
        const QByteArray bytes = tarball(tree);
        archive = tmp.path() + "/downloads/update_" + version + "_" + QString::number(build) + ".tar.gz";
        ASSERT_TRUE(write(archive, bytes));
        ASSERT_TRUE(write(archive + ".minisig", material().sign(bytes, commentFor(version, build, bytes))));
    }
    UpdateModeOptions options() const {
        UpdateModeOptions o;
        o.archive = archive;
        o.installDir = install;
        o.publicKey = material().publicKey;
        o.startTimeoutMs = 10000;
        return o;
    }
};

}  // namespace

TEST_F(UpdateMode, TheSignedReleaseFromTheServerReplacesTheTreeAfterTheApplicationEnds) {
    const QByteArray bytes = tarball(installTree("2.1.0"));
    TlsFileServer server(material().cert, material().key);
    ASSERT_NE(server.listen(), 0);
    server.routes["/update.tar.gz"] = TlsRoute{bytes};
    server.routes["/update.tar.gz.minisig"] =
        TlsRoute{material().sign(bytes, commentFor("2.1.0", 40, bytes))};

    QStringList started;
    DesktopUpdateServiceOptions o;
    o.manifestUrl = server.url("/linux/release.json");
    o.publicKey = material().publicKey;
    o.downloadDir = tmp.path() + "/cache";
    o.caCertificates = {material().cert};
    o.installDir = install;
    o.startUpdater = [&](const QString& program, const QStringList& arguments) {
        started = QStringList{program} + arguments;
        return true;
    };
    DesktopUpdateService service(o);
    DesktopUpdateInfo info;
    info.version = "2.1.0";
    info.buildNumber = 40;
    info.artifactUrl = server.url("/update.tar.gz");
    info.sha256 = hexSha(bytes);
    info.length = bytes.size();
    const QString file = test::runSync(service.downloadUpdateInBackground(info, {}));
    // A tree without the install marker (a build tree) cannot update itself.
    ASSERT_TRUE(QFile::rename(install + "/.tovik-install", install + "/marker"));
    try {
        test::runSync(service.installAndRestart(file));
        ADD_FAILURE() << "a build tree installed";
    } catch (const core::Failure& f) {
        EXPECT_EQ(f.message(), cannotUpdateItselfText());
    }
    EXPECT_TRUE(started.isEmpty());
    ASSERT_TRUE(QFile::rename(install + "/marker", install + "/.tovik-install"));
    test::runSync(service.installAndRestart(file));
    ASSERT_EQ(started.size(), 5);
    EXPECT_EQ(started[0], install + "/tovik");
    EXPECT_EQ(started.mid(1, 2), (QStringList{"--update-mode", file}));
    EXPECT_EQ(started[4], install);

    // The update mode waits for the (dummy) application, then swaps and starts the new copy.
    QProcess application;
    application.start("sleep", {"1"});
    ASSERT_TRUE(application.waitForStarted());
    UpdateModeOptions mode = options();
    mode.archive = started[2];
    mode.waitForPid = application.processId();
    QString error;
    EXPECT_EQ(runUpdateMode(mode, &error), 0) << error.toStdString();
    application.waitForFinished();
    EXPECT_EQ(versionOf(install), "tovik 2.1.0");
    EXPECT_TRUE(QFileInfo::exists(install + "/.tovik-started"));

    // The started copy removes the tree it replaced.
    ASSERT_EQ(siblings(install).size(), 1);
    finishInstalledUpdate(install);
    EXPECT_TRUE(siblings(install).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(install + "/.tovik-previous"));
}

TEST_F(UpdateMode, ACopyThatDoesNotStartPutsTheOldTreeBack) {
    release(installTree("2.1.0", false));
    QString error;
    EXPECT_EQ(runUpdateMode(options(), &error), 8);
    EXPECT_EQ(versionOf(install), "tovik 1.0.0");
    EXPECT_TRUE(siblings(install).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(install + "/.tovik-previous"));
}

TEST_F(UpdateMode, RefusalsLeaveTheTreeAsItWas) {
    QList<Entry> noProgram = installTree("2.1.0");
    noProgram.removeAt(1);
    const struct {
        const char* what;
        std::function<void(UpdateMode&, UpdateModeOptions&)> arrange;
        int status;
    } cases[] = {
        {"not an installed copy",
         [](UpdateMode& t, UpdateModeOptions& o) {
             t.release(installTree("2.1.0"));
             QFile::remove(o.installDir + "/.tovik-install");
         },
         2},
        {"changed after the check",
         [](UpdateMode& t, UpdateModeOptions&) {
             t.release(installTree("2.1.0"));
             flipOneByte(t.archive);
         },
         4},
        {"another key",
         [](UpdateMode& t, UpdateModeOptions& o) {
             t.release(installTree("2.1.0"));
             o.publicKey = material().otherPublicKey;
         },
         4},
        {"no signature",
         [](UpdateMode& t, UpdateModeOptions&) {
             t.release(installTree("2.1.0"));
             QFile::remove(t.archive + ".minisig");
         },
         4},
        {"a signed hostile tree",
         [](UpdateMode& t, UpdateModeOptions&) {
             t.release(installTree("2.1.0") + QList<Entry>{{"../escaped", AE_IFREG, "x"}});
         },
         5},
        {"a signed tree without the program",
         [noProgram](UpdateMode& t, UpdateModeOptions&) { t.release(noProgram); }, 6},
    };
    for (const auto& c : cases) {
        UpdateModeOptions o = options();
        c.arrange(*this, o);
        o.archive = archive;
        const bool wasInstalled = QFileInfo::exists(install + "/.tovik-install");
        EXPECT_EQ(runUpdateMode(o), c.status) << c.what;
        EXPECT_EQ(versionOf(install), "tovik 1.0.0") << c.what;
        EXPECT_TRUE(siblings(install).isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/escaped")) << c.what;
        if (!wasInstalled) write(install + "/.tovik-install", "linux\n");
    }
    EXPECT_EQ(runUpdateModeFromArguments({"tovik", "--update-mode", archive}), 2);
}

TEST_F(UpdateMode, StoppedAfterAnyStepTheTreeStillStarts) {
    for (const UpdateStep step :
         {UpdateStep::Waited, UpdateStep::Verified, UpdateStep::Unpacked, UpdateStep::Exchanged}) {
        release(installTree("2.1.0"));
        UpdateModeOptions o = options();
        o.stopAfter = step;
        EXPECT_EQ(runUpdateMode(o), 0);
        const QString version = versionOf(install);
        EXPECT_EQ(version, step == UpdateStep::Exchanged ? "tovik 2.1.0" : "tovik 1.0.0") << int(step);
        EXPECT_TRUE(QFileInfo::exists(install + "/.tovik-install")) << int(step);
        // Once the new copy has started, nothing of the old tree is left.
        finishInstalledUpdate(install);
        if (step == UpdateStep::Exchanged) {
            EXPECT_TRUE(siblings(install).isEmpty());
        }
        // Back to the old release for the next step; what a stopped run left beside the tree goes with
        // the next run.
        QDir(install).removeRecursively();
        install = installFrom(tmp.path(), installTree("1.0.0"));
        release(installTree("2.1.0"));
        EXPECT_EQ(runUpdateMode(options()), 0) << int(step);
        finishInstalledUpdate(install);
        EXPECT_TRUE(siblings(install).isEmpty()) << int(step);
        QDir(install).removeRecursively();
        install = installFrom(tmp.path(), installTree("1.0.0"));
    }
    // Only folders of its own naming are swept.
    const QString parent = QFileInfo(install).absolutePath();
    ASSERT_TRUE(QDir().mkpath(parent + "/.tovik-update-notours/keep"));
    ASSERT_TRUE(QFile::link(install, parent + "/.tovik-update-abc"));
    release(installTree("2.1.0"));
    EXPECT_EQ(runUpdateMode(options()), 0);
    EXPECT_TRUE(QFileInfo::exists(parent + "/.tovik-update-notours/keep"));
    EXPECT_TRUE(QFileInfo(parent + "/.tovik-update-abc").isSymLink());
    EXPECT_EQ(versionOf(install), "tovik 2.1.0");
}

TEST_F(UpdateMode, KilledAtAnyMomentTheTreeStillStarts) {
    // A release large enough that unpacking takes a while, so that kills land in every step.
    QList<Entry> tree = installTree("2.1.0");
    QByteArray noise(24 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    tree.append({"./lib/data.bin", AE_IFREG, noise});
    release(tree);
    const QString keyFile = tmp.path() + "/release.pub";
    ASSERT_TRUE(write(keyFile, material().publicKey));
    QStringList seen;
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 60, 90, 130, 200, 400}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOVIK_TEST_UPDATE_MODE", archive + "\n" + install + "\n" + keyFile);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(delayMs);
        child.kill();
        child.waitForFinished();
        const QString version = versionOf(install);
        EXPECT_TRUE(version == "tovik 1.0.0" || version == "tovik 2.1.0")
            << delayMs << " ms: " << version.toStdString();
        seen << version;
        // The copy that is there starts and cleans up; a later run then installs, leaving nothing beside.
        finishInstalledUpdate(install);
        EXPECT_EQ(runUpdateMode(options()), 0) << delayMs;
        finishInstalledUpdate(install);
        EXPECT_EQ(versionOf(install), "tovik 2.1.0");
        EXPECT_TRUE(siblings(install).isEmpty()) << delayMs;
        QDir(install).removeRecursively();
        install = installFrom(tmp.path(), installTree("1.0.0"));
    }
    EXPECT_TRUE(seen.contains("tovik 1.0.0"));  // some kills came before the exchange
}

namespace tovik::build_paths {
extern const char hostBinary[];
extern const char faultsShim[];
extern const char packageScript[];
}  // namespace tovik::build_paths

// A development release packages another build's programs under a version of its own: the tree
// it installs reports that version, so the update mode (and the check) do not take the same
// release again.
TEST_F(UpdateMode, APackagedBuildReportsTheReleaseItWasPackagedAs) {
    const QString build = tmp.path() + "/build";
    for (const char* file : {"host/tovik", "features/libtovik_app.so", "features/libtovik_web.so",
                             "features/libtovik_media.so"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(build + "/" + file).absolutePath()));
        ASSERT_TRUE(write(build + "/" + file, "#!/bin/sh\n"));
    }
    QFile::setPermissions(build + "/host/tovik", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString keys = material().dir.path(), out = tmp.path() + "/release";
    QProcess script;
    script.start(QString::fromUtf8(tovik::build_paths::packageScript),
                 {"--key", keys + "/k.sec", "--pub", keys + "/k.pub", "--out", out, "--from-build", build,
                  "--version", "9.0.0", "--build-number", "9000"});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QString tarball = out + "/tovik-linux-9.0.0-9000.tar.gz";
    const QString tree = tmp.path() + "/installed";
    ASSERT_FALSE(unpackUpdateArchive(tarball, tree));
    const auto installed = core::PackageInfoReader::installed(tree);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->version, "9.0.0");
    EXPECT_EQ(installed->buildNumber, "9000");

    UpdateModeOptions o;
    o.archive = tarball;
    o.installDir = tree;
    o.publicKey = material().publicKey;
    o.relaunch = false;
    QString error;
    EXPECT_EQ(runUpdateMode(o, &error), 9);
    EXPECT_TRUE(error.contains("(9.0.0) is not newer than this copy (9.0.0)")) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(readAll(tree + "/tovik")), "#!/bin/sh\n");
}

namespace {

// Whether a detached copy has written `path` (with more than `atLeast` bytes) within a generous
// bound that only catches a copy that never starts.
bool waitForFile(const QString& path, qint64 atLeast = 0) {
    for (int i = 0; i < 400; ++i) {
        if (QFileInfo(path).size() > atLeast) return true;
        QThread::msleep(50);
    }
    return false;
}

#ifdef TOVIK_TEST_ASAN
extern "C" void __asan_init();
#endif

// What the child preloads for a machine's fault. An AddressSanitizer build refuses to start when
// a preloaded library comes before its runtime, so there the runtime is preloaded first.
QString faultPreload() {
    const QString shim = QString::fromUtf8(tovik::build_paths::faultsShim);
#ifdef TOVIK_TEST_ASAN
    Dl_info runtime{};
    if (dladdr(reinterpret_cast<void*>(&__asan_init), &runtime) && runtime.dli_fname)
        return QString::fromLocal8Bit(runtime.dli_fname) + u':' + shim;
#endif
    return shim;
}

}  // namespace

// The real executable in its update mode, for every way a release can be refused after the
// application has quit: the copy that was there starts again, told why, and the reason waits for
// the next start too.
TEST_F(UpdateMode, EveryRefusalOfTheRealUpdateModeStartsTheOldCopyAgain) {
    QList<Entry> many = installTree("2.1.0");
    for (int i = 0; i < 20001; ++i)
        many.append({QByteArray("./many/f") + QByteArray::number(i), AE_IFREG, "x"});
    const struct {
        const char* what;
        std::function<void(UpdateMode&)> arrange;
        int status;
        const char* reason;
        const char* fault = nullptr;  // a machine's fault, see update_faults_shim.c
    } cases[] = {
        {"a signed tree with a \"..\" entry",
         [](UpdateMode& t) {
             t.release(installTree("2.1.0") + QList<Entry>{{"../escaped", AE_IFREG, "x"}});
         },
         5, "The update names a path outside its tree."},
        {"20,001 files", [many](UpdateMode& t) { t.release(many); }, 5, "The update holds too many files."},
        {"a link out of the tree",
         [](UpdateMode& t) {
             t.release(installTree("2.1.0") + QList<Entry>{{"./out", AE_IFLNK, {}, "../../etc", 0777}});
         },
         5, "The update holds a link out of its tree."},
        {"a bad signature",
         [](UpdateMode& t) {
             t.release(installTree("2.1.0"));
             flipOneByte(t.archive);
         },
         4, nullptr},
        {"an older signed release", [](UpdateMode& t) { t.release(installTree("0.0.1"), "0.0.1", 0); }, 9,
         "is not newer than this copy"},
        {"a tree without the program",
         [](UpdateMode& t) {
             QList<Entry> tree = installTree("2.1.0");
             tree.removeAt(1);
             t.release(tree);
         },
         6, "The update is not an installable tree."},
        {"no one-step swap on this file system", [](UpdateMode& t) { t.release(installTree("2.1.0")); }, 7,
         "this file system cannot swap them in one step", "no-exchange"},
        {"a full disk", [](UpdateMode& t) { t.release(installTree("2.1.0")); }, 5,
         "There is not enough disk space for the update.", "disk-full"},
        // This executable is an older build, but the tree names the release it was installed from.
        {"the release this tree was installed from",
         [](UpdateMode& t) {
             ASSERT_TRUE(write(t.install + "/.tovik-install", "linux 2.1.0 40\n"));
             t.release(installTree("2.1.0"));
         },
         9, "(2.1.0) is not newer than this copy (2.1.0)"},
    };
    for (const auto& c : cases) {
        c.arrange(*this);
        QFile::remove(install + "/.tovik-started");
        QProcess mode;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOVIK_UPDATE_PUBLIC_KEY", QString::fromUtf8(material().publicKey));
        env.remove("TOVIK_UPDATE_OUTCOME");
        if (c.fault) {
            env.insert("LD_PRELOAD", faultPreload());
            env.insert("TOVIK_TEST_FAULT", QString::fromLatin1(c.fault));
        }
        mode.setProcessEnvironment(env);
        mode.start(QString::fromUtf8(tovik::build_paths::hostBinary),
                   {"--update-mode", archive, "0", install});
        ASSERT_TRUE(mode.waitForFinished(60000)) << c.what;
        EXPECT_EQ(mode.exitCode(), c.status) << c.what << " " << mode.readAllStandardError().toStdString();
        // The old copy runs again, and knows why.
        ASSERT_TRUE(waitForFile(install + "/.tovik-started", 9)) << c.what;
        const QString told = QString::fromUtf8(readAll(install + "/.tovik-started")).trimmed();
        EXPECT_TRUE(told.startsWith("started The update") || told.startsWith("started Minisign") ||
                    told.startsWith("started The signature") || told.startsWith("started The trees") ||
                    told.startsWith("started There is not enough disk space"))
            << c.what << ": " << told.toStdString();
        if (c.reason) {
            EXPECT_TRUE(told.contains(c.reason)) << c.what << ": " << told.toStdString();
        }
        EXPECT_EQ(versionOf(install), "tovik 1.0.0") << c.what;
        EXPECT_TRUE(siblings(install).isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/escaped")) << c.what;
        const auto note = takeUpdateOutcome(install);
        ASSERT_TRUE(note) << c.what;
        EXPECT_EQ(QStringLiteral("started ") + *note, told) << c.what;
        EXPECT_FALSE(takeUpdateOutcome(install)) << "taken once";
    }
}

// An application that does not end in time: the update is not installed, and the copy that was
// there is started (a copy still running takes the second start over).
TEST_F(UpdateMode, AnApplicationThatDoesNotEndLeavesTheOldCopyStarted) {
    release(installTree("2.1.0"));
    QProcess application;
    application.start("sleep", {"30"});
    ASSERT_TRUE(application.waitForStarted());
    UpdateModeOptions o = options();
    o.waitForPid = application.processId();
    o.exitTimeoutMs = 300;
    QString error;
    EXPECT_EQ(runUpdateMode(o, &error), 3);
    EXPECT_EQ(error, "The application did not end.");
    EXPECT_TRUE(waitForFile(install + "/.tovik-started"));
    EXPECT_EQ(versionOf(install), "tovik 1.0.0");
    EXPECT_EQ(takeUpdateOutcome(install), QString("The application did not end."));
    application.kill();
    application.waitForFinished();
}
