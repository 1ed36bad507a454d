/*
 * Lists the desktop entries of the application folders, finds one by path, id or name, and starts
 * it. A launch has two steps: plan() resolves the entry, checks the files and builds the command,
 * or records a refusal; launch() then starts just what the plan holds. The default browser is
 * looked up with xdg-settings and resolved through the same entries. Listing and browser lookup
 * run on the global thread pool because they wait for disk or for a child process.
 */
#include "rovivod_ai/src/data/system/xdg_applications.h"

#include "platform/async/pool_task.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/system/child_environment.h"
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

namespace tovik::rovivod_ai {
namespace {

// An application folder with more entries than this is not one.
constexpr int kMaxEntriesPerFolder = 10000;

}  // namespace

// Reads the entries in the order of the folders, and the first entry with an id wins over later
// ones. Hidden entries are kept and also claim their id, so a hidden entry in an earlier folder
// masks a visible one with the same id further on. Callers filter out the hidden ones themselves.
QList<DesktopEntry> XdgInstalledApplicationsSource::entries(const QStringList& folders) {
    QList<DesktopEntry> out;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.desktop")},
                                                               QDir::Files | QDir::NoSymLinks, QDir::Name);
        int count = 0;
        for (const QFileInfo& file : files) {
            // Every listed file counts, readable or not. The break ends this folder only, and the
            // next one starts again from zero.
            if (++count > kMaxEntriesPerFolder) break;
            auto entry = DesktopEntry::read(file.filePath());
            if (!entry || seen.contains(entry->id)) continue;
            seen.insert(entry->id);
            out.append(*entry);
        }
    }
    return out;
}

QCoro::Task<QList<InstalledApplicationEntry>> XdgInstalledApplicationsSource::list() {
    // The folder list is copied into the task, so the pool thread does not reach into this object.
    auto future = onPool(*QThreadPool::globalInstance(), [folders = _folders] {
        QList<InstalledApplicationEntry> out;
        for (const DesktopEntry& entry : entries(folders))
            if (!entry.hidden) out.append({entry.name, entry.path});
        return out;
    });
    co_return co_await future;
}

