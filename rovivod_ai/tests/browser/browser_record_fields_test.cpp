// Every browser record written as a full value (each field set apart from the rest) and as a
// default one, and read back: the keys, their order, the omitted and null optional fields and the
// defaults the agent service relies on, as they were captured from the hand-written mappings.
#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// A value with every field set, each to a value of its own.
template <typename T>
T full();
// The primary template above is declared without a body, so a record type is usable here once it
// has a specialization like this one; asking for a full value of some other type fails the build
// instead of quietly testing an empty record. T appears only in the return type, so callers must
// name it, as in full<BrowserHttpAuth>().
template <>
BrowserHttpAuth full() {
    // Values go in by position, so their order must follow the record's own field order. A running
    // number labels the fields across the file: strings end in it and integers are it plus 100, so
    // host1, 102, realm3, scheme4, then a bool standing in place 5, then origin6. Two swapped
    // strings therefore show up in the written text. The written form has seven keys for these six
    // values, because "required":true is put out first even by a default record.
    return {u"host1"_s, 102, u"realm3"_s, u"scheme4"_s, true, u"origin6"_s};
}
template <>
BrowserOpenResult full() {
    // A specialization must come before the first use that would instantiate it, so the nested
    // BrowserHttpAuth is defined above this one. The nested record takes place 11 in the
    // numbering, which is why the next record starts at url12. A default record drops both error
    // and httpAuth from its output.
    return {u"url7"_s, u"title8"_s, 109, u"error10"_s, full<BrowserHttpAuth>()};
}
template <>
BrowserBackResult full() {
    // The status 114 differs from this record's default of 200, so a mapping that ignored the
    // stored value would be caught. BrowserOpenResult defaults its status to 0 instead.
    return {u"url12"_s, u"title13"_s, 114};
}
template <>
BrowserReloadResult full() {
    // The last value is written under reloaded_tab_index, in snake case, and stays in the output
    // as 0 for a default record.
    return {u"url15"_s, u"title16"_s, 117, 118};
}
template <>
BrowserNavigationHistoryResult full() {
    return {119, u"url20"_s, u"title21"_s, 122};
}
template <>
BrowserTabInfo full() {
    // The index comes first and the title precedes the url, the reverse of the url and title order
    // in many of the other records. Both are strings, so the compiler would accept them swapped.
    return {123, u"title24"_s, u"url25"_s};
}
template <>
BrowserTabManagerResult full() {
    // The active index 127 points at no entry of the one-element list. That is fine here, since
    // the record is expected to write the number exactly as stored.
    return {u"action26"_s, 127, QList{full<BrowserTabInfo>()}};
}
template <>
BrowserActiveTabResult full() {
    return {129, u"title30"_s, u"url31"_s, 132};
}
template <>
BrowserGetPageInfoResult full() {
    // The two integers are passed flat but are written as a nested object,
    // "viewport":{"width":136,"height":137}. The map holds a single entry, so the expected text
    // does not depend on how map keys are ordered.
    return {u"url33"_s, u"title34"_s, u"readyState35"_s,
            136,        137,          QMap<QString, QString>{{u"k38"_s, u"v38"_s}}};
}
template <>
BrowserGetTitleResult full() {
    // Title comes before url here, while BrowserGetUrlResult just below has the same two strings
    // the other way round. The written key order follows suit in both.
    return {u"title39"_s, u"url40"_s};
}
template <>
BrowserGetUrlResult full() {
    return {u"url41"_s, u"title42"_s};
}
template <>
BrowserGetTextResult full() {
    return {u"url43"_s, u"title44"_s, u"text45"_s, true};
}
template <>
BrowserGetDomResult full() {
    // The dom field holds arbitrary JSON, not text, so the value is parsed from a literal. The
    // dereference needs a successful parse, which this valid literal provides. It must come out as
    // the nested object {"n":47} and not as a quoted string; a default record writes {}.
    return {*json::parse(R"({"n":47})"), u"url48"_s, u"title49"_s, true};
}
template <>
BrowserLinkItem full() {
    return {u"text51"_s, u"href52"_s};
}
template <>
BrowserLinksResult full() {
    // Braces around one record deduce a list of that record type with a single element, enough to
    // show that the items go through their own mapping.
    return {u"url53"_s, u"title54"_s, QList{full<BrowserLinkItem>()}};
}
template <>
BrowserFindTextMatch full() {
    return {u"text56"_s, u"tagName57"_s, 158, 159};
}
template <>
BrowserFindTextResult full() {
    // The count 162 deliberately disagrees with the single match in the list: the record must
    // write the stored count and not work it out from the list length.
    return {true, u"query61"_s, 162, QList{full<BrowserFindTextMatch>()}, u"url64"_s, u"title65"_s};
}
template <>
BrowserGetElementTextResult full() {
    return {u"text66"_s, u"selector67"_s, u"tagName68"_s, u"url69"_s, u"title70"_s};
}
template <>
BrowserGetElementAttributeResult full() {
    // The value field is the one that a default record writes as null instead of leaving out or
    // writing as an empty string, so here it needs a real string to show the other form.
    return {u"attribute71"_s, u"value72"_s, u"selector73"_s, u"tagName74"_s, u"url75"_s, u"title76"_s};
}
template <>
BrowserClickResult full() {
    // Selector, index, x, y and pageMessage are left out of a default record, so they must be set
    // here for their keys to appear at all. The message key is camel case, unlike tag_name in the
    // find and element records.
    return {u"clicked77"_s, u"url78"_s, u"title79"_s, u"selector80"_s, 181, 182, 183, u"pageMessage84"_s};
}
template <>
BrowserPointerResult full() {
    // Selector, text, x and y are absent from a default record's output; target, url and title
    // remain as empty strings.
    return {u"target85"_s, u"url86"_s, u"title87"_s, u"selector88"_s, u"text89"_s, 190, 191};
}
template <>
BrowserClickAtResult full() {
    // Unlike the click and pointer records, the coordinates here are written even by a default
    // record, as 0 and 0.
    return {192, 193, u"url94"_s, u"title95"_s};
}
template <>
BrowserFillResult full() {
    // A default record still writes an empty value but leaves out selector, index and
    // pressedEnter. Setting pressedEnter to true makes its key appear.
    return {u"filled96"_s, u"url97"_s, u"title98"_s, u"value99"_s, u"selector100"_s, 201, true};
}
template <>
BrowserClearResult full() {
    return {u"target103"_s, u"url104"_s, u"title105"_s};
}
template <>
BrowserTypeResult full() {
    // The number 210 is not the length of "typed106", which has 8 characters, so a mapping that
    // measured the text instead of writing the stored count would fail.
    return {u"typed106"_s, u"target107"_s, u"url108"_s, u"title109"_s, 210};
}
template <>
BrowserPressKeyResult full() {
    return {u"pressedKey111"_s, u"url112"_s, u"title113"_s};
}
template <>
BrowserCheckResult full() {
    // The value is false because this record defaults checked to true. With true here, a reader
    // that ignored the key would still pass the round trip.
    return {u"target114"_s, false, u"url116"_s, u"title117"_s};
}
template <>
BrowserSelectOptionResult full() {
    // A list of strings uses its own number and the next one, so selected119 shares 119 with the
    // following url119. The prefixes keep the values distinct, and two elements make the order of
    // the list count.
    return {QStringList{u"selected118"_s, u"selected119"_s}, u"url119"_s, u"title120"_s};
}
template <>
BrowserSelectTextResult full() {
    return {u"selectedText121"_s, u"target122"_s, u"url123"_s, u"title124"_s};
}
template <>
BrowserCopyTextResult full() {
    // The length 226 is unrelated to the 13 characters of the copied text, so it shows that the
    // stored number is written.
    return {u"copiedText125"_s, 226, u"url127"_s, u"title128"_s};
}
template <>
BrowserScrollResult full() {
    // The direction differs from the default "down", so reading it back cannot succeed by falling
    // back to the default.
    return {u"direction129"_s, u"url130"_s, u"title131"_s};
}
template <>
BrowserWaitForResult full() {
    // The elapsed time is written as elapsed_ms here but as elapsedMs by the two load-state and
    // navigation records below. The spelling is part of the expected text, so making them uniform
    // breaks the comparison.
    return {true, u"condition133"_s, 234, u"url135"_s, u"title136"_s};
}
template <>
BrowserWaitForLoadStateResult full() {
    return {u"state137"_s, u"url138"_s, u"title139"_s, 240, true};
}
template <>
BrowserWaitForNavigationResult full() {
    // The status 244 stands apart from the default 200 and sits right before the elapsed time 245,
    // so swapping the two integers changes the text.
    return {u"url142"_s, u"title143"_s, 244, 245, true};
}
template <>
BrowserCookieItem full() {
    // All three flags default to false, so setting them to true shows that none of them is left at
    // its default.
    return {u"name147"_s, u"value148"_s, u"domain149"_s, u"path150"_s, 251, true, true, true};
}
template <>
BrowserGetCookiesResult full() {
    // The cookie is the same value as the one tested alone, so its text appears again inside the
    // expected text of this record. Changing the cookie above means updating both.
    return {u"url155"_s, QList{full<BrowserCookieItem>()}, 257};
}
template <>
BrowserClearCookiesResult full() {
    // Name, domain and path are left out by a default record, while cleared and count are still
    // written, as false and 0.
    return {u"url158"_s, true, u"name160"_s, u"domain161"_s, u"path162"_s, 263};
}
template <>
BrowserGetStorageResult full() {
    // Both the single key and value and the entries map are filled, so that the two ways of
    // reporting storage appear together. A default record leaves out key and value but keeps an
    // empty entries object and the type "local".
    return {
        u"url164"_s, u"type165"_s, u"key166"_s, u"value167"_s, QMap<QString, QString>{{u"k168"_s, u"v168"_s}},
        269};
}
template <>
BrowserSetStorageResult full() {
    // Success is false because it defaults to true. In contrast to BrowserGetStorageResult, this
    // record writes key and value as empty strings when they are unset.
    return {u"url170"_s, u"type171"_s, u"key172"_s, u"value173"_s, false};
}
template <>
BrowserConsoleMessageItem full() {
    // Location is the one field a default message leaves out; the timestamp stays as an empty
    // string. In BrowserNetworkErrorItem an unset timestamp is left out instead.
    return {u"type175"_s, u"text176"_s, u"location177"_s, u"timestamp178"_s};
}
template <>
BrowserGetConsoleLogsResult full() {
    return {u"url179"_s, QList{full<BrowserConsoleMessageItem>()}, 281, true};
}
template <>
BrowserNetworkErrorItem full() {
    // The method text differs from the default "GET". Status, resourceType and timestamp are
    // missing from a default record, so a status of 0 is not written for it.
    return {u"url183"_s, u"method184"_s, u"errorText185"_s, 286, u"resourceType187"_s, u"timestamp188"_s};
}
template <>
BrowserGetNetworkErrorsResult full() {
    return {u"url189"_s, QList{full<BrowserNetworkErrorItem>()}, 291, true};
}
template <>
BrowserDownloadFileResult full() {
    // File path comes before file name here, and the order is reversed in BrowserDownloadItem. The
    // mime type is left out when unset, while the status falls back to "completed".
    return {u"filePath193"_s, u"fileName194"_s, u"url195"_s, 296, u"status197"_s, u"mimeType198"_s};
}
template <>
BrowserDownloadItem full() {
    // The status comes before the size in this record, and downloaded_at is written even when
    // empty.
    return {u"id199"_s, u"fileName200"_s,    u"filePath201"_s, u"url202"_s, u"status203"_s,
            304,        u"downloadedAt205"_s};
}
template <>
BrowserGetDownloadsResult full() {
    return {QList{full<BrowserDownloadItem>()}, 307};
}
template <>
BrowserWaitForDownloadResult full() {
    // Two integers, the size 310 and the wait 313, have different values so that neither can stand
    // in for the other unnoticed.
    return {u"filePath208"_s, u"fileName209"_s, 310, u"status211"_s, u"url212"_s, 313};
}
template <>
BrowserUploadFileResult full() {
    return {u"fileName214"_s, u"filePath215"_s, u"selector216"_s, u"url217"_s, u"title218"_s};
}
template <>
BrowserUploadMultipleFilesResult full() {
    // The two lists overlap in their numbers, 220 and 221 against 221 and 222, but the fileNames
    // and filePaths prefixes tell them apart. The count 319 does not match the two names, so it
    // too must be written as stored.
    return {319,
            QStringList{u"fileNames220"_s, u"fileNames221"_s},
            QStringList{u"filePaths221"_s, u"filePaths222"_s},
            u"selector222"_s,
            u"url223"_s,
            u"title224"_s};
}
template <>
BrowserScreenshotResult full() {
    // The image field is plain marker text, since the record is expected to pass the string
    // through without encoding or decoding it.
    return {u"url225"_s, u"title226"_s, 327, 328, u"mimeType229"_s, u"screenshotBase64230"_s};
}
template <>
BrowserSavePageResult full() {
    return {u"filePath231"_s, u"fileName232"_s, u"format233"_s, 334, u"url235"_s, u"title236"_s};
}

