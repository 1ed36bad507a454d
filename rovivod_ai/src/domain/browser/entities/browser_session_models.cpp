#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

namespace tovik::rovivod_ai {

using namespace record_json;

namespace {
Json obj() {
    return Json::object();
}
}  // namespace

// ---- Navigation and tabs

Json BrowserHttpAuth::toJson() const {
    Json j = obj();
    put(j, "required", true);
    put(j, "host", host);
    put(j, "port", port);
    put(j, "realm", realm);
    put(j, "scheme", scheme);
    put(j, "isProxy", isProxy);
    put(j, "origin", origin);
    return j;
}

Json BrowserOpenResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "status", status);
    putIfNotEmpty(j, "error", error);
    if (httpAuth) put(j, "httpAuth", httpAuth->toJson());
    return j;
}

Json BrowserBackResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "status", status);
    return j;
}

Json BrowserReloadResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "status", status);
    put(j, "reloaded_tab_index", reloadedTabIndex);
    return j;
}

Json BrowserNavigationHistoryResult::toJson() const {
    Json j = obj();
    put(j, "delta", delta);
    put(j, "url", url);
    put(j, "title", title);
    put(j, "status", status);
    return j;
}

Json BrowserTabInfo::toJson() const {
    Json j = obj();
    put(j, "index", index);
    put(j, "title", title);
    put(j, "url", url);
    return j;
}

Json BrowserTabManagerResult::toJson() const {
    Json j = obj();
    put(j, "action", action);
    put(j, "active_tab_index", activeTabIndex);
    putRecords(j, "tabs", tabs);
    return j;
}

Json BrowserActiveTabResult::toJson() const {
    Json j = obj();
    put(j, "tab_index", tabIndex);
    put(j, "title", title);
    put(j, "url", url);
    put(j, "total_tabs", totalTabs);
    return j;
}

// ---- Reading the page

Json BrowserGetPageInfoResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "ready_state", readyState);
    Json viewport = obj();
    put(viewport, "width", width);
    put(viewport, "height", height);
    put(j, "viewport", viewport);
    put(j, "meta", meta);
    return j;
}

BrowserGetPageInfoResult BrowserGetPageInfoResult::fromJson(const Json& m) {
    BrowserGetPageInfoResult r;
    r.url = readText(m, "url");
    r.title = readText(m, "title");
    r.readyState = readText(m, "ready_state", QStringLiteral("complete"));
    const Json viewport = object(m, "viewport");
    r.width = whole(viewport, "width", 1280);
    r.height = whole(viewport, "height", 720);
    r.meta = textMap(m, "meta");
    return r;
}

Json BrowserGetTitleResult::toJson() const {
    Json j = obj();
    put(j, "title", title);
    put(j, "url", url);
    return j;
}

Json BrowserGetUrlResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserGetTextResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "text", text);
    put(j, "truncated", truncated);
    return j;
}

BrowserGetTextResult BrowserGetTextResult::fromJson(const Json& m) {
    return {readText(m, "url"), readText(m, "title"), readText(m, "text"), boolean(m, "truncated", false)};
}

Json BrowserGetDomResult::toJson() const {
    Json j = obj();
    put(j, "dom", dom);
    put(j, "url", url);
    put(j, "title", title);
    put(j, "truncated", truncated);
    return j;
}

BrowserGetDomResult BrowserGetDomResult::fromJson(const Json& m) {
    return {object(m, "dom"), readText(m, "url"), readText(m, "title"), boolean(m, "truncated", false)};
}

Json BrowserLinkItem::toJson() const {
    Json j = obj();
    put(j, "text", text);
    put(j, "href", href);
    return j;
}

BrowserLinkItem BrowserLinkItem::fromJson(const Json& m) {
    return {readText(m, "text"), readText(m, "href")};
}

Json BrowserLinksResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    putRecords(j, "links", links);
    return j;
}

BrowserLinksResult BrowserLinksResult::fromJson(const Json& m) {
    return {readText(m, "url"), readText(m, "title"), records<BrowserLinkItem>(m, "links")};
}

Json BrowserFindTextMatch::toJson() const {
    Json j = obj();
    put(j, "text", text);
    put(j, "tag_name", tagName);
    put(j, "x", x);
    put(j, "y", y);
    return j;
}

