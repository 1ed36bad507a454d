// The rewards directory's reply mapping on arbitrary bytes: the stores of a reply, its categories,
// the "no deals" answer and its flags, each store written back. A reader may refuse a reply by
// throwing (the repository turns that into a failure); nothing else may go wrong.
#include "features/deals/data/deals_mapper.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::deals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Json> reply = json::parse(bytes);
    if (!reply) return 0;
    try {
        for (const DealEntity& d : DealsResponseMapper::fromResponse(*reply))
            (void)fillShopperPlaceholder(d.redirectLink, QStringLiteral("id"));
    } catch (const std::exception&) {
    }
    try {
        (void)DealsResponseMapper::categoriesFromResponse(*reply);
        (void)DealsResponseMapper::isNoDealsResponse(*reply);
        (void)DealsResponseMapper::isFlagSet(*reply, "status");
    } catch (const std::exception&) {
    }
    if (reply->is_object()) {
        try {
            const DealModel m = DealModel::fromJson(*reply, QStringLiteral("All Categories"));
            (void)m.toJson();
            (void)m.toEntity();
        } catch (const std::exception&) {
        }
    }
    return 0;
}
