/*
 * Turns free text naming a settings pane into the command that shows it, and words the reason when
 * there is no such command. Control runs in two steps: canonicalSettingsPane reduces the text to a
 * pane name through kSynonyms, then resolveSystemSettings looks that name up in kPanes and picks
 * the entry for the platform. systemSettingsRejection repeats both steps, so its answer agrees
 * with what resolving would give. Nothing is started here; the command is only described. The
 * permission records are turned into maps and text here as well.
 */
#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"

#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"

namespace tovik::rovivod_ai {
namespace {

// The macos and windows strings are read without a null check, so every row must set them; only
// linux may be null.
struct PaneTarget {
    const char* pane;
    const char* macos;
    const char* windows;
    const char* linux;  // gnome-control-center panel, or null
};

// Pane names must be unique, because targetOf returns the first match. Each name in the second
// column of kSynonyms needs a row here: without it the pane resolves to none on every platform and
// is reported as not available.
const PaneTarget kPanes[] = {
    {"general", "x-apple.systempreferences:", "ms-settings:", nullptr},
    {"wifi", "x-apple.systempreferences:com.apple.preference.network", "ms-settings:network-wifi", "wifi"},
    {"bluetooth", "x-apple.systempreferences:com.apple.preferences.Bluetooth", "ms-settings:bluetooth",
     "bluetooth"},
    {"sound", "x-apple.systempreferences:com.apple.preference.sound", "ms-settings:sound", "sound"},
    {"display", "x-apple.systempreferences:com.apple.preference.displays", "ms-settings:display", "display"},
    {"notifications", "x-apple.systempreferences:com.apple.preference.notifications",
     "ms-settings:notifications", "notifications"},
    {"privacy", "x-apple.systempreferences:com.apple.preference.security?Privacy", "ms-settings:privacy",
     "privacy"},
    {"network", "x-apple.systempreferences:com.apple.preference.network", "ms-settings:network", "network"},
    {"keyboard", "x-apple.systempreferences:com.apple.preference.keyboard", "ms-settings:keyboard",
     "keyboard"},
    {"mouse", "x-apple.systempreferences:com.apple.preference.mouse", "ms-settings:mousetouchpad", "mouse"},
    {"trackpad", "x-apple.systempreferences:com.apple.preference.trackpad", "ms-settings:devices-touchpad",
     "mouse"},
    {"battery", "x-apple.systempreferences:com.apple.preference.battery", "ms-settings:batterysaver",
     "power"},
    {"accessibility", "x-apple.systempreferences:com.apple.preference.universalaccess",
     "ms-settings:easeofaccess", "universal-access"},
    {"users", "x-apple.systempreferences:com.apple.preferences.users", "ms-settings:accounts",
     "user-accounts"},
    {"printers", "x-apple.systempreferences:com.apple.preference.printfax", "ms-settings:printers",
     "printers"},
    {"datetime", "x-apple.systempreferences:com.apple.preference.datetime", "ms-settings:dateandtime",
     "datetime"},
    {"storage", "x-apple.systempreferences:com.apple.settings.Storage", "ms-settings:storagesense", nullptr},
    {"softwareupdate", "x-apple.systempreferences:com.apple.preferences.softwareupdate",
     "ms-settings:windowsupdate", "software-updates"},
};

// The first column may hold only lower-case ASCII letters and digits, since the user's text is
// reduced to those before it is compared. A key written "wi-fi" would never match exactly. The
// same column is the candidate list for the fuzzy match.
const std::pair<const char*, const char*> kSynonyms[] = {
    {"general", "general"},
    {"main", "general"},
    {"home", "general"},
    {"settings", "general"},
    {"wifi", "wifi"},
    {"wlan", "wifi"},
    {"wireless", "wifi"},
    {"bluetooth", "bluetooth"},
    {"sound", "sound"},
    {"audio", "sound"},
    {"volume", "sound"},
    {"display", "display"},
    {"displays", "display"},
    {"monitor", "display"},
    {"screen", "display"},
    {"notifications", "notifications"},
    {"notification", "notifications"},
    {"privacy", "privacy"},
    {"security", "privacy"},
    {"network", "network"},
    {"keyboard", "keyboard"},
    {"mouse", "mouse"},
    {"trackpad", "trackpad"},
    {"battery", "battery"},
    {"power", "battery"},
    {"accessibility", "accessibility"},
    {"users", "users"},
    {"accounts", "users"},
    {"printers", "printers"},
    {"printer", "printers"},
    {"datetime", "datetime"},
    {"date", "datetime"},
    {"time", "datetime"},
    {"dateandtime", "datetime"},
    {"storage", "storage"},
    {"softwareupdate", "softwareupdate"},
    {"update", "softwareupdate"},
    {"windowsupdate", "softwareupdate"},
};

// The pointer refers to the constant table, so it stays valid and the caller must not free it.
const PaneTarget* targetOf(const QString& pane) {
    for (const PaneTarget& target : kPanes)
        if (pane == QLatin1String(target.pane)) return &target;
    return nullptr;
}

}  // namespace

Json PermissionStatusSnapshot::toMap() const {
    Json map{{"permission", json::toStdString(permission)}, {"status", json::toStdString(status)}};
    if (message) map["message"] = json::toStdString(*message);
    return map;
}

// Without a message the line ends in a full stop, as in "screen capture permission: granted.";
// with one, the message follows a dash and nothing is added after it, so it has to bring its own
// punctuation.
QString PermissionStatusSnapshot::summary() const {
    QString name = permission;
    name.replace(u'_', u' ');
    return name + QStringLiteral(" permission: ") + status +
           (message ? QStringLiteral(" \u2014 ") + *message : QStringLiteral("."));
}

Json PermissionResult::toMap() const {
    return Json{{"granted", granted},
                {"resource", json::toStdString(resource)},
                {"message", json::toStdString(message)}};
}

// Built once on first use and returned by reference. GetPermissionStatusTool compares lower-cased
// input with these names exactly, so a new entry must be lower case; its refusal text lists them
// in this order.
const QStringList& queryablePermissions() {
    static const QStringList names = {"camera",        "microphone", "location", "notifications",
                                      "contacts",      "calendar",   "photos",   "screen_capture",
                                      "accessibility", "bluetooth",  "files"};
    return names;
}

// An exact synonym wins over a near one, so the fuzzy match runs only after the whole table has
// failed to match.
std::optional<QString> canonicalSettingsPane(const std::optional<QString>& pane) {
    // Only blank text counts as "general". Text such as "?!" is not blank, yet it leaves an empty
    // key below and goes on to the fuzzy match.
    if (!pane || text::trim(*pane).isEmpty()) return QStringLiteral("general");
    QString key;
    // Dropping spaces and punctuation lets one key serve many spellings: "Wi-Fi" becomes "wifi"
    // and "Date & Time" becomes "datetime".
    for (const QChar c : pane->toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) key += c;
    QStringList keys;
    for (const auto& [synonym, canonical] : kSynonyms) {
        if (key == QLatin1String(synonym)) return QString::fromLatin1(canonical);
        // The list is complete whenever the fuzzy match is reached, because an exact hit leaves
        // the function before that.
        keys.append(QString::fromLatin1(synonym));
    }
    const auto best = fuzzy_match_helper::findBestFuzzyMatch(key, keys);
    if (!best) return std::nullopt;
    // The match is a synonym, not yet a pane, so it needs a second lookup: "wlan" has to become
    // "wifi".
    for (const auto& [synonym, canonical] : kSynonyms)
        if (*best == QLatin1String(synonym)) return QString::fromLatin1(canonical);
    return std::nullopt;
}

// Platform names are compared exactly, so "Linux" with a capital gives none, just like a platform
// that is not handled.
std::optional<SystemSettingsCommand> resolveSystemSettings(const QString& platform,
                                                           const std::optional<QString>& pane) {
    const auto canonical = canonicalSettingsPane(pane);
    if (!canonical) return std::nullopt;
    const PaneTarget* target = targetOf(*canonical);
    if (!target) return std::nullopt;
    if (platform == u"macos")
        return SystemSettingsCommand{
            QStringLiteral("/usr/bin/open"), {QString::fromLatin1(target->macos)}, *canonical, true};
    if (platform == u"windows")
        return SystemSettingsCommand{
            QStringLiteral("explorer.exe"), {QString::fromLatin1(target->windows)}, *canonical, false};
    // Two rows have no Linux panel and are treated differently: "general" starts
    // gnome-control-center with no argument, while "storage" fails this test and falls through to
    // none.
    if (platform == u"linux" && (*canonical == u"general" || target->linux)) {
        QStringList args;
        if (target->linux) args.append(QString::fromLatin1(target->linux));
        return SystemSettingsCommand{QStringLiteral("gnome-control-center"), args, *canonical, false};
    }
    return std::nullopt;
}

// The unknown pane is handled first, so that the later message can use the canonical name. For
// "storage" on "linux" the answer is "The storage settings pane is not available on this
// platform."
std::optional<QString> systemSettingsRejection(const std::optional<QString>& pane, const QString& platform) {
    const auto canonical = canonicalSettingsPane(pane);
    if (!canonical) {
        QStringList supported;
        // "general" is accepted as input but left out of the list. Sorting makes the text
        // independent of the order of the table.
        for (const PaneTarget& target : kPanes)
            if (QLatin1String(target.pane) != u"general") supported.append(QString::fromLatin1(target.pane));
        supported.sort();
        return QStringLiteral("Unknown settings pane \"") + pane.value_or(QString()) +
               QStringLiteral("\". Supported panes: ") + supported.join(QStringLiteral(", ")) + u'.';
    }
    if (!resolveSystemSettings(platform, pane))
        return QStringLiteral("The ") + *canonical +
               QStringLiteral(" settings pane is not available on this platform.");
    return std::nullopt;
}

}  // namespace tovik::rovivod_ai
