#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tovik::rovivod_ai {

// A persisted list of granted folders in the FolderPath normal form, oldest first, no entry covered by
// another. Shared by the run loop, the tools and the settings screens.
class FolderGrantStore {
  public:
    virtual ~FolderGrantStore() = default;
    // A fresh copy of the stored entries in stored order.
    virtual QStringList saved() const = 0;
    // Some stored entry covers `path`; never for a blocked root or a text that does not normalise.
    virtual bool allows(const QString& path) const = 0;
    // Saves the folder unless a stored entry covers it, dropping the entries it covers. A write error
    // of the store propagates.
    virtual QCoro::Task<void> remember(QString path) = 0;
    // Drops the entries equal to the folder; entries above and below it stay.
    virtual QCoro::Task<void> forget(QString path) = 0;
};

// The folders the agent may read.
class FolderReadGrantStore : public FolderGrantStore {};
// The folders the agent may change; drive roots are never saved nor allowed.
class FolderWriteGrantStore : public FolderGrantStore {};

// Whether the agent may list the computer's drives.
class DriveListGrantStore {
  public:
    virtual ~DriveListGrantStore() = default;
    virtual bool allows() const = 0;
    virtual QCoro::Task<void> remember() = 0;
    virtual QCoro::Task<void> forget() = 0;
};

}  // namespace tovik::rovivod_ai
