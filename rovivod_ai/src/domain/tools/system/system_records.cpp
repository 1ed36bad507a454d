/*
 * Turns the system records into the maps and short texts that tools answer with, and judges
 * whether a name or a question is about web browsers. Maps carry raw byte counts, while the texts
 * pass them through one of three formatters that differ in their units. Absent optional values are
 * left out of both forms, and for processes an empty text or a count of zero is treated as absent
 * too. The functions keep no state apart from constant lookup tables.
 */
#include "rovivod_ai/src/domain/tools/system/system_records.h"

#include "platform/text/trim.h"

#include <QSet>

namespace tovik::rovivod_ai {
namespace {

// The 64-bit type matters: kT is 2^40, which a 32-bit integer cannot hold.
constexpr qint64 kK = 1024, kM = kK * 1024, kG = kM * 1024, kT = kG * 1024;

QString scaled(qint64 bytes, qint64 unit, int decimals, const char* suffix) {
    return QString::number(double(bytes) / double(unit), 'f', decimals) + u' ' + QLatin1String(suffix);
}

std::string s(const QString& text) {
    return json::toStdString(text);
}

}  // namespace

// There is no KB step, so 2048 is written "2048 B". The unit is chosen before rounding, so one
// byte less than a gigabyte appears as "1024 MB". A negative count falls into the plain byte case.
QString formatStorageBytes(qint64 bytes) {
    if (bytes >= kT) return scaled(bytes, kT, 1, "TB");
    if (bytes >= kG) return scaled(bytes, kG, 1, "GB");
    if (bytes < kM) return QString::number(bytes) + QStringLiteral(" B");
    return scaled(bytes, kM, 0, "MB");
}

// The only formatter with a KB step, and it keeps a decimal for MB: 2048 gives "2 KB" and 1572864
// gives "1.5 MB".
QString formatProcessBytes(qint64 bytes) {
    if (bytes >= kG) return scaled(bytes, kG, 1, "GB");
    if (bytes >= kM) return scaled(bytes, kM, 1, "MB");
    if (bytes < kK) return QString::number(bytes) + QStringLiteral(" B");
    return scaled(bytes, kK, 0, "KB");
}

// Stops at GB, so two terabytes are written "2048.0 GB".
QString formatMemoryBytes(qint64 bytes) {
    if (bytes >= kG) return scaled(bytes, kG, 1, "GB");
    if (bytes < kM) return QString::number(bytes) + QStringLiteral(" B");
    return scaled(bytes, kM, 0, "MB");
}

Json RunningProcessEntry::toSummaryMap() const {
    Json map = Json::object();
    map["pid"] = pid;
    map["name"] = s(name);
    // -1 stands for an unknown parent; 0 is a real value and is written.
    if (parentPid >= 0) map["ppid"] = parentPid;
    if (status && !status->isEmpty()) map["status"] = s(*status);
    if (memoryBytes && *memoryBytes > 0) map["memory_bytes"] = *memoryBytes;
    return map;
}

Json RunningProcessEntry::toDetailMap() const {
    // Builds on the summary map, so a key added there appears in the detail as well.
    Json map = toSummaryMap();
    if (virtualMemoryBytes && *virtualMemoryBytes > 0) map["virtual_memory_bytes"] = *virtualMemoryBytes;
    if (threads && *threads > 0) map["threads"] = *threads;
    if (executablePath && !executablePath->isEmpty()) map["executable_path"] = s(*executablePath);
    return map;
}

// A process with 1572864 bytes reads "42  bash - 1.5 MB - running"; unknown parts drop out
// together with their separator.
QString RunningProcessEntry::summaryLine() const {
    QStringList parts{QString::number(pid) + QStringLiteral("  ") + name};
    if (memoryBytes && *memoryBytes > 0) parts.append(formatProcessBytes(*memoryBytes));
    if (status && !status->isEmpty()) parts.append(*status);
    return parts.join(QStringLiteral(" - "));
}

QString RunningProcessEntry::detailSummary() const {
    QStringList lines{name + QStringLiteral(" (PID ") + QString::number(pid) + u')'};
    if (status && !status->isEmpty()) lines.append(QStringLiteral("Status: ") + *status);
    if (parentPid >= 0) lines.append(QStringLiteral("Parent PID: ") + QString::number(parentPid));
    if (memoryBytes && *memoryBytes > 0)
        lines.append(QStringLiteral("Memory: ") + formatProcessBytes(*memoryBytes));
    if (virtualMemoryBytes && *virtualMemoryBytes > 0)
        lines.append(QStringLiteral("Virtual memory: ") + formatProcessBytes(*virtualMemoryBytes));
    if (threads && *threads > 0) lines.append(QStringLiteral("Threads: ") + QString::number(*threads));
    if (executablePath && !executablePath->isEmpty())
        lines.append(QStringLiteral("Path: ") + *executablePath);
    return lines.join(u'\n');
}

Json DiskUsageEntry::toMap() const {
    return Json{{"drive", s(drive)},
                {"total_bytes", totalBytes},
                {"used_bytes", usedBytes},
                {"available_bytes", availableBytes}};
}

QString DiskUsageEntry::summary() const {
    return drive + QStringLiteral(": ") + formatStorageBytes(usedBytes) + QStringLiteral(" used, ") +
           formatStorageBytes(availableBytes) + QStringLiteral(" available of ") +
           formatStorageBytes(totalBytes);
}

// Latency and DNS are written whenever they are set, even when disconnected, whereas summary then
// leaves them out.
Json NetworkStatusSnapshot::toMap() const {
    Json map = Json::object();
    map["is_connected"] = connected;
    if (latencyMs) map["latency_ms"] = *latencyMs;
    if (dnsReachable) map["dns_reachable"] = *dnsReachable;
    return map;
}

QString NetworkStatusSnapshot::summary() const {
    if (!connected) return QStringLiteral("Network: disconnected.");
    QStringList parts{QStringLiteral("Network: connected")};
    if (latencyMs)
        parts.append(QStringLiteral("latency ") + QString::number(*latencyMs) + QStringLiteral("ms"));
    // A value of false is still reported, as "unreachable"; only an unset value is skipped.
    if (dnsReachable) parts.append(QStringLiteral("DNS ") + (*dnsReachable ? "reachable" : "unreachable"));
    return parts.join(QStringLiteral(", ")) + u'.';
}

// Neither launched nor error goes into the map, so a caller has to read the outcome from the
// record itself.
Json LaunchedApplication::toMap() const {
    Json map = Json::object();
    map["application"] = s(application);
    if (path && !path->isEmpty()) map["path"] = s(*path);
    return map;
}

Json DefaultWebBrowser::toMap() const {
    Json map = Json::object();
    map["name"] = s(name);
    // A path of only white space counts as absent, here and in summaryLine.
    const QString trimmedPath = text::trim(path.value_or(QString()));
    if (!trimmedPath.isEmpty()) map["path"] = s(trimmedPath);
    const QString trimmedId = text::trim(id);
    if (!trimmedId.isEmpty()) map["id"] = s(trimmedId);
    return map;
}

QString DefaultWebBrowser::summaryLine() const {
    const QString trimmedPath = text::trim(path.value_or(QString()));
    return trimmedPath.isEmpty() ? name : name + QStringLiteral("  ") + trimmedPath;
}

// Compares the trimmed, lower-cased name with the full names first, then with the prefixes. Names
// that are in the set alone, such as "safari" and "arc", must match completely.
bool looksLikeWebBrowser(const QString& name) {
    static const QSet<QString> known = {"safari",
                                        "arc",
                                        "opera",
                                        "opera gx",
                                        "brave",
                                        "brave browser",
                                        "firefox",
                                        "firefox developer edition",
                                        "google chrome",
                                        "google chrome beta",
                                        "google chrome canary",
                                        "microsoft edge",
                                        "microsoft edge beta",
                                        "chromium",
                                        "vivaldi",
                                        "duckduckgo",
                                        "tor browser",
                                        "internet explorer"};
    static const char* const prefixes[] = {"google chrome", "microsoft edge", "firefox",  "brave",
                                           "opera",         "vivaldi",        "chromium", "duckduckgo"};
    const QString n = text::trim(name).toLower();
    if (known.contains(n)) return true;
    // The added space keeps the prefix a whole word: "Firefox Nightly" matches, "Braveheart" does
    // not.
    for (const char* prefix : prefixes)
        if (n.startsWith(QLatin1String(prefix) + u' ')) return true;
    return false;
}

// Reduces the question to lower-case words with single spaces, then accepts either a listed phrase
// or any text holding both "default" and "browser" or "browsers". "What's my default browser?"
// becomes "what s my default browser" and passes by the second rule; "open browser" passes
// neither.
bool asksForDefaultBrowser(const QString& query) {
    static const QSet<QString> questions = {
        "browser",         "browsers",           "web browser",         "web browsers",
        "default browser", "default browsers",   "default web browser", "default web browsers",
        "my browser",      "my default browser", "my web browser"};
    QString reduced;
    bool gap = false;
    for (const QChar c : query.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            // The space is written only when another kept character follows, so runs of
            // punctuation collapse and none is left at either end. The phrase lookup and the split
            // below depend on that.
            if (gap && !reduced.isEmpty()) reduced += u' ';
            gap = false;
            reduced += c;
        } else {
            gap = true;
        }
    }
    // Reached for empty text and for text without any ASCII letter or digit.
    if (reduced.isEmpty()) return false;
    if (questions.contains(reduced)) return true;
    const QStringList words = reduced.split(u' ');
    // Whole words are compared, in whatever order they appear, so "browser default" passes and
    // "defaults browser" does not.
    return (words.contains(u"browser") || words.contains(u"browsers")) && words.contains(u"default");
}

}  // namespace tovik::rovivod_ai
