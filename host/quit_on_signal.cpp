/*
 * Turns terminating signals into a normal quit of the event loop. The handler writes a byte to one
 * end of a process-wide socket pair, and a notifier on the other end reads it and quits. While one
 * object owns the pair, another does nothing.
 */
#include "host/quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace tovik::host {
namespace {

int gWakeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gWakeFds[0], &byte, 1);
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
    if (gWakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gWakeFds) != 0) return;
    _owner = true;
    _notifier = new QSocketNotifier(gWakeFds[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(gWakeFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    // Installed last, so the handler finds the pair and its reader in place.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    if (!_owner) return;
    // Default actions return before the pair closes, so later signals don't reach the handler.
    for (const int s : kSignals) ::signal(s, SIG_DFL);
    delete _notifier;
    ::close(gWakeFds[0]);
    ::close(gWakeFds[1]);
    gWakeFds[0] = gWakeFds[1] = -1;
}

}  // namespace tovik::host
