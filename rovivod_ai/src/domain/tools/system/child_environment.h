// The environment a program started for the agent gets: the few variables a program needs to run
// in this session, never the rest of ours (agent sockets, tokens, passwords in URLs, proxies).
#pragma once

#include <QProcessEnvironment>

namespace tovik::rovivod_ai {

enum class ChildKind {
    command,      // run_command: no display, no session bus
    application,  // launch_application: a desktop program needs its display and session bus
};

// The allowed variables of `from`, by name.
QProcessEnvironment childEnvironment(const QProcessEnvironment& from, ChildKind kind);
bool isAllowedChildVariable(const QString& name, ChildKind kind);

}  // namespace tovik::rovivod_ai
