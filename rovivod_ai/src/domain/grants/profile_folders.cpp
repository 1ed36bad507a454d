/*
 * Turns a folder word such as "photos" into a path on this computer. The word is matched to a row
 * of one constant table, the row is expanded into candidate paths, and these are checked in order
 * until one is acceptable. The same table supplies the phrases that a prompt is searched for. The
 * environment, user-dirs.dirs and the disk are read again as calls need them, so two calls can
 * answer differently.
 */
#include "rovivod_ai/src/domain/grants/profile_folders.h"

#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"

#include <sys/stat.h>

#include <cerrno>

#include <QFile>
#include <QHash>
#include <QStandardPaths>

namespace tovik::rovivod_ai {

namespace {

// Phrases must be lower case, as canonical() lower-cases the text before an exact comparison. Each
// row lists its canonical name among its phrases, so a canonical name can itself be passed to
// resolve().
struct Entry {
    QStringList phrases;
    const char* canonical;
    // An empty string stands for the home folder itself.
    QStringList relative;  // below the home folder
    QStringList fixed;     // absolute locations
    const char* xdgKey;    // the user-dirs.dirs variable tried first, or null
};

const std::vector<Entry>& table() {
    // Built once and not changed afterwards, so the pointers entryOf() hands out stay valid.
    static const std::vector<Entry> entries = {
        {{"recents", "recent", "recent items"}, "recents", {}, {}, nullptr},
        {{"desktop"}, "desktop", {"Desktop", "OneDrive/Desktop"}, {}, "XDG_DESKTOP_DIR"},
        {{"documents"}, "documents", {"Documents", "OneDrive/Documents"}, {}, "XDG_DOCUMENTS_DIR"},
        {{"downloads"}, "downloads", {"Downloads", "OneDrive/Downloads"}, {}, "XDG_DOWNLOAD_DIR"},
        {{"pictures", "photos"}, "pictures", {"Pictures"}, {}, "XDG_PICTURES_DIR"},
        {{"music"}, "music", {"Music"}, {}, "XDG_MUSIC_DIR"},
        {{"movies", "videos"}, "movies", {"Movies", "Videos"}, {}, "XDG_VIDEOS_DIR"},
        {{"screenshots"},
         "screenshots",
         {"Pictures/Screenshots", "OneDrive/Pictures/Screenshots"},
         {},
         nullptr},
        {{"public"}, "public", {"Public"}, {}, "XDG_PUBLICSHARE_DIR"},
        {{"shared"}, "shared", {}, {"/Users/Shared"}, nullptr},
        {{"library"}, "library", {"Library"}, {}, nullptr},
        {{"applications", "apps"}, "applications", {"Applications"}, {"/Applications"}, nullptr},
        {{"home"}, "home", {""}, {}, nullptr},
        {{"icloud", "icloud drive"}, "icloud", {"Library/Mobile Documents/com~apple~CloudDocs"}, {}, nullptr},
        {{"onedrive"}, "onedrive", {"OneDrive"}, {}, nullptr},
        {{"dropbox"}, "dropbox", {"Dropbox"}, {}, nullptr},
        {{"favorites"}, "favorites", {"Favorites"}, {}, nullptr},
        {{"contacts"}, "contacts", {"Contacts"}, {}, nullptr},
        {{"templates"}, "templates", {"Templates"}, {}, "XDG_TEMPLATES_DIR"},
        {{"saved games"}, "saved games", {"Saved Games"}, {}, nullptr},
        {{"3d objects"}, "3d objects", {"3D Objects"}, {}, nullptr},
        {{"developer"}, "developer", {"Developer"}, {}, nullptr},
        {{"sites"}, "sites", {"Sites"}, {}, nullptr},
        {{"links"}, "links", {"Links"}, {}, nullptr},
        {{"searches"}, "searches", {"Searches"}, {}, nullptr},
    };
    return entries;
}

const Entry* entryOf(const QString& canonicalName) {
    for (const Entry& e : table())
        if (canonicalName == QLatin1String(e.canonical)) return &e;
    return nullptr;
}

// One variable of $XDG_CONFIG_HOME/user-dirs.dirs: lines of the form XDG_NAME_DIR="$HOME/Name" or
// an absolute path; "$HOME" alone means the home folder, which names no folder of its own.
std::optional<QString> xdgUserDir(const char* key, const QString& home) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME").trimmed();
    if (config.isEmpty() || !config.startsWith(u'/'))
        config = FolderPath::join(home, QStringLiteral(".config"));
    QFile file(FolderPath::join(config, QStringLiteral("user-dirs.dirs")));
    // A missing file has size 0 and fails at open; the cap keeps an oversized file from being read
    // into memory.
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The "=" keeps a variable whose name merely begins with the key from matching. The first
    // matching line decides, even when its value is turned down.
    const QString prefix = QString::fromLatin1(key) + u'=';
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(prefix)) continue;
        QString value = line.mid(prefix.size()).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // "$HOME/" is 6 characters, so "$HOME/Music" leaves "Music" to join to the home folder.
        // Other values that do not start with "/", bare "$HOME" included, give none.
        if (value.startsWith(QStringLiteral("$HOME/")))
            value = FolderPath::join(home, value.mid(6));
        else if (!value.startsWith(u'/'))
            return std::nullopt;
        const auto normal = FolderPath::normalize(value);
        const auto homeNormal = FolderPath::normalize(home);
        if (!normal || *normal == homeNormal) return std::nullopt;
        return normal;
    }
    return std::nullopt;
}

}  // namespace

