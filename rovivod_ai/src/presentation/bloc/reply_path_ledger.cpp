/*
 * Records the answers given during one reply in the order they came and looks up the one that fits
 * a new request. Entries are only appended, so a changed answer overrules an older one by its
 * position.
 */
#include "rovivod_ai/src/presentation/bloc/reply_path_ledger.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"

namespace tovik::rovivod_ai {

void ReplyPathLedger::remember(const FolderApproval& target, PermissionDecision decision) {
    if (target.access == FolderAccess::confirm) return;
    if (decision != PermissionDecision::allowOnce && decision != PermissionDecision::never) return;
    QString folder;
    if (target.access != FolderAccess::drives)
        folder = FolderPath::normalize(target.path).value_or(target.path);
    _entries.append(Entry{target.access, decision, folder});
}

std::optional<PermissionDecision> ReplyPathLedger::decisionFor(const FolderApproval& target) const {
    if (target.access == FolderAccess::confirm) return std::nullopt;
    if (target.access == FolderAccess::drives) {
        for (qsizetype i = _entries.size() - 1; i >= 0; --i)
            if (_entries[i].access == FolderAccess::drives) return _entries[i].decision;
        return std::nullopt;
    }
    const auto path = FolderPath::normalize(target.path);
    if (!path) return std::nullopt;
    const Entry* best = nullptr;
    for (const Entry& e : _entries) {
        if (e.access != target.access || !FolderPath::covers(e.folder, *path)) continue;
        // With "/a" allowed once and "/a/b" set to never, a request for "/a/b/c" gets never, the
        // closer folder. Using >= lets the later of two equally long entries win.
        if (!best || e.folder.size() >= best->folder.size()) best = &e;
    }
    return best ? std::optional<PermissionDecision>(best->decision) : std::nullopt;
}

}  // namespace tovik::rovivod_ai
