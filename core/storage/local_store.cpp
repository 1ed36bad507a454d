/*
 * Gives the process one StoreObject per stored value, built on demand, and keeps the feature-intro
 * flags together in one of them, a JSON map. A LocalStore accessor asks its function-local static
 * Handle for the object, and the object reads and writes through the AppStore it finds in the
 * locator.
 */
#include "core/storage/local_store.h"

#include "platform/json/json.h"

#include "platform/locator/service_locator.h"

namespace tovik::core {

// Looked up for each use, as StoreObject does, so handles that exist already pick up a store
// registered later.
AppStore* registeredAppStore() {
    auto& l = tovik::locator();
    return l.isRegistered<AppStore>() ? l.get<AppStore>().get() : nullptr;
}

namespace {

// The key is held by reference and must outlive the handle. The object is held apart from it, so
// that reset can drop the object and the next get builds one with an empty cache.
template <typename Codec>
struct Handle {
    const StoreKey<Codec>& key;
    std::unique_ptr<StoreObject<Codec>> object;
    StoreObject<Codec>& get() {
        if (!object) object = std::make_unique<StoreObject<Codec>>(key);
        return *object;
    }
    // References that get gave out earlier dangle after this; ask the accessor again.
    void reset() { object.reset(); }
};

#define TOVIK_HANDLE(name, codec, key)   \
    Handle<codec>& name##Handle() {      \
        static Handle<codec> h{key, {}}; \
        return h;                        \
    }
// This line yields authTokenHandle(), the name that the accessor and resetForTests use below. A
// new value needs a line here, an accessor and a reset.
TOVIK_HANDLE(authToken, StringCodec, StoreKeys::authToken())
TOVIK_HANDLE(refreshToken, StringCodec, StoreKeys::refreshToken())
TOVIK_HANDLE(user, StringCodec, StoreKeys::userData())
TOVIK_HANDLE(themeMode, IntCodec, StoreKeys::themeMode())
TOVIK_HANDLE(themeId, StringCodec, StoreKeys::themeId())
TOVIK_HANDLE(ipAddress, StringCodec, StoreKeys::ipAddress())
TOVIK_HANDLE(latitude, StringCodec, StoreKeys::latitude())
TOVIK_HANDLE(longitude, StringCodec, StoreKeys::longitude())
TOVIK_HANDLE(timezone, StringCodec, StoreKeys::timezone())
TOVIK_HANDLE(featureIntros, JsonMapCodec, StoreKeys::featureIntros())
#undef TOVIK_HANDLE

}  // namespace

StoreObject<StringCodec>& LocalStore::authToken() {
    return authTokenHandle().get();
}
StoreObject<StringCodec>& LocalStore::refreshToken() {
    return refreshTokenHandle().get();
}
StoreObject<StringCodec>& LocalStore::user() {
    return userHandle().get();
}
StoreObject<IntCodec>& LocalStore::themeMode() {
    return themeModeHandle().get();
}
StoreObject<StringCodec>& LocalStore::themeId() {
    return themeIdHandle().get();
}
StoreObject<StringCodec>& LocalStore::ipAddress() {
    return ipAddressHandle().get();
}
StoreObject<StringCodec>& LocalStore::latitude() {
    return latitudeHandle().get();
}
StoreObject<StringCodec>& LocalStore::longitude() {
    return longitudeHandle().get();
}
StoreObject<StringCodec>& LocalStore::timezone() {
    return timezoneHandle().get();
}
StoreObject<JsonMapCodec>& LocalStore::featureIntros() {
    return featureIntrosHandle().get();
}

// A handle left out here would go on serving its old value after a restart of the store, because a
// filled cache is returned without asking AppStore.
void LocalStore::resetForTests() {
    authTokenHandle().reset();
    refreshTokenHandle().reset();
    userHandle().reset();
    themeModeHandle().reset();
    themeIdHandle().reset();
    ipAddressHandle().reset();
    latitudeHandle().reset();
    longitudeHandle().reset();
    timezoneHandle().reset();
    featureIntrosHandle().reset();
}

// These names are the fields of the persisted map: after a change to one, intros already seen
// count as not introduced.
QString featureIntroField(FeatureIntro intro) {
    switch (intro) {
        case FeatureIntro::library:
            return QStringLiteral("is_library_introduced");
        case FeatureIntro::space:
            return QStringLiteral("is_space_introduced");
        case FeatureIntro::rovivod:
            return QStringLiteral("is_rovivod_introduced");
    }
    return {};
}

// Only a stored boolean true counts. No value, a map that is not an object, an absent field or
// another type, such as the number 1, gives false.
bool isIntroduced(FeatureIntro intro) {
    const std::optional<Json> map = LocalStore::featureIntros().value();
    if (!map || !map->is_object()) return false;
    const auto it = map->find(featureIntroField(intro).toStdString());
    return it != map->end() && it->is_boolean() && it->get<bool>();
}

// Changes a copy of the whole map and stores it back, so the flags of the other intros survive.
// setValue fills the cache at once, so isIntroduced answers true before the store write has ended.
void markIntroduced(FeatureIntro intro) {
    Json map = LocalStore::featureIntros().value().value_or(Json::object());
    if (!map.is_object()) map = Json::object();
    map[featureIntroField(intro).toStdString()] = true;
    LocalStore::featureIntros().setValue(map);
}

}  // namespace tovik::core
