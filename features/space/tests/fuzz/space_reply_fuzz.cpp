// The spaces' reply records on arbitrary bytes: a space, a thread and a space's detail read from
// the reply and from each of its members, written back and turned into entities (the detail's
// entity parses every thread's answer for its excerpt). A reader may refuse a reply by throwing
// (the repository turns that into a failure); nothing else may go wrong.
#include "features/space/data/space_models.h"
#include "testing/fuzz/json_replies.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::space;

namespace {

void readAll(const Json& map) {
    if (!map.is_object()) return;
    try {
        const SpaceModel s = SpaceModel::fromJson(map);
        (void)s.toJson();
        (void)s.toEntity();
    } catch (const std::exception&) {
    }
    try {
        const SpaceThreadModel t = SpaceThreadModel::fromJson(map);
        (void)t.toJson();
        (void)t.toEntity();
    } catch (const std::exception&) {
    }
    try {
        const SpaceDetailModel d = SpaceDetailModel::fromJson(map);
        (void)d.toJson();
        (void)d.toEntity();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tovik::fuzz::forReplyAndMembers(data, size, readAll);
    return 0;
}