// One row of the writing test: the text produced now beside the text expected.
struct WrittenRecord {
    const char* name;
    std::string full, empty;
    // These point at string literals, which live for the whole program, so the rows can keep the
    // pointers without copying.
    const char *fullBefore, *emptyBefore;
};
// T is named by the caller and the label is passed separately, so the two must be kept in step by
// hand; the label is used only to tell which row failed.
template <typename T>
WrittenRecord writes(const char* name, const char* fullBefore, const char* emptyBefore) {
    // T{} gives the record its default field values, which is how "down", "local" or 1280 reach
    // the text without being set here. The values follow the field order of WrittenRecord: the two
    // produced texts, then the two expected ones.
    return {name, json::dump(full<T>().toJson()), json::dump(T{}.toJson()), fullBefore, emptyBefore};
}
// One row of the reading test. The round trip is reduced to a bool, while the defaults are kept as
// text so that a failure shows what differed.
struct ReadRecord {
    const char* name;
    bool roundTrips;
    std::string defaults;
    const char* defaultsBefore;
};
template <typename T>
ReadRecord readBack(const char* name, const char* defaultsBefore) {
    // The first check writes a full value, reads it and compares with a second full value, so T
    // needs an equality operator as well as fromJson. The second reads an object with no keys and
    // writes the result again, which turns the defaults into text. For BrowserCheckResult, {} must
    // give "checked":true, and the stored false must survive the round trip.
    return {name, T::fromJson(full<T>().toJson()) == full<T>(),
            json::dump(T::fromJson(Json::object()).toJson()), defaultsBefore};
}

}  // namespace

