// The records every browser operation answers with, and the tab and session states the pane and
// the agent engine watch. Values: built whole, never changed; toJson writes the keys in the order
// the agent service reads them, fromJson reads a page script's reply (RecordTypeError on a value
// of the wrong type).
#pragma once

#include "rovivod_ai/src/domain/browser/entities/record_json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::rovivod_ai {

using record_json::Json;

// ---- Navigation and tabs

struct BrowserHttpAuth {
    // A proxy and a site can share a host and realm, so isProxy keeps their two challenges apart,
    // and the default == compares it along with the other fields.
    QString host;
    qint64 port = 0;
    QString realm;
    QString scheme;
    bool isProxy = false;
    QString origin;
    Json toJson() const;
    bool operator==(const BrowserHttpAuth&) const = default;
};

// There is no constructor, so the record can be filled by position in the order the fields stand.
// url and title are both QString: a field added between them, or a swap, would shift values
// without a compile error. New fields belong at the end, or every brace-built use must be checked.
struct BrowserOpenResult {
    QString url;
    QString title;
    // Starts at 0, unlike the 200 of the back, reload and history records, so a result built
    // without a status does not look like a successful load.
    qint64 status = 0;
    QString error;
    // Empty when there is no challenge to report. An engaged value with blank fields is different
    // and compares unequal to an empty one.
    std::optional<BrowserHttpAuth> httpAuth;
    Json toJson() const;
    bool operator==(const BrowserOpenResult&) const = default;
};

// The forward result is an alias of this struct, not a type of its own. Any field added here
// appears in both answers, and a function cannot be overloaded on the two names.
struct BrowserBackResult {
    QString url;
    QString title;
    // Whoever builds the record must overwrite this when the real status differs, since leaving it
    // out reports 200.
    qint64 status = 200;
    Json toJson() const;
    bool operator==(const BrowserBackResult&) const = default;
};
using BrowserForwardResult = BrowserBackResult;

struct BrowserReloadResult {
    QString url;
    QString title;
    qint64 status = 200;
    qint64 reloadedTabIndex = 0;
    Json toJson() const;
    bool operator==(const BrowserReloadResult&) const = default;
};

struct BrowserNavigationHistoryResult {
    // Signed, so one record can hold a move in either direction.
    qint64 delta = 0;
    QString url;
    QString title;
    qint64 status = 200;
    Json toJson() const;
    bool operator==(const BrowserNavigationHistoryResult&) const = default;
};

// The default == of the tab manager result compares its list item by item through this type's ==.
// Without the operator here, that comparison would no longer be usable.
struct BrowserTabInfo {
    qint64 index = 0;
    QString title;
    QString url;
    Json toJson() const;
    bool operator==(const BrowserTabInfo&) const = default;
};

struct BrowserTabManagerResult {
    QString action;
    // Stays 0 when tabs is empty, so 0 alone does not prove that a first tab exists. Check the
    // list before using it as a position.
    qint64 activeTabIndex = 0;
    QList<BrowserTabInfo> tabs;
    Json toJson() const;
    bool operator==(const BrowserTabManagerResult&) const = default;
};

// Carries the total beside the tab's own data, so a caller can tell how many tabs there are
// without the full list.
struct BrowserActiveTabResult {
    qint64 tabIndex = 0;
    QString title;
    QString url;
    qint64 totalTabs = 0;
    Json toJson() const;
    bool operator==(const BrowserActiveTabResult&) const = default;
};

// ---- Reading the page

struct BrowserGetPageInfoResult {
    QString url;
    QString title;
    // These starting values describe a loaded 1280 by 720 page. A record built without them
    // therefore looks like a real reading, not like an unknown one.
    QString readyState = QStringLiteral("complete");
    qint64 width = 1280;
    qint64 height = 720;
    // A QMap holds one value per key and iterates in key order. Inserting a second entry under the
    // same name replaces the first, and the order of the tags in the page is not kept.
    QMap<QString, QString> meta;
    Json toJson() const;
    static BrowserGetPageInfoResult fromJson(const Json& map);
    bool operator==(const BrowserGetPageInfoResult&) const = default;
};

