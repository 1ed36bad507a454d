#pragma once
// The web views (everything that links Qt WebEngine) live in a module of their own, libtovik_web.so
// beside the application library, opened at the first web view: Qt WebEngine and the Qt Quick it
// brings cost some 25 MB resident and a third of the start's symbol binding, for views most starts
// never show. The module fills the factories of the packages that make web views as it loads;
// binaries that link the web views in (tests) fill them at the first call without loading anything.

namespace tovik::webengine {

// The module's file name and the function that fills the factories (extern "C").
inline constexpr char kWebModuleFileName[] = "libtovik_web.so";
inline constexpr char kWebModuleInstallSymbol[] = "tovik_web_module_install";

// Loads the module (or installs the linked-in web views) the first time; true once the factories
// are filled. A module that cannot be loaded is reported once on the log, and stays unloaded.
bool loadWebModule();

// Whether the web views are installed in this process (without loading them).
bool webModuleLoaded();

}  // namespace tovik::webengine
