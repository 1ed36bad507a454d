#pragma once
// A disk with no room left, for this process: while a `FullDisk` stands, every write that would
// make a file longer than `bytes` fails with EFBIG (SIGXFSZ is ignored so that the writer sees the
// error rather than dying), on every thread. The earlier limit comes back when it goes.
#include <sys/resource.h>

#include <csignal>

namespace tovik::test {

class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_before);
        rlimit now = _before;
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &_before); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit _before{};
};

}  // namespace tovik::test
