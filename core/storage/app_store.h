#pragma once

#include "core/storage/store_keys.h"
#include "core/storage/string_store.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace tovik::core {

// The application's small persisted values, typed, with defaults. `init` loads every known
// key into memory so that `peek` answers synchronously afterwards; writes update memory at
// once and then the store of the key's scope.
class AppStore {
  public:
    AppStore(std::shared_ptr<StringStore> prefs, std::shared_ptr<StringStore> secure);

    QCoro::Task<void> init();

    // Answers whether the value reached its store: false only when the keychain refused a
    // secret (which then lives in memory for this run alone). Preference failures throw.
    template <typename Codec>
    QCoro::Task<bool> set(const StoreKey<Codec>& key, typename Codec::Value value) {
        const QString text = key.encode(value);
        _values.insert(key.key(), std::any(std::move(value)));
        _known.insert(key.key());
        auto result = co_await storeOf(key).tryWrite(key.key(), text);
        co_return result;
    }

    template <typename Codec>
    std::optional<typename Codec::Value> peek(const StoreKey<Codec>& key) const {
        if (!_known.contains(key.key())) return std::nullopt;
        const auto it = _values.constFind(key.key());
        if (it == _values.constEnd()) return std::nullopt;
        if (const auto* v = std::any_cast<typename Codec::Value>(&*it)) return *v;
        return std::nullopt;
    }

    QCoro::Task<void> remove(const StoreKeyBase& key);

    bool isKnown(const StoreKeyBase& key) const { return _known.contains(key.key()); }

  private:
    StringStore& storeOf(const StoreKeyBase& key) const {
        return key.scope() == StoreScope::secure ? *_secure : *_prefs;
    }
    QCoro::Task<void> load(const StoreKeyBase* key);

    std::shared_ptr<StringStore> _prefs;
    std::shared_ptr<StringStore> _secure;
    QHash<QString, std::any> _values;
    QSet<QString> _known;
};

}  // namespace tovik::core
