/*
 * Builds a snapshot of the process environment from Qt's system queries and a fixed set of
 * environment variables. Shell, folders, user and host are looked up by candidate names in order
 * of preference, and stay unset when no candidate has a value. The locale is read directly and
 * falls back to Qt's system locale.
 */
#include "rovivod_ai/src/data/system/linux_system_sources.h"

#include "platform/text/trim.h"

#include <QHostInfo>
#include <QLocale>
#include <QSet>
#include <QSysInfo>
#include <QThread>

namespace tovik::rovivod_ai {
namespace {

// Returns the first value that is not blank after trimming. A name missing from the set is skipped
// silently, so a new candidate has to be added both here and at the call.
std::optional<QString> firstOf(std::initializer_list<const char*> names) {
    static const QSet<QByteArray> allowed = {"SHELL",    "LANG",         "LC_ALL",   "TERM", "TERM_PROGRAM",
                                             "HOME",     "USERPROFILE",  "USERNAME", "USER", "LOGNAME",
                                             "HOSTNAME", "COMPUTERNAME", "TMPDIR",   "TEMP", "TMP"};
    for (const char* name : names) {
        if (!allowed.contains(name)) continue;
        const QString value = text::trim(qEnvironmentVariable(name));
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

}  // namespace

EnvironmentInfoSnapshot LinuxEnvironmentInfoSource::snapshot() {
    EnvironmentInfoSnapshot out;
    out.runtimeVersion = QString::fromLatin1(qVersion()).section(u' ', 0, 0);
    out.operatingSystem = QStringLiteral("linux");
    out.operatingSystemVersion = text::trim(QSysInfo::kernelVersion());
    out.numberOfProcessors = QThread::idealThreadCount();
    if (qEnvironmentVariableIsSet("LANG"))
        out.locale = qEnvironmentVariable("LANG");
    else if (qEnvironmentVariableIsSet("LC_ALL"))
        out.locale = qEnvironmentVariable("LC_ALL");
    // Reached with an empty value when neither variable is set, or when the one chosen is set to
    // nothing.
    if (out.locale.isEmpty()) out.locale = QLocale::system().name();
    out.shell = firstOf({"SHELL"});
    out.homeDirectory = firstOf({"HOME", "USERPROFILE"});
    out.tempDirectory = firstOf({"TMPDIR", "TEMP", "TMP"});
    out.userName = firstOf({"USER", "LOGNAME", "USERNAME"});
    out.hostName = firstOf({"HOSTNAME", "COMPUTERNAME"});
    // Shells often keep HOSTNAME to themselves without exporting it, so the system's own host name
    // is the usual answer here.
    if (!out.hostName) {
        const QString local = QHostInfo::localHostName();
        if (!local.isEmpty()) out.hostName = local;
    }
    return out;
}

QCoro::Task<EnvironmentInfoSnapshot> LinuxEnvironmentInfoSource::read() {
    co_return snapshot();
}

}  // namespace tovik::rovivod_ai