BrowserFindTextMatch BrowserFindTextMatch::fromJson(const Json& m) {
    return {readText(m, "text"), readText(m, "tag_name"), whole(m, "x", 0), whole(m, "y", 0)};
}

Json BrowserFindTextResult::toJson() const {
    Json j = obj();
    put(j, "found", found);
    put(j, "query", query);
    put(j, "match_count", matchCount);
    putRecords(j, "matches", matches);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserFindTextResult BrowserFindTextResult::fromJson(const Json& m) {
    return {boolean(m, "found", false), readText(m, "query"),
            whole(m, "match_count", 0), records<BrowserFindTextMatch>(m, "matches"),
            readText(m, "url"),         readText(m, "title")};
}

Json BrowserGetElementTextResult::toJson() const {
    Json j = obj();
    put(j, "text", text);
    put(j, "selector", selector);
    put(j, "tag_name", tagName);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserGetElementTextResult BrowserGetElementTextResult::fromJson(const Json& m) {
    return {readText(m, "text"), readText(m, "selector"), readText(m, "tag_name"), readText(m, "url"),
            readText(m, "title")};
}

Json BrowserGetElementAttributeResult::toJson() const {
    Json j = obj();
    put(j, "attribute", attribute);
    putNullable(j, "value", value);
    put(j, "selector", selector);
    put(j, "tag_name", tagName);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserGetElementAttributeResult BrowserGetElementAttributeResult::fromJson(const Json& m) {
    return {readText(m, "attribute"), optionalText(m, "value"), readText(m, "selector"),
            readText(m, "tag_name"),  readText(m, "url"),       readText(m, "title")};
}

// ---- Pointer actions

Json BrowserClickResult::toJson() const {
    Json j = obj();
    put(j, "clicked", clicked);
    put(j, "url", url);
    put(j, "title", title);
    putIfPresent(j, "selector", selector);
    putIfPresent(j, "index", index);
    putIfPresent(j, "x", x);
    putIfPresent(j, "y", y);
    putIfPresent(j, "pageMessage", pageMessage);
    return j;
}

BrowserClickResult BrowserClickResult::fromJson(const Json& m) {
    return {readText(m, "clicked"),        readText(m, "url"),
            readText(m, "title"),          optionalText(m, "selector"),
            optionalStrictInt(m, "index"), optionalStrictInt(m, "x"),
            optionalStrictInt(m, "y"),     optionalText(m, "pageMessage")};
}

Json BrowserPointerResult::toJson() const {
    Json j = obj();
    put(j, "target", target);
    put(j, "url", url);
    put(j, "title", title);
    putIfNotEmpty(j, "selector", selector);
    putIfNotEmpty(j, "text", text);
    putIfPresent(j, "x", x);
    putIfPresent(j, "y", y);
    return j;
}

BrowserPointerResult BrowserPointerResult::fromJson(const Json& m) {
    return {readText(m, "target"), readText(m, "url"),    readText(m, "title"), readText(m, "selector"),
            readText(m, "text"),   optionalWhole(m, "x"), optionalWhole(m, "y")};
}

Json BrowserClickAtResult::toJson() const {
    Json j = obj();
    put(j, "x", x);
    put(j, "y", y);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

// ---- Form input, keys and scrolling

Json BrowserFillResult::toJson() const {
    Json j = obj();
    put(j, "filled", filled);
    put(j, "url", url);
    put(j, "title", title);
    put(j, "value", value);
    putIfPresent(j, "selector", selector);
    putIfPresent(j, "index", index);
    if (pressedEnter) put(j, "pressedEnter", true);
    return j;
}

BrowserFillResult BrowserFillResult::fromJson(const Json& m) {
    return {readText(m, "filled"),
            readText(m, "url"),
            readText(m, "title"),
            readText(m, "value"),
            optionalText(m, "selector"),
            optionalStrictInt(m, "index"),
            boolean(m, "pressedEnter", false)};
}

Json BrowserClearResult::toJson() const {
    Json j = obj();
    put(j, "target", target);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserTypeResult::toJson() const {
    Json j = obj();
    put(j, "typed", typed);
    put(j, "target", target);
    put(j, "url", url);
    put(j, "title", title);
    put(j, "charactersTyped", charactersTyped);
    return j;
}

Json BrowserPressKeyResult::toJson() const {
    Json j = obj();
    put(j, "pressedKey", pressedKey);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserPressKeyResult BrowserPressKeyResult::fromJson(const Json& m) {
    return {readText(m, "pressedKey"), readText(m, "url"), readText(m, "title")};
}

Json BrowserCheckResult::toJson() const {
    Json j = obj();
    put(j, "target", target);
    put(j, "checked", checked);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserCheckResult BrowserCheckResult::fromJson(const Json& m, bool checkedByDefault) {
    return {readText(m, "target"), boolean(m, "checked", checkedByDefault), readText(m, "url"),
            readText(m, "title")};
}

BrowserUncheckResult BrowserUncheckResult::fromJson(const Json& m) {
    BrowserUncheckResult r;
    static_cast<BrowserCheckResult&>(r) = BrowserCheckResult::fromJson(m, false);
    return r;
}

Json BrowserSelectOptionResult::toJson() const {
    Json j = obj();
    put(j, "selected", selected);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserSelectOptionResult BrowserSelectOptionResult::fromJson(const Json& m) {
    BrowserSelectOptionResult r;
    if (const auto it = m.find("selected"); it != m.end() && !it->is_null()) {
        if (it->is_array())
            for (const auto& v : *it) r.selected.append(textForm(v));
        else
            r.selected.append(textForm(*it));
    }
    r.url = readText(m, "url");
    r.title = readText(m, "title");
    return r;
}

Json BrowserSelectTextResult::toJson() const {
    Json j = obj();
    put(j, "selectedText", selectedText);
    put(j, "target", target);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserSelectTextResult BrowserSelectTextResult::fromJson(const Json& m) {
    return {readText(m, "selectedText"), readText(m, "target"), readText(m, "url"), readText(m, "title")};
}

Json BrowserCopyTextResult::toJson() const {
    Json j = obj();
    put(j, "copiedText", copiedText);
    put(j, "length", length);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserScrollResult::toJson() const {
    Json j = obj();
    put(j, "direction", direction);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

BrowserScrollResult BrowserScrollResult::fromJson(const Json& m) {
    return {readText(m, "direction", QStringLiteral("down")), readText(m, "url"), readText(m, "title")};
}

// ---- Waiting

Json BrowserWaitForResult::toJson() const {
    Json j = obj();
    put(j, "found", found);
    put(j, "condition", condition);
    put(j, "elapsed_ms", elapsedMs);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserWaitForLoadStateResult::toJson() const {
    Json j = obj();
    put(j, "state", state);
    put(j, "url", url);
    put(j, "title", title);
    put(j, "elapsedMs", elapsedMs);
    put(j, "timedOut", timedOut);
    return j;
}

Json BrowserWaitForNavigationResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "status", status);
    put(j, "elapsedMs", elapsedMs);
    put(j, "timedOut", timedOut);
    return j;
}

// ---- Cookies, storage, console and network

Json BrowserCookieItem::toJson() const {
    Json j = obj();
    put(j, "name", name);
    put(j, "value", value);
    put(j, "domain", domain);
    put(j, "path", path);
    put(j, "size", size);
    put(j, "httpOnly", httpOnly);
    put(j, "secure", secure);
    put(j, "session", session);
    return j;
}

Json BrowserGetCookiesResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    putRecords(j, "cookies", cookies);
    put(j, "count", count);
    return j;
}

Json BrowserClearCookiesResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "cleared", cleared);
    putIfPresent(j, "name", name);
    putIfPresent(j, "domain", domain);
    putIfPresent(j, "path", path);
    put(j, "count", count);
    return j;
}

Json BrowserGetStorageResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "type", type);
    putIfPresent(j, "key", key);
    putIfPresent(j, "value", value);
    put(j, "entries", entries);
    put(j, "count", count);
    return j;
}

BrowserGetStorageResult BrowserGetStorageResult::fromJson(const Json& m) {
    return {readText(m, "url"),     readText(m, "type", QStringLiteral("local")),
            optionalText(m, "key"), optionalText(m, "value"),
            textMap(m, "entries"),  whole(m, "count", 0)};
}

Json BrowserSetStorageResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "type", type);
    put(j, "key", key);
    put(j, "value", value);
    put(j, "success", success);
    return j;
}

BrowserSetStorageResult BrowserSetStorageResult::fromJson(const Json& m) {
    return {readText(m, "url"), readText(m, "type", QStringLiteral("local")), readText(m, "key"),
            readText(m, "value"), boolean(m, "success", true)};
}

Json BrowserConsoleMessageItem::toJson() const {
    Json j = obj();
    put(j, "type", type);
    put(j, "text", text);
    putIfPresent(j, "location", location);
    put(j, "timestamp", timestamp);
    return j;
}

Json BrowserGetConsoleLogsResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    putRecords(j, "logs", logs);
    put(j, "count", count);
    put(j, "cleared", cleared);
    return j;
}

Json BrowserNetworkErrorItem::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "method", method);
    put(j, "errorText", errorText);
    putIfPresent(j, "status", status);
    putIfPresent(j, "resourceType", resourceType);
    putIfPresent(j, "timestamp", timestamp);
    return j;
}

