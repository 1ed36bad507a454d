#include "rovivod_ai/src/domain/tools/system/process_keeper.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// Everything between the fork and the end of the keeper runs in a copy of a threaded process:
// system calls only, no allocation, no locks.
namespace tovik::rovivod_ai::keeper {
namespace {

volatile sig_atomic_t g_ending = 0;

void onTerminate(int) {
    g_ending = 1;
}

struct LinuxDirent64 {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// "/proc/<pid>/stat" into `out` (at least 32 bytes).
void statPath(pid_t pid, char* out) {
    const char prefix[] = "/proc/";
    int n = 0;
    for (const char* p = prefix; *p; ++p) out[n++] = *p;
    char digits[16];
    int d = 0;
    do {
        digits[d++] = char('0' + pid % 10);
        pid /= 10;
    } while (pid > 0 && d < 15);
    while (d > 0) out[n++] = digits[--d];
    for (const char* p = "/stat"; *p; ++p) out[n++] = *p;
    out[n] = '\0';
}

// The parent of `pid` as /proc says, or -1.
pid_t parentOf(pid_t pid) {
    char path[40];
    statPath(pid, path);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buf[512];
    const ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0) return -1;
    // pid (comm) state ppid ...: the name may hold spaces and parentheses, so read after the last ')'.
    ssize_t close = -1;
    for (ssize_t i = 0; i < got; ++i)
        if (buf[i] == ')') close = i;
    if (close < 0 || close + 4 >= got) return -1;
    ssize_t i = close + 4;  // ") S " then the parent
    pid_t parent = 0;
    bool any = false;
    for (; i < got && buf[i] >= '0' && buf[i] <= '9'; ++i) {
        parent = parent * 10 + (buf[i] - '0');
        any = true;
    }
    return any ? parent : -1;
}

// Kills the program's group and every process whose parent is the keeper (the program and every
// orphan that came back to it).
void killDescendants(pid_t program) {
    if (program > 0) ::kill(-program, SIGKILL);
    const pid_t self = ::getpid();
    const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buf[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0) break;
        for (long off = 0; off < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buf + off);
            off += entry->reclen;
            pid_t pid = 0;
            bool numeric = entry->name[0] != '\0';
            for (const char* c = entry->name; *c; ++c) {
                if (*c < '0' || *c > '9') {
                    numeric = false;
                    break;
                }
                pid = pid * 10 + (*c - '0');
            }
            if (numeric && pid > 0 && pid != self && parentOf(pid) == self) ::kill(pid, SIGKILL);
        }
    }
    ::close(dir);
}

void closeEverything() {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 0u, ~0u, 0u) == 0) return;
#endif
    for (int fd = 0; fd < 65536; ++fd) ::close(fd);
}

[[noreturn]] void endLike(int status) {
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);  // the keeper's own copy of the signal leaves no core file
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(sig, &dfl, nullptr);
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
        ::kill(::getpid(), sig);
        ::_exit(128 + sig);
    }
    ::_exit(127);
}

// The keeper: runs in the forked copy of the application until every descendant is gone.
[[noreturn]] void keep(pid_t program) {
    if (::getppid() == 1) g_ending = 1;  // the application was gone before the death signal was set
    int programStatus = 0;
    bool programEnded = false;
    for (;;) {
        if (g_ending || programEnded) killDescendants(programEnded ? 0 : program);
        int status = 0;
        const pid_t reaped = ::waitpid(-1, &status, 0);
        if (reaped == program) {
            programStatus = status;
            programEnded = true;
        } else if (reaped < 0) {
            if (errno == EINTR) continue;
            break;  // ECHILD: nothing is left
        }
    }
    if (!programEnded) ::_exit(128 + SIGKILL);
    endLike(programStatus);
}

struct Pipe {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void closeBoth() {
        closeFd(read);
        closeFd(write);
    }
};

using Clock = std::chrono::steady_clock;

int millisUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 1000));
}

}  // namespace

