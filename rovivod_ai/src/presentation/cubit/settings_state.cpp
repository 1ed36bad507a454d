/*
 * Holds the state behind the agent settings: the folder grants with their revert, and the indexed
 * folders with their exclusions. PermissionsCubit rebuilds its list from the two grant stores
 * after each revert, while IndexSettingsCubit asks the index for a summary of each granted folder
 * and moves between loading, ready and failure. Their coroutines copy the shared pointers they
 * need into locals and take a lifetime token before the first suspension. After resuming they test
 * that token before touching the cubit, which may be gone by then.
 */
#include "rovivod_ai/src/presentation/cubit/settings_state.h"

#include "platform/async/error_text.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"

#include <QDateTime>
#include <QSet>

#include <exception>

namespace tovik::rovivod_ai {
namespace {

// Pads with zeros to two places, so 7 gives "07" and 12 stays "12".
QString settingsTwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Empty segments are dropped before the last one is taken, so a trailing separator does no harm:
// "/home/docs/" gives "docs". A bare "/" leaves no segment and comes back as it is.
QString settingsFolderName(const QString& path) {
    QString s = path;
    s.replace(u'\\', u'/');
    const QStringList parts = s.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

// Units step at 1024 and 1048576, and MB is the largest: 1536 gives "1.5 KB" and 1073741824 gives
// "1024.0 MB".
QString indexByteSize(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576) return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1048576.0, 0, 'f', 1);
}

// Takes milliseconds since the epoch. The label starts with its own separator, so it can follow
// other text directly and vanishes whole when there is no time.
QString indexFinishedLabel(std::optional<qint64> finishedAtMs) {
    if (!finishedAtMs) return {};
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(*finishedAtMs).toLocalTime();
    return QStringLiteral(" · updated %1/%2 %3:%4")
        .arg(settingsTwoDigits(t.date().month()), settingsTwoDigits(t.date().day()),
             settingsTwoDigits(t.time().hour()), settingsTwoDigits(t.time().minute()));
}

// --- permissions -----------------------------------------------------------------------------------

PermissionsCubit::PermissionsCubit(std::shared_ptr<MacosFolderScope> scope,
                                   std::shared_ptr<FolderReadGrantStore> reads,
                                   std::shared_ptr<FolderWriteGrantStore> writes)
    : Cubit(PermissionsState{}),
      _scope(scope ? std::move(scope) : std::make_shared<NoopMacosFolderScope>()),
      _reads(std::move(reads)),
      _writes(std::move(writes)) {
    reload();
}

// Write grants are listed first, and a read grant for a folder that is also writable is left out.
// With writes {/a} and reads {/a, /b} the list is /a as Read & Write, then /b as Read Only. A null
// store counts as empty.
void PermissionsCubit::reload() {
    if (isClosed()) return;
    PermissionsState next;
    const QStringList writes = _writes ? _writes->saved() : QStringList();
    QSet<QString> written;
    for (const QString& w : writes) {
        // Normalized forms serve only for the comparison below; a path that does not normalize is
        // still listed, it just cannot hide a read grant.
        if (const auto n = FolderPath::normalize(w)) written.insert(*n);
        const QString access = QString::fromLatin1(kReadWriteAccess);
        // The path goes in as stored, because revertPath hands it back to the stores. The access
        // prefix keeps the ids of a read and a write grant on one path apart.
        next.paths.append({access + u'|' + w, settingsFolderName(w), w, access});
    }
    for (const QString& r : _reads ? _reads->saved() : QStringList()) {
        const auto n = FolderPath::normalize(r);
        if (n && written.contains(*n)) continue;
        const QString access = QString::fromLatin1(kReadOnlyAccess);
        next.paths.append({access + u'|' + r, settingsFolderName(r), r, access});
    }
    emitState(std::move(next));
}

// The id is taken by value because a coroutine outlives the call that started it. An id no longer
// in the list does nothing.
QCoro::Task<void> PermissionsCubit::revertPath(QString id) {
    const QList<PermittedPathItem> items = state().paths;
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const PermittedPathItem& i) { return i.id == id; });
    if (it == items.end()) co_return;
    // Copied out of the list, since the item is still needed after the suspensions below.
    const PermittedPathItem item = *it;
    auto reads = _reads;
    auto writes = _writes;
    auto scope = _scope;
    const auto life = _lifetime.token();
    if (item.access == QLatin1String(kReadWriteAccess)) {
        auto forgetting = writes->forget(item.path);
        co_await forgetting;
    } else {
        auto forgetting = reads->forget(item.path);
        co_await forgetting;
    }
    // Runs after the grant is forgotten, so it sees what remains. If /a had both grants and the
    // write one is reverted, the read grant still allows it: the scope is kept, and reload now
    // shows /a as Read Only.
    if (!reads->allows(item.path) && !writes->allows(item.path)) {
        auto releasing = scope->forget(item.path);
        co_await releasing;
    }
    if (life) reload();
}

