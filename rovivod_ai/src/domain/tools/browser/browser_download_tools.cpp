// The download tools: a file by address or by the element that leads to it, the agent's download
// log, and waiting for a download to appear in it.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// One decimal and no unit, which the callers add: 1536 bytes give "1.5", and a file of 10 bytes
// shows as "0.0".
QString kb(qint64 bytes) {
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

// Limits the value instead of letting the cast change it: 3000000000 becomes 2147483647. Negative
// numbers within the range of int pass through unchanged, so this does not enforce a sensible
// timeout or limit.
int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

}  // namespace

QCoro::Task<AgentToolResult> downloadFile(BrowserCall call, std::shared_ptr<BrowserSecurityPolicy> policy) {
    const QString url = browser_args::text(call.args, {"url", "link"});
    const QString selector = browser_args::text(call.args, {"selector", "element"});
    const QString destination = browser_args::text(call.args, {"destination", "path", "folder", "dir"});
    const QString filename = browser_args::text(call.args, {"filename", "file_name", "name"});
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms", "timeout"}, 30000);
    // One of the two is enough, and when both are given both go to the driver.
    if (url.isEmpty() && selector.isEmpty())
        return settled(failed(QStringLiteral("Either ") + quotedText("url") + QStringLiteral(" or ") +
                                  quotedText("selector") +
                                  QStringLiteral(" must be provided to download a file."),
                              QStringLiteral("url or selector is required")));
    // The policy is asked before the driver is called, so a blocked request starts no download.
    // With a selector alone the address is empty here, and the policy judges only the destination
    // and the file name. The general sentence is used when the policy blocks without giving an
    // error text.
    if (const auto v = policy->validateDownloadRequest(destination, filename, url, std::nullopt); v.blocked) {
        const QString m = v.error.value_or(QStringLiteral("Download blocked by security policy."));
        return settled(failed(m, m,
                              Json{{"url", json::toStdString(url)},
                                   {"filename", json::toStdString(filename)},
                                   {"destination", json::toStdString(destination)}}));
    }
    // The function returns the task without being a coroutine itself, so the lambda copies the
    // call and the arguments it will need after this return.
    return answered<BrowserDownloadFileResult>(
        [call, destination, filename, selector, timeout, url] {
            return call.driver->downloadFile(call.agentId, destination, filename, selector, clampInt(timeout),
                                             url);
        },
        [](const BrowserDownloadFileResult& r) {
            return QStringLiteral("Downloaded ") + quotedText(r.fileName) + QStringLiteral(" (") +
                   kb(r.sizeBytes) + QStringLiteral(" KB) successfully to ") + r.filePath +
                   QStringLiteral(" (status: ") + r.status + u')';
        },
        QStringLiteral("Failed to download file: "),
        Json{{"url", json::toStdString(url)},
             {"selector", json::toStdString(selector)},
             {"destination", json::toStdString(destination)}});
}

// Uses reported and not answered, because the lambda builds the whole AgentToolResult itself and
// so chooses between two kinds of success message.
QCoro::Task<AgentToolResult> getDownloads(BrowserCall call) {
    const qint64 limit = browser_args::number(call.args, {"limit", "max_results"}, 20);
    return reported<BrowserGetDownloadsResult>(
        [call, limit] { return call.driver->getDownloads(call.agentId, clampInt(limit)); },
        [](const BrowserGetDownloadsResult& r) {
            // An empty log is a success with its own sentence, and the JSON result is still
            // attached.
            if (r.downloads.isEmpty())
                return AgentToolResult::ok(QStringLiteral("No browser downloads recorded."), r.toJson());
            QStringList lines;
            // The lines keep the order in which the driver returns the entries. The time is added
            // only if the entry has one, so a line does not end in a bare "on".
            for (const auto& d : r.downloads)
                lines.append(
                    QStringLiteral("- ") + quotedText(d.fileName) + QStringLiteral(" (") + kb(d.sizeBytes) +
                    QStringLiteral(" KB, ") + d.status + QStringLiteral(") -> ") + d.filePath +
                    (d.downloadedAt.isEmpty() ? QString() : QStringLiteral(" on ") + d.downloadedAt));
            // The count is filled in before the lines are joined on, so a percent sign in a file
            // name or path is not taken for a place marker.
            return AgentToolResult::ok(
                QStringLiteral("Found %1 download(s):\n").arg(r.downloads.size()) + lines.join(u'\n'),
                r.toJson());
        },
        QStringLiteral("Failed to retrieve downloads: "));
}

// Neither the file name nor the destination is required; empty values go to the driver as they
// are. The timeout and the poll interval are in milliseconds, with defaults of 30000 and 500, and
// the waiting itself is done in the driver.
QCoro::Task<AgentToolResult> waitForDownload(BrowserCall call) {
    const QString filename = browser_args::text(call.args, {"filename", "file_name", "name"});
    const QString destination = browser_args::text(call.args, {"destination", "path", "folder", "dir"});
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms", "timeout"}, 30000);
    const qint64 poll = browser_args::number(call.args, {"poll_interval_ms", "interval_ms"}, 500);
    return answered<BrowserWaitForDownloadResult>(
        [call, destination, filename, poll, timeout] {
            return call.driver->waitForDownload(call.agentId, destination, filename, clampInt(poll),
                                                clampInt(timeout));
        },
        [](const BrowserWaitForDownloadResult& r) {
            // The wait is turned from milliseconds into seconds with one decimal, so 2340 is shown
            // as "2.3s."
            return QStringLiteral("Download completed: ") + quotedText(r.fileName) + QStringLiteral(" (") +
                   kb(r.sizeBytes) + QStringLiteral(" KB) saved to ") + r.filePath + QStringLiteral(" in ") +
                   QString::number(double(r.waitDurationMs) / 1000.0, 'f', 1) + QStringLiteral("s.");
        },
        QStringLiteral("Failed while waiting for download: "),
        Json{{"filename", json::toStdString(filename)}, {"destination", json::toStdString(destination)}});
}

}  // namespace tovik::rovivod_ai::browser_tools
