// A program started for the agent never outlives its call. The program runs under a keeper process
// of its own: the keeper is the child subreaper of everything the program starts, so a child that
// leaves the program's process group (setsid) or is orphaned still comes back to it. When the
// program ends, or the keeper is told to end (the time-out, or the kernel's signal when the thread
// that started it dies with the application), the keeper kills every descendant, waits for all of
// them and then ends the way the program ended (its exit code, or its signal).
//
// QProcess cannot host the keeper: it may start its child with vfork semantics, and a keeper that
// lives on in that child would run on the application's own memory. So this is a fork and exec of
// our own, with nothing but system calls between the fork and the exec.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace tovik::rovivod_ai::keeper {

struct Request {
    QString program;  // an absolute path
    QStringList arguments;
    QString workingDirectory;  // empty: the application's own
    QStringList environment;   // NAME=value entries
    std::chrono::milliseconds timeLimit{120000};
    // Output past the cap is read and dropped; a program still running this long after the cap was
    // reached is ended (an endless writer does not hold the call for the whole time limit).
    std::chrono::milliseconds graceAfterCap{1000};
};

struct Outcome {
    enum class End { exited, timedOut, failedToStart };
    End end = End::failedToStart;
    int exitCode = 0;    // the negative signal number for a program ended by a signal
    QString startError;  // with failedToStart
};

// Each chunk of standard output (`toError` false) or standard error as it arrives; answers whether
// the output cap has been reached.
using OnOutput = std::function<bool(const QByteArray& chunk, bool toError)>;

// Runs the program to its end under a keeper; its standard input is a pipe that nobody writes to.
// Blocking: call off the UI thread.
Outcome run(const Request& request, const OnOutput& onOutput);

}  // namespace tovik::rovivod_ai::keeper
