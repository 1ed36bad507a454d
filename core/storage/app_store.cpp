#include "core/storage/app_store.h"

namespace tovik::core {

AppStore::AppStore(std::shared_ptr<StringStore> prefs, std::shared_ptr<StringStore> secure)
    : _prefs(std::move(prefs)), _secure(std::move(secure)) {}

QCoro::Task<void> AppStore::load(const StoreKeyBase* key) {
    const std::optional<QString> text = co_await storeOf(*key).read(key->key());
    if (!text) co_return;
    std::optional<std::any> value;
    try {
        value = key->decodeAny(*text);
    } catch (const std::exception&) {
        // A value that does not decode counts as absent; the default takes its place.
    }
    if (!value) co_return;
    _values.insert(key->key(), std::move(*value));
    _known.insert(key->key());
}

QCoro::Task<void> AppStore::init() {
    // Every key is read at the same time; the defaults are then written one after another.
    std::vector<QCoro::Task<void>> loads;
    for (const StoreKeyBase* key : StoreKeys::all()) loads.push_back(load(key));
    for (auto& t : loads) co_await std::move(t);

    for (const StoreKeyBase* key : StoreKeys::all()) {
        if (_known.contains(key->key())) continue;
        const std::optional<std::any> def = key->defaultAny();
        if (!def) continue;
        const std::optional<QString> text = key->tryEncode(*def);
        if (!text) continue;
        std::optional<std::any> value = key->decodeAny(*text);
        if (!value) continue;
        _values.insert(key->key(), std::move(*value));
        _known.insert(key->key());
        co_await storeOf(*key).write(key->key(), *text);
    }
}

QCoro::Task<void> AppStore::remove(const StoreKeyBase& key) {
    _values.remove(key.key());
    _known.remove(key.key());
    co_await storeOf(key).remove(key.key());
}

}  // namespace tovik::core
