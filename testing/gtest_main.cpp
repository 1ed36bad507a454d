// GoogleTest main with a Qt application object, so that tests can run event loops,
// timers, sockets and (for GUI packages) widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#ifdef TOVIK_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace tovik::build_paths {
extern const char sourceDir[];
extern const char buildDir[];
}  // namespace tovik::build_paths

namespace {

// Everything a test process writes outside its build folder lands in one folder of its own: the
// temporary folders its tests make, the application's data, cache and settings folders (databases,
// image caches, the agent browser's Chromium profiles) and what child processes write there. It is
// removed after the application object, when Chromium has written its last profile files: a
// temporary folder a test removes itself may still be written to by Chromium's own threads, and
// the data folders are never removed by the code that fills them. A test may still point one of
// these variables elsewhere; a test binary started by a test keeps the folders it was given.
std::optional<QTemporaryDir> makeRunFolder(const char* argv0) {
    if (!qEnvironmentVariableIsEmpty("TOVIK_TEST_RUN_FOLDER")) return std::nullopt;
    const QString name = QFileInfo(QFile::decodeName(argv0)).fileName();
    std::optional<QTemporaryDir> run(std::in_place, QDir::tempPath() + u'/' + name + QStringLiteral("-run-XXXXXX"));
    if (!run->isValid()) return std::nullopt;
    const auto point = [&](const char* variable, const char* sub) {
        const QString path = run->filePath(QString::fromLatin1(sub));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
        return path;
    };
    point("XDG_DATA_HOME", "data");
    point("XDG_CACHE_HOME", "cache");
    point("XDG_CONFIG_HOME", "config");
    point("XDG_STATE_HOME", "state");
    // Qt otherwise makes /tmp/runtime-<user> and warns in every test.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = point("XDG_RUNTIME_DIR", "runtime");
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Last: the folders above are made in the temporary folder the run started with, which stays
    // named for what test processes share across the machine (a lock that lets one at a time).
    qputenv("TOVIK_TEST_SHARED_TMPDIR", QFile::encodeName(QDir::tempPath()));
    qputenv("TMPDIR", QFile::encodeName(run->path()));
    qputenv("TOVIK_TEST_RUN_FOLDER", QFile::encodeName(run->path()));
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where tests find their data and the built binaries.
    if (qEnvironmentVariableIsEmpty("TOVIK_SOURCE_DIR")) qputenv("TOVIK_SOURCE_DIR", tovik::build_paths::sourceDir);
    if (qEnvironmentVariableIsEmpty("TOVIK_BUILD_DIR")) qputenv("TOVIK_BUILD_DIR", tovik::build_paths::buildDir);
    // The desktop's own preferences (a dark colour scheme the person chose, read through
    // gsettings) stay out of the tests: each starts from the defaults.
    if (qEnvironmentVariableIsEmpty("GSETTINGS_BACKEND")) qputenv("GSETTINGS_BACKEND", "memory");
    // Declared before the application object, so removed after it.
    const std::optional<QTemporaryDir> run = makeRunFolder(argv[0]);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