// The title comes first here, while the URL result below puts url first. Both fields are QString,
// so positional values copied from one type to the other compile with the two swapped.
struct BrowserGetTitleResult {
    QString title;
    QString url;
    Json toJson() const;
    bool operator==(const BrowserGetTitleResult&) const = default;
};

struct BrowserGetUrlResult {
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserGetUrlResult&) const = default;
};

struct BrowserGetTextResult {
    QString url;
    QString title;
    QString text;
    // Tells a reader that text is only part of what the page held, which the text itself cannot
    // show.
    bool truncated = false;
    Json toJson() const;
    static BrowserGetTextResult fromJson(const Json& map);
    bool operator==(const BrowserGetTextResult&) const = default;
};

struct BrowserGetDomResult {
    // Starts as an empty object, so a record with no tree set still holds an object for code that
    // looks up keys in it.
    Json dom = Json::object();
    QString url;
    QString title;
    bool truncated = false;
    Json toJson() const;
    static BrowserGetDomResult fromJson(const Json& map);
    bool operator==(const BrowserGetDomResult&) const = default;
};

struct BrowserLinkItem {
    QString text;
    QString href;
    Json toJson() const;
    static BrowserLinkItem fromJson(const Json& map);
    bool operator==(const BrowserLinkItem&) const = default;
};

struct BrowserLinksResult {
    QString url;
    QString title;
    QList<BrowserLinkItem> links;
    Json toJson() const;
    static BrowserLinksResult fromJson(const Json& map);
    bool operator==(const BrowserLinksResult&) const = default;
};

struct BrowserFindTextMatch {
    QString text;
    QString tagName;
    // Whole numbers only: a page position such as 10.6 has to become an integer before it can be
    // held here.
    qint64 x = 0;
    qint64 y = 0;
    Json toJson() const;
    static BrowserFindTextMatch fromJson(const Json& map);
    bool operator==(const BrowserFindTextMatch&) const = default;
};

struct BrowserFindTextResult {
    bool found = false;
    QString query;
    // Held apart from matches, and nothing in this struct ties it to the size of that list. The
    // builder has to set both.
    qint64 matchCount = 0;
    QList<BrowserFindTextMatch> matches;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserFindTextResult fromJson(const Json& map);
    bool operator==(const BrowserFindTextResult&) const = default;
};

struct BrowserGetElementTextResult {
    QString text;
    QString selector;
    QString tagName;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserGetElementTextResult fromJson(const Json& map);
    bool operator==(const BrowserGetElementTextResult&) const = default;
};

struct BrowserGetElementAttributeResult {
    QString attribute;
    // Empty means there is no value, while an engaged empty string is a value of no length. The
    // default == keeps them apart, so do not flatten one into the other.
    std::optional<QString> value;
    QString selector;
    QString tagName;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserGetElementAttributeResult fromJson(const Json& map);
    bool operator==(const BrowserGetElementAttributeResult&) const = default;
};

// ---- Pointer actions

struct BrowserClickResult {
    QString clicked;
    QString url;
    QString title;
    // The optional fields let one record describe a click found by selector, by index or by
    // position. An index of 0 is a real index, so test whether the optional is engaged and not
    // whether its value is non-zero.
    std::optional<QString> selector;
    std::optional<qint64> index;
    std::optional<qint64> x;
    std::optional<qint64> y;
    std::optional<QString> pageMessage;
    Json toJson() const;
    static BrowserClickResult fromJson(const Json& map);
    bool operator==(const BrowserClickResult&) const = default;
};