// Forgets read grants, then write grants, and releases the scopes last, when the listed grants are
// gone.
QCoro::Task<void> PermissionsCubit::revertAll() {
    auto reads = _reads;
    auto writes = _writes;
    auto scope = _scope;
    const auto life = _lifetime.token();
    // Both lists are taken before the first forget, as the loops remove the very entries they walk
    // over.
    const QStringList readPaths = reads->saved();
    const QStringList writePaths = writes->saved();
    QStringList all;
    // A path saved in both stores is released once: reads {/a, /b} with writes {/a} give /a and
    // /b. The comparison is by exact text.
    for (const QString& p : readPaths + writePaths)
        if (!all.contains(p)) all.append(p);
    for (const QString& p : readPaths) {
        auto forgetting = reads->forget(p);
        co_await forgetting;
    }
    for (const QString& p : writePaths) {
        auto forgetting = writes->forget(p);
        co_await forgetting;
    }
    for (const QString& p : all) {
        auto releasing = scope->forget(p);
        co_await releasing;
    }
    if (life) reload();
}

// --- the index -------------------------------------------------------------------------------------

IndexSettingsCubit::IndexSettingsCubit(std::shared_ptr<IndexExclusionStore> exclusions,
                                       std::shared_ptr<DirectoryFileIndex> index,
                                       std::shared_ptr<FolderReadGrantStore> reads,
                                       std::shared_ptr<FolderWriteGrantStore> writes)
    : Cubit(IndexSettingsLoading{}),
      _exclusions(std::move(exclusions)),
      _index(std::move(index)),
      _reads(std::move(reads)),
      _writes(std::move(writes)) {
    // The task is not awaited: it runs up to its first suspension here and finishes later,
    // reporting through the state.
    load();
}

// False while loading, after a failure and during a re-index; the mutating methods use it as their
// gate.
bool IndexSettingsCubit::isIdleReady() const {
    const auto* ready = std::get_if<IndexSettingsReady>(&state());
    return ready && !ready->reindexingFolder;
}

// Builds the new ready state in a local and emits it only when complete. Passing false for
// showLoading leaves the present list visible until then.
QCoro::Task<void> IndexSettingsCubit::load(bool showLoading) {
    const auto life = _lifetime.token();
    if (showLoading && !isClosed()) emitState(IndexSettingsLoading{});
    auto index = _index;
    auto exclusions = _exclusions;
    QStringList candidates = _writes ? _writes->saved() : QStringList();
    if (_reads) candidates += _reads->saved();
    std::exception_ptr failure;
    IndexSettingsReady ready;
    try {
        QSet<QString> seen;
        for (const QString& folder : candidates) {
            const auto n = FolderPath::normalize(folder);
            // Two spellings of one folder yield one row, and the first is kept. Write grants come
            // first in the candidates, so their spelling wins.
            if (!n || seen.contains(*n)) continue;
            seen.insert(*n);
            auto summarising = index->grantedFolderSummary(folder);
            const GrantedFolderSummary s = co_await summarising;
            ready.folders.append({folder, s.indexed, s.fileCount, s.totalBytes, s.finishedAt, s.failures});
        }
        ready.exclusions = exclusions->saved();
    } catch (...) {
        // Kept for later so that the check below guards the failure and the success alike. One
        // folder that throws fails the whole load, and the rows gathered so far are dropped.
        failure = std::current_exception();
    }
    // The token comes first: isClosed reads the cubit itself and must not run once that is
    // destroyed.
    if (!life || isClosed()) co_return;
    if (failure)
        emitState(IndexSettingsFailure{describeError(failure)});
    else
        emitState(std::move(ready));
}

// The ready state marked with the folder acts as a lock: isIdleReady is false until load(false)
// emits a fresh ready state without the mark, or a failure replaces it.
QCoro::Task<void> IndexSettingsCubit::reindexFolder(QString folder) {
    if (!isIdleReady()) co_return;
    // A copy of the current state, so the folders and exclusions stay on view during the walk.
    IndexSettingsReady busy = std::get<IndexSettingsReady>(state());
    busy.reindexingFolder = folder;
    emitState(std::move(busy));
    const auto life = _lifetime.token();
    auto index = _index;
    std::exception_ptr failure;
    try {
        auto indexing = index->indexGrantedFolder(folder, true);
        co_await indexing;
        if (!life || isClosed()) co_return;
        // A failed reload reports itself; only the walk's failure is ours to show.
        auto loading = load(false);
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && life && !isClosed()) emitState(IndexSettingsFailure{describeError(failure)});
}

// The exclusion is remembered before the index omits the folder; if remembering throws, the index
// is not touched.
QCoro::Task<void> IndexSettingsCubit::addExclusion(QString folder) {
    if (!isIdleReady()) co_return;
    const auto life = _lifetime.token();
    auto exclusions = _exclusions;
    auto index = _index;
    auto remembering = exclusions->remember(folder);
    co_await remembering;
    auto omitting = index->omitFolder(folder);
    co_await omitting;
    if (!life || isClosed()) co_return;
    auto loading = load(false);
    co_await loading;
}

// Only forgets the exclusion and reloads the summaries; no indexing is started here.
QCoro::Task<void> IndexSettingsCubit::removeExclusion(QString folder) {
    if (!isIdleReady()) co_return;
    const auto life = _lifetime.token();
    auto exclusions = _exclusions;
    auto forgetting = exclusions->forget(folder);
    co_await forgetting;
    if (!life || isClosed()) co_return;
    auto loading = load(false);
    co_await loading;
}

}  // namespace tovik::rovivod_ai
