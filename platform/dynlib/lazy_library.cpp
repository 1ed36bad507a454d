/*
 * Opens a shared library once, at the first request that needs it, and remembers the handle or the
 * reason for failure.
 */
#include "platform/dynlib/lazy_library.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace tovik::dynlib {

void LazyLibrary::open() {
    // A failed open also counts as done, so later calls report the same error without another
    // attempt.
    std::call_once(_opened, [this] {
        // RTLD_LOCAL: its symbols serve only the lookups made here.
        _handle = ::dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            // Read straight after dlopen, as a later dl call could replace the text.
            const char* why = ::dlerror();
            _error = QString::fromLocal8Bit(why ? why : "cannot be opened");
        }
    });
}

bool LazyLibrary::available() {
    open();
    return _handle != nullptr;
}

void* LazyLibrary::symbol(const char* name) {
    if (!available()) return nullptr;
    return ::dlsym(_handle, name);
}

void* LazyLibrary::required(const char* name) {
    void* address = symbol(name);
    if (!address)
        qFatal("%s: no %s (%s)", _soname, name, available() ? "not in this version" : qPrintable(_error));
    return address;
}

QString LazyLibrary::error() {
    open();
    return _error;
}

}  // namespace tovik::dynlib
