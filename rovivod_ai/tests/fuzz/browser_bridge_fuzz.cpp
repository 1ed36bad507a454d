// The replies of the page scripts the agent's browser runs (page facts, text, DOM, links, matches,
// element reads, clicks, pointer moves, form fills, keys, checks, selections, scrolls, storage and
// network errors) on arbitrary bytes: each record read from the decoded reply and written back
// for the agent service. A reply of the wrong shape is refused by RecordTypeError (the tool
// reports it); nothing else may go wrong.
#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

template <typename Record>
void readBack(const Json& reply) {
    try {
        (void)Record::fromJson(reply).toJson();
    } catch (const record_json::RecordTypeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::optional<Json> reply =
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return 0;
    readBack<BrowserGetPageInfoResult>(*reply);
    readBack<BrowserGetTextResult>(*reply);
    readBack<BrowserGetDomResult>(*reply);
    readBack<BrowserLinkItem>(*reply);
    readBack<BrowserLinksResult>(*reply);
    readBack<BrowserFindTextMatch>(*reply);
    readBack<BrowserFindTextResult>(*reply);
    readBack<BrowserGetElementTextResult>(*reply);
    readBack<BrowserGetElementAttributeResult>(*reply);
    readBack<BrowserClickResult>(*reply);
    readBack<BrowserPointerResult>(*reply);
    readBack<BrowserFillResult>(*reply);
    readBack<BrowserPressKeyResult>(*reply);
    readBack<BrowserCheckResult>(*reply);
    readBack<BrowserUncheckResult>(*reply);
    readBack<BrowserSelectOptionResult>(*reply);
    readBack<BrowserSelectTextResult>(*reply);
    readBack<BrowserScrollResult>(*reply);
    readBack<BrowserGetStorageResult>(*reply);
    readBack<BrowserSetStorageResult>(*reply);
    readBack<BrowserNetworkErrorItem>(*reply);
    readBack<BrowserGetNetworkErrorsResult>(*reply);
    return 0;
}
