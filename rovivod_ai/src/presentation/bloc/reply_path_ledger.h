// The allow-once and never answers of one reply, so that a run does not ask twice for a folder the
// user already answered for. Lives as long as the run.
#pragma once

#include "rovivod_ai/src/domain/grants/folder_access.h"
#include "rovivod_ai/src/domain/grants/permission_decision.h"

#include <QList>

namespace tovik::rovivod_ai {

class ReplyPathLedger {
  public:
    struct Entry {
        FolderAccess access = FolderAccess::read;
        PermissionDecision decision = PermissionDecision::pending;
        QString folder;  // normalised; "" for drives
        bool operator==(const Entry&) const = default;
    };

    // Keeps allow-once and never answers of read, write and drives targets; nothing else.
    void remember(const FolderApproval& target, PermissionDecision decision);
    // The answer that covers the target: the last drives answer; for folders the record of the same
    // access with the longest covering folder (the later on equal length); none when none covers.
    std::optional<PermissionDecision> decisionFor(const FolderApproval& target) const;

    const QList<Entry>& entries() const { return _entries; }
    void clear() { _entries.clear(); }

  private:
    QList<Entry> _entries;
};

}  // namespace tovik::rovivod_ai
