#pragma once
// Parts of the application built as modules of their own beside the application library, opened at
// their first use: the Qt libraries only they link are neither mapped nor relocated at start. A
// binary that links such a part in (a test) installs it without opening anything.

#include <mutex>

namespace tovik::dynlib {

using ModuleInstall = void (*)();

class AppModule {
  public:
    // `linkedIn`: the part's installer when this binary has it (a weak reference), else null.
    AppModule(const char* fileName, const char* installSymbol, ModuleInstall linkedIn)
        : _fileName(fileName), _installSymbol(installSymbol), _linkedIn(linkedIn) {}

    // Installs the part the first time: through `linkedIn`, else by opening the module from the
    // application library's folder and calling its extern "C" install function (kept loaded to the
    // end). A module that cannot be opened is reported once on the log. True once installed.
    bool load();
    // Whether the part is installed (without loading it).
    bool loaded() const { return _loaded; }

  private:
    const char* _fileName;
    const char* _installSymbol;
    ModuleInstall _linkedIn;
    std::once_flag _once;
    bool _loaded = false;
};

}  // namespace tovik::dynlib
