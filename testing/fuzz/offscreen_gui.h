// For fuzz targets that lay out text: included by the target's one source, it starts a
// QGuiApplication on the offscreen platform before the first input, and keeps what Qt's font stack
// (fontconfig, HarfBuzz, Qt's font database) holds until the process ends out of the leak report:
// none of it is the code under test's.
#pragma once

#include <QGuiApplication>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
