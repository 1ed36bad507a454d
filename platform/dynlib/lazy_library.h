#pragma once

#include <QString>
#include <mutex>

namespace tovik::dynlib {

// A C library opened the first time it is asked for, by its soname (the ABI its header declares),
// and kept open for the rest of the process. Safe to use from any thread.
class LazyLibrary {
  public:
    explicit LazyLibrary(const char* soname) : _soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library unless done; false when it cannot be opened (error() says why).
    bool available();
    // The address of `name`; null when the library is not available or has no such symbol.
    void* symbol(const char* name);
    // A function the library's soname promises: a library that lacks it ends the process with
    // a message naming both, rather than a call through null.
    void* required(const char* name);
    QString error();

  private:
    void open();

    const char* _soname;
    std::once_flag _opened;
    void* _handle = nullptr;
    QString _error;
};

}  // namespace tovik::dynlib

// The function `fn` of `library` (an expression giving a LazyLibrary&), typed as the library's
// header declares it, looked up once per call site.
#define TOVIK_DYNLIB_FN(library, fn)                                                           \
    ([]() -> decltype(&fn) {                                                                   \
        static const auto resolved = reinterpret_cast<decltype(&fn)>((library).required(#fn)); \
        return resolved;                                                                       \
    }())
