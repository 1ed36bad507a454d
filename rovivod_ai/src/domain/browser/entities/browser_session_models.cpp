/*
 * Translates the results of browser operations to JSON and, for some of them, back. Most types
 * have one table that ties members to key names; toJson hands it to writeFields, and fromJson,
 * where there is one, hands the same table to readFields, so both directions agree on keys. Page
 * info is written by hand because it nests an object, and the check results add a default of their
 * own. The functions copy what the structs hold: counts, flags and lists are not computed or
 * compared here, so the code that fills a result must keep them consistent. Key spelling varies
 * between types and is part of the format.
 */
#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

namespace tovik::rovivod_ai {

using namespace record_json;

namespace {
// Starts as an object and not as null, so a result whose keys are added one by one is an object
// from the beginning.
Json obj() {
    return Json::object();
}
}  // namespace

// ---- Navigation and tabs

const Field<BrowserHttpAuth> kHttpAuth[] = {
    alwaysTrue<BrowserHttpAuth>("required"),   field<&BrowserHttpAuth::host>("host"),
    field<&BrowserHttpAuth::port>("port"),     field<&BrowserHttpAuth::realm>("realm"),
    field<&BrowserHttpAuth::scheme>("scheme"), field<&BrowserHttpAuth::isProxy>("isProxy"),
    field<&BrowserHttpAuth::origin>("origin")};

// "required" is tied to no member: its table entry is alwaysTrue, so the mere presence of this
// record says that credentials are wanted.
Json BrowserHttpAuth::toJson() const {
    return writeFields(*this, kHttpAuth);
}

// "error" and "httpAuth" are conditional entries, the first depending on being non-empty and the
// second on being present; a consumer must not count on either key. The other three are plain
// fields.
const Field<BrowserOpenResult> kOpenResult[] = {
    field<&BrowserOpenResult::url>("url"), field<&BrowserOpenResult::title>("title"),
    field<&BrowserOpenResult::status>("status"), ifNotEmpty<&BrowserOpenResult::error>("error"),
    ifPresent<&BrowserOpenResult::httpAuth>("httpAuth")};

Json BrowserOpenResult::toJson() const {
    return writeFields(*this, kOpenResult);
}

// Uses the same "url", "title" and "status" keys as kOpenResult but has no place for an error or
// an authentication record.
const Field<BrowserBackResult> kBackResult[] = {field<&BrowserBackResult::url>("url"),
                                                field<&BrowserBackResult::title>("title"),
                                                field<&BrowserBackResult::status>("status")};

Json BrowserBackResult::toJson() const {
    return writeFields(*this, kBackResult);
}

// The key is written out apart from the member's name: reloadedTabIndex goes out as
// "reloaded_tab_index". Renaming the member leaves the format alone; changing the text breaks its
// readers.
const Field<BrowserReloadResult> kReloadResult[] = {
    field<&BrowserReloadResult::url>("url"), field<&BrowserReloadResult::title>("title"),
    field<&BrowserReloadResult::status>("status"),
    field<&BrowserReloadResult::reloadedTabIndex>("reloaded_tab_index")};

Json BrowserReloadResult::toJson() const {
    return writeFields(*this, kReloadResult);
}

// "delta" travels with the page reached, so one result shows both the step and where it led.
const Field<BrowserNavigationHistoryResult> kNavigationHistoryResult[] = {
    field<&BrowserNavigationHistoryResult::delta>("delta"),
    field<&BrowserNavigationHistoryResult::url>("url"),
    field<&BrowserNavigationHistoryResult::title>("title"),
    field<&BrowserNavigationHistoryResult::status>("status")};

Json BrowserNavigationHistoryResult::toJson() const {
    return writeFields(*this, kNavigationHistoryResult);
}

// The position is called "index" here but "tab_index" in kActiveTabResult, so a consumer cannot
// read both records with the same code.
const Field<BrowserTabInfo> kTabInfo[] = {field<&BrowserTabInfo::index>("index"),
                                          field<&BrowserTabInfo::title>("title"),
                                          field<&BrowserTabInfo::url>("url")};

Json BrowserTabInfo::toJson() const {
    return writeFields(*this, kTabInfo);
}

// "active_tab_index" is passed on as stored. Nothing here checks it against the length of "tabs",
// so the code that fills the result has to keep it in range.
const Field<BrowserTabManagerResult> kTabManagerResult[] = {
    field<&BrowserTabManagerResult::action>("action"),
    field<&BrowserTabManagerResult::activeTabIndex>("active_tab_index"),
    field<&BrowserTabManagerResult::tabs>("tabs")};

Json BrowserTabManagerResult::toJson() const {
    return writeFields(*this, kTabManagerResult);
}

// Describes one tab and gives the number of tabs as "total_tabs" without listing them;
// kTabManagerResult carries the list itself.
const Field<BrowserActiveTabResult> kActiveTabResult[] = {
    field<&BrowserActiveTabResult::tabIndex>("tab_index"), field<&BrowserActiveTabResult::title>("title"),
    field<&BrowserActiveTabResult::url>("url"), field<&BrowserActiveTabResult::totalTabs>("total_tabs")};

Json BrowserActiveTabResult::toJson() const {
    return writeFields(*this, kActiveTabResult);
}

// ---- Reading the page

Json BrowserGetPageInfoResult::toJson() const {
    // Written by hand, as the tables here tie a member to a key on one level, while width and
    // height belong inside "viewport". A key changed here must be changed in fromJson too, since
    // no shared table keeps the two together.
    Json j = obj();
    put(j, "url", url);
    put(j, "title", title);
    put(j, "ready_state", readyState);
    // Filled completely before it is put into the outer object, so the outer one receives both
    // sizes.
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
    // "complete" is passed as the fallback, so a page that reports no state is taken as loaded.
    r.readyState = readText(m, "ready_state", QStringLiteral("complete"));
    const Json viewport = object(m, "viewport");
    // The sizes are read from the nested object, mirroring toJson, with 1280 and 720 as fallbacks.
    // A payload of {"viewport": {"width": 800}} thus gives 800 by 720.
    r.width = whole(viewport, "width", 1280);
    r.height = whole(viewport, "height", 720);
    r.meta = textMap(m, "meta");
    return r;
}

// Holds the same two keys as kGetUrlResult in the other order. Each table is typed by its struct,
// so one cannot serve both.
const Field<BrowserGetTitleResult> kGetTitleResult[] = {field<&BrowserGetTitleResult::title>("title"),
                                                        field<&BrowserGetTitleResult::url>("url")};

Json BrowserGetTitleResult::toJson() const {
    return writeFields(*this, kGetTitleResult);
}

const Field<BrowserGetUrlResult> kGetUrlResult[] = {field<&BrowserGetUrlResult::url>("url"),
                                                    field<&BrowserGetUrlResult::title>("title")};

Json BrowserGetUrlResult::toJson() const {
    return writeFields(*this, kGetUrlResult);
}

// "truncated" is a plain flag next to the text. No shortening happens here; whoever cuts the text
// must set it.
const Field<BrowserGetTextResult> kGetTextResult[] = {
    field<&BrowserGetTextResult::url>("url"), field<&BrowserGetTextResult::title>("title"),
    field<&BrowserGetTextResult::text>("text"), field<&BrowserGetTextResult::truncated>("truncated")};

Json BrowserGetTextResult::toJson() const {
    return writeFields(*this, kGetTextResult);
}

// Reads with the table toJson writes with, so a field added to the table takes part in both
// directions without a change here.
BrowserGetTextResult BrowserGetTextResult::fromJson(const Json& m) {
    return readFields(m, kGetTextResult);
}

// Parallel to kGetTextResult, with "dom" in place of "text"; "truncated" tells a consumer that the
// markup may end in the middle.
const Field<BrowserGetDomResult> kGetDomResult[] = {
    field<&BrowserGetDomResult::dom>("dom"), field<&BrowserGetDomResult::url>("url"),
    field<&BrowserGetDomResult::title>("title"), field<&BrowserGetDomResult::truncated>("truncated")};

Json BrowserGetDomResult::toJson() const {
    return writeFields(*this, kGetDomResult);
}

BrowserGetDomResult BrowserGetDomResult::fromJson(const Json& m) {
    return readFields(m, kGetDomResult);
}

// One element of the "links" list in kLinksResult, with its own table so that it can also be
// converted alone.
const Field<BrowserLinkItem> kLinkItem[] = {field<&BrowserLinkItem::text>("text"),
                                            field<&BrowserLinkItem::href>("href")};

Json BrowserLinkItem::toJson() const {
    return writeFields(*this, kLinkItem);
}

BrowserLinkItem BrowserLinkItem::fromJson(const Json& m) {
    return readFields(m, kLinkItem);
}

// No count is sent with the list, unlike the cookie and storage results; a consumer takes the
// length of "links".
const Field<BrowserLinksResult> kLinksResult[] = {field<&BrowserLinksResult::url>("url"),
                                                  field<&BrowserLinksResult::title>("title"),
                                                  field<&BrowserLinksResult::links>("links")};

Json BrowserLinksResult::toJson() const {
    return writeFields(*this, kLinksResult);
}

BrowserLinksResult BrowserLinksResult::fromJson(const Json& m) {
    return readFields(m, kLinksResult);
}

// "tag_name" is in snake case although the member is tagName. The element results below use the
// same key, so a change should cover them together.
const Field<BrowserFindTextMatch> kFindTextMatch[] = {
    field<&BrowserFindTextMatch::text>("text"), field<&BrowserFindTextMatch::tagName>("tag_name"),
    field<&BrowserFindTextMatch::x>("x"), field<&BrowserFindTextMatch::y>("y")};

Json BrowserFindTextMatch::toJson() const {
    return writeFields(*this, kFindTextMatch);
}

BrowserFindTextMatch BrowserFindTextMatch::fromJson(const Json& m) {
    return readFields(m, kFindTextMatch);
}

// "found", "match_count" and "matches" are three separate values. If the list were capped at 20 of
// 35 hits, the count could still say 35, so neither should be derived from the other when reading.
const Field<BrowserFindTextResult> kFindTextResult[] = {
    field<&BrowserFindTextResult::found>("found"),
    field<&BrowserFindTextResult::query>("query"),
    field<&BrowserFindTextResult::matchCount>("match_count"),
    field<&BrowserFindTextResult::matches>("matches"),
    field<&BrowserFindTextResult::url>("url"),
    field<&BrowserFindTextResult::title>("title")};

Json BrowserFindTextResult::toJson() const {
    return writeFields(*this, kFindTextResult);
}

BrowserFindTextResult BrowserFindTextResult::fromJson(const Json& m) {
    return readFields(m, kFindTextResult);
}

// The selector goes back with the text, so a consumer can match an answer to its request without
// keeping the request.
const Field<BrowserGetElementTextResult> kGetElementTextResult[] = {
    field<&BrowserGetElementTextResult::text>("text"),
    field<&BrowserGetElementTextResult::selector>("selector"),
    field<&BrowserGetElementTextResult::tagName>("tag_name"), field<&BrowserGetElementTextResult::url>("url"),
    field<&BrowserGetElementTextResult::title>("title")};

Json BrowserGetElementTextResult::toJson() const {
    return writeFields(*this, kGetElementTextResult);
}

BrowserGetElementTextResult BrowserGetElementTextResult::fromJson(const Json& m) {
    return readFields(m, kGetElementTextResult);
}

// "value" is the one nullable entry: it leaves room for a null, so a missing attribute need not
// look like one whose text is empty.
const Field<BrowserGetElementAttributeResult> kGetElementAttributeResult[] = {
    field<&BrowserGetElementAttributeResult::attribute>("attribute"),
    nullable<&BrowserGetElementAttributeResult::value>("value"),
    field<&BrowserGetElementAttributeResult::selector>("selector"),
    field<&BrowserGetElementAttributeResult::tagName>("tag_name"),
    field<&BrowserGetElementAttributeResult::url>("url"),
    field<&BrowserGetElementAttributeResult::title>("title")};

Json BrowserGetElementAttributeResult::toJson() const {
    return writeFields(*this, kGetElementAttributeResult);
}

BrowserGetElementAttributeResult BrowserGetElementAttributeResult::fromJson(const Json& m) {
    return readFields(m, kGetElementAttributeResult);
}

// ---- Pointer actions

const Field<BrowserClickResult> kClickResult[] = {field<&BrowserClickResult::clicked>("clicked"),
                                                  field<&BrowserClickResult::url>("url"),
                                                  field<&BrowserClickResult::title>("title"),
                                                  ifPresent<&BrowserClickResult::selector>("selector"),
                                                  ifPresentStrict<&BrowserClickResult::index>("index"),
                                                  ifPresentStrict<&BrowserClickResult::x>("x"),
                                                  ifPresentStrict<&BrowserClickResult::y>("y"),
                                                  ifPresent<&BrowserClickResult::pageMessage>("pageMessage")};

// The table mixes two conditional helpers: "selector" and "pageMessage" use ifPresent, "index",
// "x" and "y" use ifPresentStrict. Keep that difference when moving rows, because kPointerResult
// ties its own "x" and "y" to ifPresent.
Json BrowserClickResult::toJson() const {
    return writeFields(*this, kClickResult);
}

BrowserClickResult BrowserClickResult::fromJson(const Json& m) {
    return readFields(m, kClickResult);
}

// "selector" and "text" depend on being non-empty here, while kClickResult asks whether its
// selector is present. The coordinates are conditional, so a target found by selector can do
// without them.
const Field<BrowserPointerResult> kPointerResult[] = {
    field<&BrowserPointerResult::target>("target"),  field<&BrowserPointerResult::url>("url"),
    field<&BrowserPointerResult::title>("title"),    ifNotEmpty<&BrowserPointerResult::selector>("selector"),
    ifNotEmpty<&BrowserPointerResult::text>("text"), ifPresent<&BrowserPointerResult::x>("x"),
    ifPresent<&BrowserPointerResult::y>("y")};

Json BrowserPointerResult::toJson() const {
    return writeFields(*this, kPointerResult);
}

BrowserPointerResult BrowserPointerResult::fromJson(const Json& m) {
    return readFields(m, kPointerResult);
}

// "x" and "y" are plain fields here, in contrast to the conditional ones of the click and pointer
// results: a click at a point has both coordinates by definition.
const Field<BrowserClickAtResult> kClickAtResult[] = {
    field<&BrowserClickAtResult::x>("x"), field<&BrowserClickAtResult::y>("y"),
    field<&BrowserClickAtResult::url>("url"), field<&BrowserClickAtResult::title>("title")};

Json BrowserClickAtResult::toJson() const {
    return writeFields(*this, kClickAtResult);
}

// ---- Form input, keys and scrolling

const Field<BrowserFillResult> kFillResult[] = {field<&BrowserFillResult::filled>("filled"),
                                                field<&BrowserFillResult::url>("url"),
                                                field<&BrowserFillResult::title>("title"),
                                                field<&BrowserFillResult::value>("value"),
                                                ifPresent<&BrowserFillResult::selector>("selector"),
                                                ifPresentStrict<&BrowserFillResult::index>("index"),
                                                ifTrue<&BrowserFillResult::pressedEnter>("pressedEnter")};

// "pressedEnter" is an ifTrue entry, so a consumer should take a missing key as false. As in the
// click result, the selector and the index are conditional and may both be missing.
Json BrowserFillResult::toJson() const {
    return writeFields(*this, kFillResult);
}

BrowserFillResult BrowserFillResult::fromJson(const Json& m) {
    return readFields(m, kFillResult);
}

// Has no conditional entries and no success flag; a failed clear has to be reported in another way
// than through this record.
const Field<BrowserClearResult> kClearResult[] = {field<&BrowserClearResult::target>("target"),
                                                  field<&BrowserClearResult::url>("url"),
                                                  field<&BrowserClearResult::title>("title")};

Json BrowserClearResult::toJson() const {
    return writeFields(*this, kClearResult);
}

// "charactersTyped" is stored separately from "typed" and is not worked out from its length, so
// the code that fills the result has to set both. Unlike the page results with "tag_name", this
// one uses camel case.
const Field<BrowserTypeResult> kTypeResult[] = {
    field<&BrowserTypeResult::typed>("typed"), field<&BrowserTypeResult::target>("target"),
    field<&BrowserTypeResult::url>("url"), field<&BrowserTypeResult::title>("title"),
    field<&BrowserTypeResult::charactersTyped>("charactersTyped")};

Json BrowserTypeResult::toJson() const {
    return writeFields(*this, kTypeResult);
}

// "pressedKey" is camel case in the format as in the member; the same table serves fromJson below.
const Field<BrowserPressKeyResult> kPressKeyResult[] = {
    field<&BrowserPressKeyResult::pressedKey>("pressedKey"), field<&BrowserPressKeyResult::url>("url"),
    field<&BrowserPressKeyResult::title>("title")};

Json BrowserPressKeyResult::toJson() const {
    return writeFields(*this, kPressKeyResult);
}

BrowserPressKeyResult BrowserPressKeyResult::fromJson(const Json& m) {
    return readFields(m, kPressKeyResult);
}

// "checked" is read through this table first and then corrected by fromJson, as its default
// depends on the operation and cannot be written into the table.
const Field<BrowserCheckResult> kCheckResult[] = {
    field<&BrowserCheckResult::target>("target"), field<&BrowserCheckResult::checked>("checked"),
    field<&BrowserCheckResult::url>("url"), field<&BrowserCheckResult::title>("title")};

Json BrowserCheckResult::toJson() const {
    return writeFields(*this, kCheckResult);
}

// The caller chooses the default: for a payload of {} and checkedByDefault true the result is
// checked, while {"checked": false} stays false whatever the default is.
BrowserCheckResult BrowserCheckResult::fromJson(const Json& m, bool checkedByDefault) {
    // The table read comes first because it replaces the whole record; a default set before it
    // would be lost.
    BrowserCheckResult r = readFields(m, kCheckResult);
    // An absent or null "checked" is the operation's own default.
    if (const auto it = m.find("checked"); it == m.end() || it->is_null()) r.checked = checkedByDefault;
    return r;
}

// The same payload as for a check, but with false as the default: {} reads as unchecked, while an
// explicit "checked": true is kept, so a box that did not change can still be reported.
BrowserUncheckResult BrowserUncheckResult::fromJson(const Json& m) {
    BrowserUncheckResult r;
    // Assigns just the base part of the derived record, which lets the check's reading be used
    // again instead of a second table.
    static_cast<BrowserCheckResult&>(r) = BrowserCheckResult::fromJson(m, false);
    return r;
}

// "selected" is a plain entry without a fallback given here, so what it yields when missing is up
// to the field helper.
const Field<BrowserSelectOptionResult> kSelectOptionResult[] = {
    field<&BrowserSelectOptionResult::selected>("selected"), field<&BrowserSelectOptionResult::url>("url"),
    field<&BrowserSelectOptionResult::title>("title")};

Json BrowserSelectOptionResult::toJson() const {
    return writeFields(*this, kSelectOptionResult);
}

BrowserSelectOptionResult BrowserSelectOptionResult::fromJson(const Json& m) {
    return readFields(m, kSelectOptionResult);
}

// "selectedText" holds what was selected and "target" what it was selected in; both are sent so
// that a consumer need not ask the page again.
const Field<BrowserSelectTextResult> kSelectTextResult[] = {
    field<&BrowserSelectTextResult::selectedText>("selectedText"),
    field<&BrowserSelectTextResult::target>("target"), field<&BrowserSelectTextResult::url>("url"),
    field<&BrowserSelectTextResult::title>("title")};

Json BrowserSelectTextResult::toJson() const {
    return writeFields(*this, kSelectTextResult);
}

BrowserSelectTextResult BrowserSelectTextResult::fromJson(const Json& m) {
    return readFields(m, kSelectTextResult);
}

// "length" is its own stored value and is not taken from "copiedText", so the two have to be set
// together by the code that copies.
const Field<BrowserCopyTextResult> kCopyTextResult[] = {
    field<&BrowserCopyTextResult::copiedText>("copiedText"), field<&BrowserCopyTextResult::length>("length"),
    field<&BrowserCopyTextResult::url>("url"), field<&BrowserCopyTextResult::title>("title")};

Json BrowserCopyTextResult::toJson() const {
    return writeFields(*this, kCopyTextResult);
}

// "down" is given as the fallback for the direction, so a payload that names none is read as a
// scroll down.
const Field<BrowserScrollResult> kScrollResult[] = {
    field<&BrowserScrollResult::direction>("direction", "down"), field<&BrowserScrollResult::url>("url"),
    field<&BrowserScrollResult::title>("title")};

Json BrowserScrollResult::toJson() const {
    return writeFields(*this, kScrollResult);
}

BrowserScrollResult BrowserScrollResult::fromJson(const Json& m) {
    return readFields(m, kScrollResult);
}

// ---- Waiting

const Field<BrowserWaitForResult> kWaitForResult[] = {
    field<&BrowserWaitForResult::found>("found"), field<&BrowserWaitForResult::condition>("condition"),
    field<&BrowserWaitForResult::elapsedMs>("elapsed_ms"), field<&BrowserWaitForResult::url>("url"),
    field<&BrowserWaitForResult::title>("title")};

// The duration's key is "elapsed_ms" here but "elapsedMs" in the load-state and navigation
// results. Consumers depend on the exact spelling, so the three cannot be unified on one side
// alone.
Json BrowserWaitForResult::toJson() const {
    return writeFields(*this, kWaitForResult);
}

// "timedOut" is a value in an ordinary result, so a consumer must look at it before relying on
// "state".
const Field<BrowserWaitForLoadStateResult> kWaitForLoadStateResult[] = {
    field<&BrowserWaitForLoadStateResult::state>("state"), field<&BrowserWaitForLoadStateResult::url>("url"),
    field<&BrowserWaitForLoadStateResult::title>("title"),
    field<&BrowserWaitForLoadStateResult::elapsedMs>("elapsedMs"),
    field<&BrowserWaitForLoadStateResult::timedOut>("timedOut")};

Json BrowserWaitForLoadStateResult::toJson() const {
    return writeFields(*this, kWaitForLoadStateResult);
}

// Has the same "elapsedMs" and "timedOut" pair as the load-state result, but says "status" where
// that one says "state".
const Field<BrowserWaitForNavigationResult> kWaitForNavigationResult[] = {
    field<&BrowserWaitForNavigationResult::url>("url"),
    field<&BrowserWaitForNavigationResult::title>("title"),
    field<&BrowserWaitForNavigationResult::status>("status"),
    field<&BrowserWaitForNavigationResult::elapsedMs>("elapsedMs"),
    field<&BrowserWaitForNavigationResult::timedOut>("timedOut")};

Json BrowserWaitForNavigationResult::toJson() const {
    return writeFields(*this, kWaitForNavigationResult);
}

// ---- Cookies, storage, console and network

const Field<BrowserCookieItem> kCookieItem[] = {
    field<&BrowserCookieItem::name>("name"),     field<&BrowserCookieItem::value>("value"),
    field<&BrowserCookieItem::domain>("domain"), field<&BrowserCookieItem::path>("path"),
    field<&BrowserCookieItem::size>("size"),     field<&BrowserCookieItem::httpOnly>("httpOnly"),
    field<&BrowserCookieItem::secure>("secure"), field<&BrowserCookieItem::session>("session")};

// The table has plain entries throughout, so the flags are written when false too and a consumer
// can tell "not secure" from "not known". "size" is a stored number and is not measured from name
// and value here.
Json BrowserCookieItem::toJson() const {
    return writeFields(*this, kCookieItem);
}

// "count" is sent next to the list without being compared with it; the code that gathers the
// cookies sets both.
const Field<BrowserGetCookiesResult> kGetCookiesResult[] = {
    field<&BrowserGetCookiesResult::url>("url"), field<&BrowserGetCookiesResult::cookies>("cookies"),
    field<&BrowserGetCookiesResult::count>("count")};

Json BrowserGetCookiesResult::toJson() const {
    return writeFields(*this, kGetCookiesResult);
}

// "name", "domain" and "path" are conditional, so a consumer must expect a result without them.
// "cleared" and "count" are separate plain entries and are written in either case.
const Field<BrowserClearCookiesResult> kClearCookiesResult[] = {
    field<&BrowserClearCookiesResult::url>("url"),
    field<&BrowserClearCookiesResult::cleared>("cleared"),
    ifPresent<&BrowserClearCookiesResult::name>("name"),
    ifPresent<&BrowserClearCookiesResult::domain>("domain"),
    ifPresent<&BrowserClearCookiesResult::path>("path"),
    field<&BrowserClearCookiesResult::count>("count")};

Json BrowserClearCookiesResult::toJson() const {
    return writeFields(*this, kClearCookiesResult);
}

// "type" falls back to "local". "key" and "value" are conditional while "entries" and "count" are
// plain, so one record can serve a request for a single key as well as one for the whole store.
const Field<BrowserGetStorageResult> kGetStorageResult[] = {
    field<&BrowserGetStorageResult::url>("url"),
    field<&BrowserGetStorageResult::type>("type", "local"),
    ifPresent<&BrowserGetStorageResult::key>("key"),
    ifPresent<&BrowserGetStorageResult::value>("value"),
    field<&BrowserGetStorageResult::entries>("entries"),
    field<&BrowserGetStorageResult::count>("count")};

Json BrowserGetStorageResult::toJson() const {
    return writeFields(*this, kGetStorageResult);
}

// Through the table, a payload without "type" is read as "local"; session storage therefore has to
// be named explicitly by whoever produces the JSON.
BrowserGetStorageResult BrowserGetStorageResult::fromJson(const Json& m) {
    return readFields(m, kGetStorageResult);
}

// "success" falls back to true, so a payload that leaves it out reads as a success. Whoever
// reports a failed write must send false explicitly.
const Field<BrowserSetStorageResult> kSetStorageResult[] = {
    field<&BrowserSetStorageResult::url>("url"), field<&BrowserSetStorageResult::type>("type", "local"),
    field<&BrowserSetStorageResult::key>("key"), field<&BrowserSetStorageResult::value>("value"),
    field<&BrowserSetStorageResult::success>("success", true)};

Json BrowserSetStorageResult::toJson() const {
    return writeFields(*this, kSetStorageResult);
}

BrowserSetStorageResult BrowserSetStorageResult::fromJson(const Json& m) {
    return readFields(m, kSetStorageResult);
}

// "location" is conditional, as a message may come without a source position; the timestamp is a
// plain entry.
const Field<BrowserConsoleMessageItem> kConsoleMessageItem[] = {
    field<&BrowserConsoleMessageItem::type>("type"), field<&BrowserConsoleMessageItem::text>("text"),
    ifPresent<&BrowserConsoleMessageItem::location>("location"),
    field<&BrowserConsoleMessageItem::timestamp>("timestamp")};

Json BrowserConsoleMessageItem::toJson() const {
    return writeFields(*this, kConsoleMessageItem);
}

// "cleared" travels with the logs, so a consumer can see from one answer whether the same messages
// may be met again on the next call.
const Field<BrowserGetConsoleLogsResult> kGetConsoleLogsResult[] = {
    field<&BrowserGetConsoleLogsResult::url>("url"), field<&BrowserGetConsoleLogsResult::logs>("logs"),
    field<&BrowserGetConsoleLogsResult::count>("count"),
    field<&BrowserGetConsoleLogsResult::cleared>("cleared")};

Json BrowserGetConsoleLogsResult::toJson() const {
    return writeFields(*this, kGetConsoleLogsResult);
}

// "GET" is the fallback for the method. "status", "resourceType" and "timestamp" are conditional:
// a request that failed before any response has no status to give, so a missing key must not be
// read as 0.
const Field<BrowserNetworkErrorItem> kNetworkErrorItem[] = {
    field<&BrowserNetworkErrorItem::url>("url"),
    field<&BrowserNetworkErrorItem::method>("method", "GET"),
    field<&BrowserNetworkErrorItem::errorText>("errorText"),
    ifPresent<&BrowserNetworkErrorItem::status>("status"),
    ifPresent<&BrowserNetworkErrorItem::resourceType>("resourceType"),
    ifPresent<&BrowserNetworkErrorItem::timestamp>("timestamp")};

Json BrowserNetworkErrorItem::toJson() const {
    return writeFields(*this, kNetworkErrorItem);
}

// With the table's fallback, a payload holding just "url" and "errorText" is read as a failed GET.
BrowserNetworkErrorItem BrowserNetworkErrorItem::fromJson(const Json& m) {
    return readFields(m, kNetworkErrorItem);
}

// The keys follow the console result, with "errors" in place of "logs", and "count" is again a
// stored value and not the list's measured length.
const Field<BrowserGetNetworkErrorsResult> kGetNetworkErrorsResult[] = {
    field<&BrowserGetNetworkErrorsResult::url>("url"),
    field<&BrowserGetNetworkErrorsResult::errors>("errors"),
    field<&BrowserGetNetworkErrorsResult::count>("count"),
    field<&BrowserGetNetworkErrorsResult::cleared>("cleared")};

Json BrowserGetNetworkErrorsResult::toJson() const {
    return writeFields(*this, kGetNetworkErrorsResult);
}

BrowserGetNetworkErrorsResult BrowserGetNetworkErrorsResult::fromJson(const Json& m) {
    return readFields(m, kGetNetworkErrorsResult);
}

// ---- Files, screenshots and saved pages

const Field<BrowserDownloadFileResult> kDownloadFileResult[] = {
    field<&BrowserDownloadFileResult::filePath>("file_path"),
    field<&BrowserDownloadFileResult::fileName>("file_name"),
    field<&BrowserDownloadFileResult::url>("url"),
    field<&BrowserDownloadFileResult::sizeBytes>("size_bytes"),
    field<&BrowserDownloadFileResult::status>("status"),
    ifPresent<&BrowserDownloadFileResult::mimeType>("mime_type")};

// The file results use snake case, so the type is "mime_type" here, while the screenshot result
// calls it "mimeType". The entry is conditional, as the type of a download may be unknown.
Json BrowserDownloadFileResult::toJson() const {
    return writeFields(*this, kDownloadFileResult);
}

// One row of the downloads list. It has an "id" and "downloaded_at", which the single download's
// result lacks, so the two records are not interchangeable.
const Field<BrowserDownloadItem> kDownloadItem[] = {
    field<&BrowserDownloadItem::id>("id"),
    field<&BrowserDownloadItem::fileName>("file_name"),
    field<&BrowserDownloadItem::filePath>("file_path"),
    field<&BrowserDownloadItem::url>("url"),
    field<&BrowserDownloadItem::status>("status"),
    field<&BrowserDownloadItem::sizeBytes>("size_bytes"),
    field<&BrowserDownloadItem::downloadedAt>("downloaded_at")};

Json BrowserDownloadItem::toJson() const {
    return writeFields(*this, kDownloadItem);
}

// The number is called "total_count" and not "count" as in the cookie and storage results. It is
// stored apart from the list and may differ from its length if the list was limited.
const Field<BrowserGetDownloadsResult> kGetDownloadsResult[] = {
    field<&BrowserGetDownloadsResult::downloads>("downloads"),
    field<&BrowserGetDownloadsResult::totalCount>("total_count")};

Json BrowserGetDownloadsResult::toJson() const {
    return writeFields(*this, kGetDownloadsResult);
}

// A third spelling for a duration, "wait_duration_ms", beside "elapsed_ms" and "elapsedMs". There
// is no "timedOut" entry, so an outcome has to be told from "status".
const Field<BrowserWaitForDownloadResult> kWaitForDownloadResult[] = {
    field<&BrowserWaitForDownloadResult::filePath>("file_path"),
    field<&BrowserWaitForDownloadResult::fileName>("file_name"),
    field<&BrowserWaitForDownloadResult::sizeBytes>("size_bytes"),
    field<&BrowserWaitForDownloadResult::status>("status"),
    field<&BrowserWaitForDownloadResult::url>("url"),
    field<&BrowserWaitForDownloadResult::waitDurationMs>("wait_duration_ms")};

Json BrowserWaitForDownloadResult::toJson() const {
    return writeFields(*this, kWaitForDownloadResult);
}

// Both the name and the full path are sent as stored; the name is not cut from the path here, so
// the code that uploads has to keep them in step.
const Field<BrowserUploadFileResult> kUploadFileResult[] = {
    field<&BrowserUploadFileResult::fileName>("file_name"),
    field<&BrowserUploadFileResult::filePath>("file_path"),
    field<&BrowserUploadFileResult::selector>("selector"), field<&BrowserUploadFileResult::url>("url"),
    field<&BrowserUploadFileResult::title>("title")};

Json BrowserUploadFileResult::toJson() const {
    return writeFields(*this, kUploadFileResult);
}

// "file_names" and "file_paths" are separate lists, and "uploaded_count" is a separate number. For
// three uploads the filling code must supply three names, three paths and the number 3, in the
// same order, as nothing here checks it.
const Field<BrowserUploadMultipleFilesResult> kUploadMultipleFilesResult[] = {
    field<&BrowserUploadMultipleFilesResult::uploadedCount>("uploaded_count"),
    field<&BrowserUploadMultipleFilesResult::fileNames>("file_names"),
    field<&BrowserUploadMultipleFilesResult::filePaths>("file_paths"),
    field<&BrowserUploadMultipleFilesResult::selector>("selector"),
    field<&BrowserUploadMultipleFilesResult::url>("url"),
    field<&BrowserUploadMultipleFilesResult::title>("title")};

Json BrowserUploadMultipleFilesResult::toJson() const {
    return writeFields(*this, kUploadMultipleFilesResult);
}

// The picture goes into the JSON as text in "screenshotBase64". Base64 takes four characters for
// three bytes, so an image of 300000 bytes adds 400000 characters to the result.
const Field<BrowserScreenshotResult> kScreenshotResult[] = {
    field<&BrowserScreenshotResult::url>("url"),
    field<&BrowserScreenshotResult::title>("title"),
    field<&BrowserScreenshotResult::width>("width"),
    field<&BrowserScreenshotResult::height>("height"),
    field<&BrowserScreenshotResult::mimeType>("mimeType"),
    field<&BrowserScreenshotResult::screenshotBase64>("screenshotBase64")};

Json BrowserScreenshotResult::toJson() const {
    return writeFields(*this, kScreenshotResult);
}

// "format" is sent on its own, so a consumer need not guess it from the ending of "file_name".
// "size_bytes" is a stored number; the file is not looked at here.
const Field<BrowserSavePageResult> kSavePageResult[] = {
    field<&BrowserSavePageResult::filePath>("file_path"),
    field<&BrowserSavePageResult::fileName>("file_name"),
    field<&BrowserSavePageResult::format>("format"),
    field<&BrowserSavePageResult::sizeBytes>("size_bytes"),
    field<&BrowserSavePageResult::url>("url"),
    field<&BrowserSavePageResult::title>("title")};

Json BrowserSavePageResult::toJson() const {
    return writeFields(*this, kSavePageResult);
}

}  // namespace tovik::rovivod_ai
