/*
 * Finds the application's shared library on disk, loads it and looks up its entry function. An
 * empty path from locate() can go straight to load(), which reports it as not found. Each load()
 * clears the entry first, so entry() is null after a failure.
 */
#include "host/app_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tovik::host {

QString AppLibrary::locate() {
    // The override is returned unchecked: a wrong path ends in load()'s "does not exist" error
    // instead of a search of the folders below.
    const QString overridden = qEnvironmentVariable("TOVIK_APP_LIBRARY");
    if (!overridden.isEmpty()) return overridden;
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(app::kAppLibraryFileName);
    for (const QString& candidate :
         {dir.filePath(name), dir.filePath(QStringLiteral("../features/") + name)}) {
        // Cleaning removes the "..": "/app/bin/../features/x" becomes "/app/features/x".
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return {};
}

bool AppLibrary::load(const QString& path) {
    _path = path;
    _entry = nullptr;
    if (path.isEmpty()) {
        _error = QStringLiteral("%1 was not found next to the executable or in the build tree")
                     .arg(QString::fromLatin1(app::kAppLibraryFileName));
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        _error = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    _library.setFileName(path);
    if (!_library.load()) {
        _error = _library.errorString();
        return false;
    }
    _entry = reinterpret_cast<app::AppMainFunction>(_library.resolve(app::kAppMainSymbol));
    if (!_entry) {
        _error =
            QStringLiteral("%1 has no entry point %2").arg(path, QString::fromLatin1(app::kAppMainSymbol));
        return false;
    }
    return true;
}

}  // namespace tovik::host