Outcome run(const Request& request, const OnOutput& onOutput) {
    Outcome outcome;
    // Everything the children use is made before the fork.
    QList<QByteArray> argvBytes{QFile::encodeName(request.program)};
    for (const QString& a : request.arguments) argvBytes.append(a.toLocal8Bit());
    QList<QByteArray> envBytes;
    for (const QString& e : request.environment) envBytes.append(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& b : argvBytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    for (QByteArray& b : envBytes) envp.push_back(b.data());
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(request.workingDirectory);

    Pipe in, out, err, execError;
    if (!in.open() || !out.open() || !err.open() || !execError.open()) {
        for (Pipe* p : {&in, &out, &err, &execError}) p->closeBoth();
        outcome.startError = QStringLiteral("Could not create the pipes.");
        return outcome;
    }
    const pid_t keeperPid = ::fork();
    if (keeperPid == 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
        struct sigaction term {};
        term.sa_handler = onTerminate;  // no SA_RESTART: the wait wakes up
        ::sigemptyset(&term.sa_mask);
        ::sigaction(SIGTERM, &term, nullptr);
        ::sigaction(SIGHUP, &term, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        const pid_t program = ::fork();
        if (program == 0) {
            ::sigaction(SIGTERM, &dfl, nullptr);
            ::sigaction(SIGHUP, &dfl, nullptr);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a keeper killed outright takes the program along
            ::setpgid(0, 0);
            ::dup2(in.read, 0);
            ::dup2(out.write, 1);
            ::dup2(err.write, 2);
            int code = 0;
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) code = errno;
            if (code == 0) {
                ::execve(argv[0], argv.data(), envp.data());
                code = errno;
            }
            ssize_t ignored = ::write(execError.write, &code, sizeof code);
            (void)ignored;
            ::_exit(127);
        }
        // The keeper holds no end of the program's pipes, so they close when the program's side does.
        closeEverything();
        if (program < 0) ::_exit(127);
        keep(program);
    }
    Pipe::closeFd(in.read);
    Pipe::closeFd(out.write);
    Pipe::closeFd(err.write);
    Pipe::closeFd(execError.write);
    if (keeperPid < 0) {
        for (Pipe* p : {&in, &out, &err, &execError}) p->closeBoth();
        outcome.startError = QString::fromLocal8Bit(::strerror(errno));
        return outcome;
    }

    const auto started = Clock::now();
    const auto deadline = started + request.timeLimit;
    std::optional<Clock::time_point> capDeadline;
    std::optional<Clock::time_point> endingSince;
    bool timedOut = false;
    int startErrno = 0;
    int fds[3] = {out.read, err.read, execError.read};
    // A pipe's whole capacity at once, so that one stream's burst is read before the next stream's.
    std::vector<char> buffer(65536);
    char* buf = buffer.data();
    while (fds[0] >= 0 || fds[1] >= 0 || fds[2] >= 0) {
        const auto now = Clock::now();
        if (!endingSince && (now >= deadline || (capDeadline && now >= *capDeadline))) {
            timedOut = now >= deadline;
            ::kill(keeperPid, SIGTERM);
            endingSince = now;
        }
        // A keeper that does not end its tree in time is killed outright.
        if (endingSince && now - *endingSince > std::chrono::seconds(2)) {
            ::kill(keeperPid, SIGKILL);
            break;
        }
        pollfd polls[3];
        nfds_t count = 0;
        int which[3];
        for (int i = 0; i < 3; ++i)
            if (fds[i] >= 0) {
                polls[count] = pollfd{fds[i], POLLIN, 0};
                which[count++] = i;
            }
        const auto until = endingSince ? *endingSince + std::chrono::seconds(2)
                                       : (capDeadline ? std::min(deadline, *capDeadline) : deadline);
        const int ready = ::poll(polls, count, std::max(1, millisUntil(until)));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t k = 0; ready > 0 && k < count; ++k) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int i = which[k];
            const ssize_t got = ::read(fds[i], buf, buffer.size());
            if (got > 0) {
                if (i == 2) {
                    if (got >= ssize_t(sizeof startErrno)) std::memcpy(&startErrno, buf, sizeof startErrno);
                    continue;
                }
                if (onOutput(QByteArray(buf, int(got)), i == 1) && !capDeadline)
                    capDeadline = Clock::now() + request.graceAfterCap;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                Pipe::closeFd(fds[i]);
            }
        }
    }
    for (int& fd : fds) Pipe::closeFd(fd);
    int status = 0;
    while (::waitpid(keeperPid, &status, 0) < 0 && errno == EINTR) {
    }
    Pipe::closeFd(in.write);  // never written; open until the program is gone
    if (startErrno != 0) {
        outcome.startError = QString::fromLocal8Bit(::strerror(startErrno));
        return outcome;
    }
    if (timedOut) {
        outcome.end = Outcome::End::timedOut;
        return outcome;
    }
    outcome.end = Outcome::End::exited;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return outcome;
}

}  // namespace tovik::rovivod_ai::keeper
