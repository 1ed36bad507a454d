#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The immutable records of the system tools, with the one-line texts and maps the tools answer.
// Optional values stay out of the maps rather than being written as null.

// Byte counts as the tools write them (K, M, G and T are powers of 1024).
QString formatStorageBytes(qint64 bytes);
QString formatProcessBytes(qint64 bytes);
QString formatMemoryBytes(qint64 bytes);

struct RunningProcessEntry {
    qint64 pid = 0;
    QString name;
    qint64 parentPid = -1;
    std::optional<QString> status;
    std::optional<qint64> memoryBytes;
    std::optional<qint64> virtualMemoryBytes;
    std::optional<qint64> threads;
    std::optional<QString> executablePath;

    Json toSummaryMap() const;
    Json toDetailMap() const;
    QString summaryLine() const;
    QString detailSummary() const;
};

struct DiskUsageEntry {
    QString drive;
    qint64 totalBytes = 0;
    qint64 usedBytes = 0;
    qint64 availableBytes = 0;

    Json toMap() const;
    QString summary() const;
};

struct NetworkStatusSnapshot {
    bool connected = false;
    std::optional<qint64> latencyMs;
    std::optional<bool> dnsReachable;

    Json toMap() const;
    QString summary() const;
};

struct InstalledApplicationEntry {
    QString name;
    QString path;

    QString summaryLine() const { return name + QStringLiteral("  ") + path; }
};

struct LaunchedApplication {
    bool launched = false;
    QString application;
    std::optional<QString> path;
    std::optional<QString> error;

    Json toMap() const;
};

struct DefaultWebBrowser {
    QString name;
    std::optional<QString> path;
    QString id;

    Json toMap() const;
    QString summaryLine() const;
};

// Whether an application's name is a known web browser, and whether a question asks for the
// default one.
bool looksLikeWebBrowser(const QString& name);
bool asksForDefaultBrowser(const QString& query);

// The sources and performers the tools talk to; each reports failures inside its answer.
class ProcessInfoSource {
  public:
    virtual ~ProcessInfoSource() = default;
    virtual QCoro::Task<QList<RunningProcessEntry>> list() = 0;
    virtual QCoro::Task<std::optional<RunningProcessEntry>> findByPid(qint64 pid) = 0;
    virtual QCoro::Task<QList<RunningProcessEntry>> findByName(QString name) = 0;
};

class DiskUsageSource {
  public:
    virtual ~DiskUsageSource() = default;
    virtual QCoro::Task<QList<DiskUsageEntry>> read(std::optional<QString> drive) = 0;
};

class NetworkStatusSource {
  public:
    virtual ~NetworkStatusSource() = default;
    virtual QCoro::Task<NetworkStatusSnapshot> read() = 0;
};

class InstalledApplicationsSource {
  public:
    virtual ~InstalledApplicationsSource() = default;
    virtual QCoro::Task<QList<InstalledApplicationEntry>> list() = 0;
};

// What a launch will run, worked out before the user is asked, so that the card shows exactly the
// program and arguments that start.
struct LaunchPlan {
    QString application;  // the entry's name
    QString entryPath;    // its .desktop file
    QString program;      // the program as found on PATH
    QStringList arguments;
    QString workingDirectory;
    std::optional<QString> refusal;  // why nothing may start
};

class ApplicationLauncher {
  public:
    virtual ~ApplicationLauncher() = default;
    // Finds the application in the application folders (never in a granted folder: the agent may
    // have written it) and puts `files` where its Exec line takes files or addresses; each must be
    // an existing file inside `grantFolders` or an http(s) address. Blocking: it reads the folders.
    virtual LaunchPlan plan(const QString& application, const QStringList& files,
                            const QStringList& grantFolders) const = 0;
    // Starts exactly `plan`, detached, with an allowlisted environment.
    virtual QCoro::Task<LaunchedApplication> launch(LaunchPlan plan) = 0;
};

class DefaultWebBrowserSource {
  public:
    virtual ~DefaultWebBrowserSource() = default;
    virtual QCoro::Task<std::optional<DefaultWebBrowser>> read() = 0;
};

// Clipboard text: the text, or why it could not be read or written.
struct ClipboardText {
    std::optional<QString> text;
    std::optional<QString> error;
};

class ClipboardTextSource {
  public:
    virtual ~ClipboardTextSource() = default;
    virtual QCoro::Task<ClipboardText> readText() = 0;
    virtual QCoro::Task<ClipboardText> writeText(QString text) = 0;
};

struct ScreenCaptureResult {
    bool success = false;
    std::optional<QString> filePath;
    std::optional<QString> error;

    Json toMap() const {
        Json map = Json::object();
        if (filePath) map["file_path"] = json::toStdString(*filePath);
        return map;
    }
};

// The whole screen as PNG bytes, or why it could not be taken.
struct ScreenGrab {
    QByteArray png;
    std::optional<QString> error;
};

// Takes the picture only; where it is saved is the tool's business, like any file it writes.
class ScreenCapturer {
  public:
    virtual ~ScreenCapturer() = default;
    virtual QCoro::Task<ScreenGrab> grab() = 0;
};

class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    // None on success, else the error text.
    virtual QCoro::Task<std::optional<QString>> show(QString title, QString body) = 0;
};

}  // namespace tovik::rovivod_ai
