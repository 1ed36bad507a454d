#pragma once
// C libraries that more than one package opens on first use: one handle each per process.

#include "platform/dynlib/lazy_library.h"

namespace tovik::dynlib {

LazyLibrary& libcrypto();   // OpenSSL 3's libcrypto: the record cipher, the update's SHA-256
LazyLibrary& libarchive();  // the archive tools, the spreadsheet reader, the update's installer

}  // namespace tovik::dynlib

#define TOVIK_CRYPTO(fn) TOVIK_DYNLIB_FN(::tovik::dynlib::libcrypto(), fn)
#define TOVIK_ARCHIVE(fn) TOVIK_DYNLIB_FN(::tovik::dynlib::libarchive(), fn)
