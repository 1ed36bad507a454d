#pragma once

#include "platform/channels/app_entry.h"

#include <QLibrary>
#include <QString>

namespace tovik::host {

// The application library, loaded once and kept loaded for the life of the process (its code runs
// inside the window until the very end).
class AppLibrary {
  public:
    // TOVIK_APP_LIBRARY when set; else next to the executable, then in the build tree's features/
    // folder beside the executable's own folder. Empty when none exists.
    static QString locate();

    // Loads `path` and finds the entry point; on failure, error() says why.
    bool load(const QString& path);
    app::AppMainFunction entry() const { return _entry; }
    QString path() const { return _path; }
    QString error() const { return _error; }
    // Another entry of the loaded library, or null.
    QFunctionPointer resolve(const char* symbol) { return _library.resolve(symbol); }

  private:
    QLibrary _library;
    QString _path;
    QString _error;
    app::AppMainFunction _entry = nullptr;
};

}  // namespace tovik::host
