#pragma once

#include "core/storage/app_store.h"

#include <QCoroTask>

namespace tovik::core {

// The AppStore registered in the service locator, or null before the storage start.
AppStore* registeredAppStore();

// A typed handle of one stored value. Its cache, once it holds a value, is not refreshed from
// AppStore; reads before the storage start return none without remembering it.
template <typename Codec>
class StoreObject {
  public:
    using Value = typename Codec::Value;
    explicit StoreObject(const StoreKey<Codec>& key) : _key(key) {}

    std::optional<Value> value() {
        if (_cached) return _cached;
        if (AppStore* store = registeredAppStore()) _cached = store->peek(_key);
        return _cached;
    }

    // Caches the value and starts the store write without waiting for it.
    void setValue(std::optional<Value> v) {
        if (!v) {
            erase();
            return;
        }
        _cached = v;
        if (AppStore* store = registeredAppStore()) detach(store->set(_key, *v));
    }

    // Caches the value and awaits the store; answers whether it reached its store.
    QCoro::Task<bool> set(Value v) {
        _cached = v;
        AppStore* store = registeredAppStore();
        if (!store) co_return false;
        auto result = co_await store->set(_key, std::move(v));
        co_return result;
    }

    void erase() {
        _cached.reset();
        if (AppStore* store = registeredAppStore()) detach(store->remove(_key));
    }

    const StoreKey<Codec>& key() const { return _key; }

  private:
    template <typename T>
    static void detach(QCoro::Task<T> task) {
        [](QCoro::Task<T> t) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (const std::exception& e) {
                qDebug("StoreObject write error: %s", e.what());
            }
        }(std::move(task));
    }

    const StoreKey<Codec>& _key;
    std::optional<Value> _cached;
};

// The process-wide handles, created on first use.
struct LocalStore {
    static StoreObject<StringCodec>& authToken();
    static StoreObject<StringCodec>& refreshToken();
    static StoreObject<StringCodec>& user();
    static StoreObject<IntCodec>& themeMode();
    static StoreObject<StringCodec>& themeId();
    static StoreObject<StringCodec>& ipAddress();
    static StoreObject<StringCodec>& latitude();
    static StoreObject<StringCodec>& longitude();
    static StoreObject<StringCodec>& timezone();
    static StoreObject<JsonMapCodec>& featureIntros();
    // Forgets every handle's cache (tests that restart the store in one process).
    static void resetForTests();
};

enum class FeatureIntro { library, space, rovivod };

QString featureIntroField(FeatureIntro intro);
bool isIntroduced(FeatureIntro intro);
void markIntroduced(FeatureIntro intro);

}  // namespace tovik::core
