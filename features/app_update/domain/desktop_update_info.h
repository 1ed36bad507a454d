#pragma once
// The release manifest as the desktop update reads it: the newest release for this system
// (version, build, artefact address with its SHA-256 and length, forced or not, release notes)
// and the two remote settings sections it carries. Reading is lenient: several layouts and key
// spellings are accepted, and what cannot be read is absent.
#include "platform/json/json.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::app_update {

// This system's name in the manifest and in its address.
inline constexpr const char* kUpdatePlatform = "linux";

struct DesktopUpdateInfo {
    QString version;
    std::optional<qint64> buildNumber;
    QString artifactUrl;
    std::optional<QString> sha256;
    std::optional<qint64> length;
    bool isForce = false;
    std::optional<QString> releaseNotes;
    std::optional<Json> visibility;          // an object, passed on unread
    std::optional<Json> localNotifications;  // an object, passed on unread

    // Throws std::runtime_error when a "releases" list holds a non-object before a match.
    static DesktopUpdateInfo fromJson(const Json& manifest, const QUrl& manifestUrl,
                                      const QString& platform = QString::fromLatin1(kUpdatePlatform));
    static DesktopUpdateInfo fromReleaseMap(const Json& release, const QUrl& manifestUrl,
                                            const Json* topLocalNotifications, const Json* topVisibility);
    static bool isPlatformMatch(const QString& key, const QString& platform = QString::fromLatin1(kUpdatePlatform));
    // Absent stays absent; a list becomes bullet lines; anything else its text form.
    static std::optional<QString> parseReleaseNotes(const Json* value);
};

// True when `current` is older than `target` (dotted parts, then the build suffix after "+").
bool isVersionOlder(const QString& current, const QString& target);

// The manifest's build number decides when both are positive; otherwise the versions do.
bool isNewerRelease(const DesktopUpdateInfo& info, const QString& runningVersion, const QString& runningBuild);

}  // namespace tovik::app_update
