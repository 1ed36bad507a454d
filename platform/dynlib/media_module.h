#pragma once
// The views over Qt Charts and Qt Multimedia, and the PDF reading over Qt Pdf, live in libtovik_media.so
// beside the application library, opened at the first such view (see app_module.h); as it loads it fills the
// makers of the packages whose views it holds.

namespace tovik::dynlib {

inline constexpr char kMediaModuleFileName[] = "libtovik_media.so";
inline constexpr char kMediaModuleInstallSymbol[] = "tovik_media_module_install";

// Loads the module (or installs the linked-in views) the first time; true once the makers are filled.
bool loadMediaModule();

}  // namespace tovik::dynlib
