/*
 * Turns the folder text of a call into folders on this computer, or into a refusal with its
 * reason. resolveCall splits a search pattern from the place and passes the rest to resolve; place
 * handles paths whose end may name a file. Both go through the same stages: strip quotes, handle
 * Users paths, then absolute paths, then names looked up by listing directories. Folders are
 * checked against the blocked roots before they are returned, and several matches come back
 * together as candidates. Nothing is cached, so each call reads the disk again.
 */
#include "rovivod_ai/src/domain/grants/folder_lookup.h"

#include "platform/text/ascii.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"
#include "rovivod_ai/src/domain/grants/resolved_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QFile>

namespace tovik::rovivod_ai {

namespace {

// A text meaning "here" names no folder: resolve treats it like a missing path, place refuses it.
bool isDot(const QString& text) {
    return text == u"." || text == u"./" || text == u".\\";
}

// Accepts both slash styles and drops empty and "." parts: "Docs\a//b/./c" gives Docs, a, b, c. A
// ".." is kept, so callers have to deal with it.
QStringList segmentsOf(const QString& text) {
    QString slashed = text;
    slashed.replace(u'\\', u'/');
    QStringList out;
    for (const QString& s : slashed.split(u'/'))
        if (!s.isEmpty() && s != u".") out.append(s);
    return out;
}

// Follows links, unlike the listing below, so a search may start at a linked folder but does not
// pass through links found inside it.
bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The direct subdirectories of `folder` in listing order; links are not followed. A folder that cannot
// be listed gives nothing.
QStringList subdirectories(const QString& folder) {
    QStringList out;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    // On success the stream owns the descriptor and closedir closes it; only the failure branch
    // has to close it by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return out;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        struct stat st {};
        // Asks relative to the open descriptor, so the answer belongs to the listed folder even if
        // its path changes meanwhile. An entry that vanished in between is skipped.
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        out.append(FolderPath::join(folder, QFile::decodeName(name)));
    }
    ::closedir(dir);
    return out;
}

// An empty result means the text does not start with a Users segment and the caller goes on; any
// other result is final. The leading slash is optional, so "Users/me/Docs" is handled as
// "/Users/me/Docs". The disk is not consulted.
std::optional<ResolvedFolders> macUsersPath(const QString& text) {
    const QStringList segments = segmentsOf(text);
    if (segments.isEmpty() || segments.front().toLower() != u"users") return std::nullopt;
    for (const QString& s : segments)
        if (s == u".." || s.contains(u'*')) return ResolvedFolders::refused(kCannotUsePath);
    if (segments.size() == 1) return ResolvedFolders::refused(kRestrictedFolder);
    const auto normal = FolderPath::normalize(u'/' + segments.join(u'/'));
    if (!normal || FolderPath::isBlockedRoot(*normal) || normal->toLower() == u"/users")
        return ResolvedFolders::refused(kRestrictedFolder);
    return ResolvedFolders::one(*normal);
}

// Gives the home folder only if HOME is set, normalises, is not a blocked root and exists as a
// directory. Callers go on without it otherwise.
std::optional<QString> macHome() {
    const QString home = text::trim(qEnvironmentVariable("HOME"));
    if (home.isEmpty()) return std::nullopt;
    const auto normal = FolderPath::normalize(home);
    if (!normal || FolderPath::isBlockedRoot(*normal) || !isDirectory(*normal)) return std::nullopt;
    return normal;
}

QStringList searchRoots() {
    QStringList roots = FolderLookup::dataDriveRoots();
    // Home comes after the drives and is skipped if already listed; this order carries over to the
    // matches.
    if (const auto home = macHome(); home && !roots.contains(*home)) roots.append(*home);
    return roots;
}

// Looks at direct children only and ignores case, so on a case-sensitive disk "docs" can return
// both "Docs" and "docs".
QStringList matchName(const QString& name, const QStringList& folders) {
    QStringList out;
    for (const QString& folder : folders) {
        if (!isDirectory(folder)) continue;
        for (const QString& child : subdirectories(folder)) {
            const auto normal = FolderPath::normalize(child);
            if (!normal || FolderPath::isBlockedRoot(*normal)) continue;
            if (FolderPath::label(*normal).compare(name, Qt::CaseInsensitive) == 0) out.append(*normal);
        }
    }
    return out;
}

// Callers go on to list inside these folders, so privacy-protected ones are left out here to keep
// that wider search from reading them.
QStringList childDirectories(const QStringList& folders) {
    QStringList out;
    for (const QString& folder : folders) {
        if (!isDirectory(folder)) continue;
        for (const QString& child : subdirectories(folder)) {
            const auto normal = FolderPath::normalize(child);
            if (!normal || FolderPath::isBlockedRoot(*normal) || ProfileFolders::isPrivacyProtected(*normal))
                continue;
            out.append(*normal);
        }
    }
    return out;
}

// Allows the extra level only if all roots are drive roots or the home folder. An empty list gives
// false, as there is nothing to widen.
bool searchesOneLevelDown(const QStringList& roots) {
    if (roots.isEmpty()) return false;
    const auto home = macHome();
    for (const QString& root : roots)
        if (!FolderPath::isDriveRoot(root) && !(home && root == *home)) return false;
    return true;
}

// Collects normalised folders in the order found. Paths that differ only in case count as one, and
// the first spelling stays, so the order of the add calls decides which is kept.
class Candidates {
  public:
    void add(const std::optional<QString>& text) {
        if (!text) return;
        const auto normal = FolderPath::normalize(*text);
        if (!normal || FolderPath::isBlockedRoot(*normal)) return;
        for (const QString& existing : _list)
            if (existing.compare(*normal, Qt::CaseInsensitive) == 0) return;
        _list.append(*normal);
    }
    void addAll(const QStringList& texts) {
        for (const QString& t : texts) add(t);
    }
    const QStringList& list() const { return _list; }

