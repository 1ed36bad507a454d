// The driver's file and browser-state operations: downloads (HTTP with the profile's cookies, inline
// data, what a click downloads), the download log, uploads into a file input, cookies, web storage,
// console messages and failed requests.
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"

#include "rovivod_ai/src/data/datasources/browser/cef_js_bridge_scripts.h"
#include "rovivod_ai/src/data/datasources/browser/cef_js_files_scripts.h"
#include "rovivod_ai/src/domain/browser/browser_cookies.h"

#include "kiv_webview/src/cef_runtime_manager.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>

namespace tovik::rovivod_ai {

namespace dl = browser_downloads;

namespace {

// A missing key and a value that isn't a string both give an empty string, so the callers below
// can test isEmpty() on a page's answer without checking its type first.
QString filesText(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? json::toQString(it->get_ref<const std::string&>())
                                              : QString();
}

constexpr qint64 kUploadLimit = 12 * 1024 * 1024;

// The policy's own reason wins; the fallback appears only when the verdict blocks without giving
// one.
QString blockedText(const BrowserSecurityEvaluation& verdict, const char* fallback) {
    return verdict.error.value_or(QString::fromUtf8(fallback));
}

}  // namespace

// The injected callback is asked on each call, so a changed setting takes effect without
// rebuilding the driver. An empty answer from it, or no callback at all, falls back to the
// platform's download folder and then to the temp folder.
QString CefBrowserDriver::downloadsRoot() const {
    const QString root = _downloadsRoot ? _downloadsRoot() : QString();
    if (!root.isEmpty()) return root;
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return standard.isEmpty() ? QDir::tempPath() : standard;
}

QCoro::Task<QList<QNetworkCookie>> CefBrowserDriver::cookiesFor(Tab tab) {
    const auto& runtime = _sessions->runtime();
    // No live tab: no profile, so no cookies (never every agent's).
    if (!runtime || !runtime->isAvailable() || !tab || !tab->browserId()) co_return QList<QNetworkCookie>();
    auto visiting = runtime->visitCookieRecords(tab->browserId());
    const QVariantList records = co_await visiting;
    co_return browser_cookies::fromRecords(records);
}

// ---- Downloads

QCoro::Task<BrowserDownloadFileResult> CefBrowserDriver::downloadFile(QString agentId, QString destination,
                                                                      QString fileName, QString selector,
                                                                      int timeoutMs, QString url) {
    // A direct url is fetched over HTTP; without one, the selector's element is resolved into
    // staged file, inline bytes or address, and each kind has its own branch below. The policy is
    // asked before the tab is touched, again once a click has given the name and address, again on
    // the final path before writing, and last on the stored result.
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString root = downloadsRoot();
    if (const auto v = _policy->validateDownloadRequest(destination, fileName, url, root); v.blocked)
        throw BrowserStateError(blockedText(v, "Download blocked by security policy."));
    auto preparing = prepareActiveTab(QStringLiteral("Downloading file"), agent, QString());
    const Tab tab = co_await preparing;
    // Failures are held here instead of leaving at once, so the overlay is cleared on both
    // outcomes before the caller sees the exception. Preparing the tab happens before the try, so
    // a failure there skips that clearing.
    std::exception_ptr error;
    BrowserDownloadFileResult result;
    try {
        const QString directory = dl::downloadDirectory(root, destination);
        // Every check on the name the file really gets, before a byte of it is written.
        const auto check = [this, directory, url](const QString& path,
                                                  const QString& name) -> std::optional<QString> {
            (void)directory;
            // The refusal comes back as text rather than an exception, which lets each user of
            // this lambda clean up first: the staged branch, for one, has a file to delete.
            const auto v = _policy->validateDownloadRequest(path, name, url, downloadsRoot());
            if (v.blocked) return blockedText(v, "Downloaded file blocked by security policy.");
            return std::nullopt;
        };
        DownloadSource source;
        // Trimming makes a url of blanks count as absent, so the call then needs a selector. When
        // both are given the url wins and the selector is not used.
        source.url = url.trimmed();
        QString name = fileName;
        if (source.url.isEmpty()) {
            if (selector.trimmed().isEmpty())
                throw BrowserStateError(
                    QStringLiteral("Either \"url\" or \"selector\" must be provided to download a file."));
            requireLive(tab);
            auto resolving = resolveClickDownload(selector, tab, timeoutMs);
            source = co_await resolving;
            // A name found through the element or the browser replaces the caller's fileName,
            // which survives only when the source offers none.
            if (!source.fileName.trimmed().isEmpty()) name = source.fileName;
            if (const auto v = _policy->validateDownloadRequest(destination, name, source.url, root);
                v.blocked)
                throw BrowserStateError(blockedText(v, "Download blocked by security policy."));
        }
        // Tested before the other kinds because a staged source usually carries a url as well;
        // falling through to the HTTP branch would fetch again what the browser has already
        // stored.
        if (!source.stagedPath.isEmpty()) {
            // The page's own download, finished in the private folder: moved under the same rules.
            const QString safe = dl::safeFileName(name, dl::fallbackFileName());
            QDir().mkpath(directory);
            // The name is read back from this path for the check, so the policy judges what
            // freePath chose and not merely the cleaned name.
            const QString path = dl::freePath(directory, safe);
            if (const auto refusal = check(path, QFileInfo(path).fileName())) {
                QFile::remove(source.stagedPath);
                throw BrowserStateError(*refusal);
            }
            // A source without an address is logged under the page it came from, so the result
            // still tells where the file originated.
            result = dl::storeFile(directory, source.stagedPath, safe, source.mimeType,
                                   source.url.isEmpty() ? tab->url() : source.url);
        } else if (source.bytes) {
            // The data is still only in memory here, so a refusal can simply throw with nothing on
            // disk to remove.
            const QString safe = dl::safeFileName(name, dl::fallbackFileName());
            QDir().mkpath(directory);
            if (const auto refusal = check(dl::freePath(directory, safe), safe))
                throw BrowserStateError(*refusal);
            result = dl::storeBytes(directory, *source.bytes, safe, source.mimeType,
                                    source.url.isEmpty() ? tab->url() : source.url);
        } else {
            // This request is made outside the browser, so the tab's cookies and address are
            // copied into it; without them a site that needs a sign-in would treat it as a
            // stranger's.
            auto cookieReading = cookiesFor(tab);
            const QList<QNetworkCookie> cookies = co_await cookieReading;
            dl::HttpRequest request;
            request.url = source.url;
            request.referrer = tab ? tab->url() : QString();
            request.fileName = name;
            request.directory = directory;
            request.cookies = cookies;
            request.limits = _downloadLimits;
            // The caller's timeout replaces only the head limit: 5000 gives five seconds there and
            // leaves the other limits as configured. Zero or a negative number keeps the
            // configured head limit too.
            if (timeoutMs >= 1) request.limits.head = std::chrono::milliseconds(timeoutMs);
            request.check = check;
            auto fetching = dl::httpDownload(std::move(request));
            result = co_await fetching;
        }
        // What was written, checked once more; a refused file does not stay.
        if (const auto v =
                _policy->validateDownloadRequest(result.filePath, result.fileName, result.url, root);
            v.blocked) {
            QFile::remove(result.filePath);
            throw BrowserStateError(blockedText(v, "Downloaded file blocked by security policy."));
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Logged only after the last check has passed, so a refused or failed download leaves no
        // entry. This log is what getDownloads lists and waitForDownload polls.
        _sessions->recordDownloadForAgent(
            BrowserDownloadItem{QStringLiteral("dl_") + QString::number(now), result.fileName,
                                result.filePath, result.url, QStringLiteral("completed"), result.sizeBytes,
                                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
            agent);
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

// Finds what a click on the element would download, trying the cheapest way first. If the
// element's own address is inline data or fetchable, no click happens. Otherwise downloads are
// allowed for a short time, the element is clicked, and the browser's download is taken. Failing
// that, a click that moved the tab to a usable address yields that address. If nothing fits, it
// throws.
QCoro::Task<CefBrowserDriver::DownloadSource> CefBrowserDriver::resolveClickDownload(QString selector,
                                                                                     Tab tab, int timeoutMs) {
    const auto inlineOrFetchable = [](const QString& address,
                                      const QString& name) -> std::optional<DownloadSource> {
        // A data address is settled here whichever way it goes: one that can't be decoded gives no
        // source instead of being tried as a fetchable url.
        if (address.startsWith(QLatin1String("data:"))) {
            const auto data = dl::decodeDataUrl(address);
            if (!data) return std::nullopt;
            // The initializers are positional: bytes, file name, MIME type, url, staged path.
            // Inline data leaves the last two empty, which sends downloadFile to its in-memory
            // branch.
            return DownloadSource{data->bytes, name, data->mimeType, QString(), QString()};
        }
        if (dl::isFetchableUrl(address))
            return DownloadSource{std::nullopt, name, QString(), address, QString()};
        return std::nullopt;
    };
    auto reading = tab->evaluateJson(bridge_scripts::elementDownloadUrlScript(selector));
    const Json element = co_await reading;
    // The condition tests for any non-null error, not for its text, so an error that isn't a
    // string still stops here with the generic message.
    if (const QString e = filesText(element, "error");
        element.contains("error") && !element["error"].is_null())
        throw BrowserStateError(e.isEmpty() ? QStringLiteral("Element not found: ") + selector : e);
    const QString href = filesText(element, "href").trimmed(), suggested = filesText(element, "filename");
    if (auto direct = inlineOrFetchable(href, suggested)) co_return *direct;

    const auto& runtime = _sessions->runtime();
    const auto browserId = tab->browserId();
    // Zero or a negative timeout means 8000 ms; anything else is held between 500 and 30000. So
    // 100 becomes 500 and 60000 becomes 30000.
    const auto window = std::chrono::milliseconds(std::clamp(timeoutMs <= 0 ? 8000 : timeoutMs, 500, 30000));
    if (runtime && browserId) {
        // Downloads the browser started before this click are not this click's: dropped, files and all.
        auto draining = runtime->takeDownloads(*browserId);
        // This must come before the click: clickedDownload takes the newest item it finds, so a
        // leftover could be mistaken for the result.
        const QVariantMap drained = co_await draining;
        for (const QVariant& item : drained.value("items").toList())
            if (const QString staged = item.toMap().value("path").toString(); !staged.isEmpty())
                QFile::remove(staged);
        // The page may start a download only while this click waits for one.
        auto allowing = runtime->allowDownloads(*browserId, int(window.count()) + 1000);
        // The permission is asked for one second longer than the wait, 9000 ms for the default
        // 8000, so it doesn't run out while clickedDownload is still polling. The normal end is
        // the explicit closing below.
        co_await allowing;
    }
    // Kept from before the click, to tell a navigation from a page that stayed where it was.
    const QString before = tab->url();
    std::optional<DownloadSource> found;
    // Closing the permission needs a co_await, which C++ forbids inside a catch handler. The
    // exception is therefore stored, the closing is awaited, and only then is it rethrown.
    std::exception_ptr failure;
    try {
        found = co_await clickedDownload(tab, selector, suggested, window);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success, failure and timeout alike; skipping it on one path would let the page
    // start downloads until the allowance ran out.
    if (runtime && browserId) {
        auto closing = runtime->allowDownloads(*browserId, 0);
        co_await closing;
    }
    if (failure) std::rethrow_exception(failure);
    if (found) co_return *found;
    // A click can open the file in the tab instead of downloading it. The address must differ from
    // the earlier one, or a click that did nothing would end with the current page saved as the
    // file.
    const QString after = tab->url().trimmed();
    if (!after.isEmpty() && after != before)
        if (auto moved = inlineOrFetchable(after, suggested)) co_return *moved;
    throw BrowserStateError(QStringLiteral("Click did not start a file download."));
}

QCoro::Task<std::optional<CefBrowserDriver::DownloadSource>> CefBrowserDriver::clickedDownload(
    Tab tab, QString selector, QString suggested, std::chrono::milliseconds window) {
    // Clicks, then polls the browser until a download is finished, none seems to be coming, or the
    // window closes. The last two give nullopt, which leaves the caller free to look for a
    // navigation; a failed click or a failed download throws.
    const auto& runtime = _sessions->runtime();
    const auto browserId = tab->browserId();
    auto clicking = tab->evaluateJson(bridge_scripts::clickTargetScript(
        QString(), selector, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("click")));
    const Json clicked = co_await clicking;
    // Only an explicit false counts as a failed click. An answer without a boolean ok goes on to
    // the polling, unlike in uploadFiles, where anything but true is a failure.
    if (const auto ok = clicked.find("ok"); ok != clicked.end() && ok->is_boolean() && !ok->get<bool>()) {
        const QString e = filesText(clicked, "error");
        throw BrowserStateError(e.isEmpty() ? QStringLiteral("Click failed") : e);
    }
    const auto start = tab->now();
    while (tab->now() - start < window) {
        bool pending = false;
        if (runtime && browserId) {
            auto taking = runtime->takeDownloads(*browserId);
            const QVariantMap taken = co_await taking;
            // A download under way keeps the loop going past the early exit below, up to the full
            // window.
            pending = taken.value("pending").toInt() > 0;
            const QVariantList items = taken.value("items").toList();
            if (!items.isEmpty()) {
                // With several finished items the last one is kept: of three, items 0 and 1 lose
                // their files and item 2 is returned. This clean-up precedes the error test, so
                // the extra files go even when the kept item has failed.
                const QVariantMap item = items.last().toMap();
                // The others are not this click's: dropped with their files.
                for (qsizetype i = 0; i + 1 < items.size(); ++i)
                    if (const QString other = items[i].toMap().value("path").toString(); !other.isEmpty())
                        QFile::remove(other);
                if (const QString e = item.value("error").toString(); !e.isEmpty())
                    throw BrowserStateError(e);
                DownloadSource s;
                s.stagedPath = item.value("path").toString();
                // The name the page's element suggests is preferred to the one the browser
                // reports.
                s.fileName = !suggested.isEmpty() ? suggested : item.value("fileName").toString();
                s.mimeType = item.value("mimeType").toString();
                s.url = item.value("url").toString();
                // Such addresses mean nothing outside the page, or hold the whole content
                // themselves, so the page's address stands in for them in the policy check and the
                // log.
                if (s.url.startsWith(QLatin1String("blob:")) || s.url.startsWith(QLatin1String("data:")))
                    s.url = tab->url();
                co_return s;
            }
        }
        // A click that starts nothing shouldn't cost the whole window. With polls about 200 ms
        // apart, an 8000 ms window is given up shortly after 800 ms if nothing is pending. A 500
        // ms window ends first through the loop condition.
        if (!pending && tab->now() - start > std::chrono::milliseconds(800)) break;
        auto pausing = tab->sleep(std::chrono::milliseconds(200));
        co_await pausing;
    }
    co_return std::nullopt;
}

// The count is that of the whole log, not of the returned part: 12 entries with a limit of 5 give
// 5 items and a count of 12. A negative limit is raised to 0, because QList::mid would read -1 as
// "to the end".
QCoro::Task<BrowserGetDownloadsResult> CefBrowserDriver::getDownloads(QString agentId, int limit) {
    const QList<BrowserDownloadItem> all =
        _sessions->downloadsForAgent(_sessions->resolveTargetAgentId(agentId, QString()));
    co_return BrowserGetDownloadsResult{all.mid(0, std::max(0, limit)), qint64(all.size())};
}

QCoro::Task<BrowserWaitForDownloadResult> CefBrowserDriver::waitForDownload(
    QString agentId, QString pathFragment, QString nameFragment, int pollIntervalMs, int timeoutMs) {
    // Polls the agent's download log, not the browser. An entry that was there before the call
    // therefore matches at once, and the first match in log order wins. Both fragments must fit,
    // ignoring case; an empty one fits everything, so two empty ones accept any entry.
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const int limit = timeoutMs < 1 ? 30000 : timeoutMs;
    const QString name = nameFragment.trimmed().toLower(), path = pathFragment.trimmed().toLower();
    const Tab tab = _sessions->activeAutomationForAgent(agent);
    QElapsedTimer watch;
    watch.start();
    while (true) {
        for (const BrowserDownloadItem& item : _sessions->downloadsForAgent(agent))
            if ((name.isEmpty() || item.fileName.toLower().contains(name)) &&
                (path.isEmpty() || item.filePath.toLower().contains(path)))
                co_return BrowserWaitForDownloadResult{item.filePath,  item.fileName,
                                                       item.sizeBytes, QStringLiteral("completed"),
                                                       item.url,       watch.elapsed()};
        // Tested after the search, so the log is read at least once and once more after the last
        // sleep. With a 200 ms timeout and 500 ms polling, the second search happens at about 500
        // ms and only then does the call fail.
        if (watch.elapsed() >= limit)
            throw BrowserStateError(
                QStringLiteral("Download timed out after %1ms waiting for \"").arg(limit) +
                (nameFragment.isEmpty() ? QStringLiteral("download") : nameFragment) + QStringLiteral("\"."));
        auto pausing = tab->sleep(std::chrono::milliseconds(pollIntervalMs <= 0 ? 500 : pollIntervalMs));
        co_await pausing;
    }
}

// ---- Uploads

QCoro::Task<BrowserUploadMultipleFilesResult> CefBrowserDriver::uploadFiles(QString agentId,
                                                                            QStringList paths,
                                                                            QString selector) {
    // Every file is checked and read before the tab is touched, so one bad path refuses the whole
    // set and leaves the page as it was.
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    if (paths.isEmpty()) throw BrowserStateError(QStringLiteral("At least one file path is required."));
    // Only real files named by absolute paths, read where their links lead.
    QStringList absolute, names;
    qint64 total = 0;
    for (const QString& given : paths) {
        if (!QDir::isAbsolutePath(given))
            throw BrowserStateError(QStringLiteral("File path must be absolute: ") + given);
        const QFileInfo info(given);
        if (!info.exists()) throw BrowserStateError(QStringLiteral("File not found: ") + given);
        // Type and size are taken from the link's target, as are the bytes later. The page is
        // still told the name the caller gave: a link report.pdf to data.bin uploads the content
        // of data.bin as report.pdf.
        const QString real = info.canonicalFilePath();
        if (!QFileInfo(real).isFile())
            throw BrowserStateError(QStringLiteral("Not a regular file: ") + given);
        const qint64 size = QFileInfo(real).size();
        total += size;
        // The sum is tested as it grows: a 7 MB file passes, and a 6 MB one after it brings the
        // total to 13 MB and ends the call before any content has been read.
        if (size > kUploadLimit || total > kUploadLimit)
            throw BrowserStateError(
                QStringLiteral("File is too large to upload through the in-app browser (limit 12 MB)."));
        absolute.append(real);
        names.append(QFileInfo(given).fileName());
    }
    Json files = Json::array();
    const QMimeDatabase mimes;
    for (qsizetype i = 0; i < absolute.size(); ++i) {
        QFile file(absolute[i]);
        if (!file.open(QIODevice::ReadOnly)) throw BrowserStateError(file.errorString());
        // The file may have grown since its size was taken. Reading at most one byte past the
        // limit bounds the memory used and still shows that the file is too large.
        const QByteArray bytes = file.read(kUploadLimit + 1);
        if (bytes.size() > kUploadLimit)
            throw BrowserStateError(
                QStringLiteral("File is too large to upload through the in-app browser (limit 12 MB)."));
        // Judged by the extension of the resolved file alone; the content is not inspected. An
        // unknown extension is sent as application/octet-stream.
        const auto type = mimes.mimeTypeForFile(absolute[i], QMimeDatabase::MatchExtension);
        Json record = Json::object();
        record["name"] = json::toStdString(names[i]);
        record["mime"] = type.isDefault() ? "application/octet-stream" : json::toStdString(type.name());
        record["base64"] = bytes.toBase64().toStdString();
        files.push_back(std::move(record));
    }
    const QString script = bridge_scripts::setFileInputScript(json::toQString(json::dump(files)), selector);
    auto preparing = prepareActiveTab(QStringLiteral("Uploading file"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserUploadMultipleFilesResult result;
    try {
        requireLive(tab);
        const auto& runtime = _sessions->runtime();
        if (runtime && tab->browserId()) {
            // The resolved paths are registered before the script runs, so they are in place by
            // the time it works on the input. Without a browser id this step is skipped and the
            // script has only the base64 content to work with.
            auto arming = runtime->registerNativeFileUpload(*tab->browserId(), absolute);
            co_await arming;
        }
        auto running = tab->evaluateJson(script);
        const Json answer = co_await running;
        const auto ok = answer.find("ok");
        // Success must be stated: a missing ok, one of another type and false all count as
        // failure, so an unclear answer isn't reported as an upload.
        if (ok == answer.end() || !ok->is_boolean() || !ok->get<bool>()) {
            const QString e = filesText(answer, "error");
            throw BrowserStateError(e.isEmpty() ? QStringLiteral("File input was not found.") : e);
        }
        const QString url = filesText(answer, "url"), title = filesText(answer, "title");
        // The page's own url and title come first, with the tab's values filling in whichever is
        // empty.
        result = {qint64(absolute.size()),
                  names,
                  absolute,
                  selector,
                  url.isEmpty() ? tab->url() : url,
                  title.isEmpty() ? tab->title() : title};
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

// ---- Cookies

QCoro::Task<BrowserGetCookiesResult> CefBrowserDriver::getCookies(QString agentId,
                                                                  std::optional<QStringList> names,
                                                                  std::optional<QStringList> urls) {
    const Tab tab = quietTab(agentId);
    const auto& runtime = _sessions->runtime();
    // A browser that isn't ready is an error, while a missing tab below is an ordinary empty
    // result. Callers can thus tell "can't read" from "nothing to read".
    if (!runtime || !runtime->isAvailable()) throw BrowserStateError(browserNotReadyMessage());
    BrowserGetCookiesResult r;
    // No live tab: no profile, so no cookies (never every agent's).
    if (!tab || !tab->browserId()) co_return r;
    auto visiting = runtime->visitCookieRecords(tab->browserId());
    const QVariantList records = co_await visiting;
    r.url = tab ? tab->url() : QString();
    const QStringList filter = urls.value_or(QStringList());
    for (const QNetworkCookie& c : browser_cookies::fromRecords(records)) {
        const QString name = QString::fromUtf8(c.name());
        // An absent list and an empty one both mean no filter on names; otherwise the name must
        // match exactly, case included.
        if (names && !names->isEmpty() && !names->contains(name)) continue;
        if (!browser_cookies::matchesUrls(c.domain(), filter)) continue;
        // The real value is replaced by the redaction marker, so callers learn which cookies exist
        // and their scope but not their content. An empty path is shown as "/".
        r.cookies.append(BrowserCookieItem{name, BrowserSecurityPolicy::kRedacted, c.domain(),
                                           c.path().isEmpty() ? QStringLiteral("/") : c.path(), 0,
                                           c.isHttpOnly(), c.isSecure(), c.isSessionCookie()});
    }
    r.count = r.cookies.size();
    co_return r;
}

QCoro::Task<BrowserClearCookiesResult> CefBrowserDriver::clearCookies(QString agentId,
                                                                      std::optional<QString> domain,
                                                                      std::optional<QString> name,
                                                                      std::optional<QString> path) {
    // Works in two passes: the profile's cookies are listed and filtered into domain and name
    // pairs, then those pairs are deleted one after another.
    const Tab tab = quietTab(agentId);
    const auto& runtime = _sessions->runtime();
    if (!runtime || !runtime->isAvailable()) throw BrowserStateError(browserNotReadyMessage());
    const auto browserId = tab ? tab->browserId() : std::nullopt;
    const QString wantedName = name.value_or(QString()), wantedDomain = domain.value_or(QString());
    // No live tab: no profile to clear (another agent's sign-ins stay).
    if (!browserId) co_return BrowserClearCookiesResult{QString(), false, name, domain, path, 0};
    // Only cookies that exist are deleted and counted, so the count says what went.
    auto visiting = runtime->visitCookieRecords(browserId);
    const QVariantList records = co_await visiting;
    QList<std::pair<QString, QString>> doomed;
    for (const QNetworkCookie& c : browser_cookies::fromRecords(records)) {
        const QString cookieName = QString::fromUtf8(c.name());
        if (!wantedName.isEmpty() && cookieName != wantedName) continue;
        // sameDomain decides only when both a name and a domain are given. With either one
        // missing, domainMatches decides, and it also gets the empty domain of an unrestricted
        // clear.
        if (!wantedName.isEmpty() && !wantedDomain.isEmpty()) {
            if (!browser_cookies::sameDomain(c.domain(), wantedDomain)) continue;
        } else if (!browser_cookies::domainMatches(c.domain(), wantedDomain)) {
            continue;
        }
        // The cookie's path must equal the wanted one exactly, without prefix matching: "/app"
        // doesn't select "/app/x". A blank path sets no condition.
        if (path && !path->trimmed().isEmpty() && c.path() != path->trimmed()) continue;
        const std::pair<QString, QString> pair{c.domain(), cookieName};
        // Cookies that differ only in path share one pair, so the same deletion isn't requested
        // twice and the count is one of pairs.
        if (!doomed.contains(pair)) doomed.append(pair);
    }
    for (const auto& [d, n] : doomed) {
        auto deleting = runtime->deleteCookie(d, n, browserId);
        co_await deleting;
    }
    // With no name and no domain the call succeeds even if nothing was there to delete. A narrower
    // request that matches nothing reports false with a count of 0.
    const bool all = wantedName.isEmpty() && wantedDomain.trimmed().isEmpty();
    co_return BrowserClearCookiesResult{
        tab ? tab->url() : QString(), all || !doomed.isEmpty(), name, domain, path, qint64(doomed.size())};
}

// ---- Storage, console, network

QCoro::Task<BrowserGetStorageResult> CefBrowserDriver::getStorage(QString agentId, std::optional<QString> key,
                                                                  QString type) {
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    // The last argument separates reading from writing: nullopt here reads, while setStorage
    // passes a value to the same script.
    auto running = tab->evaluateJson(bridge_scripts::storageScript(key, type, std::nullopt));
    const Json answer = co_await running;
    // An error counts only when no entries came with it; an answer holding both is still used.
    if (!answer.contains("entries") && answer.contains("error"))
        throw BrowserStateError(QStringLiteral("Could not read storage: ") + filesText(answer, "error"));
    BrowserGetStorageResult r = BrowserGetStorageResult::fromJson(answer);
    std::vector<std::pair<QString, QString>> entries;
    for (auto it = r.entries.cbegin(); it != r.entries.cend(); ++it)
        entries.emplace_back(it.key(), it.value());
    // The map is emptied and refilled from the policy's output, so no unredacted entry remains
    // beside the redacted ones.
    r.entries.clear();
    for (const auto& [k, v] : _policy->redactSensitiveStorageEntries(entries)) r.entries.insert(k, v);
    // The single value arrives separately from the entries and would otherwise keep its raw text.
    // If the key is among the entries, their redacted version replaces it; if not, the key itself
    // is tested and a sensitive one is masked. A key that is neither keeps its value as answered.
    if (key && r.entries.contains(*key))
        r.value = r.entries.value(*key);
    else if (key && r.value && _policy->isSensitiveStorageKey(*key))
        r.value = BrowserSecurityPolicy::kRedacted;
    r.count = r.entries.size();
    co_return r;
}

QCoro::Task<BrowserSetStorageResult> CefBrowserDriver::setStorage(QString agentId, QString key, QString type,
                                                                  QString value) {
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    auto running = tab->evaluateJson(bridge_scripts::storageScript(key, type, value));
    const Json answer = co_await running;
    // A page that refuses storage answers no success: that is a failure, not a write.
    const auto ok = answer.find("success");
    // Only a boolean true passes; the page's reason is added to the message when it gives one.
    if (ok == answer.end() || !ok->is_boolean() || !ok->get<bool>()) {
        const QString e = filesText(answer, "error");
        throw BrowserStateError(QStringLiteral("Could not write storage") +
                                (e.isEmpty() ? QString() : QStringLiteral(": ") + e));
    }
    co_return BrowserSetStorageResult::fromJson(answer);
}

QCoro::Task<BrowserGetConsoleLogsResult> CefBrowserDriver::getConsoleLogs(QString agentId, bool clear,
                                                                          std::optional<QString> level,
                                                                          int limit) {
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    // These come from the tab object without running a script in the page. A missing level is
    // passed as an empty string, and the count below is that of the returned messages, not of a
    // larger total as in getDownloads.
    const QList<BrowserConsoleMessageItem> logs =
        tab->getConsoleLogs(clear, level.value_or(QString()), limit);
    co_return BrowserGetConsoleLogsResult{tab->url(), logs, qint64(logs.size()), clear};
}

QCoro::Task<BrowserGetNetworkErrorsResult> CefBrowserDriver::getNetworkErrors(QString agentId, bool clear,
                                                                              int limit) {
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    // Unlike the console messages, failed requests are read by a script inside the page, which
    // also receives the clear flag and the limit.
    auto running = tab->evaluateJson(bridge_scripts::networkErrorsScript(clear, limit));
    const Json answer = co_await running;
    try {
        co_return BrowserGetNetworkErrorsResult::fromJson(answer);
    } catch (...) {
        // An answer that can't be parsed becomes an empty list for the tab's address. Only the
        // parsing is covered: a script that throws while being awaited above still reaches the
        // caller.
        co_return BrowserGetNetworkErrorsResult{tab->url(), {}, 0, false};
    }
}

}  // namespace tovik::rovivod_ai
