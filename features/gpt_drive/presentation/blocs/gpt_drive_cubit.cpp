/*
 * Keeps the drive page's state and carries out its actions: they await the repository and emit the
 * outcome as a new state. Listings for tabs, folders and silent syncs go through fetchListing,
 * which takes out items that were removed while the request was under way. Coroutines overlap, so
 * after a wait the code tests its lifetime token and then copies state() afresh, as an older copy
 * would undo what others emitted. _topGeneration and _folderGeneration tell a current load from an
 * outdated one, and _batch lets a new upload cancel the one before it.
 */
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"

#include "core/errors/exceptions.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace tovik::gpt_drive {
namespace {

const QString kSizeLimit = QStringLiteral("File size exceeds the limit of 100 MB.");

template <class T>
void dropId(QList<T>& list, const QString& id) {
    list.removeIf([&](const T& item) { return item.id && *item.id == id; });
}

}  // namespace

// Outcome of one listing, with either data or error set. Errors travel as a value so that the
// caller can test its lifetime and generation before deciding whether to show them.
struct GptDriveCubit::Listed {
    std::optional<GptDriveDataEntity> data;
    std::exception_ptr error;
};

QString gptDriveTabLabel(GptDriveTab tab) {
    switch (tab) {
    case GptDriveTab::home: return QStringLiteral("Home");
    case GptDriveTab::myDrive: return QStringLiteral("My Drive");
    case GptDriveTab::sharedWithMe: return QStringLiteral("Shared with me");
    case GptDriveTab::trash: return QStringLiteral("Trash");
    }
    return {};
}

QString GptDriveState::title() const {
    if (const auto folder = currentFolder()) return folder->name.value_or(QStringLiteral("Folder"));
    return gptDriveTabLabel(activeTab);
}