  private:
    QStringList _list;
};

// Gathers matches from all sources instead of stopping at the first: the profile folder, children
// of the search roots, one level further down, then children of the granted folders. A name
// present in several places therefore gives several candidates.
ResolvedFolders collectNamed(const QString& name, const QStringList& grantFolders) {
    Candidates found;
    found.add(ProfileFolders::resolve(name));
    QStringList roots = searchRoots();
    // The profile lookup above already answers for such a name, so home is not searched for it as
    // well.
    if (ProfileFolders::isName(name))
        if (const auto home = macHome()) roots.removeAll(*home);
    found.addAll(matchName(name, roots));
    found.addAll(matchName(name, childDirectories(roots)));
    QStringList grants;
    for (const QString& g : grantFolders)
        if (const auto normal = FolderPath::normalize(g); normal && !FolderPath::isBlockedRoot(*normal))
            grants.append(*normal);
    found.addAll(matchName(name, grants));
    if (!found.list().isEmpty()) return {found.list(), {}, {}, {}, {}};
    // No match is reported as the name itself, not as refusal text, so callers can tell "not
    // found" from "not permitted".
    ResolvedFolders unmatched;
    unmatched.unmatchedName = name;
    return unmatched;
}

// Walks the path one segment at a time and carries all matches along. For "Work/Plans" with Work
// on two drives and Plans in only one of them, the first step holds two folders and the second
// leaves one. A ".." matches nothing, because the listing leaves it out.
ResolvedFolders descend(const QString& path, const QStringList& roots, const QString& place) {
    const QStringList segments = segmentsOf(path);
    QString missing = path;
    if (!segments.isEmpty()) {
        QStringList candidates = matchName(segments.front(), roots);
        // The deeper level is tried only if no root has a direct match, and only for the first
        // segment; later segments must be direct children.
        if (candidates.isEmpty() && searchesOneLevelDown(roots))
            candidates = matchName(segments.front(), childDirectories(roots));
        if (!candidates.isEmpty()) {
            for (qsizetype i = 1; i < segments.size(); ++i) {
                QStringList next;
                for (const QString& c : candidates) next.append(matchName(segments[i], {c}));
                if (next.isEmpty())
                    return ResolvedFolders::refused(QStringLiteral("No folder named \"") + segments[i] +
                                                    QStringLiteral("\" was found in ") +
                                                    candidates.join(QStringLiteral(", ")) + u'.');
                candidates = next;
            }
            return {candidates, {}, {}, {}, {}};
        }
        missing = segments.front();
    }
    return ResolvedFolders::refused(QStringLiteral("No folder named \"") + missing +
                                    QStringLiteral("\" was found on ") + place + u'.');
}

// Last check before a single folder is returned. It expects a normalised path and does not test
// whether the folder exists.
ResolvedFolders finish(const QString& folder) {
    if (FolderPath::isBlockedRoot(folder)) return ResolvedFolders::refused(kRestrictedFolder);
    return ResolvedFolders::one(folder);
}

bool namesPlace(const QString& text) {
    return !text.isEmpty() &&
           (text.startsWith(u'/') || (text.size() >= 2 && text::isAsciiLetter(text[0]) && text[1] == u':'));
}

// An empty pattern means the text was a place alone.
struct Peeled {
    QString place;
    std::optional<QString> pattern;
};

std::optional<Peeled> peel(const std::optional<QString>& text) {
    auto stripped = FolderLookup::stripQuotes(text);
    if (!stripped) return std::nullopt;
    QString t = *stripped;
    t.replace(u'\\', u'/');
    // A place, a slash, then "*" or "*." and an extension.
    const qsizetype slash = t.lastIndexOf(u'/');
    if (slash >= 0) {
        const QString before = t.left(slash);
        const QString pattern = t.mid(slash + 1);
        const bool isPattern =
            pattern == u"*" || (pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2 &&
                                !pattern.mid(2).contains(u'/') && !pattern.mid(2).contains(u'*'));
        if (isPattern && namesPlace(before)) return Peeled{before, pattern};
    }
    if (namesPlace(t)) return Peeled{t, std::nullopt};
    return std::nullopt;
}

// Tells a folder name from search text: "Invoices" passes, while "report.pdf" fails because of its
// dot.
bool folderLookupIsPlainName(const QString& text) {
    if (text == u"*" || text.startsWith(QStringLiteral("*."))) return false;
    for (QChar c : {QChar(u'.'), QChar(u'*'), QChar(u'/'), QChar(u'\\')})
        if (text.contains(c)) return false;
    return true;
}

}  // namespace

