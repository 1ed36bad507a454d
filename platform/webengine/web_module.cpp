#include "platform/webengine/web_module.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <dlfcn.h>

// Defined when the web views are linked into this binary (the web views' static library), else null.
extern "C" void tovik_web_module_install() __attribute__((weak));

namespace tovik::webengine {

namespace {

bool loaded = false;

// The folder of the binary that holds this code: the application library, beside which the module lies.
QString ownFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

bool load() {
    if (tovik_web_module_install) {
        tovik_web_module_install();
        return true;
    }
    const QString path = ownFolder() + u'/' + QLatin1String(kWebModuleFileName);
    // Kept loaded to the end: its widgets and Chromium's threads outlive any one caller.
    auto* library = new QLibrary(path);
    using Install = void (*)();
    const auto install =
        library->load() ? reinterpret_cast<Install>(library->resolve(kWebModuleInstallSymbol)) : nullptr;
    if (!install) {
        qWarning().noquote() << "web views unavailable:" << library->errorString();
        return false;
    }
    install();
    return true;
}

}  // namespace

bool loadWebModule() {
    static const bool done = [] { return loaded = load(); }();
    return done;
}

bool webModuleLoaded() {
    return loaded;
}

}  // namespace tovik::webengine
