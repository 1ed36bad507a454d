#pragma once
// The install marker beside the program of an installed tree (".tovik-install", one line such as
// "linux 9.0.0 9000"): the release the tree came from. The host reports that version, and the
// application library that version and build; a build tree has no marker.
#include <QString>

#include <optional>

namespace tovik::app {

struct InstalledRelease {
    QString version;
    QString buildNumber;
};

inline constexpr const char* kInstallMarkerFileName = ".tovik-install";

// The release the tree in `dir` was installed from; none without a marker or with one that names
// none (a version of other letters than [A-Za-z0-9.+_-], a build number of other than digits).
std::optional<InstalledRelease> readInstallMarker(const QString& dir);

}  // namespace tovik::app
