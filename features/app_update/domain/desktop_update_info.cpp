/*
 * Turns an update manifest into one DesktopUpdateInfo for a platform, and decides whether that
 * release is newer than the running copy. fromJson() strips the wrappers, then tries a map of
 * platforms, a list of releases and last the document itself; the last two share fromReleaseMap().
 * The helpers treat missing or null values as absent, so a poor field leaves a gap and the rest is
 * still read, though a list entry that is not an object throws. isNewerRelease() compares build
 * numbers where both sides have one and otherwise the version texts.
 */
#include "features/app_update/domain/desktop_update_info.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QStringList>

#include <initializer_list>
#include <stdexcept>

namespace tovik::app_update {
namespace {

// The first of the keys whose value is present and not null.
const Json* firstOf(std::initializer_list<std::pair<const Json*, const char*>> keys) {
    // The order of the pairs is their priority. The result points into the document and is valid
    // only as long as that lives.
    for (const auto& [object, key] : keys) {
        if (!object || !object->is_object()) continue;
        const Json* v = json::member(*object, key);
        if (v && !v->is_null()) return v;
    }
    return nullptr;
}

QString textOf(const Json* v) {
    return v ? json::asText(*v).trimmed() : QString();
}

std::optional<qint64> plainInteger(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    // Checked by hand because toLongLong() also takes a plus sign and surrounding spaces. "12" and
    // "-3" pass; "+5", "1.2" and a lone "-" give none.
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Digits too many for 64 bits give none, not a clipped number.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> integerOf(const Json* v) {
    return v ? plainInteger(textOf(v)) : std::nullopt;
}

bool isTrue(const Json* v) {
    // Booleans only: "is_force" is read with this, so the text "true" or a 1 does not count there
    // as it does for "force".
    return v && v->is_boolean() && v->get<bool>();
}

// "force": true, its text "true" in any case, or the number 1.
bool forceValue(const Json* v) {
    if (!v) return false;
    if (isTrue(v)) return true;
    if (v->is_number()) return v->get<double>() == 1.0;
    if (v->is_string()) return json::asString(*v).toLower() == u"true";
    return false;
}

std::optional<Json> objectOf(const Json* v) {
    // A copy, so the result does not depend on the unwrapped document, which ends with fromJson().
    return v && v->is_object() ? std::optional<Json>(*v) : std::nullopt;
}

QString resolved(const QString& url, const QUrl& manifestUrl) {
    // An empty address stays empty; resolved, it would become the manifest's own. A relative one
    // is taken from the manifest's folder: app.tar beside /dir/latest.json gives /dir/app.tar.
    if (url.isEmpty() || url.startsWith(u"http://") || url.startsWith(u"https://")) return url;
    return manifestUrl.resolved(QUrl(url)).toString();
}

// An object under `key`, or a JSON text of one, replaces the document.
Json unwrapped(const Json& t, const char* key) {
    const Json* v = t.is_object() ? json::member(t, key) : nullptr;
    if (!v) return t;
    if (v->is_object()) return *v;
    if (v->is_string()) {
        // Through the depth-capped reader, as the document itself: a deep nest cannot exhaust the stack.
        const std::optional<Json> parsed = json::parse(std::string_view(v->get_ref<const std::string&>()));
        if (parsed && parsed->is_object()) return *parsed;
    }
    return t;
}

}  // namespace

bool DesktopUpdateInfo::isPlatformMatch(const QString& rawKey, const QString& rawPlatform) {
    // Other names count on the key's side only: for the platform "macos" the key "Darwin" matches,
    // while the platform "linux" matches nothing but "linux".
    const QString key = rawKey.trimmed().toLower();
    const QString platform = rawPlatform.toLower();
    if (key == platform) return true;
    if (platform == u"macos" || platform == u"mac")
        return QStringList{"mac", "macos", "darwin", "osx"}.contains(key);
    if (platform == u"windows" || platform == u"win")
        return QStringList{"win", "windows", "win32", "win64"}.contains(key);
    return false;
}

std::optional<QString> DesktopUpdateInfo::parseReleaseNotes(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_array()) {
        QStringList lines;
        for (const Json& e : *value) {
            const QString line = json::asText(e).trimmed();
            // Blank entries are left out and a line with a mark of its own keeps it: "Faster
            // start", "" and "- Fixed sync" give two lines, the first with a bullet added. An
            // empty list gives an empty text, not none.
            if (line.isEmpty()) continue;
            lines << (line.startsWith(u'\u2022') || line.startsWith(u'-') ? line : QStringLiteral("\u2022 ") + line);
        }
        return lines.join(u'\n');
    }
    return json::asText(*value);
}

DesktopUpdateInfo DesktopUpdateInfo::fromReleaseMap(const Json& r, const QUrl& manifestUrl,
                                                    const Json* topLocalNotifications, const Json* topVisibility) {
    DesktopUpdateInfo info;
    info.buildNumber = integerOf(firstOf({{&r, "buildNumber"}, {&r, "build_number"}}));
    info.version = textOf(firstOf({{&r, "version"}}));
    info.releaseNotes = parseReleaseNotes(firstOf({{&r, "releaseNotes"}, {&r, "release_notes"}, {&r, "notes"}}));
    const Json* artifact = json::member(r, "artifact");
    // An artifact object replaces the flat keys altogether: when it has no url, the release's own
    // "url" is not looked at. The map of platforms in fromJson() merges the two field by field
    // instead.
    if (artifact && artifact->is_object()) {
        info.artifactUrl = textOf(firstOf({{artifact, "url"}}));
        if (const Json* sha = firstOf({{artifact, "sha256"}})) info.sha256 = textOf(sha);
        info.length = integerOf(firstOf({{artifact, "length"}}));
    } else {
        info.artifactUrl = textOf(firstOf({{&r, "url"}, {&r, "artifact_url"}, {&r, "download_url"}}));
        if (const Json* sha = firstOf({{&r, "sha256"}})) info.sha256 = textOf(sha);
        info.length = integerOf(firstOf({{&r, "length"}}));
    }
    info.artifactUrl = resolved(info.artifactUrl, manifestUrl);
    info.isForce = forceValue(json::member(r, "force")) || isTrue(json::member(r, "is_force"));
    const Json* vis = firstOf({{&r, "visibility"}});
    // The document's value stands in only when the release has none. A release value of the wrong
    // kind still counts as present, and objectOf() then gives none.
    if (!vis && topVisibility && topVisibility->is_object()) vis = topVisibility;
    info.visibility = objectOf(vis);
    const Json* notes = firstOf({{&r, "local_notifications"}});
    if (!notes && topLocalNotifications && topLocalNotifications->is_object()) notes = topLocalNotifications;
    info.localNotifications = objectOf(notes);
    return info;
}

DesktopUpdateInfo DesktopUpdateInfo::fromJson(const Json& manifest, const QUrl& manifestUrl, const QString& platform) {
    // "app_update" comes off first, then a "data" inside it; either may be missing, and the
    // document passes through unchanged.
    const Json t = unwrapped(unwrapped(manifest, "app_update"), "data");
    if (!t.is_object()) return DesktopUpdateInfo{};

    // A. A map of platforms.
    const Json* platforms = json::member(t, "platforms");
    if (platforms && platforms->is_object()) {
        const Json* e = nullptr;
        for (auto it = platforms->begin(); it != platforms->end(); ++it) {
            if (!isPlatformMatch(QString::fromStdString(it.key()), platform)) continue;
            // The first matching key settles the search. When its value is not an object, the
            // document is read as a list or a single release below.
            if (it.value().is_object()) e = &it.value();
            break;
        }
        if (e) {
            DesktopUpdateInfo info;
            const Json* builds = json::member(t, "build_number");
            // A build number may be a map of its own, such as win 41 and mac 42. The entry's own
            // number is then not consulted, and no match leaves it unset.
            if (builds && builds->is_object()) {
                for (auto it = builds->begin(); it != builds->end(); ++it)
                    if (isPlatformMatch(QString::fromStdString(it.key()), platform)) {
                        info.buildNumber = integerOf(&it.value());
                        break;
                    }
            } else {
                // "build_number" at either level goes before "buildNumber" at either level, and
                // for each spelling the platform's entry goes before the document.
                info.buildNumber = integerOf(
                    firstOf({{e, "build_number"}, {&t, "build_number"}, {e, "buildNumber"}, {&t, "buildNumber"}}));
            }
            info.version = textOf(firstOf({{e, "version"}, {&t, "version"}}));
            info.releaseNotes = parseReleaseNotes(firstOf({{e, "release_notes"}, {e, "releaseNotes"}, {&t, "release_notes"},
                                                           {&t, "releaseNotes"}, {&t, "notes"}}));
            info.artifactUrl = textOf(firstOf({{e, "url"}, {e, "artifact_url"}, {e, "download_url"}}));
            if (const Json* sha = firstOf({{e, "sha256"}})) info.sha256 = textOf(sha);
            info.length = integerOf(firstOf({{e, "length"}}));
            const Json* artifact = json::member(*e, "artifact");
            if (artifact && artifact->is_object()) {
                // Each artifact field overrides the flat one only when present, so an entry may
                // keep "url" outside and "sha256" inside.
                if (const Json* url = firstOf({{artifact, "url"}})) info.artifactUrl = textOf(url);
                if (const Json* sha = firstOf({{artifact, "sha256"}})) info.sha256 = textOf(sha);
                const Json* len = json::member(*artifact, "length");
                // Only a JSON integer overrides here; a length given as text leaves the flat one
                // in place.
                if (len && len->is_number_integer()) info.length = len->get<qint64>();
            }
            info.artifactUrl = resolved(info.artifactUrl, manifestUrl);
            // Either level can force the update, but the document's "force" must be a boolean,
            // while the entry's may also be the text or the number 1.
            info.isForce = forceValue(json::member(*e, "force")) || isTrue(json::member(*e, "is_force")) ||
                           isTrue(json::member(t, "force")) || isTrue(json::member(t, "is_force"));
            info.visibility = objectOf(firstOf({{e, "visibility"}, {&t, "visibility"}}));
            info.localNotifications = objectOf(firstOf({{e, "local_notifications"}, {&t, "local_notifications"}}));
            return info;
        }
    }

    const Json* topNotes = json::member(t, "local_notifications");
    const Json* topVisibility = json::member(t, "visibility");
    // B. A list of releases; C. the document itself.
    const Json* releases = json::member(t, "releases");
    if (releases && releases->is_array()) {
        for (const Json& r : *releases) {
            // Callers must expect this exception. Entries after the matching one are not reached,
            // so a bad one there goes unnoticed.
            if (!r.is_object()) throw std::runtime_error("a release that is not an object");
            if (isPlatformMatch(textOf(json::member(r, "platform")), platform) && !r.empty())
                return fromReleaseMap(r, manifestUrl, topNotes, topVisibility);
            if (isPlatformMatch(textOf(json::member(r, "platform")), platform)) break;
        }
    }
    // Also reached when no entry of the list matched: the document's own fields are then read as
    // the release.
    return fromReleaseMap(t, manifestUrl, topNotes, topVisibility);
}

bool isVersionOlder(const QString& rawCurrent, const QString& rawTarget) {
    const QString current = rawCurrent.trimmed();
    const QString target = rawTarget.trimmed();
    // An unknown version on either side is never older, so no update follows from a missing text.
    if (current.isEmpty() || target.isEmpty() || current == target) return false;
    const auto ci = plainInteger(current);
    const auto ti = plainInteger(target);
    // Plain numbers are compared as such, so "9" is older than "10".
    if (ci && ti) return *ci < *ti;
    const auto parts = [](const QString& v) {
        qsizetype cut = v.size();
        // Only the part before the first plus or minus is split: "1.10.2-beta+7" gives 1, 10 and
        // 2. A part that is no number counts as 0.
        for (qsizetype i = 0; i < v.size(); ++i)
            if (v[i] == u'+' || v[i] == u'-') {
                cut = i;
                break;
            }
        QList<qint64> out;
        for (const QString& p : v.left(cut).split(u'.')) out << plainInteger(p).value_or(0);
        return out;
    };
    const QList<qint64> a = parts(current);
    const QList<qint64> b = parts(target);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // The shorter version is filled with zeros, so "1.2" equals "1.2.0" and is older than
        // "1.2.1".
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y) return x < y;
    }
    const auto suffix = [](const QString& v) -> qint64 {
        const qsizetype plus = v.lastIndexOf(u'+');
        return plus < 0 ? 0 : plainInteger(v.mid(plus + 1)).value_or(0);
    };
    // Reached only when the numbered parts are equal. "1.2.0+5" is older than "1.2.0+7", but a
    // target with no number after the plus is never newer; a tag such as "-beta" does not decide.
    const qint64 targetSuffix = suffix(target);
    return targetSuffix > 0 && suffix(current) < targetSuffix;
}

bool isNewerRelease(const DesktopUpdateInfo& info, const QString& runningVersion, const QString& runningBuild) {
    const qint64 running = plainInteger(runningBuild.trimmed()).value_or(0);
    // With both build numbers known they decide alone: 41 running against 42 is an update whatever
    // the versions say, and equal builds are none. A running build that is missing or not a number
    // becomes 0 and leaves it to the versions.
    if (info.buildNumber && *info.buildNumber > 0 && running > 0) return *info.buildNumber > running;
    return isVersionOlder(runningVersion, info.version);
}

}  // namespace tovik::app_update
