/*
 * Defines the known keys as objects that are built on first use and then live until the program
 * ends. Each accessor ties a stored name to a codec, a scope and, for some preferences, a default.
 * `all()` gathers the same objects by address, so code that walks the list and code that calls an
 * accessor work with the very same key.
 */
#include "core/storage/store_keys.h"

#include "platform/json/json.h"

namespace tovik::core {

// The function-local static is built once, even when threads race for the first call, and the
// returned reference stays valid. The variadic part passes the name and the optional default on
// together; it also lets a default contain commas, as the JSON object of featureIntros does.
#define TOVIK_STORE_KEY(fn, type, ...)    \
    const type& StoreKeys::fn() {         \
        static const type k{__VA_ARGS__}; \
        return k;                         \
    }

// The quoted names are what the stores hold. Changing one makes values already saved under it
// unreachable.
TOVIK_STORE_KEY(authToken, SecureKey<StringCodec>, QStringLiteral("auth_token"))
TOVIK_STORE_KEY(refreshToken, SecureKey<StringCodec>, QStringLiteral("refreshToken"))
TOVIK_STORE_KEY(userData, SecureKey<StringCodec>, QStringLiteral("user_data"))
TOVIK_STORE_KEY(currentLocale, PrefsKey<StringCodec>, QStringLiteral("current_locale"))
TOVIK_STORE_KEY(themeMode, PrefsKey<IntCodec>, QStringLiteral("tovik_theme_mode"))
TOVIK_STORE_KEY(themeId, PrefsKey<StringCodec>, QStringLiteral("tovik_theme_id"))
TOVIK_STORE_KEY(ipAddress, PrefsKey<StringCodec>, QStringLiteral("ipAddress"))
TOVIK_STORE_KEY(latitude, PrefsKey<StringCodec>, QStringLiteral("latitude"))
TOVIK_STORE_KEY(longitude, PrefsKey<StringCodec>, QStringLiteral("longitude"))
TOVIK_STORE_KEY(timezone, PrefsKey<StringCodec>, QStringLiteral("timezone"))
TOVIK_STORE_KEY(remoteConfigCache, PrefsKey<JsonMapCodec>, QStringLiteral("remote_config_cache"),
                Json::object())
TOVIK_STORE_KEY(isFirstTimeUser, PrefsKey<BoolCodec>, QStringLiteral("is_first_time_user"), true)
TOVIK_STORE_KEY(featureIntros, PrefsKey<JsonMapCodec>, QStringLiteral("feature_intros"),
                Json{{"is_library_introduced", true},
                     {"is_space_introduced", true},
                     {"is_rovivod_introduced", false}})
TOVIK_STORE_KEY(agentGrantedFolderReads, PrefsKey<StringListCodec>,
                QStringLiteral("agent_granted_folder_reads"), QStringList())
TOVIK_STORE_KEY(agentGrantedFolderWrites, PrefsKey<StringListCodec>,
                QStringLiteral("agent_granted_folder_writes"), QStringList())
TOVIK_STORE_KEY(agentIndexExcludedFolders, PrefsKey<StringListCodec>,
                QStringLiteral("agent_index_excluded_folders"), QStringList())
TOVIK_STORE_KEY(agentMacosFolderBookmarks, PrefsKey<JsonMapCodec>,
                QStringLiteral("agent_macos_folder_bookmarks"), Json::object())
TOVIK_STORE_KEY(agentGrantedDriveList, PrefsKey<BoolCodec>, QStringLiteral("agent_granted_drive_list"), false)

#undef TOVIK_STORE_KEY

const std::vector<const StoreKeyBase*>& StoreKeys::all() {
    // Kept by hand: a new key has to be added here as well as above. The calls build the keys
    // before the vector is finished, so at exit the vector is destroyed before the objects it
    // points to.
    static const std::vector<const StoreKeyBase*> keys{
        &authToken(),
        &refreshToken(),
        &userData(),
        &currentLocale(),
        &themeMode(),
        &themeId(),
        &ipAddress(),
        &latitude(),
        &longitude(),
        &timezone(),
        &remoteConfigCache(),
        &isFirstTimeUser(),
        &featureIntros(),
        &agentGrantedFolderReads(),
        &agentGrantedFolderWrites(),
        &agentIndexExcludedFolders(),
        &agentMacosFolderBookmarks(),
        &agentGrantedDriveList(),
    };
    return keys;
}

}  // namespace tovik::core
