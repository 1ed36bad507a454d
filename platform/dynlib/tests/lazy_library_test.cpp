/*
 * Checks lazy opening against a real library, a missing one and a missing function. The first test
 * must run before anything else in the process opens libsodium, since it asserts that the library
 * is not yet loaded.
 */
#include "platform/dynlib/lazy_library.h"

#include <gtest/gtest.h>

#include <sodium/utils.h>
#include <sodium/version.h>

#include <dlfcn.h>

namespace tovik::dynlib {
namespace {

// A library this test binary does not link.
LazyLibrary& sodium() {
    static LazyLibrary library("libsodium.so.23");
    return library;
}

TEST(LazyLibrary, OpensOnFirstUseAndCallsThroughTheHeadersSignature) {
    // Naming it opens nothing.
    ASSERT_EQ(::dlopen("libsodium.so.23", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_STREQ(TOVIK_DYNLIB_FN(sodium(), sodium_version_string)(), SODIUM_VERSION_STRING);
    // Three bytes give six hex digits, and the seventh place holds the terminating zero.
    char hex[7] = {};
    const unsigned char bytes[] = {0x0a, 0xbc, 0xff};
    EXPECT_STREQ(TOVIK_DYNLIB_FN(sodium(), sodium_bin2hex)(hex, sizeof hex, bytes, sizeof bytes), "0abcff");
    EXPECT_TRUE(sodium().error().isEmpty());
    // Unlike required(), symbol() reports a missing name as null.
    EXPECT_EQ(sodium().symbol("no_such_function_here"), nullptr);
}

TEST(LazyLibrary, AMissingLibraryIsUnavailableWithItsReason) {
    LazyLibrary missing("libtovik-no-such-library.so.7");
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.symbol("anything"), nullptr);
    EXPECT_TRUE(missing.error().contains(QStringLiteral("libtovik-no-such-library.so.7")))
        << missing.error().toStdString();
}

TEST(LazyLibraryDeathTest, ARequiredFunctionItLacksEndsTheProcessNamingBoth) {
    // The call runs in a child process, so qFatal ends that one and its message is matched here.
    EXPECT_DEATH(sodium().required("no_such_function_here"), "libsodium.so.23: no no_such_function_here");
}

}  // namespace
}  // namespace tovik::dynlib
