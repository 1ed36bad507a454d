#include "rovivod_ai/src/data/system/xdg_applications.h"

#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace tovik::rovivod_ai {
namespace {

// An application folder with more entries than this is not one.
constexpr int kMaxEntriesPerFolder = 10000;

}  // namespace

QList<DesktopEntry> XdgInstalledApplicationsSource::entries(const QStringList& folders) {
    QList<DesktopEntry> out;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.desktop")},
                                                               QDir::Files | QDir::NoSymLinks, QDir::Name);
        int count = 0;
        for (const QFileInfo& file : files) {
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
    auto future = QtConcurrent::run([folders = _folders] {
        QList<InstalledApplicationEntry> out;
        for (const DesktopEntry& entry : entries(folders))
            if (!entry.hidden) out.append({entry.name, entry.path});
        return out;
    });
    co_return co_await future;
}

std::optional<DesktopEntry> XdgApplicationLauncher::resolve(const QString& application,
                                                            const QStringList& folders) {
    const QString text = text::trim(application);
    if (text.isEmpty()) return std::nullopt;
    if (text.startsWith(u'/')) return text.endsWith(u".desktop") ? DesktopEntry::read(text) : std::nullopt;
    QString wanted = text.toLower();
    if (wanted.endsWith(u".desktop")) wanted.chop(8);
    const QList<DesktopEntry> all = XdgInstalledApplicationsSource::entries(folders);
    for (const DesktopEntry& entry : all)
        if (entry.id.toLower() == wanted || entry.name.toLower() == wanted) return entry;
    for (const DesktopEntry& entry : all)
        if (!entry.hidden && fuzzy_match_helper::isFuzzyMatch(entry.name, wanted)) return entry;
    return std::nullopt;
}

QCoro::Task<LaunchedApplication> XdgApplicationLauncher::launch(QString application, QStringList arguments) {
    const QString text = text::trim(application);
    if (text.isEmpty())
        co_return LaunchedApplication{false, QString(), std::nullopt,
                                      QStringLiteral("Missing required \"application\" argument.")};
    auto future = QtConcurrent::run([text, folders = _folders] { return resolve(text, folders); });
    const std::optional<DesktopEntry> entry = co_await future;
    const QString couldNot = QStringLiteral("Could not launch \"") + text + QStringLiteral("\".");
    if (!entry) co_return LaunchedApplication{false, text, std::nullopt, couldNot};
    const auto command = entry->command(arguments);
    if (!command) co_return LaunchedApplication{false, entry->name, entry->path, couldNot};
    QProcess process;
    process.setProgram(command->front());
    process.setArguments(command->mid(1));
    process.setWorkingDirectory(entry->workingDirectory.isEmpty() ? QDir::homePath()
                                                                  : entry->workingDirectory);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        const QString error = process.errorString();
        co_return LaunchedApplication{false, entry->name, entry->path, error.isEmpty() ? couldNot : error};
    }
    co_return LaunchedApplication{true, entry->name, entry->path, std::nullopt};
}

QCoro::Task<std::optional<DefaultWebBrowser>> XdgDefaultWebBrowserSource::read() {
    auto future = QtConcurrent::run([folders = _folders]() -> std::optional<DefaultWebBrowser> {
        QProcess settings;
        settings.start(QStringLiteral("xdg-settings"),
                       {QStringLiteral("get"), QStringLiteral("default-web-browser")});
        if (!settings.waitForFinished(2000) || settings.exitCode() != 0) {
            settings.kill();
            settings.waitForFinished(500);
            return std::nullopt;
        }
        QString id = text::trim(QString::fromUtf8(settings.readAllStandardOutput().left(1024)));
        if (id.isEmpty()) return std::nullopt;
        const auto entry = XdgApplicationLauncher::resolve(id, folders);
        if (id.endsWith(u".desktop")) id.chop(8);
        if (!entry) return DefaultWebBrowser{id, std::nullopt, id};
        return DefaultWebBrowser{entry->name, entry->path, id};
    });
    co_return co_await future;
}

}  // namespace tovik::rovivod_ai