// The comparison is on the whole JSON text, so key names, key order, null against a missing key
// and number formatting all count. Reordering fields in a mapping fails here even where a JSON
// reader would not care.
TEST(BrowserRecordFields, EachRecordWritesItsKeysAsBefore) {
    // A new field needs a value in the matching full() and a change to the texts here, including
    // the texts of records that contain this one: BrowserHttpAuth appears again inside
    // BrowserOpenResult.
    const WrittenRecord cases[] = {
        writes<BrowserHttpAuth>(
            "BrowserHttpAuth",
            R"({"required":true,"host":"host1","port":102,"realm":"realm3","scheme":"scheme4","isProxy":true,"origin":"origin6"})",
            R"({"required":true,"host":"","port":0,"realm":"","scheme":"","isProxy":false,"origin":""})"),
        writes<BrowserOpenResult>(
            "BrowserOpenResult",
            R"({"url":"url7","title":"title8","status":109,"error":"error10","httpAuth":{"required":true,"host":"host1","port":102,"realm":"realm3","scheme":"scheme4","isProxy":true,"origin":"origin6"}})",
            R"({"url":"","title":"","status":0})"),
        writes<BrowserBackResult>("BrowserBackResult", R"({"url":"url12","title":"title13","status":114})",
                                  R"({"url":"","title":"","status":200})"),
        writes<BrowserReloadResult>(
            "BrowserReloadResult",
            R"({"url":"url15","title":"title16","status":117,"reloaded_tab_index":118})",
            R"({"url":"","title":"","status":200,"reloaded_tab_index":0})"),
        writes<BrowserNavigationHistoryResult>(
            "BrowserNavigationHistoryResult", R"({"delta":119,"url":"url20","title":"title21","status":122})",
            R"({"delta":0,"url":"","title":"","status":200})"),
        writes<BrowserTabInfo>("BrowserTabInfo", R"({"index":123,"title":"title24","url":"url25"})",
                               R"({"index":0,"title":"","url":""})"),
        writes<BrowserTabManagerResult>(
            "BrowserTabManagerResult",
            R"({"action":"action26","active_tab_index":127,"tabs":[{"index":123,"title":"title24","url":"url25"}]})",
            R"({"action":"","active_tab_index":0,"tabs":[]})"),
        writes<BrowserActiveTabResult>(
            "BrowserActiveTabResult", R"({"tab_index":129,"title":"title30","url":"url31","total_tabs":132})",
            R"({"tab_index":0,"title":"","url":"","total_tabs":0})"),
        writes<BrowserGetPageInfoResult>(
            "BrowserGetPageInfoResult",
            R"({"url":"url33","title":"title34","ready_state":"readyState35","viewport":{"width":136,"height":137},"meta":{"k38":"v38"}})",
            R"({"url":"","title":"","ready_state":"complete","viewport":{"width":1280,"height":720},"meta":{}})"),
        writes<BrowserGetTitleResult>("BrowserGetTitleResult", R"({"title":"title39","url":"url40"})",
                                      R"({"title":"","url":""})"),
        writes<BrowserGetUrlResult>("BrowserGetUrlResult", R"({"url":"url41","title":"title42"})",
                                    R"({"url":"","title":""})"),
        writes<BrowserGetTextResult>("BrowserGetTextResult",
                                     R"({"url":"url43","title":"title44","text":"text45","truncated":true})",
                                     R"({"url":"","title":"","text":"","truncated":false})"),
        writes<BrowserGetDomResult>("BrowserGetDomResult",
                                    R"({"dom":{"n":47},"url":"url48","title":"title49","truncated":true})",
                                    R"({"dom":{},"url":"","title":"","truncated":false})"),
        writes<BrowserLinkItem>("BrowserLinkItem", R"({"text":"text51","href":"href52"})",
                                R"({"text":"","href":""})"),
        writes<BrowserLinksResult>(
            "BrowserLinksResult",
            R"({"url":"url53","title":"title54","links":[{"text":"text51","href":"href52"}]})",
            R"({"url":"","title":"","links":[]})"),
        writes<BrowserFindTextMatch>("BrowserFindTextMatch",
                                     R"({"text":"text56","tag_name":"tagName57","x":158,"y":159})",
                                     R"({"text":"","tag_name":"","x":0,"y":0})"),
        writes<BrowserFindTextResult>(
            "BrowserFindTextResult",
            R"({"found":true,"query":"query61","match_count":162,"matches":[{"text":"text56","tag_name":"tagName57","x":158,"y":159}],"url":"url64","title":"title65"})",
            R"({"found":false,"query":"","match_count":0,"matches":[],"url":"","title":""})"),
        writes<BrowserGetElementTextResult>(
            "BrowserGetElementTextResult",
            R"({"text":"text66","selector":"selector67","tag_name":"tagName68","url":"url69","title":"title70"})",
            R"({"text":"","selector":"","tag_name":"","url":"","title":""})"),
        writes<BrowserGetElementAttributeResult>(
            "BrowserGetElementAttributeResult",
            R"({"attribute":"attribute71","value":"value72","selector":"selector73","tag_name":"tagName74","url":"url75","title":"title76"})",
            R"({"attribute":"","value":null,"selector":"","tag_name":"","url":"","title":""})"),
        writes<BrowserClickResult>(
            "BrowserClickResult",
            R"({"clicked":"clicked77","url":"url78","title":"title79","selector":"selector80","index":181,"x":182,"y":183,"pageMessage":"pageMessage84"})",
            R"({"clicked":"","url":"","title":""})"),
        writes<BrowserPointerResult>(
            "BrowserPointerResult",
            R"({"target":"target85","url":"url86","title":"title87","selector":"selector88","text":"text89","x":190,"y":191})",
            R"({"target":"","url":"","title":""})"),
        writes<BrowserClickAtResult>("BrowserClickAtResult",
                                     R"({"x":192,"y":193,"url":"url94","title":"title95"})",
                                     R"({"x":0,"y":0,"url":"","title":""})"),
        writes<BrowserFillResult>(
            "BrowserFillResult",
            R"({"filled":"filled96","url":"url97","title":"title98","value":"value99","selector":"selector100","index":201,"pressedEnter":true})",
            R"({"filled":"","url":"","title":"","value":""})"),
        writes<BrowserClearResult>("BrowserClearResult",
                                   R"({"target":"target103","url":"url104","title":"title105"})",
                                   R"({"target":"","url":"","title":""})"),
        writes<BrowserTypeResult>(
            "BrowserTypeResult",
            R"({"typed":"typed106","target":"target107","url":"url108","title":"title109","charactersTyped":210})",
            R"({"typed":"","target":"","url":"","title":"","charactersTyped":0})"),
        writes<BrowserPressKeyResult>("BrowserPressKeyResult",
                                      R"({"pressedKey":"pressedKey111","url":"url112","title":"title113"})",
                                      R"({"pressedKey":"","url":"","title":""})"),
        writes<BrowserCheckResult>(
            "BrowserCheckResult",
            R"({"target":"target114","checked":false,"url":"url116","title":"title117"})",
            R"({"target":"","checked":true,"url":"","title":""})"),
        writes<BrowserSelectOptionResult>(
            "BrowserSelectOptionResult",
            R"({"selected":["selected118","selected119"],"url":"url119","title":"title120"})",
            R"({"selected":[],"url":"","title":""})"),
        writes<BrowserSelectTextResult>(
            "BrowserSelectTextResult",
            R"({"selectedText":"selectedText121","target":"target122","url":"url123","title":"title124"})",
            R"({"selectedText":"","target":"","url":"","title":""})"),
        writes<BrowserCopyTextResult>(
            "BrowserCopyTextResult",
            R"({"copiedText":"copiedText125","length":226,"url":"url127","title":"title128"})",
            R"({"copiedText":"","length":0,"url":"","title":""})"),
        writes<BrowserScrollResult>("BrowserScrollResult",
                                    R"({"direction":"direction129","url":"url130","title":"title131"})",
                                    R"({"direction":"down","url":"","title":""})"),
        writes<BrowserWaitForResult>(
            "BrowserWaitForResult",
            R"({"found":true,"condition":"condition133","elapsed_ms":234,"url":"url135","title":"title136"})",
            R"({"found":false,"condition":"","elapsed_ms":0,"url":"","title":""})"),
        writes<BrowserWaitForLoadStateResult>(
            "BrowserWaitForLoadStateResult",
            R"({"state":"state137","url":"url138","title":"title139","elapsedMs":240,"timedOut":true})",
            R"({"state":"","url":"","title":"","elapsedMs":0,"timedOut":false})"),
        writes<BrowserWaitForNavigationResult>(
            "BrowserWaitForNavigationResult",
            R"({"url":"url142","title":"title143","status":244,"elapsedMs":245,"timedOut":true})",
            R"({"url":"","title":"","status":200,"elapsedMs":0,"timedOut":false})"),
        writes<BrowserCookieItem>(
            "BrowserCookieItem",
            R"({"name":"name147","value":"value148","domain":"domain149","path":"path150","size":251,"httpOnly":true,"secure":true,"session":true})",
            R"({"name":"","value":"","domain":"","path":"","size":0,"httpOnly":false,"secure":false,"session":false})"),
        writes<BrowserGetCookiesResult>(
            "BrowserGetCookiesResult",
            R"({"url":"url155","cookies":[{"name":"name147","value":"value148","domain":"domain149","path":"path150","size":251,"httpOnly":true,"secure":true,"session":true}],"count":257})",
            R"({"url":"","cookies":[],"count":0})"),
        writes<BrowserClearCookiesResult>(
            "BrowserClearCookiesResult",
            R"({"url":"url158","cleared":true,"name":"name160","domain":"domain161","path":"path162","count":263})",
            R"({"url":"","cleared":false,"count":0})"),
        writes<BrowserGetStorageResult>(
            "BrowserGetStorageResult",
            R"({"url":"url164","type":"type165","key":"key166","value":"value167","entries":{"k168":"v168"},"count":269})",
            R"({"url":"","type":"local","entries":{},"count":0})"),
        writes<BrowserSetStorageResult>(
            "BrowserSetStorageResult",
            R"({"url":"url170","type":"type171","key":"key172","value":"value173","success":false})",
            R"({"url":"","type":"local","key":"","value":"","success":true})"),
        writes<BrowserConsoleMessageItem>(
            "BrowserConsoleMessageItem",
            R"({"type":"type175","text":"text176","location":"location177","timestamp":"timestamp178"})",
            R"({"type":"","text":"","timestamp":""})"),
        writes<BrowserGetConsoleLogsResult>(
            "BrowserGetConsoleLogsResult",
            R"({"url":"url179","logs":[{"type":"type175","text":"text176","location":"location177","timestamp":"timestamp178"}],"count":281,"cleared":true})",
            R"({"url":"","logs":[],"count":0,"cleared":false})"),
        writes<BrowserNetworkErrorItem>(
            "BrowserNetworkErrorItem",
            R"({"url":"url183","method":"method184","errorText":"errorText185","status":286,"resourceType":"resourceType187","timestamp":"timestamp188"})",
            R"({"url":"","method":"GET","errorText":""})"),
        writes<BrowserGetNetworkErrorsResult>(
            "BrowserGetNetworkErrorsResult",
            R"({"url":"url189","errors":[{"url":"url183","method":"method184","errorText":"errorText185","status":286,"resourceType":"resourceType187","timestamp":"timestamp188"}],"count":291,"cleared":true})",
            R"({"url":"","errors":[],"count":0,"cleared":false})"),
        writes<BrowserDownloadFileResult>(
            "BrowserDownloadFileResult",
            R"({"file_path":"filePath193","file_name":"fileName194","url":"url195","size_bytes":296,"status":"status197","mime_type":"mimeType198"})",
            R"({"file_path":"","file_name":"","url":"","size_bytes":0,"status":"completed"})"),
        writes<BrowserDownloadItem>(
            "BrowserDownloadItem",
            R"({"id":"id199","file_name":"fileName200","file_path":"filePath201","url":"url202","status":"status203","size_bytes":304,"downloaded_at":"downloadedAt205"})",
            R"({"id":"","file_name":"","file_path":"","url":"","status":"completed","size_bytes":0,"downloaded_at":""})"),
        writes<BrowserGetDownloadsResult>(
            "BrowserGetDownloadsResult",
            R"({"downloads":[{"id":"id199","file_name":"fileName200","file_path":"filePath201","url":"url202","status":"status203","size_bytes":304,"downloaded_at":"downloadedAt205"}],"total_count":307})",
            R"({"downloads":[],"total_count":0})"),
        writes<BrowserWaitForDownloadResult>(
            "BrowserWaitForDownloadResult",
            R"({"file_path":"filePath208","file_name":"fileName209","size_bytes":310,"status":"status211","url":"url212","wait_duration_ms":313})",
            R"({"file_path":"","file_name":"","size_bytes":0,"status":"completed","url":"","wait_duration_ms":0})"),
        writes<BrowserUploadFileResult>(
            "BrowserUploadFileResult",
            R"({"file_name":"fileName214","file_path":"filePath215","selector":"selector216","url":"url217","title":"title218"})",
            R"({"file_name":"","file_path":"","selector":"","url":"","title":""})"),
        writes<BrowserUploadMultipleFilesResult>(
            "BrowserUploadMultipleFilesResult",
            R"({"uploaded_count":319,"file_names":["fileNames220","fileNames221"],"file_paths":["filePaths221","filePaths222"],"selector":"selector222","url":"url223","title":"title224"})",
            R"({"uploaded_count":0,"file_names":[],"file_paths":[],"selector":"","url":"","title":""})"),
        writes<BrowserScreenshotResult>(
            "BrowserScreenshotResult",
            R"({"url":"url225","title":"title226","width":327,"height":328,"mimeType":"mimeType229","screenshotBase64":"screenshotBase64230"})",
            R"({"url":"","title":"","width":0,"height":0,"mimeType":"","screenshotBase64":""})"),
        writes<BrowserSavePageResult>(
            "BrowserSavePageResult",
            R"({"file_path":"filePath231","file_name":"fileName232","format":"format233","size_bytes":334,"url":"url235","title":"title236"})",
            R"({"file_path":"","file_name":"","format":"","size_bytes":0,"url":"","title":""})"),
    };
    // EXPECT, not ASSERT, lets the loop go on after a mismatch, so one run lists all the records
    // that differ, each with its name.
    for (const WrittenRecord& c : cases) {
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(c.full, c.fullBefore) << c.name;
        EXPECT_EQ(c.empty, c.emptyBefore) << c.name;
    }
}