namespace {

// The path with its symbolic links resolved. Qt gives an empty string for a path that does not
// exist, and then the path is kept as it was given.
QString canonicalOf(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// The folders are made canonical here, but `path` has to be canonical already, or a link on the
// way to it would make the comparison miss.
bool insideAny(const QString& path, const QStringList& folders) {
    for (const QString& folder : folders)
        if (FolderPath::covers(canonicalOf(folder), path)) return true;
    return false;
}

// An http or https address with a host.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace

// Finds the entry that a launch request means. An absolute path must name a .desktop file; other
// text is compared with ids and names, ignoring case. Blank text or no match gives none.
std::optional<DesktopEntry> XdgApplicationLauncher::resolve(const QString& application,
                                                            const QStringList& folders,
                                                            const QStringList& grantFolders) {
    const QString text = text::trim(application);
    if (text.isEmpty()) return std::nullopt;
    // An entry counts only if its real path lies in an application folder and outside all grant
    // folders. A .desktop file in a granted folder is therefore not launched, even when that
    // folder lies within an application folder.
    const auto usable = [&](const DesktopEntry& entry) {
        const QString real = canonicalOf(entry.path);
        return insideAny(real, folders) && !insideAny(real, grantFolders);
    };
    if (text.startsWith(u'/')) {
        if (!text.endsWith(u".desktop")) return std::nullopt;
        auto entry = DesktopEntry::read(text);
        if (!entry || !usable(*entry)) return std::nullopt;
        return entry;
    }
    QString wanted = text.toLower();
    // ".desktop" is 8 characters long, so "Org.Demo.desktop" becomes "org.demo" and is compared
    // with the lower-case ids.
    if (wanted.endsWith(u".desktop")) wanted.chop(8);
    QList<DesktopEntry> all;
    for (const DesktopEntry& entry : XdgInstalledApplicationsSource::entries(folders))
        if (usable(entry)) all.append(entry);
    // All entries are tried for an exact match before a fuzzy one is considered, so a loose match
    // early in the list cannot win over an exact one later. A hidden entry can be reached by its
    // exact id or name, but not by a fuzzy match.
    for (const DesktopEntry& entry : all)
        if (entry.id.toLower() == wanted || entry.name.toLower() == wanted) return entry;
    for (const DesktopEntry& entry : all)
        if (!entry.hidden && fuzzy_match_helper::isFuzzyMatch(entry.name, wanted)) return entry;
    return std::nullopt;
}

// Prepares a launch without starting the application. Each failed check sets `refusal` and returns
// at once, and launch() starts nothing for such a plan. The application name is filled in first so
// that a refusal can still name it.
LaunchPlan XdgApplicationLauncher::plan(const QString& application, const QStringList& files,
                                        const QStringList& grantFolders) const {
    LaunchPlan out;
    const QString text = text::trim(application);
    const QString couldNot = QStringLiteral("Could not launch \"") + text + QStringLiteral("\".");
    const auto entry = resolve(text, _folders, grantFolders);
    if (!entry) {
        out.application = text;
        out.refusal = couldNot;
        return out;
    }
    out.application = entry->name;
    out.entryPath = entry->path;
    out.workingDirectory = entry->workingDirectory.isEmpty() ? QDir::homePath() : entry->workingDirectory;
    if (entry->terminal) {
        out.refusal =
            entry->name + QStringLiteral(" runs in a terminal; run_command runs programs without a window.");
        return out;
    }
    // The file code of the entry's command line: f and u take one item, F and U take several, and
    // only u and U accept addresses. An entry without a code can still be started, but without
    // files.
    const std::optional<QChar> code = entry->fileCode();
    QStringList placed;
    if (!files.isEmpty()) {
        if (!code) {
            out.refusal = entry->name + QStringLiteral(" takes no files or addresses.");
            return out;
        }
        if ((*code == u'f' || *code == u'u') && files.size() > 1) {
            out.refusal = entry->name + QStringLiteral(" takes one file or address at a time.");
            return out;
        }
        const bool addresses = *code == u'u' || *code == u'U';
        // One item that fails its check refuses the whole launch; the files are not passed on in
        // part.
        for (const QString& file : files) {
            if (isWebAddress(file)) {
                if (!addresses) {
                    out.refusal = entry->name + QStringLiteral(" takes files, not web addresses.");
                    return out;
                }
                placed.append(file);
                continue;
            }
            // A file goes by its real path, and only from inside a grant.
            const QString real = file.startsWith(u'/') ? QFileInfo(file).canonicalFilePath() : QString();
            // A relative or missing file has an empty real path and is refused. With no grant
            // folders no file passes, while web addresses still can.
            if (real.isEmpty() || FolderPath::isBlockedRoot(real) || !insideAny(real, grantFolders)) {
                out.refusal = QStringLiteral(
                    "Only files inside your granted folders and http(s) addresses "
                    "can be passed to an application.");
                return out;
            }
            placed.append(real);
        }
    }
    const auto command = entry->command(placed);
    if (!command) {
        out.refusal = couldNot;
        return out;
    }
    QString program = command->front();
    // A bare program name is searched for on the PATH that the child will get, not on this
    // process's own, so the lookup agrees with the environment that launch() sets. A program given
    // with a slash only has to be executable.
    if (!program.contains(u'/')) {
        const QString path =
            childEnvironment(QProcessEnvironment::systemEnvironment(), ChildKind::application).value("PATH");
        program = QStandardPaths::findExecutable(program, path.split(u':', Qt::SkipEmptyParts));
    } else if (!QFileInfo(program).isExecutable()) {
        program.clear();
    }
    if (program.isEmpty()) {
        out.refusal = couldNot;
        return out;
    }
    out.program = program;
    // The first word of the command is the program, so the arguments start at the second.
    out.arguments = command->mid(1);
    return out;
}

QCoro::Task<LaunchedApplication> XdgApplicationLauncher::launch(LaunchPlan plan) {
    const QString couldNot = QStringLiteral("Could not launch \"") + plan.application + QStringLiteral("\".");
    // A refused plan has no program to start, so this check has to come before the process is set
    // up.
    if (plan.refusal) co_return LaunchedApplication{false, plan.application, std::nullopt, plan.refusal};
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workingDirectory);
    process.setProcessEnvironment(
        childEnvironment(QProcessEnvironment::systemEnvironment(), ChildKind::application));
    qint64 pid = 0;
    // The detached program keeps running after the local QProcess object is gone. Success here
    // means that it was started, not that it opened a window or went on running.
    if (!process.startDetached(&pid)) {
        const QString error = process.errorString();
        co_return LaunchedApplication{false, plan.application, plan.entryPath,
                                      error.isEmpty() ? couldNot : error};
    }
    co_return LaunchedApplication{true, plan.application, plan.entryPath, std::nullopt};
}

QCoro::Task<std::optional<DefaultWebBrowser>> XdgDefaultWebBrowserSource::read() {
    auto future =
        onPool(*QThreadPool::globalInstance(), [folders = _folders]() -> std::optional<DefaultWebBrowser> {
            QProcess settings;
            settings.start(QStringLiteral("xdg-settings"),
                           {QStringLiteral("get"), QStringLiteral("default-web-browser")});
            // The wait also fails when xdg-settings cannot be started. After 2 seconds the child
            // is killed and given up to 500 ms to end, so that the QProcess is not destroyed with
            // it still running.
            if (!settings.waitForFinished(2000) || settings.exitCode() != 0) {
                settings.kill();
                settings.waitForFinished(500);
                return std::nullopt;
            }
            QString id = text::trim(QString::fromUtf8(settings.readAllStandardOutput().left(1024)));
            if (id.isEmpty()) return std::nullopt;
            // Resolved while `id` still has its suffix, since resolve() removes that itself. For
            // "demo.desktop" the reported id is "demo", and without a matching entry "demo" also
            // serves as the browser's name.
            const auto entry = XdgApplicationLauncher::resolve(id, folders);
            if (id.endsWith(u".desktop")) id.chop(8);
            if (!entry) return DefaultWebBrowser{id, std::nullopt, id};
            return DefaultWebBrowser{entry->name, entry->path, id};
        });
    co_return co_await future;
}

}  // namespace tovik::rovivod_ai
