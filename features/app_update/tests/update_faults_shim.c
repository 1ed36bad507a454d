// Preloaded into the real executable by the update tests, to give it the faults of a real machine.
// TOVIK_TEST_FAULT names one:
// - "no-exchange": the file system cannot swap two trees in one step (renameat2 with
//   RENAME_EXCHANGE fails with EINVAL, as on file systems without it);
// - "disk-full": writes into an unpacking tree (a folder ".tovik-update-*") fail with ENOSPC.
// Everything else goes through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static int fault(const char* name) {
    const char* f = getenv("TOVIK_TEST_FAULT");
    return f && strcmp(f, name) == 0;
}

long syscall(long number, ...) {
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_renameat2 && (a[4] & 2 /* RENAME_EXCHANGE */) && fault("no-exchange")) {
        errno = EINVAL;
        return -1;
    }
    static long (*next)(long, ...) = 0;
    if (!next) next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// Inside a folder ".tovik-update-*" (not a file of that name beside the tree).
static int inUnpackingTree(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    const char* at = strstr(path, "/.tovik-update-");
    return at && strchr(at + 1, '/') != 0;
}

ssize_t write(int fd, const void* buffer, size_t size) {
    if (fault("disk-full") && inUnpackingTree(fd)) {
        errno = ENOSPC;
        return -1;
    }
    static ssize_t (*next)(int, const void*, size_t) = 0;
    if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return next(fd, buffer, size);
}
