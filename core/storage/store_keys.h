/*
 * Describes stored values at two levels. StoreKey gives typed code a codec's own value type,
 * checked at compile time, while StoreKeyBase offers the same key through std::any, so keys of
 * different types can stand in one list. PrefsKey and SecureKey fix the scope, and StoreKeys names
 * the keys in use.
 */
#pragma once

#include "core/storage/store_codec.h"

#include <vector>

namespace tovik::core {

// Carried by each key, so code that holds only a StoreKeyBase can still tell which kind of store
// the value belongs to.
enum class StoreScope { prefs, secure };

// One known stored value: the text it is stored under, its codec and its store.
class StoreKeyBase {
  public:
    StoreKeyBase(QString key, StoreScope scope) : _key(std::move(key)), _scope(scope) {}
    virtual ~StoreKeyBase() = default;
    const QString& key() const { return _key; }
    StoreScope scope() const { return _scope; }

    // The result holds exactly the codec's Value type, and any_cast must ask for that type: qint64
    // for an IntCodec key, not int.
    virtual std::optional<std::any> decodeAny(const QString& text) const = 0;
    // Gives none when the value has another type. A plain int 5 is refused by an IntCodec key,
    // because std::any does not convert.
    virtual std::optional<QString> tryEncode(const std::any& value) const = 0;
    // None means that the key has no default, which is not the same as an empty one such as an
    // empty list.
    virtual std::optional<std::any> defaultAny() const = 0;

  private:
    QString _key;
    StoreScope _scope;
};

template <typename Codec>
class StoreKey : public StoreKeyBase {
  public:
    using Value = typename Codec::Value;
    StoreKey(QString key, StoreScope scope, std::optional<Value> defaultValue = std::nullopt)
        : StoreKeyBase(std::move(key), scope), _default(std::move(defaultValue)) {}

    // Unlike `tryEncode`, this makes no check at run time, so a JsonMapCodec caller must itself
    // pass an object.
    QString encode(const Value& v) const { return Codec::encode(v); }
    std::optional<Value> decode(const QString& text) const { return Codec::decode(text); }
    const std::optional<Value>& defaultValue() const { return _default; }

    std::optional<std::any> decodeAny(const QString& text) const override {
        if (auto v = Codec::decode(text)) return std::any(std::move(*v));
        return std::nullopt;
    }
    std::optional<QString> tryEncode(const std::any& value) const override {
        return tryEncodeWith<Codec>(value);
    }
    std::optional<std::any> defaultAny() const override {
        if (_default) return std::any(*_default);
        return std::nullopt;
    }

  private:
    std::optional<Value> _default;
};

template <typename Codec>
struct PrefsKey : StoreKey<Codec> {
    explicit PrefsKey(QString key, std::optional<typename Codec::Value> defaultValue = std::nullopt)
        : StoreKey<Codec>(std::move(key), StoreScope::prefs, std::move(defaultValue)) {}
};

template <typename Codec>
struct SecureKey : StoreKey<Codec> {
    // Takes no default, so `defaultAny` gives none for each secure key and no secret can be filled
    // in from code.
    explicit SecureKey(QString key) : StoreKey<Codec>(std::move(key), StoreScope::secure) {}
};

// The known keys of AppStore; `all()` lists them in the order defaults are written.
struct StoreKeys {
    static const SecureKey<StringCodec>& authToken();
    static const SecureKey<StringCodec>& refreshToken();
    static const SecureKey<StringCodec>& userData();
    static const PrefsKey<StringCodec>& currentLocale();
    static const PrefsKey<IntCodec>& themeMode();
    static const PrefsKey<StringCodec>& themeId();
    static const PrefsKey<StringCodec>& ipAddress();
    static const PrefsKey<StringCodec>& latitude();
    static const PrefsKey<StringCodec>& longitude();
    static const PrefsKey<StringCodec>& timezone();
    static const PrefsKey<JsonMapCodec>& remoteConfigCache();
    static const PrefsKey<BoolCodec>& isFirstTimeUser();
    static const PrefsKey<JsonMapCodec>& featureIntros();
    static const PrefsKey<StringListCodec>& agentGrantedFolderReads();
    static const PrefsKey<StringListCodec>& agentGrantedFolderWrites();
    static const PrefsKey<StringListCodec>& agentIndexExcludedFolders();
    static const PrefsKey<JsonMapCodec>& agentMacosFolderBookmarks();
    static const PrefsKey<BoolCodec>& agentGrantedDriveList();

    // The pointers refer to objects that live until the program ends; callers must not delete
    // them.
    static const std::vector<const StoreKeyBase*>& all();
};

}  // namespace tovik::core