GptDriveCubit::GptDriveCubit(std::shared_ptr<GptDriveRepo> repo, Seams seams)
    : Cubit(GptDriveState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    if (!_seams.nowMilliseconds) _seams.nowMilliseconds = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Suspended coroutines own a copy of the lifetime token, so once it has ended they can stop
// without touching the destroyed cubit.
GptDriveCubit::~GptDriveCubit() {
    if (_batch) _batch->cancel();
    _lifetime.end();
}

QCoro::Task<void> GptDriveCubit::close() {
    if (_batch) _batch->cancel();
    _lifetime.end();
    closeHolder();
    co_return;
}

QString GptDriveCubit::messageOf(std::exception_ptr error) {
    return core::errorText(error);
}

bool GptDriveCubit::isOwnDrive() const {
    return state().activeTab == GptDriveTab::home || state().activeTab == GptDriveTab::myDrive;
}

void GptDriveCubit::loadInitial(int tabIndex) {
    // Clamped before the cast: -2 becomes 0 and 9 becomes 3. Both loads are then started without
    // being awaited and report through emitState.
    const auto tab = static_cast<GptDriveTab>(std::clamp(tabIndex, 0, 3));
    (void)selectTab(tab);
    (void)loadUsedStorage();
}

QCoro::Task<void> GptDriveCubit::selectTab(GptDriveTab tab, bool force) {
    // Makes a folder listing still under way outdated, so fetchFolderContents drops it when it
    // lands.
    ++_folderGeneration;
    GptDriveState s = state().withMessagesCleared();
    s.activeTab = tab;
    s.folderStack.clear();
    emitState(s);
    if (tab == GptDriveTab::home || tab == GptDriveTab::myDrive) {
        // A list that already has items is shown again without a request, while an empty one is
        // fetched on each visit. Home and My Drive share driveData.
        if (force || s.driveData.isEmpty()) co_await fetchTop(Family::drive);
    } else if (tab == GptDriveTab::sharedWithMe) {
        if (force || s.sharedData.isEmpty()) co_await fetchTop(Family::shared);
    } else if (force || s.trashData.isEmpty()) {
        co_await fetchTop(Family::trash);
    }
}

QCoro::Task<void> GptDriveCubit::fetchTop(Family family) {
    // Only the newest load may end the spinner or show an error. If drive is load 1 and trash load
    // 2, load 1 still stores its list when it lands, since each family has its own, but isLoading
    // stays true until load 2 ends.
    const quint64 generation = ++_topGeneration;
    emitState([&] {
        GptDriveState s = state().withMessagesCleared();
        s.isLoading = true;
        return s;
    }());
    const auto alive = _lifetime.token();
    QCoro::Task<Listed> fetching = fetchListing(family);
    Listed listed = co_await fetching;
    if (listed.data) {
        if (!alive) co_return;
        GptDriveState s = state();
        listOf(s, family) = std::move(*listed.data);
        // An older load that ends after a newer one started leaves the spinner to the newer one.
        if (generation == _topGeneration) s.isLoading = false;
        emitState(std::move(s));
        co_return;
    }
    if (!alive || generation != _topGeneration) co_return;
    GptDriveState s = state();
    s.isLoading = false;
    s.errorMessage = messageOf(listed.error);
    emitState(std::move(s));
}

QCoro::Task<GptDriveCubit::Listed> GptDriveCubit::fetchListing(Family family,
                                                               std::optional<QString> folderId) {
    // A copy of the pointer keeps the repository alive during the wait, even if the cubit goes
    // away.
    auto repo = _repo;
    const auto alive = _lifetime.token();
    Listed listed;
    // Taken before the request starts, so that removals noted from here on can be applied to its
    // reply; it is handed back below after a failure too.
    const auto ticket = _goneDuringListing.started();
    try {
        QCoro::Task<GptDriveDataEntity> listing = family == Family::drive    ? repo->getDriveList(folderId)
                                                  : family == Family::shared ? repo->getSharedList(folderId)
                                                                             : repo->getTrashList(folderId);
        listed.data = co_await listing;
    } catch (...) {
        listed.error = std::current_exception();
    }
    if (!alive) co_return listed;
    const auto gone = _goneDuringListing.landed(ticket);
    // The reply may predate a removal: a file deleted from the drive while the drive listing runs
    // would reappear. The family must match, because an item restored from the trash has to vanish
    // from a trash listing but stay in a drive listing.
    if (listed.data)
        for (const auto& [id, from] : gone)
            if (from == family) {
                dropId(listed.data->folders, id);
                dropId(listed.data->files, id);
            }
    co_return listed;
}

GptDriveDataEntity& GptDriveCubit::listOf(GptDriveState& s, Family family) {
    return family == Family::drive ? s.driveData : family == Family::shared ? s.sharedData : s.trashData;
}

QCoro::Task<void> GptDriveCubit::loadUsedStorage() {
    const auto alive = _lifetime.token();
    auto repo = _repo;
    try {
        QCoro::Task<UsedStorageEntity> loading = repo->getUsedStorage();
        UsedStorageEntity used = co_await loading;
        if (!alive) co_return;
        GptDriveState s = state();
        s.usedStorage = used;
        emitState(std::move(s));
    } catch (...) {
        // The meter keeps what it showed.
    }
}

QCoro::Task<void> GptDriveCubit::openFolder(DriveFolderEntity folder) {
    // Raised before the load, which remembers the new number; listings of the folder left behind
    // become outdated.
    ++_folderGeneration;
    GptDriveState s = state().withMessagesCleared();
    s.folderStack.append(folder);
    QCoro::Task<void> entering = enterInnermostFolder(std::move(s));
    co_await entering;
}

QCoro::Task<void> GptDriveCubit::navigateBackFolder() {
    if (state().folderStack.isEmpty()) co_return;
    ++_folderGeneration;
    GptDriveState s = state().withMessagesCleared();
    s.folderStack.removeLast();
    // Leaving the outermost folder needs no request: the tab's own list is still in the state.
    if (s.folderStack.isEmpty()) {
        s.folderData = {};
        s.isFolderLoading = false;
        emitState(std::move(s));
        co_return;
    }
    QCoro::Task<void> entering = enterInnermostFolder(std::move(s));
    co_await entering;
}

QCoro::Task<void> GptDriveCubit::navigateToFolderIndex(int index) {
    if (index < 0 || index >= state().folderStack.size()) co_return;
    ++_folderGeneration;
    GptDriveState s = state().withMessagesCleared();
    // With [A, B, C] open, index 0 leaves [A] and index 2 reloads C.
    s.folderStack = s.folderStack.mid(0, index + 1);
    QCoro::Task<void> entering = enterInnermostFolder(std::move(s));
    co_await entering;
}

// The stack must not be empty, as constLast() needs an element; the callers see to that. The id is
// read before `s` is moved away.
QCoro::Task<void> GptDriveCubit::enterInnermostFolder(GptDriveState s) {
    s.folderData = {};
    s.isFolderLoading = true;
    const QString id = s.folderStack.constLast().id.value_or(QString());
    emitState(std::move(s));
    co_await fetchFolderContents(id);
}

// Does not raise the generation itself, so a refresh of the open folder still counts as current
// when it lands. The active tab picks the repository call, so a folder opened from the trash is
// listed through the trash.
QCoro::Task<void> GptDriveCubit::fetchFolderContents(QString folderId) {
    const quint64 generation = _folderGeneration;
    const GptDriveTab tab = state().activeTab;
    const auto alive = _lifetime.token();
    const Family family = tab == GptDriveTab::sharedWithMe ? Family::shared
                          : tab == GptDriveTab::trash      ? Family::trash
                                                           : Family::drive;
    QCoro::Task<Listed> fetching = fetchListing(family, folderId);
    Listed listed = co_await fetching;
    // The user opened another folder or tab meanwhile: this listing is not what is shown.
    if (!alive || generation != _folderGeneration) co_return;
    GptDriveState s = state();
    s.isFolderLoading = false;
    if (listed.data)
        s.folderData = std::move(*listed.data);
    else
        s.errorMessage = messageOf(listed.error);
    emitState(std::move(s));
}

QCoro::Task<void> GptDriveCubit::refreshCurrent() {
    const auto alive = _lifetime.token();
    if (const auto folder = state().currentFolder()) {
        // A refresh inside a folder reloads that folder's listing alone, without raising its
        // spinner; at the top level selectTab is forced to fetch even when its list has items.
        co_await fetchFolderContents(folder->id.value_or(QString()));
    } else {
        co_await selectTab(state().activeTab, true);
    }
    if (!alive) co_return;
    co_await loadUsedStorage();
}

QCoro::Task<void> GptDriveCubit::pickAndUploadFiles() {
    if (!_seams.pickFiles) co_return;
    const auto alive = _lifetime.token();
    std::optional<QStringList> picked;
    std::exception_ptr error;
    try {
        QCoro::Task<std::optional<QStringList>> picking = _seams.pickFiles();
        picked = co_await picking;
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (error) {
        GptDriveState s = state();
        s.errorMessage = QStringLiteral("Failed to pick files: ") + messageOf(error);
        emitState(std::move(s));
        co_return;
    }
    if (!picked) co_return;
    QStringList files;
    for (const QString& path : *picked)
        if (!path.isEmpty() && QFileInfo::exists(path)) files << path;
    if (files.isEmpty()) co_return;
    co_await uploadFileList(files);
}

QCoro::Task<void> GptDriveCubit::uploadFiles(QStringList files) {
    if (files.isEmpty()) co_return;
    co_await uploadFileList(std::move(files));
}

QCoro::Task<void> GptDriveCubit::uploadFileList(QStringList files) {
    auto batch = std::make_shared<core::RequestCancel>();
    // The previous batch is cancelled through its own object; its loop sees that after its next
    // wait and ends without touching the new batch's progress.
    if (_batch) _batch->cancel();
    _batch = batch;
    const auto alive = _lifetime.token();
    const auto stopped = [&] { return !alive || batch->isCancelled(); };

    QStringList kept;
    int skipped = 0;
    for (const QString& f : files) {
        if (stopped()) co_return;
        if (QFileInfo(f).size() > kMaxFileBytes)
            ++skipped;
        else
            kept << f;
    }
    if (stopped()) co_return;
    if (kept.isEmpty()) {
        if (skipped == 0) co_return;
        GptDriveState s = state().withMessagesCleared();
        s.isUploading = false;
        // The cleared state goes out first, so the same text shown twice in a row still arrives as
        // a change.
        emitState(s);
        s.errorMessage = kSizeLimit;
        emitState(std::move(s));
        co_return;
    }
    const int n = int(kept.size());
    // Fixed once for the whole batch, so moving to another folder meanwhile does not divert the
    // later files. nullopt leaves the choice of the root folder to the repository.
    const std::optional<QString> target =
        state().currentFolder() ? std::optional<QString>(state().currentFolder()->id.value_or(QString())) : std::nullopt;
    {
        GptDriveState s = state().withMessagesCleared();
        s.isUploading = true;
        s.uploadProgress = 0.0;
        s.uploadMessage = QStringLiteral("Preparing upload for %1 file(s)...").arg(n);
        emitState(std::move(s));
    }
    auto repo = _repo;
    int landed = 0;
    for (int k = 1; k <= n; ++k) {
        if (stopped()) break;
        const QString file = kept[k - 1];
        // The callback holds its own token and batch, and uses `this` only after both allow it, so
        // late progress from an ended batch changes nothing.
        GptDriveRepo::Progress progress = [this, alive, batch, k, n](double fraction, const QString& text) {
            if (!alive || batch->isCancelled()) return;
            GptDriveState s = state();
            // Each file gets an equal share whatever its size: half of file 2 of 4 gives (1 + 0.5)
            // / 4 = 0.375.
            s.uploadProgress = ((k - 1) + fraction) / n;
            s.uploadMessage = QStringLiteral("File %1 of %2: ").arg(k).arg(n) + text;
            emitState(std::move(s));
        };
        std::exception_ptr error;
        try {
            // uploadFile keeps a reference to *batch; the shared_ptr in this coroutine keeps it
            // valid even after a newer batch has replaced _batch.
            QCoro::Task<bool> sending = repo->uploadFile(*batch, file, target, progress);
            co_await sending;
            ++landed;
            continue;
        } catch (...) {
            error = std::current_exception();
        }
        if (!alive) co_return;
        if (core::isCancellation(error) || batch->isCancelled()) break;
        GptDriveState s = state();
        s.isUploading = false;
        s.errorMessage = QStringLiteral("Upload failed for ") + QFileInfo(file).fileName() + QStringLiteral(": ") +
                         messageOf(error);
        emitState(std::move(s));
        // Files sent before the failure are on the drive: show them.
        if (landed > 0) co_await refreshCurrent();
        co_return;
    }
    if (!alive) co_return;
    // isUploading is left as it is here: cancelUpload has reset it already, or it now belongs to
    // the newer batch.
    if (batch->isCancelled()) {
        // Ended by a cancel or a newer batch: silent, but what already landed is shown.
        if (landed > 0) co_await refreshCurrent();
        co_return;
    }
    GptDriveState s = state();
    s.isUploading = false;
    s.uploadProgress = 1.0;
    s.uploadMessage.reset();
    // One skipped file is enough to show the limit text instead of the success: of three files
    // with one too large, two are uploaded and the limit is reported.
    if (skipped == 0)
        s.successMessage = QStringLiteral("%1 file(s) uploaded successfully!").arg(n);
    else
        s.errorMessage = kSizeLimit;
    emitState(std::move(s));
    co_await refreshCurrent();
}

void GptDriveCubit::cancelUpload() {
    // The display is reset at once, without waiting for the running request; uploadFileList
    // notices the cancelled batch when it resumes.
    if (_batch) _batch->cancel();
    if (!_lifetime.alive()) return;
    GptDriveState s = state();
    s.isUploading = false;
    s.uploadMessage.reset();
    emitState(std::move(s));
}

void GptDriveCubit::failWith(std::exception_ptr error, const QString& prefix) {
    GptDriveState s = state();
    s.isActionLoading = false;
    s.errorMessage = prefix + messageOf(error);
    emitState(std::move(s));
}

namespace {
GptDriveState actionStarted(GptDriveState s) {
    s = s.withMessagesCleared();
    s.isActionLoading = true;
    return s;
}
}  // namespace

// Runs one repository call behind the action spinner. nullopt means that the call failed and its
// error has been emitted, or that the cubit is gone, so the caller must return without touching
// members. On success isActionLoading is still true and the caller has to clear it.
template <class T>
QCoro::Task<std::optional<T>> GptDriveCubit::runAction(std::function<QCoro::Task<T>(GptDriveRepo&)> call) {
    emitState(actionStarted(state()));
    const auto alive = _lifetime.token();
    auto repo = _repo;
    std::exception_ptr error;
    std::optional<T> answer;
    try {
        QCoro::Task<T> calling = call(*repo);
        answer = co_await calling;
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return std::nullopt;
    if (error) {
        failWith(error);
        co_return std::nullopt;
    }
    co_return answer;
}

QCoro::Task<bool> GptDriveCubit::createFolder(QString name) {
    // Read before the wait, so the new folder goes where the user was when asking; at the top
    // level the parent is an empty string.
    const QString parent =
        state().currentFolder() ? state().currentFolder()->id.value_or(QString()) : QString();
    QCoro::Task<std::optional<bool>> acting =
        runAction<bool>([name, parent](GptDriveRepo& repo) { return repo.createFolder(name, parent); });
    const std::optional<bool> answered = co_await acting;
    if (!answered) co_return false;
    GptDriveState s = state();
    s.isActionLoading = false;
    s.successMessage = QStringLiteral("Folder \"") + name + QStringLiteral("\" created successfully");
    emitState(std::move(s));
    co_await refreshCurrent();
    co_return true;
}

QCoro::Task<bool> GptDriveCubit::removeFile(DriveFileEntity file) {
    // Returns the inner task as it is; the id is copied into it, so `file` need not outlive this
    // call.
    return runItemAction(file.id, ItemKind::file, ItemAction::remove, QStringLiteral("File removed successfully"));
}

QCoro::Task<bool> GptDriveCubit::removeFolder(DriveFolderEntity folder) {
    return runItemAction(folder.id, ItemKind::folder, ItemAction::remove,
                         QStringLiteral("Folder removed successfully"));
}

QCoro::Task<bool> GptDriveCubit::restoreFile(DriveFileEntity file) {
    return runItemAction(file.id, ItemKind::file, ItemAction::restore, QStringLiteral("File restored successfully"));
}

QCoro::Task<bool> GptDriveCubit::restoreFolder(DriveFolderEntity folder) {
    return runItemAction(folder.id, ItemKind::folder, ItemAction::restore,
                         QStringLiteral("Folder restored successfully"));
}

QCoro::Task<bool> GptDriveCubit::runItemAction(std::optional<QString> givenId, ItemKind kind, ItemAction action,
                                               QString done) {
    // An item without an id is refused without a request or a message.
    if (!givenId || givenId->isEmpty()) co_return false;
    const QString id = *givenId;
    const bool folder = kind == ItemKind::folder;
    const bool removing = action == ItemAction::remove;
    QCoro::Task<std::optional<bool>> acting = runAction<bool>([id, folder, removing](GptDriveRepo& repo) {
        return removing ? (folder ? repo.removeFolder(id) : repo.removeFile(id))
                        : (folder ? repo.restoreFolder(id) : repo.restoreFile(id));
    });
    const std::optional<bool> answered = co_await acting;
    if (!answered) co_return false;
    const auto alive = _lifetime.token();
    {
        // The latest change of an item decides (a removal undone by a restore brings it back).
        const GptDriveTab tab = state().activeTab;
        // Filed under the family the item has left, so a listing of that family under way drops it
        // while the list it moved to keeps it.
        _goneDuringListing.note(id, tab == GptDriveTab::trash          ? Family::trash
                                    : tab == GptDriveTab::sharedWithMe ? Family::shared
                                                                       : Family::drive);
    }
    {
        GptDriveState s = state();
        // The item is taken out of the visible list at once instead of reloading it. An open
        // folder goes before the tab, since its contents are what is shown.
        GptDriveDataEntity& shown = s.isInsideFolder()                        ? s.folderData
                                    : s.activeTab == GptDriveTab::trash        ? s.trashData
                                    : s.activeTab == GptDriveTab::sharedWithMe ? s.sharedData
                                                                               : s.driveData;
        if (kind == ItemKind::folder)
            dropId(shown.folders, id);
        else
            dropId(shown.files, id);
        emitState(std::move(s));
    }
    // The other list is synced before the success is announced; if that sync fails, the action
    // still counts as done.
    if (action == ItemAction::remove)
        co_await syncTrashAfterOwnDriveDelete();
    else
        co_await syncDriveAfterRestore();
    if (!alive) co_return false;
    GptDriveState s = state();
    s.isActionLoading = false;
    s.successMessage = done;
    emitState(std::move(s));
    co_return true;
}

QCoro::Task<void> GptDriveCubit::syncTrashAfterOwnDriveDelete() {
    if (!isOwnDrive()) co_return;
    QCoro::Task<void> syncing = syncList(Family::trash);
    co_await syncing;
}

QCoro::Task<void> GptDriveCubit::syncDriveAfterRestore() {
    QCoro::Task<void> syncing = syncList(Family::drive);
    co_await syncing;
}

// Unlike fetchTop it shows no spinner and no error, and it leaves the generations alone.
QCoro::Task<void> GptDriveCubit::syncList(Family family) {
    const auto alive = _lifetime.token();
    QCoro::Task<Listed> fetching = fetchListing(family);
    Listed listed = co_await fetching;
    // A failure keeps what the list showed.
    if (!alive || !listed.data) co_return;
    GptDriveState s = state();
    listOf(s, family) = std::move(*listed.data);
    emitState(std::move(s));
}

QCoro::Task<bool> GptDriveCubit::shareItem(QString email, bool isFile, QString itemId) {
    QCoro::Task<std::optional<bool>> acting = runAction<bool>(
        [email, isFile, itemId](GptDriveRepo& repo) { return repo.shareItem(email, isFile, itemId); });
    const std::optional<bool> answered = co_await acting;
    if (!answered) co_return false;
    GptDriveState s = state();
    s.isActionLoading = false;
    s.successMessage = (isFile ? QStringLiteral("File") : QStringLiteral("Folder")) + QStringLiteral(" shared successfully");
    emitState(std::move(s));
    co_return true;
}

QCoro::Task<void> GptDriveCubit::downloadFile(DriveFileEntity file) {
    const QString id = file.id.value_or(QString());
    if (id.isEmpty()) co_return;
    // Only a fallback for the repository, which also looks at the name in the reply; without a
    // name the clock gives something like "file_1700000000000".
    const QString name = file.fileName && !file.fileName->isEmpty()
                             ? *file.fileName
                             : QStringLiteral("file_") + QString::number(_seams.nowMilliseconds());
    QCoro::Task<std::optional<QString>> acting =
        runAction<QString>([id, name](GptDriveRepo& repo) { return repo.downloadFile(id, name); });
    const std::optional<QString> saved = co_await acting;
    if (!saved) co_return;
    GptDriveState s = state();
    s.isActionLoading = false;
    s.successMessage = QStringLiteral("File saved to ") + *saved;
    emitState(std::move(s));
}

void GptDriveCubit::clearMessages() {
    emitState(state().withMessagesCleared());
}

}  // namespace tovik::gpt_drive
