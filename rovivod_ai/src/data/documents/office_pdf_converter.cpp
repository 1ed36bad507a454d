/*
 * Converts old binary Office documents to PDF by running soffice in a temporary folder that holds
 * the input, the output, a profile and a home. The settings and the environment are written before
 * the process starts, and the resulting PDF is read into memory before the folder goes. An empty
 * result without the timeout flag covers every other failure, from an unsupported extension to a
 * failed conversion.
 */
#include "rovivod_ai/src/data/documents/office_pdf_converter.h"

#include "rovivod_ai/src/domain/tools/system/child_environment.h"
#include "rovivod_ai/src/domain/tools/system/process_keeper.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace tovik::rovivod_ai::office_pdf {

namespace {

// A PDF larger than this is not a first page worth drawing.
constexpr qint64 kPdfLimit = 64 * 1'048'576;
// What the converter prints is only read to be dropped.
constexpr int kOutputCap = 64 * 1024;

// The private profile's settings: macros never run (the highest security level, and execution off
// outright), links to other files are never updated on load (Writer 0, Calc 1: "never"), links to
// untrusted referers are blocked, and every HTTP, HTTPS and FTP fetch goes to a closed port on the
// loopback address.
QByteArray profileSettings() {
    // Values are pasted in without XML escaping, so arguments must not hold markup characters or
    // quotes.
    auto prop = [](const char* path, const char* name, const char* value) {
        return QByteArray("<item oor:path=\"") + path + "\"><prop oor:name=\"" + name +
               "\" oor:op=\"fuse\"><value>" + value + "</value></prop></item>\n";
    };
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    const char* scripting = "/org.openoffice.Office.Common/Security/Scripting";
    out += prop(scripting, "MacroSecurityLevel", "3");
    out += prop(scripting, "DisableMacrosExecution", "true");
    out += prop(scripting, "BlockUntrustedRefererLinks", "true");
    out += prop("/org.openoffice.Office.Writer/Content/Update", "Link", "0");
    out += prop("/org.openoffice.Office.Calc/Content/Update", "Link", "1");
    const char* inet = "/org.openoffice.Inet/Settings";
    out += prop(inet, "ooInetProxyType", "1");
    for (const char* kind : {"HTTP", "HTTPS", "FTP"}) {
        // Builds names such as ooInetHTTPProxyName; the temporary byte array lives until the call
        // ends, so the pointer stays valid inside it.
        out += prop(inet, (QByteArray("ooInet") + kind + "ProxyName").constData(), "127.0.0.1");
        out += prop(inet, (QByteArray("ooInet") + kind + "ProxyPort").constData(), "9");
    }
    // An empty exception list leaves no host that bypasses the proxy.
    out += prop(inet, "ooInetNoProxy", "");
    out += "</oor:items>\n";
    return out;
}

// The file is closed on return, which flushes it before the converter is started. A short write
// counts as failure.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// The match is exact, with the dot and in lower case: ".doc" passes, ".DOC" and "doc" do not.
bool converts(const QString& extension) {
    return extension == u".doc" || extension == u".xls" || extension == u".ppt";
}

// The deadline covers the preparation as well as the run, since the process gets only the time
// that remains.
Converted toPdf(const QByteArray& bytes, const QString& extension, QDeadlineTimer deadline) {
    Converted out;
    if (!converts(extension)) return out;
    const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
    // Empty PATH entries, which by convention mean the current directory, are skipped.
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("soffice"), ours.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty()) return out;

    // The destructor removes the folder with everything in it, so each return below also cleans
    // up.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("preview_file_XXXXXX")));
    if (!folder.isValid()) return out;
    const QDir root(folder.path());
    if (!root.mkpath(QStringLiteral("in")) || !root.mkpath(QStringLiteral("out")) ||
        !root.mkpath(QStringLiteral("profile/user")) || !root.mkpath(QStringLiteral("home")))
        return out;
    // A fixed base name keeps the caller's file name out of the command line and makes the output
    // predictable: in/document.doc becomes out/document.pdf, the path read at the end.
    const QString source = root.filePath(QStringLiteral("in/document") + extension);
    if (!write(source, bytes) ||
        !write(root.filePath(QStringLiteral("profile/user/registrymodifications.xcu")), profileSettings()))
        return out;

    // No display, no session bus; a home of its own, and proxies that lead nowhere for whatever
    // honours them.
    QProcessEnvironment env = childEnvironment(ours, ChildKind::command);
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    for (const char* name :
         {"http_proxy", "https_proxy", "ftp_proxy", "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY"})
        env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));
    // Replaces an inherited exception list, which could otherwise let some hosts bypass the
    // proxies set above.
    env.insert(QStringLiteral("no_proxy"), QString());

    keeper::Request request;
    request.program = program;
    request.arguments = {
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--nologo"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(root.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        root.filePath(QStringLiteral("out")),
        source,
    };
    request.workingDirectory = folder.path();
    request.environment = env.toStringList();
    request.timeLimit = std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
    // Writing the files may have used up the time; then no process is started and the result is
    // marked as timed out.
    if (deadline.hasExpired()) {
        out.timedOut = true;
        return out;
    }
    int seen = 0;
    const keeper::Outcome outcome = keeper::run(request, [&seen](const QByteArray& chunk, bool) {
        // Each chunk adds at most 65536, which keeps a huge chunk from overflowing the int. Chunks
        // of 40000 and 30000 bytes return false, then true, as 70000 passes the cap.
        seen += int(std::min<qsizetype>(chunk.size(), kOutputCap));
        return seen >= kOutputCap;
    });
    if (outcome.end == keeper::Outcome::End::timedOut) {
        out.timedOut = true;
        return out;
    }
    // The output is looked at only after a normal exit with code 0, so a partial PDF from a failed
    // run is not returned.
    if (outcome.end != keeper::Outcome::End::exited || outcome.exitCode != 0) return out;
    QFile pdf(root.filePath(QStringLiteral("out/document.pdf")));
    // The size is checked before reading, so an oversized PDF is never loaded; exactly 64 MiB
    // still passes.
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() > kPdfLimit) return out;
    out.pdf = pdf.readAll();
    return out;
}

}  // namespace tovik::rovivod_ai::office_pdf
