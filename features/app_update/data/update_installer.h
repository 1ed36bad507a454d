#pragma once
// Installing a verified update: the tarball unpacked beside the running tree (same file system)
// with every entry checked, the two trees exchanged in one step, the new copy started, and the
// old tree removed once the new one has started (or put back when it does not start).
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::app_update {

struct UnpackLimits {
    qint64 maxEntries = 20000;
    qint64 maxTotalBytes = qint64(4) << 30;
};
// Unpacks `archive` into the new folder `into` (made here). Refuses absolute paths, "..", links
// that leave the tree, hard links, devices and other special files, and archives past the limits;
// none when every entry went in.
std::optional<QString> unpackUpdateArchive(const QString& archive, const QString& into,
                                           UnpackLimits limits = {});

// Checks the tarball's minisign signature (its ".minisig" beside it) with `publicKey` and the
// platform, SHA-256 and length its signed comment names; none when it holds.
std::optional<QString> verifySignedTarball(const QString& archive, const QByteArray& publicKey);

// The update mode's steps, in order (a test ends the mode after one as if it were killed there).
enum class UpdateStep { Waited, Verified, Unpacked, Exchanged };

struct UpdateModeOptions {
    QString archive;             // the verified tarball (its ".minisig" beside it)
    qint64 waitForPid = 0;       // the application to wait for
    QString installDir;          // the tree to replace
    QByteArray publicKey;        // none: the build's
    int startTimeoutMs = 20000;  // how long the new copy has to report its start
    bool relaunch = true;
    UnpackLimits limits;
    std::optional<UpdateStep> stopAfter;
    int exitTimeoutMs = 60000;  // how long the application has to end
    // The copy doing the update: a release that is not newer is refused. Empty: this build's.
    QString runningVersion;
    QString runningBuild;
};
// The update mode's steps; 0 when the new tree is in place (and started), else a failure status
// with the old tree left where it was and, with `relaunch`, started again. Every refusal also
// leaves its reason for the copy that starts next (takeUpdateOutcome).
int runUpdateMode(const UpdateModeOptions& options, QString* error = nullptr);
// "--update-mode <archive> <pid> <install dir>"
int runUpdateModeFromArguments(const QStringList& arguments);

// Called by a started copy: reports the start to a waiting update mode and removes the tree it
// replaced.
void finishInstalledUpdate(const QString& installDir);

// What the last update mode for this tree left to tell (why the update was not installed), taken
// once: none when it left nothing.
std::optional<QString> takeUpdateOutcome(const QString& installDir);

}  // namespace tovik::app_update
