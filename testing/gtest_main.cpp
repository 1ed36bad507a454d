// GoogleTest main with a Qt application object, so that tests can run event loops,
// timers, sockets and (for GUI packages) widgets on the offscreen platform.
#include <gtest/gtest.h>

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

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where tests find their data and the built binaries.
    if (qEnvironmentVariableIsEmpty("TOVIK_SOURCE_DIR")) qputenv("TOVIK_SOURCE_DIR", tovik::build_paths::sourceDir);
    if (qEnvironmentVariableIsEmpty("TOVIK_BUILD_DIR")) qputenv("TOVIK_BUILD_DIR", tovik::build_paths::buildDir);
    // The desktop's own preferences (a dark colour scheme the person chose, read through
    // gsettings) stay out of the tests: each starts from the defaults.
    if (qEnvironmentVariableIsEmpty("GSETTINGS_BACKEND")) qputenv("GSETTINGS_BACKEND", "memory");
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
