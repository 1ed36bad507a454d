#include "platform/webengine/web_module.h"

#include "platform/dynlib/app_module.h"

// Defined when the web views are linked into this binary (the web views' static library), else null.
extern "C" void tovik_web_module_install() __attribute__((weak));

namespace tovik::webengine {
namespace {

dynlib::AppModule& webModule() {
    static dynlib::AppModule module(kWebModuleFileName, kWebModuleInstallSymbol, tovik_web_module_install);
    return module;
}

}  // namespace

bool loadWebModule() {
    return webModule().load();
}

bool webModuleLoaded() {
    return webModule().loaded();
}

}  // namespace tovik::webengine
