// Preloaded into the real executable by the update tests: the file system "cannot" swap two trees
// in one step (renameat2 with RENAME_EXCHANGE fails with EINVAL, as on file systems without it);
// every other system call goes through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>

long syscall(long number, ...) {
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_renameat2 && (a[4] & 2 /* RENAME_EXCHANGE */)) {
        errno = EINVAL;
        return -1;
    }
    static long (*next)(long, ...) = 0;
    if (!next) next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
