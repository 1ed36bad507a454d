#include "platform/dynlib/app_module.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <dlfcn.h>

namespace tovik::dynlib {
namespace {

// The folder of the binary that holds this code: the application library, beside which the modules lie.
QString ownFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace

bool AppModule::load() {
    std::call_once(_once, [this] {
        if (_linkedIn) {
            _linkedIn();
            _loaded = true;
            return;
        }
        const QString path = ownFolder() + u'/' + QLatin1String(_fileName);
        // Kept loaded to the end: its widgets and threads outlive any one caller.
        auto* library = new QLibrary(path);
        const auto install =
            library->load() ? reinterpret_cast<ModuleInstall>(library->resolve(_installSymbol)) : nullptr;
        if (!install) {
            qWarning().noquote() << _fileName << "unavailable:" << library->errorString();
            return;
        }
        install();
        _loaded = true;
    });
    return _loaded;
}

}  // namespace tovik::dynlib
