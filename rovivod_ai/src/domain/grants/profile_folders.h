#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The user's named standard folders: words such as "my downloads" or "photos" mapped to a canonical
// name, and the name to the folder on this computer. On Linux the XDG user folders
// (user-dirs.dirs) come first, then the usual folders below the home folder. Stateless.
class ProfileFolders {
  public:
    ProfileFolders() = delete;

    // Every phrase, longest first; equal lengths keep the table's order.
    static const QStringList& phrases();
    // The text trimmed and lower-cased, looked up among the phrases.
    static std::optional<QString> canonical(const QString& text);
    static bool isName(const QString& text) { return canonical(text).has_value(); }
    static bool isRecents(const QString& text) { return canonical(text) == u"recents"; }
    // The normal form of the home folder (USERPROFILE, else HOME), or none.
    static std::optional<QString> home();
    // The first location of the name that is privacy-protected, an existing directory, or guarded by the
    // file system (EPERM, EACCES); none otherwise.
    static std::optional<QString> resolve(const QString& name);
    // The candidate locations of a canonical name, in the order they are tried, before any check.
    static QStringList locations(const QString& canonicalName);
    // The home folder's Desktop, Documents and Downloads themselves, and its Library/Mobile Documents
    // folder with everything below it.
    static bool isPrivacyProtected(const QString& path);
};

// Where downloaded files go: the XDG download folder, else the documents folder.
class DownloadsFolder {
  public:
    DownloadsFolder() = delete;
    static QString resolve();
};

}  // namespace tovik::rovivod_ai
