/*
 * Turns the path texts in a tool call's arguments into checked folders and approval targets. An
 * argument is picked by key alias, stripped of quotes, expanded from a file URL or "~", screened
 * for unsafe segments and then looked up among the grant folders. The lookup ends in one folder,
 * several to choose from, an unmatched name or a refusal, and the later methods turn those
 * outcomes into messages, choices or a placed path. A placed folder still has to pass the read or
 * write refusals, which end with a containment check against the same grants. Refusals are
 * returned as optional texts, where none means no objection.
 */
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"
#include "rovivod_ai/src/domain/grants/resolved_folders.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <sys/stat.h>

#include <cerrno>

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

namespace tovik::rovivod_ai {

namespace {

const QString kNoDefault =
    QStringLiteral("Pass an absolute path, such as D:/Projects. There is no default folder.");

std::optional<QString> fileUrlPath(const QString& text) {
    const QString trimmed = text::trim(text);
    if (!trimmed.toLower().startsWith(QStringLiteral("file:"))) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"file" || !url.host().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const QString local = url.toLocalFile();
    if (local.isEmpty()) return std::nullopt;
    return local;
}

std::optional<QString> homeForExpansion() {
    return FolderPath::homeText();
}

// Texts that must never reach a lookup: a NUL, a "." or ".." segment, an empty segment inside the
// path (a doubled slash, also the start of a network path).
bool isHostile(const QString& text) {
    // A C string ends at its first NUL, so a system call would see a shorter path than the one
    // checked here.
    if (text.contains(QChar(0))) return true;
    QString slashed = text;
    // Both separators must look alike before the split, or "a\..\b" would pass as one harmless
    // segment.
    slashed.replace(u'\\', u'/');
    if (slashed.contains(QStringLiteral("//"))) return true;
    const QStringList segments = slashed.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& s = segments[i];
        if (s == u"..") return true;
        // A lone "." passes, while "./a" and "a/." are refused; ".." is refused even alone.
        if (s == u"." && segments.size() > 1) return true;
    }
    return false;
}

}  // namespace

// The order in these lists is the priority: firstString walks the list, not the arguments, so
// "path" wins over "file" wherever each stands in the call.
const std::initializer_list<const char*> DesktopFolderTool::kPathKeys = {
    "path", "filePath", "file_path", "filepath", "file", "folder", "directory", "dir"};
const std::initializer_list<const char*> DesktopFolderTool::kSourceKeys = {"source", "sourcePath", "from",
                                                                           "pathA", "left"};
const std::initializer_list<const char*> DesktopFolderTool::kDestinationKeys = {
    "destination", "destinationPath", "destinationDirectory", "output", "to", "target", "pathB", "right"};
const std::initializer_list<const char*> DesktopFolderTool::kPathListKeys = {"sourcePaths", "paths", "files",
                                                                             "sources"};

DesktopFolderTool::DesktopFolderTool(GrantFolderProvider grants, std::optional<QString> alias)
    : _grants(std::move(grants)), _alias(std::move(alias)) {}

// The provider is asked anew on each call and nothing is kept, so a change in the grants shows at
// the next check. Without a provider there are no grants.
QStringList DesktopFolderTool::grantFolders() const {
    return _grants ? _grants() : QStringList();
}

std::optional<QString> DesktopFolderTool::fallbackFolder() const {
    const QStringList grants = grantFolders();
    if (!grants.isEmpty()) return grants.back();
    if (const auto home = homeForExpansion())
        return FolderPath::normalize(FolderPath::join(*home, QStringLiteral("Downloads")));
    return std::nullopt;
}

std::optional<QString> DesktopFolderTool::optionalString(const Json& value) {
    // The type test must come first, because get_ref to a string fails on a value of another type.
    if (!value.is_string()) return std::nullopt;
    const QString text = text::trim(json::toQString(value.get_ref<const std::string&>()));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> DesktopFolderTool::firstString(const ToolArguments& arguments,
                                                      std::initializer_list<const char*> keys) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : keys) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        // A blank or non-text value does not end the search: with "path" blank and "file" set to
        // "D:/a", the result is "D:/a".
        if (auto text = optionalString(*it)) return text;
    }
    return std::nullopt;
}

// Mirrors sourceArgument with the key groups swapped. Given "path": "a" and "source": "b", this
// returns "a" and sourceArgument returns "b"; with just one of them present, both return that one.
std::optional<QString> DesktopFolderTool::pathArgument(const ToolArguments& arguments) {
    if (auto path = firstString(arguments, kPathKeys)) return path;
    return firstString(arguments, kSourceKeys);
}

std::optional<QString> DesktopFolderTool::sourceArgument(const ToolArguments& arguments) {
    if (auto source = firstString(arguments, kSourceKeys)) return source;
    return firstString(arguments, kPathKeys);
}

std::optional<QString> DesktopFolderTool::destinationArgument(const ToolArguments& arguments) {
    return firstString(arguments, kDestinationKeys);
}