// Hover, double click and right click answer in one shape.
struct BrowserPointerResult {
    QString target;
    QString url;
    QString title;
    QString selector;
    QString text;
    std::optional<qint64> x;
    std::optional<qint64> y;
    Json toJson() const;
    static BrowserPointerResult fromJson(const Json& map);
    bool operator==(const BrowserPointerResult&) const = default;
};
using BrowserHoverResult = BrowserPointerResult;
using BrowserDoubleClickResult = BrowserPointerResult;
using BrowserRightClickResult = BrowserPointerResult;

// Unlike the other pointer records, x and y are plain numbers, because a click at a position
// always has one. A default of 0, 0 cannot be told from a click in the corner.
struct BrowserClickAtResult {
    qint64 x = 0;
    qint64 y = 0;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserClickAtResult&) const = default;
};

// ---- Form input, keys and scrolling

struct BrowserFillResult {
    QString filled;
    QString url;
    QString title;
    QString value;
    std::optional<QString> selector;
    // Empty when no index applies. An engaged 0 stands for the first position and compares unequal
    // to an empty optional.
    std::optional<qint64> index;
    bool pressedEnter = false;
    Json toJson() const;
    static BrowserFillResult fromJson(const Json& map);
    bool operator==(const BrowserFillResult&) const = default;
};

struct BrowserClearResult {
    QString target;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserClearResult&) const = default;
};

struct BrowserTypeResult {
    QString typed;
    QString target;
    QString url;
    QString title;
    // Stored on its own, not worked out from typed, so the builder has to keep the two in step.
    qint64 charactersTyped = 0;
    Json toJson() const;
    bool operator==(const BrowserTypeResult&) const = default;
};

struct BrowserPressKeyResult {
    QString pressedKey;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserPressKeyResult fromJson(const Json& map);
    bool operator==(const BrowserPressKeyResult&) const = default;
};

// Check and uncheck answer in one shape; they differ in the default of "checked".
struct BrowserCheckResult {
    QString target;
    bool checked = true;
    QString url;
    QString title;
    Json toJson() const;
    // The second argument lets the uncheck record share this reader with the opposite default for
    // checked.
    static BrowserCheckResult fromJson(const Json& map, bool checkedByDefault = true);
    bool operator==(const BrowserCheckResult&) const = default;
};
// Fields, toJson and == come from the base. The fromJson here hides the two-argument one, so that
// form must be called through BrowserCheckResult. A plainly built value still starts with checked
// true from the base, so code that does not go through fromJson has to set it. Designated
// initialisers cannot name the inherited fields.
struct BrowserUncheckResult : BrowserCheckResult {
    static BrowserUncheckResult fromJson(const Json& map);
};

struct BrowserSelectOptionResult {
    // A list, because a multiple select can have several options chosen at once. An empty list can
    // stand for none.
    QStringList selected;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserSelectOptionResult fromJson(const Json& map);
    bool operator==(const BrowserSelectOptionResult&) const = default;
};

struct BrowserSelectTextResult {
    QString selectedText;
    QString target;
    QString url;
    QString title;
    Json toJson() const;
    static BrowserSelectTextResult fromJson(const Json& map);
    bool operator==(const BrowserSelectTextResult&) const = default;
};

struct BrowserCopyTextResult {
    QString copiedText;
    // Set by the builder beside copiedText. If it is taken from QString::size(), it counts UTF-16
    // units, so one emoji outside the basic plane counts as 2.
    qint64 length = 0;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserCopyTextResult&) const = default;
};

struct BrowserScrollResult {
    QString direction = QStringLiteral("down");
    QString url;
    QString title;
    Json toJson() const;
    static BrowserScrollResult fromJson(const Json& map);
    bool operator==(const BrowserScrollResult&) const = default;
};

// ---- Waiting

struct BrowserWaitForResult {
    bool found = false;
    QString condition;
    // Part of the default ==, so two waits with the same outcome but 120 and 125 ms compare
    // unequal. Compare the other fields one by one when timing does not matter.
    qint64 elapsedMs = 0;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserWaitForResult&) const = default;
};

