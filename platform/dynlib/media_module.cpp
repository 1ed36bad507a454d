#include "platform/dynlib/media_module.h"

#include "platform/dynlib/app_module.h"

// Defined when the module's views are linked into this binary (features' tovik_media_views), else null.
extern "C" void tovik_media_module_install() __attribute__((weak));

namespace tovik::dynlib {

bool loadMediaModule() {
    static AppModule module(kMediaModuleFileName, kMediaModuleInstallSymbol, tovik_media_module_install);
    return module.load();
}

}  // namespace tovik::dynlib
