#pragma once
// A response cache that keeps nothing, for data-layer tests in which every call must reach the
// loopback stand-in.
#include "core/network/cache/api_cache_manager.h"

namespace tovik::test {

struct NoApiCache final : core::IApiCacheManager {
    QCoro::Task<std::optional<Json>> get(QString) override { co_return std::nullopt; }
    QCoro::Task<void> set(QString, Json, std::chrono::milliseconds) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

}  // namespace tovik::test