BrowserNetworkErrorItem BrowserNetworkErrorItem::fromJson(const Json& m) {
    return {readText(m, "url"),
            readText(m, "method", QStringLiteral("GET")),
            readText(m, "errorText"),
            optionalWhole(m, "status"),
            optionalText(m, "resourceType"),
            optionalText(m, "timestamp")};
}

Json BrowserGetNetworkErrorsResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    putRecords(j, "errors", errors);
    put(j, "count", count);
    put(j, "cleared", cleared);
    return j;
}

BrowserGetNetworkErrorsResult BrowserGetNetworkErrorsResult::fromJson(const Json& m) {
    return {readText(m, "url"), records<BrowserNetworkErrorItem>(m, "errors"), whole(m, "count", 0),
            boolean(m, "cleared", false)};
}

// ---- Files, screenshots and saved pages

Json BrowserDownloadFileResult::toJson() const {
    Json j = obj();
    put(j, "file_path", filePath);
    put(j, "file_name", fileName);
    put(j, "url", url);
    put(j, "size_bytes", sizeBytes);
    put(j, "status", status);
    putIfPresent(j, "mime_type", mimeType);
    return j;
}

Json BrowserDownloadItem::toJson() const {
    Json j = obj();
    put(j, "id", id);
    put(j, "file_name", fileName);
    put(j, "file_path", filePath);
    put(j, "url", url);
    put(j, "status", status);
    put(j, "size_bytes", sizeBytes);
    put(j, "downloaded_at", downloadedAt);
    return j;
}