struct BrowserWaitForLoadStateResult {
    QString state;
    QString url;
    QString title;
    qint64 elapsedMs = 0;
    // A wait that runs out can be told as data in the same record, so read this flag before
    // relying on state.
    bool timedOut = false;
    Json toJson() const;
    bool operator==(const BrowserWaitForLoadStateResult&) const = default;
};

struct BrowserWaitForNavigationResult {
    QString url;
    QString title;
    // Independent of timedOut: a record built with timedOut true and no status still says 200.
    // Read the flag first.
    qint64 status = 200;
    qint64 elapsedMs = 0;
    bool timedOut = false;
    Json toJson() const;
    bool operator==(const BrowserWaitForNavigationResult&) const = default;
};

// ---- Cookies, storage, console and network

struct BrowserCookieItem {
    QString name;
    QString value;
    QString domain;
    QString path;
    qint64 size = 0;
    bool httpOnly = false;
    bool secure = false;
    bool session = false;
    Json toJson() const;
    bool operator==(const BrowserCookieItem&) const = default;
};

struct BrowserGetCookiesResult {
    QString url;
    QList<BrowserCookieItem> cookies;
    // Kept beside the list and not derived from it. Code that filters or cuts cookies has to set
    // this again.
    qint64 count = 0;
    Json toJson() const;
    bool operator==(const BrowserGetCookiesResult&) const = default;
};

struct BrowserClearCookiesResult {
    QString url;
    // Starts false, so success has to be stated by the builder.
    bool cleared = false;
    // The three optionals can each be empty on their own, which keeps "no name given" apart from
    // an empty name. The same holds for domain and path.
    std::optional<QString> name;
    std::optional<QString> domain;
    std::optional<QString> path;
    qint64 count = 0;
    Json toJson() const;
    bool operator==(const BrowserClearCookiesResult&) const = default;
};

struct BrowserGetStorageResult {
    QString url;
    QString type = QStringLiteral("local");
    // With key and value the record can answer for one entry, and with entries for a whole store.
    // A key that is engaged while value is empty can express a missing entry, which differs from
    // an entry storing an empty string.
    std::optional<QString> key;
    std::optional<QString> value;
    QMap<QString, QString> entries;
    qint64 count = 0;
    Json toJson() const;
    static BrowserGetStorageResult fromJson(const Json& map);
    bool operator==(const BrowserGetStorageResult&) const = default;
};

struct BrowserSetStorageResult {
    QString url;
    QString type = QStringLiteral("local");
    QString key;
    QString value;
    // Starts true, the reverse of cleared in the cookie result, so a failed write must set it to
    // false explicitly.
    bool success = true;
    Json toJson() const;
    static BrowserSetStorageResult fromJson(const Json& map);
    bool operator==(const BrowserSetStorageResult&) const = default;
};

struct BrowserConsoleMessageItem {
    QString type;
    QString text;
    // Optional, since a message need not have a source position. The timestamp below is plain
    // text, so comparing two of them compares characters and not moments.
    std::optional<QString> location;
    QString timestamp;
    Json toJson() const;
    bool operator==(const BrowserConsoleMessageItem&) const = default;
};

struct BrowserGetConsoleLogsResult {
    QString url;
    QList<BrowserConsoleMessageItem> logs;
    qint64 count = 0;
    bool cleared = false;
    Json toJson() const;
    bool operator==(const BrowserGetConsoleLogsResult&) const = default;
};

struct BrowserNetworkErrorItem {
    QString url;
    QString method = QStringLiteral("GET");
    QString errorText;
    // Empty when the request got no HTTP answer to take a status from. Writing 0 instead would
    // make it a value and change what == reports.
    std::optional<qint64> status;
    std::optional<QString> resourceType;
    std::optional<QString> timestamp;
    Json toJson() const;
    static BrowserNetworkErrorItem fromJson(const Json& map);
    bool operator==(const BrowserNetworkErrorItem&) const = default;
};