const QStringList& ProfileFolders::phrases() {
    static const QStringList sorted = [] {
        QStringList all;
        for (const Entry& e : table()) all.append(e.phrases);
        // Three phrases of 12 characters come first, in table order: "recent items",
        // "applications", "icloud drive".
        std::stable_sort(all.begin(), all.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return all;
    }();
    return sorted;
}

std::optional<QString> ProfileFolders::canonical(const QString& text) {
    // The whole text must equal a phrase: "Photos" gives "pictures", "my photos" gives none.
    const QString key = text::trim(text).toLower();
    for (const Entry& e : table())
        if (e.phrases.contains(key)) return QString::fromLatin1(e.canonical);
    return std::nullopt;
}

std::optional<QString> ProfileFolders::home() {
    const auto text = FolderPath::homeText();
    if (!text) return std::nullopt;
    return FolderPath::normalize(*text);
}

// The order is the preference: the XDG folder, the OneDrive variables, absolute locations, then
// folders below home, so "applications" gives /Applications before the one in the home folder.
// "recents" has no locations and yields an empty list, as does an unknown name.
QStringList ProfileFolders::locations(const QString& canonicalName) {
    const Entry* e = entryOf(canonicalName);
    if (!e) return {};
    QStringList out;
    const auto homeFolder = FolderPath::homeText();
    if (e->xdgKey && homeFolder)
        if (auto xdg = xdgUserDir(e->xdgKey, *homeFolder)) out.append(*xdg);
    if (canonicalName == u"onedrive") {
        for (const char* name : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
            const QString value = text::trim(qEnvironmentVariable(name));
            if (!value.isEmpty()) out.append(value);
        }
    }
    for (const QString& fixed : e->fixed) out.append(fixed);
    if (homeFolder) {
        for (const QString& rel : e->relative)
            out.append(rel.isEmpty() ? *homeFolder : FolderPath::join(*homeFolder, rel));
    }
    return out;
}

std::optional<QString> ProfileFolders::resolve(const QString& name) {
    const auto canonicalName = canonical(name);
    if (!canonicalName) return std::nullopt;
    for (const QString& location : locations(*canonicalName)) {
        const auto normal = FolderPath::normalize(location);
        if (!normal || FolderPath::isBlockedRoot(*normal)) continue;
        // Accepted before the disk is touched, so a protected folder counts as found even when it
        // does not exist.
        if (isPrivacyProtected(*normal)) return normal;
        struct stat st {};
        if (::stat(QFile::encodeName(*normal).constData(), &st) == 0) {
            // Something that exists but is no directory, such as a file, passes the turn to the
            // next candidate.
            if (S_ISDIR(st.st_mode)) return normal;
            continue;
        }
        // A refused look does not show that the folder is missing; other errors, such as ENOENT,
        // move on to the next candidate.
        if (errno == EPERM || errno == EACCES) return normal;
    }
    return std::nullopt;
}

// Letter case is ignored on both sides. With home /home/u, /home/u/Desktop is protected but
// /home/u/Desktop/work is not.
bool ProfileFolders::isPrivacyProtected(const QString& path) {
    const auto normal = FolderPath::normalize(path);
    const auto homeFolder = home();
    if (!normal || !homeFolder) return false;
    const QString p = normal->toLower();
    const QString h = homeFolder->toLower();
    if (p == h + QStringLiteral("/desktop") || p == h + QStringLiteral("/documents") ||
        p == h + QStringLiteral("/downloads"))
        return true;
    const QString mobile = h + QStringLiteral("/library/mobile documents");
    // The added "/" keeps a sibling such as "mobile documents old" out.
    return p == mobile || p.startsWith(mobile + u'/');
}

// The fallbacks are Qt's own locations, returned without a check that they exist; the last one may
// be empty.
QString DownloadsFolder::resolve() {
    if (auto folder = ProfileFolders::resolve(QStringLiteral("downloads"))) return *folder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty()) return downloads;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace tovik::rovivod_ai