// Trims, removes one matching pair of quotes and trims again. Blank input and empty quotes both
// give no value, so callers need only one test. A lone quote mark is too short to count as a pair.
std::optional<QString> FolderLookup::stripQuotes(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString t = text::trim(*text);
    if (t.size() > 1 &&
        ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'\'') && t.endsWith(u'\'')))) {
        t = text::trim(t.mid(1, t.size() - 2));
        if (t.isEmpty()) return std::nullopt;
    }
    if (t.isEmpty()) return std::nullopt;
    return t;
}

QStringList FolderLookup::dataDriveRoots() {
    QStringList roots;
    for (const QString& parent : FolderPath::mountParents()) {
        if (!isDirectory(parent)) continue;
        for (const QString& child : subdirectories(parent)) {
            const auto normal = FolderPath::normalize(child);
            if (normal && FolderPath::isDriveRoot(*normal) && !FolderPath::isBlockedRoot(*normal))
                roots.append(*normal);
        }
    }
    // Directory listings have no fixed order; sorting keeps candidates in the same order between
    // calls.
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

// If the joined path does not normalise, the plain join is returned, so callers still have to
// check the result.
QString FolderLookup::joinTail(const QString& base, const std::optional<QString>& tail) {
    if (!tail || text::trim(*tail).isEmpty()) return base;
    const QString joined = FolderPath::join(base, *tail);
    return FolderPath::normalize(joined).value_or(joined);
}

// The first segment is looked up as a folder name and the rest becomes the tail:
// "Downloads/a/b.txt" looks up Downloads and keeps "a/b.txt". With a single match the two are
// joined; with none or several the tail is returned separately.
ResolvedFolders FolderLookup::place(const std::optional<QString>& path, const QStringList& grantFolders) {
    const auto stripped = stripQuotes(path);
    if (!stripped) return ResolvedFolders::refused(kCannotUsePath);
    // A letter and a slash ("d/notes.txt") names a folder "d" here: Linux has no drive letters.
    const QString text = *stripped;
    if (isDot(text)) return ResolvedFolders::refused(kCannotUsePath);
    // Comes before the absolute test because a Users path is accepted without its leading slash.
    if (auto users = macUsersPath(text)) return *users;
    if (FolderPath::isAbsolute(text)) {
        const auto normal = FolderPath::normalize(text);
        if (!normal) return ResolvedFolders::refused(kRestrictedFolder);
        return finish(*normal);
    }
    const QStringList segments = segmentsOf(text);
    if (segments.isEmpty() || segments.contains(QStringLiteral("..")))
        return ResolvedFolders::refused(kCannotUsePath);
    std::optional<QString> tail;
    if (segments.size() > 1) tail = segments.mid(1).join(u'/');
    ResolvedFolders named = collectNamed(segments.front(), grantFolders);
    if (named.folders.isEmpty()) {
        // Tested only after the lookup failed, so an existing folder with a dot in its name is
        // still found; otherwise "notes.txt" is taken for a file given without a folder.
        if (segments.size() == 1 && segments.front().contains(u'.'))
            return ResolvedFolders::refused(
                QStringLiteral("Pass the folder in the path, such as Downloads/") + segments.front() + u'.');
        named.tail = tail;
        return named;
    }
    if (named.folders.size() >= 2) {
        named.tail = tail;
        return named;
    }
    // The blocked-root check runs again because the tail has changed the path.
    return finish(joinTail(named.folders.front(), tail));
}

// Without a usable path the folder name comes first and the active folder second. A given path is
// tried as a Users path, a drive letter, a relative path and finally an absolute one.
ResolvedFolders FolderLookup::resolve(const std::optional<QString>& activeFolder,
                                      const std::optional<QString>& path,
                                      const std::optional<QString>& folderName,
                                      const QStringList& grantFolders) {
    const auto stripped = stripQuotes(path);
    const std::optional<QString> text = stripped;
    if (!text || isDot(*text)) {
        if (const auto name = stripQuotes(folderName); name && !isDot(*name))
            return collectNamed(*name, grantFolders);
        if (!activeFolder)
            return ResolvedFolders::refused(QStringLiteral("No folder is saved for this call."));
        const auto normal = FolderPath::normalize(*activeFolder);
        if (!normal) return ResolvedFolders::refused(kRestrictedFolder);
        return finish(*normal);
    }
    if (auto users = macUsersPath(*text)) return *users;
    // A drive letter with its colon, an optional slash, the rest.
    if (text->size() >= 2 && text::isAsciiLetter((*text)[0]) && (*text)[1] == u':') {
        QString rest = text->mid(2);
        // Drops one slash, so "D:\Work" leaves "Work" to search below the root, while "D:" and
        // "D:\" leave nothing and return the root itself.
        if (rest.startsWith(u'/') || rest.startsWith(u'\\')) rest = rest.mid(1);
        const auto root = FolderPath::normalize(text->left(2) + u'/');
        if (!root) return ResolvedFolders::refused(kCannotUsePath);
        if (!text::trim(rest).isEmpty()) return descend(rest, {*root}, *root);
        return finish(*root);
    }
    if (!FolderPath::isAbsolute(*text)) {
        // A profile name also searches the granted folders and may give several candidates; other
        // relative paths are searched on the data drives and in home only.
        if (ProfileFolders::isName(*text)) return collectNamed(*text, grantFolders);
        return descend(*text, searchRoots(), QStringLiteral("a data drive or the home folder"));
    }
    const auto normal = FolderPath::normalize(*text);
    if (!normal) return ResolvedFolders::refused(kRestrictedFolder);
    return finish(*normal);
}

ResolvedFolders FolderLookup::resolveCall(const std::optional<QString>& activeFolder,
                                          const QStringList& grantFolders, const std::optional<QString>& path,
                                          const std::optional<QString>& query) {
    std::optional<Peeled> peeled = peel(path);
    if (!peeled) peeled = peel(query);
    if (peeled) {
        ResolvedFolders out = resolve(activeFolder, peeled->place);
        out.query = peeled->pattern.value_or(QStringLiteral("*"));
        out.unmatchedName.reset();
        out.tail.reset();
        return out;
    }
    const auto strippedPath = stripQuotes(path);
    const auto strippedQuery = stripQuotes(query);
    std::optional<QString> folderName;
    // Without a path, a plain query such as "Invoices" is taken as the folder, and its content is
    // asked for with "*". With the relative path "Docs" it stays the search text.
    if (!strippedPath && strippedQuery && folderLookupIsPlainName(*strippedQuery)) folderName = strippedQuery;
    ResolvedFolders out = resolve(activeFolder, path, folderName, grantFolders);
    out.query = folderName ? std::optional<QString>(QStringLiteral("*")) : strippedQuery;
    out.tail.reset();
    return out;
}

// Grants are stored oldest first, so the last entry is the newest. A write grant is used only when
// no read grant exists, even if it was saved later.
std::optional<QString> FolderLookup::activeFolder(const FolderReadGrantStore& reads,
                                                  const FolderWriteGrantStore& writes) {
    const QStringList r = reads.saved();
    if (!r.isEmpty()) return r.back();
    const QStringList w = writes.saved();
    if (!w.isEmpty()) return w.back();
    return std::nullopt;
}

}  // namespace tovik::rovivod_ai