Json BrowserGetDownloadsResult::toJson() const {
    Json j = obj();
    putRecords(j, "downloads", downloads);
    put(j, "total_count", totalCount);
    return j;
}

Json BrowserWaitForDownloadResult::toJson() const {
    Json j = obj();
    put(j, "file_path", filePath);
    put(j, "file_name", fileName);
    put(j, "size_bytes", sizeBytes);
    put(j, "status", status);
    put(j, "url", url);
    put(j, "wait_duration_ms", waitDurationMs);
    return j;
}

Json BrowserUploadFileResult::toJson() const {
    Json j = obj();
    put(j, "file_name", fileName);
    put(j, "file_path", filePath);
    put(j, "selector", selector);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserUploadMultipleFilesResult::toJson() const {
    Json j = obj();
    put(j, "uploaded_count", uploadedCount);
    put(j, "file_names", fileNames);
    put(j, "file_paths", filePaths);
    put(j, "selector", selector);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

Json BrowserScreenshotResult::toJson() const {
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "width", width);
    put(j, "height", height);
    put(j, "mimeType", mimeType);
    put(j, "screenshotBase64", screenshotBase64);
    return j;
}

Json BrowserSavePageResult::toJson() const {
    Json j = obj();
    put(j, "file_path", filePath);
    put(j, "file_name", fileName);
    put(j, "format", format);
    put(j, "size_bytes", sizeBytes);
    put(j, "url", url);
    put(j, "title", title);
    return j;
}

}  // namespace tovik::rovivod_ai