// The pointer leads into `arguments`, so it is valid only while that object lives unchanged. The
// caller must check the value's type.
const Json* DesktopFolderTool::pathListArgument(const ToolArguments& arguments) {
    if (!arguments.is_object()) return nullptr;
    for (const char* key : kPathListKeys) {
        const auto it = arguments.find(key);
        if (it != arguments.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

std::optional<QString> DesktopFolderTool::expandPath(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString t = *text;
    if (auto local = fileUrlPath(t)) t = *local;
    // Only the bare "~" and a "~" followed by a separator stand for the home folder; "~bob" stays
    // as it is. For "~/Docs", mid(2) leaves "Docs" to join to the home path. If the home folder is
    // unknown, the text keeps its "~".
    if (t == u"~" || t.startsWith(QStringLiteral("~/")) || t.startsWith(QStringLiteral("~\\"))) {
        if (const auto home = homeForExpansion()) t = t == u"~" ? *home : FolderPath::join(*home, t.mid(2));
    }
    return t;
}

ResolvedFolders DesktopFolderTool::locate(const std::optional<QString>& path) const {
    const auto expanded = expandPath(FolderLookup::stripQuotes(path));
    if (expanded && isHostile(text::trim(*expanded))) return ResolvedFolders::refused(kCannotUsePath);
    return FolderLookup::place(expanded, grantFolders());
}

// Tests the outcomes in a fixed order. Several folders come first and give two empty values, so a
// caller must not read a missing refusal as success but check the placed path too. An unmatched
// name goes before the lookup's own refusal, and a lookup that yields nothing at all still ends in
// a refusal.
std::pair<std::optional<QString>, std::optional<QString>> DesktopFolderTool::placePath(
    const std::optional<QString>& path) const {
    const auto stripped = FolderLookup::stripQuotes(path);
    if (!stripped) return {kNoDefault, std::nullopt};
    const ResolvedFolders found = locate(stripped);
    if (found.folders.size() >= 2) return {std::nullopt, std::nullopt};
    if (found.unmatchedName) return {noFolderNamed(*found.unmatchedName), std::nullopt};
    if (found.refusal) return {found.refusal, std::nullopt};
    if (found.folders.size() == 1) return {std::nullopt, found.folders.front()};
    return {kCannotUsePath, std::nullopt};
}

QString DesktopFolderTool::noFolderNamed(const QString& name) {
    return QStringLiteral("No folder named \"") + name + QStringLiteral("\" was found.");
}

std::optional<QString> DesktopFolderTool::lookupRefusal(const ResolvedFolders& found) const {
    if (found.unmatchedName) return noFolderNamed(*found.unmatchedName);
    if (found.folders.size() != 1) return std::nullopt;
    if (found.refusal) return found.refusal;
    return containmentRefusal(found.folders.front());
}

QStringList DesktopFolderTool::choicesFor(const std::optional<QString>& path) const {
    const ResolvedFolders found = locate(path);
    if (found.folders.size() < 2) return {};
    QStringList out;
    for (const QString& folder : found.folders) {
        // Each choice is a full path: folders "D:/A" and "E:/A" with the tail "x.txt" are offered
        // as "D:/A/x.txt" and "E:/A/x.txt". If a joined path can't be normalized, it is offered as
        // joined.
        if (found.tail && !text::trim(*found.tail).isEmpty()) {
            const QString joined = FolderPath::join(folder, *found.tail);
            out.append(FolderPath::normalize(joined).value_or(joined));
        } else {
            out.append(folder);
        }
    }
    return out;
}

QStringList DesktopFolderTool::folderChoices(const ToolArguments& arguments) const {
    return choicesFor(pathArgument(arguments));
}

// Repeats the lookup to learn what kind of choice was made. Choices from choicesFor already
// include the tail, so they are returned untouched; only after an unmatched name is the tail still
// to be joined to the chosen folder.
QString DesktopFolderTool::chosenPath(const ToolArguments& arguments, const QString& choice) const {
    const ResolvedFolders found = locate(pathArgument(arguments));
    if (found.unmatchedName) return FolderLookup::joinTail(choice, found.tail);
    return choice;
}

QStringList DesktopFolderTool::firstChoices(const QList<std::optional<QString>>& paths) const {
    for (const auto& path : paths) {
        if (!path) continue;
        const QStringList choices = choicesFor(path);
        if (choices.size() >= 2) return choices;
    }
    return {};
}

std::optional<QString> DesktopFolderTool::refusalForFolder(const std::optional<QString>& folder,
                                                           bool mustExist) {
    if (!folder) return kNoDefault;
    if (FolderPath::isBlockedRoot(*folder))
        return QStringLiteral("Refusing to use a restricted system directory.");
    // A privacy-protected folder is not touched with stat, so a missing one passes this check even
    // when `mustExist` is set.
    if (mustExist && !ProfileFolders::isPrivacyProtected(*folder)) {
        struct stat st {};
        if (::stat(QFile::encodeName(*folder).constData(), &st) != 0) {
            // Only these two errors prove that nothing is there. Others, such as a denied
            // permission, get the vaguer text.
            if (errno == ENOENT || errno == ENOTDIR)
                return QStringLiteral("Directory does not exist: ") + *folder;
            return QStringLiteral("Cannot access that folder.");
        }
        // stat follows links, so a link to a directory passes. A plain file gets the same text as
        // a missing folder.
        if (!S_ISDIR(st.st_mode)) return QStringLiteral("Directory does not exist: ") + *folder;
    }
    return std::nullopt;
}

std::optional<QString> DesktopFolderTool::refusalForWrite(const std::optional<QString>& folder) {
    // A drive root that is also blocked is left to refusalForFolder, which gives it the
    // restricted-directory text instead. Existence isn't required for a write, so the folder may
    // be one yet to be created.
    if (folder && FolderPath::isDriveRoot(*folder) && !FolderPath::isBlockedRoot(*folder))
        return QStringLiteral("Name a folder on that drive.");
    return refusalForFolder(folder, false);
}

std::optional<QString> DesktopFolderTool::containmentRefusal(const QString& folder) const {
    return contained::containmentRefusal(folder, grantFolders());
}

std::optional<QString> DesktopFolderTool::readFolderRefusal(const std::optional<QString>& folder,
                                                            bool mustExist) const {
    // The folder's own refusals come first, so a missing or blocked folder is reported as such
    // before its links are resolved.
    if (auto r = refusalForFolder(folder, mustExist)) return r;
    return folder ? containmentRefusal(*folder) : std::nullopt;
}

std::optional<QString> DesktopFolderTool::writeFolderRefusal(const std::optional<QString>& folder) const {
    if (auto r = refusalForWrite(folder)) return r;
    return folder ? containmentRefusal(*folder) : std::nullopt;
}

DesktopFolderTool::PlacedPath DesktopFolderTool::placePathArgument(const ToolArguments& arguments) const {
    const auto raw = pathArgument(arguments);
    if (!raw) return {QStringLiteral("Missing required \"path\" argument."), std::nullopt};
    const auto [refused, placed] = placePath(raw);
    // When the lookup found several folders, `refused` is empty as well, so both fields of the
    // result can be none.
    if (!placed) return {refused, std::nullopt};
    return {std::nullopt, placed};
}

QList<FolderApproval> DesktopFolderTool::readOf(const std::optional<QString>& folder) {
    if (!folder) return {};
    return {FolderApproval{FolderAccess::read, *folder}};
}

QList<FolderApproval> DesktopFolderTool::writeOf(const std::optional<QString>& folder) {
    if (!folder) return {};
    return {FolderApproval{FolderAccess::write, *folder}};
}

// Works on the normalized path: "D:/a/b" gives "D:/a", and "D:/x" gives "D:/" with its slash kept,
// since "D:" alone is not the root. A path whose only slash is the leading one, such as "/home",
// is returned as its own parent, which readLimited relies on to detect that it has no folder to
// read from.
std::optional<QString> DesktopFolderTool::parentOf(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    const auto normal = FolderPath::normalize(*path);
    if (!normal) return std::nullopt;
    const qsizetype slash = normal->lastIndexOf(u'/');
    if (slash <= 0) return normal;
    if (normal->size() > 2 && (*normal)[1] == u':' && slash == 2) return normal->left(3);
    return normal->left(slash);
}

// Drops a read when a write anywhere in the list, before or after it, covers its path, so the user
// isn't asked twice. Writes, and reads inside a wider read, are dropped only as exact duplicates.
// The first occurrence keeps its place.
QList<FolderApproval> DesktopFolderTool::dedupe(const QList<FolderApproval>& targets) {
    QList<FolderApproval> out;
    for (const FolderApproval& t : targets) {
        if (t.access == FolderAccess::read) {
            bool covered = false;
            for (const FolderApproval& w : targets)
                if (w.access == FolderAccess::write && FolderPath::covers(w.path, t.path)) covered = true;
            if (covered) continue;
        }
        if (out.contains(t)) continue;
        out.append(t);
    }
    return out;
}

QString DesktopFolderTool::fileNameOf(const QString& path) {
    // Without a slash, lastIndexOf gives -1 and mid(0) returns the whole text; after a trailing
    // slash the name is empty.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Splits the path into parent and name, both from the normalized form, so that the contained read
// opens the name within that folder. Each failure gives the same none, so a caller can't tell an
// oversized file from a missing or malformed one.
std::optional<QString> DesktopFolderTool::readLimited(const QString& file) const {
    const auto parent = parentOf(file);
    const auto normal = FolderPath::normalize(file);
    if (!parent || !normal || *parent == *normal) return std::nullopt;
    const auto result = contained::read(*parent, fileNameOf(*normal), kTextFileLimit, grantFolders());
    if (result.status != contained::Status::ok) return std::nullopt;
    return decodeStrictUtf8(result.bytes);
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // Exactly one mark is removed. ConvertInitialBom below makes the decoder keep a second one as
    // a character instead of swallowing it.
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // Decoding happens on conversion to QString, so the explicit type matters: with `auto`,
    // hasError would be asked before any byte was decoded. Empty input gives an empty text, not
    // none.
    QString text = decoder.decode(view);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace tovik::rovivod_ai
