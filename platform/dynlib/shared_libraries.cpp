/*
 * Each library object is created at its first request; opening waits for a lookup.
 */
#include "platform/dynlib/shared_libraries.h"

namespace tovik::dynlib {

LazyLibrary& libcrypto() {
    static LazyLibrary library("libcrypto.so.3");
    return library;
}

LazyLibrary& libarchive() {
    static LazyLibrary library("libarchive.so.13");
    return library;
}

}  // namespace tovik::dynlib
