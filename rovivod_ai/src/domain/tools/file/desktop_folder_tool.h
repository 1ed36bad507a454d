#pragma once

#include "rovivod_ai/src/domain/grants/resolved_folders.h"
#include "rovivod_ai/src/domain/tools/agent_tool.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace tovik::rovivod_ai {

// The saved grant folders at the moment of a call: read grants first, then write grants.
using GrantFolderProvider = std::function<QStringList()>;

// The most bytes of a text file that the file tools read whole ("File is larger than 1 MB.").
inline constexpr qint64 kTextFileLimit = 1'048'576;

// The base of the file tools and the command tool: the same reading of path arguments (key aliases,
// quotes, "~" and file URLs), the same folder lookup, refusal texts and approval targets, the base
// folder choice and a bounded text read.
class DesktopFolderTool : public AgentTool {
  public:
    explicit DesktopFolderTool(GrantFolderProvider grants = {}, std::optional<QString> alias = std::nullopt);

    // The fixed tool name of the subclass.
    virtual QString toolId() const = 0;
    QString name() const override { return _alias.value_or(toolId()); }
    // A file tool asks for the folders it touches before it runs, once per grant; the few that ask
    // for nothing, or confirm every call, say so.
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return false; }

    QStringList grantFolders() const;
    // The last grant folder, else the Downloads folder of the home folder.
    std::optional<QString> fallbackFolder() const;

    static const std::initializer_list<const char*> kPathKeys;
    static const std::initializer_list<const char*> kSourceKeys;
    static const std::initializer_list<const char*> kDestinationKeys;
    static const std::initializer_list<const char*> kPathListKeys;

    // The first key whose value is a non-blank text, trimmed.
    static std::optional<QString> firstString(const ToolArguments& arguments,
                                              std::initializer_list<const char*> keys);
    static std::optional<QString> optionalString(const Json& value);
    static std::optional<QString> pathArgument(const ToolArguments& arguments);
    static std::optional<QString> sourceArgument(const ToolArguments& arguments);
    static std::optional<QString> destinationArgument(const ToolArguments& arguments);
    // The first path-list value that is not null, of any type; null when none.
    static const Json* pathListArgument(const ToolArguments& arguments);

    // The folder lookup of the expanded path over the grants. Texts with a NUL, a "." or ".." segment
    // or an empty segment ("//") are refused before any lookup.
    ResolvedFolders locate(const std::optional<QString>& path) const;
    // (refusal, placed path); both none when the lookup found several folders to choose from.
    std::pair<std::optional<QString>, std::optional<QString>> placePath(
        const std::optional<QString>& path) const;
    QStringList choicesFor(const std::optional<QString>& path) const;
    // The choices of the first of `paths` the lookup finds several folders for; none otherwise.
    QStringList firstChoices(const QList<std::optional<QString>>& paths) const;
    QStringList folderChoices(const ToolArguments& arguments) const override;
    QString chosenPath(const ToolArguments& arguments, const QString& choice) const override;

    static std::optional<QString> refusalForFolder(const std::optional<QString>& folder,
                                                   bool mustExist = true);
    // "No folder named "<name>" was found."
    static QString noFolderNamed(const QString& name);
    // A lookup's refusal: no folder of the name it asked for, else for its one folder the lookup's
    // own refusal or where that folder really leads; none for several folders (a choice) or none.
    std::optional<QString> lookupRefusal(const ResolvedFolders& found) const;
    static std::optional<QString> refusalForWrite(const std::optional<QString>& folder);
    // Where the placed folder really leads (links resolved) against the grants; see contained_files.h.
    std::optional<QString> containmentRefusal(const QString& folder) const;
    // The one check of a folder a call reads (`mustExist`: it must be there) or changes: the
    // folder's own refusals, then where it really leads.
    std::optional<QString> readFolderRefusal(const std::optional<QString>& folder, bool mustExist) const;
    std::optional<QString> writeFolderRefusal(const std::optional<QString>& folder) const;

    // The path argument placed: "Missing required "path" argument." without one, else placePath's
    // refusal or placed path.
    struct PlacedPath {
        std::optional<QString> refusal;
        std::optional<QString> path;
    };
    PlacedPath placePathArgument(const ToolArguments& arguments) const;

    static QList<FolderApproval> readOf(const std::optional<QString>& folder);
    static QList<FolderApproval> writeOf(const std::optional<QString>& folder);
    static std::optional<QString> parentOf(const std::optional<QString>& path);
    static QList<FolderApproval> dedupe(const QList<FolderApproval>& targets);
    // The last path segment of a placed path.
    static QString fileNameOf(const QString& path);

    // The whole file as strict UTF-8 (a leading byte-order mark dropped), at most 1 MiB, read inside
    // its checked folder; none for anything else.
    std::optional<QString> readLimited(const QString& file) const;

    static std::optional<QString> expandPath(const std::optional<QString>& text);

  private:
    GrantFolderProvider _grants;
    std::optional<QString> _alias;
};

// Strict UTF-8 decoding; none for malformed bytes. A leading byte-order mark is dropped.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes);

}  // namespace tovik::rovivod_ai