struct BrowserGetNetworkErrorsResult {
    QString url;
    QList<BrowserNetworkErrorItem> errors;
    // As with the other lists, the count is a separate field that must be set together with
    // errors.
    qint64 count = 0;
    bool cleared = false;
    Json toJson() const;
    static BrowserGetNetworkErrorsResult fromJson(const Json& map);
    bool operator==(const BrowserGetNetworkErrorsResult&) const = default;
};

// ---- Files, screenshots and saved pages

struct BrowserDownloadFileResult {
    // The path comes before the name here, but the name comes before the path in the download item
    // and upload records. All are QString, so brace values copied across these types compile with
    // the two swapped.
    QString filePath;
    QString fileName;
    QString url;
    qint64 sizeBytes = 0;
    // A record built without a status claims a completed download, so any other outcome has to be
    // written in.
    QString status = QStringLiteral("completed");
    std::optional<QString> mimeType;
    Json toJson() const;
    bool operator==(const BrowserDownloadFileResult&) const = default;
};

struct BrowserDownloadItem {
    QString id;
    QString fileName;
    QString filePath;
    QString url;
    QString status = QStringLiteral("completed");
    qint64 sizeBytes = 0;
    QString downloadedAt;
    Json toJson() const;
    bool operator==(const BrowserDownloadItem&) const = default;
};

struct BrowserGetDownloadsResult {
    QList<BrowserDownloadItem> downloads;
    qint64 totalCount = 0;
    Json toJson() const;
    bool operator==(const BrowserGetDownloadsResult&) const = default;
};

struct BrowserWaitForDownloadResult {
    QString filePath;
    QString fileName;
    qint64 sizeBytes = 0;
    QString status = QStringLiteral("completed");
    QString url;
    // The time spent waiting, which makes two otherwise equal results differ under ==.
    qint64 waitDurationMs = 0;
    Json toJson() const;
    bool operator==(const BrowserWaitForDownloadResult&) const = default;
};

struct BrowserUploadFileResult {
    QString fileName;
    QString filePath;
    QString selector;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserUploadFileResult&) const = default;
};

struct BrowserUploadMultipleFilesResult {
    qint64 uploadedCount = 0;
    // Two parallel lists: the name at a position belongs to the path at the same position. Add,
    // drop or sort entries in both together, and keep uploadedCount in step, because nothing here
    // checks it.
    QStringList fileNames;
    QStringList filePaths;
    QString selector;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserUploadMultipleFilesResult&) const = default;
};

struct BrowserScreenshotResult {
    QString url;
    QString title;
    qint64 width = 0;
    qint64 height = 0;
    QString mimeType;
    // Base64 turns each 3 bytes into 4 characters, and QString keeps 2 bytes for each of those. An
    // image of 300,000 bytes becomes 400,000 characters and takes about 800,000 bytes in memory,
    // so avoid needless conversions.
    QString screenshotBase64;
    Json toJson() const;
    bool operator==(const BrowserScreenshotResult&) const = default;
};

struct BrowserSavePageResult {
    QString filePath;
    QString fileName;
    QString format;
    qint64 sizeBytes = 0;
    QString url;
    QString title;
    Json toJson() const;
    bool operator==(const BrowserSavePageResult&) const = default;
};

// ---- Captured frames

// One frame of a tab: PNG bytes (a native capture stores the plug-in's image bytes as they come),
// its size, and on request raw RGBA rows top to bottom or a JPEG of the same frame.
struct BrowserViewportShot {
    // QByteArray shares its data between copies until one is changed, so passing a shot by value
    // does not duplicate the pixels.
    QByteArray pngBytes;
    qint64 width = 0;
    qint64 height = 0;
    // Empty unless asked for, so check before reading. At 4 bytes a pixel, unpadded rows of a 1280
    // by 720 frame take 3,686,400 bytes, far more than a PNG usually does.
    std::optional<QByteArray> rgbaBytes;
    std::optional<QByteArray> jpegBytes;
};

}  // namespace tovik::rovivod_ai
