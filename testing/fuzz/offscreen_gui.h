// For fuzz targets that lay out text: included by the target's one source, it starts a
// QGuiApplication on the offscreen platform before the first input, and keeps what Qt's font stack
// (fontconfig, HarfBuzz, Qt's font database) holds until the process ends out of the leak report:
// none of it is the code under test's. The application is never destroyed: as a static it went
// in the exit handlers after Qt's own lazily made globals (a thread's GL context storage among
// them), and its thread cleanup then read the freed storage and crashed the run at its end.
#pragma once

#include <QGuiApplication>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}
