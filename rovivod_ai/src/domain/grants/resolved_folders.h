#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The two refusals that the folder lookup and the file tools give alike.
inline const QString kCannotUsePath = QStringLiteral("Cannot use that path.");
inline const QString kRestrictedFolder = QStringLiteral("Refusing to use a restricted system directory.");

// The answer of the folder lookup: candidate folders (normal form, in the order found), or why the
// text cannot be used, with the pattern of a listing call, the first unmatched name of a relative
// path and the part of the path not yet applied to the candidates.
struct ResolvedFolders {
    QStringList folders;
    std::optional<QString> refusal;
    std::optional<QString> query;
    std::optional<QString> unmatchedName;
    std::optional<QString> tail;

    static ResolvedFolders refused(QString text) { return {{}, std::move(text), {}, {}, {}}; }
    static ResolvedFolders one(QString folder) { return {{std::move(folder)}, {}, {}, {}, {}}; }

    friend bool operator==(const ResolvedFolders&, const ResolvedFolders&) = default;
};

}  // namespace tovik::rovivod_ai
