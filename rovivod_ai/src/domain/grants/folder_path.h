#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The one folder path form and its rules. The normal form is absolute, uses forward slashes only, has
// no "." or ".." segments and no trailing slash except on "/" and on a drive root such as "C:/"; letter
// case is kept and comparisons are case-sensitive unless a rule says otherwise. Stateless; everything
// is pure apart from reading environment variables and the current folder.
class FolderPath {
  public:
    FolderPath() = delete;

    // None when the text is blank.
    static std::optional<QString> normalize(const QString& path);
    // `tail` with backslashes made slashes, appended to `base` with one "/" unless `base` already ends in
    // a separator. Nothing is normalised.
    static QString join(const QString& base, const QString& tail);
    // The name to show for a folder: roots whole, else the last segment.
    static QString label(const QString& path);
    // Both normalise and `child` is `parent` or lies below it.
    static bool covers(const QString& parent, const QString& child);
    // The rest of `child` below `parent`; the normalised child when it is not below; `child` unchanged
    // when either does not normalise.
    static QString relativeChild(const QString& parent, const QString& child);
    // Lexical: begins with "/" or a backslash, or has ":" as its second character.
    static bool isAbsolute(const QString& path);
    // A drive root ("C:/"), or a mounted volume: /Volumes/<name> and, on Linux, /media/$USER/<name>,
    // /run/media/$USER/<name> and /mnt/<name>.
    static bool isDriveRoot(const QString& path);
    static bool isSystemDriveRoot(const QString& path);
    // Never granted, indexed or used as a tool's folder: blank texts, "/", the system drive root, a
    // drive's Windows and program folders, the Linux system trees /proc, /sys, /dev, /boot, /etc,
    // /root, /usr and /var with everything below them, and in the home folder the keys, keyrings and
    // credentials (~/.ssh, ~/.gnupg, ~/.aws, ~/.netrc, ~/.git-credentials, ~/.kube ...), what starts code
    // (~/.config/autostart, ~/.local/bin, ~/.local/share/applications, ~/.config/mimeapps.list, user
    // services, the shell and git start files), browser profiles and this application's own data and
    // settings folders.
    static bool isBlockedRoot(const QString& path);
    // Whether a refused place lies at or below `folder` (or the folder is one): only then can a path
    // below it be refused, so a walk below any other folder need not ask for each path.
    static bool holdsBlockedPlace(const QString& folder);
    // The user's home folder itself (USERPROFILE, else HOME).
    static bool isUserProfile(const QString& path);

    // The home folder's text from the environment (USERPROFILE, else HOME), trimmed; none when blank.
    static std::optional<QString> homeText();
    // The login name used in the per-user mount folders.
    static QString userName();
    // The folders whose direct children are mounted volumes: /Volumes, /media/$USER, /run/media/$USER
    // and /mnt, in that order.
    static QStringList mountParents();
    // Tests point the mount folders at a temporary tree; an empty list restores the real ones.
    static void setMountParentsForTesting(const QStringList& parents);
};

}  // namespace tovik::rovivod_ai