// A page script's reply read back: every field of a full value survives, and an empty map gives
// the defaults.
TEST(BrowserRecordFields, EachRecordReadsBackWhatItWrote) {
    // These expected texts are the same as the default ones in the writing test for the same
    // types. Reading an empty object must therefore give the same record as T{}, and a changed
    // default has to be updated in both tables.
    const ReadRecord cases[] = {
        readBack<BrowserGetPageInfoResult>(
            "BrowserGetPageInfoResult",
            R"({"url":"","title":"","ready_state":"complete","viewport":{"width":1280,"height":720},"meta":{}})"),
        readBack<BrowserGetTextResult>("BrowserGetTextResult",
                                       R"({"url":"","title":"","text":"","truncated":false})"),
        readBack<BrowserGetDomResult>("BrowserGetDomResult",
                                      R"({"dom":{},"url":"","title":"","truncated":false})"),
        readBack<BrowserLinkItem>("BrowserLinkItem", R"({"text":"","href":""})"),
        readBack<BrowserLinksResult>("BrowserLinksResult", R"({"url":"","title":"","links":[]})"),
        readBack<BrowserFindTextMatch>("BrowserFindTextMatch", R"({"text":"","tag_name":"","x":0,"y":0})"),
        readBack<BrowserFindTextResult>(
            "BrowserFindTextResult",
            R"({"found":false,"query":"","match_count":0,"matches":[],"url":"","title":""})"),
        readBack<BrowserGetElementTextResult>(
            "BrowserGetElementTextResult", R"({"text":"","selector":"","tag_name":"","url":"","title":""})"),
        readBack<BrowserGetElementAttributeResult>(
            "BrowserGetElementAttributeResult",
            R"({"attribute":"","value":null,"selector":"","tag_name":"","url":"","title":""})"),
        readBack<BrowserClickResult>("BrowserClickResult", R"({"clicked":"","url":"","title":""})"),
        readBack<BrowserPointerResult>("BrowserPointerResult", R"({"target":"","url":"","title":""})"),
        readBack<BrowserFillResult>("BrowserFillResult", R"({"filled":"","url":"","title":"","value":""})"),
        readBack<BrowserPressKeyResult>("BrowserPressKeyResult", R"({"pressedKey":"","url":"","title":""})"),
        readBack<BrowserCheckResult>("BrowserCheckResult",
                                     R"({"target":"","checked":true,"url":"","title":""})"),
        readBack<BrowserSelectOptionResult>("BrowserSelectOptionResult",
                                            R"({"selected":[],"url":"","title":""})"),
        readBack<BrowserSelectTextResult>("BrowserSelectTextResult",
                                          R"({"selectedText":"","target":"","url":"","title":""})"),
        readBack<BrowserScrollResult>("BrowserScrollResult", R"({"direction":"down","url":"","title":""})"),
        readBack<BrowserGetStorageResult>("BrowserGetStorageResult",
                                          R"({"url":"","type":"local","entries":{},"count":0})"),
        readBack<BrowserSetStorageResult>("BrowserSetStorageResult",
                                          R"({"url":"","type":"local","key":"","value":"","success":true})"),
        readBack<BrowserNetworkErrorItem>("BrowserNetworkErrorItem",
                                          R"({"url":"","method":"GET","errorText":""})"),
        readBack<BrowserGetNetworkErrorsResult>("BrowserGetNetworkErrorsResult",
                                                R"({"url":"","errors":[],"count":0,"cleared":false})"),
    };
    for (const ReadRecord& c : cases) {
        // A failure here gives just the record name, since the two values were already compared
        // inside readBack. The writing test above helps to tell whether the writing or the reading
        // side went wrong.
        EXPECT_TRUE(c.roundTrips) << c.name;
        // Unset optional fields must remain unset after reading, so BrowserClickResult has to come
        // back with three keys and no "index":0 or "selector":"" added.
        EXPECT_EQ(c.defaults, c.defaultsBefore) << c.name;
    }
}
