// The drive's state holder over a scripted repository: upload batches (size screening, progress
// folding, failures, a newer batch, cancel), listings that answer late, tabs and folders from
// memory, item actions with their follow-up reloads.
#include "core/errors/exceptions.h"
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"
#include "platform/async/completer.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace drive_cubit_test {

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {

using Gate = std::shared_ptr<Completer<Nothing>>;

// An empty name leaves fileName unset rather than empty, which is how the download test gets a
// file without a name.
DriveFileEntity fileNamed(const QString& id, const QString& name = {}) {
    DriveFileEntity f;
    f.id = id;
    if (!name.isEmpty()) f.fileName = name;
    return f;
}
DriveFolderEntity folderNamed(const QString& id) {
    DriveFolderEntity f;
    f.id = id;
    f.name = QStringLiteral("Folder ") + id;
    return f;
}
// The tag ends up in both ids, so comparing whole listings tells which request an answer came
// from: "drivef" gives drivef-dir and drivef-file.
GptDriveDataEntity listingOf(const QString& tag) {
    return {{folderNamed(tag + QStringLiteral("-dir"))}, {fileNamed(tag + QStringLiteral("-file"))}};
}

// Logs each request in calls and answers without waiting unless a gate is set. With a gate a test
// can hold a request halfway, change the cubit's state, and then let the answer through.
class FakeRepo final : public GptDriveRepo {
  public:
    QStringList calls;                        // "drive:<folder>", "shared:", "trash:", "upload:<name>@<target>", ...
    QHash<QString, Gate> listGates;           // by folder id
    Gate uploadGate;                          // when set, each upload waits for it after its first report
    QHash<QString, QString> uploadFailures;   // file name -> failure message
    // The first value is reported before the upload gate, the others after it.
    QList<double> reports{0.05, 1.0};
    bool storageThrows = false;

    // The call is logged before the wait, so a test can see that a request was made while its
    // answer is still held back. The family and folder id together form the tag of the listing.
    QCoro::Task<GptDriveDataEntity> list(QString family, std::optional<QString> folder) {
        const QString id = folder.value_or(QString());
        calls << family + QLatin1Char(':') + id;
        if (auto gate = listGates.value(id)) co_await gate->future();
        co_return listingOf(family + id);
    }
    QCoro::Task<GptDriveDataEntity> getDriveList(std::optional<QString> f) override { return list("drive", f); }
    QCoro::Task<GptDriveDataEntity> getSharedList(std::optional<QString> f) override { return list("shared", f); }
    QCoro::Task<GptDriveDataEntity> getTrashList(std::optional<QString> f) override { return list("trash", f); }
    QCoro::Task<UsedStorageEntity> getUsedStorage() override {
        calls << QStringLiteral("storage");
        // Thrown after logging, so a failed request still appears in calls.
        if (storageThrows) throw GptDriveFailure(QStringLiteral("down"));
        co_return UsedStorageEntity{10, 100};
    }
    QCoro::Task<bool> createFolder(QString name, QString parent) override {
        calls << QStringLiteral("create:") + name + QLatin1Char('@') + parent;
        co_return true;
    }
    QCoro::Task<bool> removeFile(QString id) override {
        calls << QStringLiteral("removeFile:") + id;
        co_return true;
    }
    QCoro::Task<bool> removeFolder(QString id) override {
        calls << QStringLiteral("removeFolder:") + id;
        co_return true;
    }
    QCoro::Task<bool> restoreFile(QString id) override {
        calls << QStringLiteral("restoreFile:") + id;
        co_return true;
    }
    QCoro::Task<bool> restoreFolder(QString id) override {
        calls << QStringLiteral("restoreFolder:") + id;
        co_return true;
    }
    QCoro::Task<bool> shareItem(QString email, bool isFile, QString id) override {
        calls << QStringLiteral("share:%1:%2:%3").arg(email).arg(isFile).arg(id);
        co_return true;
    }
    QCoro::Task<QString> downloadFile(QString id, QString name) override {
        calls << QStringLiteral("download:") + id + QLatin1Char('|') + name;
        co_return QStringLiteral("/downloads/") + name;
    }
    // Runs in a fixed order: log, first report, wait at the gate, cancellation, scripted failure,
    // remaining reports. Cancellation comes before the failure, so a cancelled upload ends as
    // cancelled even if its name is listed in uploadFailures.
    QCoro::Task<bool> uploadFile(const core::RequestCancel& cancel, QString file, std::optional<QString> folder,
                                 Progress onProgress) override {
        const QString name = QFileInfo(file).fileName();
        calls << QStringLiteral("upload:") + name + QLatin1Char('@') + folder.value_or(QStringLiteral("<root>"));
        // The parameter is a reference, and this coroutine can be suspended past the lifetime of
        // the caller's object; the copy is what gets read after the wait.
        const core::RequestCancel held = cancel;
        onProgress(reports.value(0), QStringLiteral("Uploading..."));
        // The local copy keeps the completer alive when a test resets uploadGate while uploads are
        // still waiting on it.
        if (auto gate = uploadGate) co_await gate->future();
        if (held.isCancelled()) throw core::RequestCancelledException(QStringLiteral("cancelled"));
        if (uploadFailures.contains(name)) throw GptDriveFailure(uploadFailures.value(name));
        // Index 0 has already been reported, so a list with one value sends nothing more here.
        for (int i = 1; i < reports.size(); ++i) onProgress(reports[i], QStringLiteral("Upload complete!"));
        co_return true;
    }
};

struct DriveCubit : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<GptDriveCubit> cubit;
    void SetUp() override {
        GptDriveCubit::Seams seams;
        // A fixed clock makes the generated name of a nameless download predictable:
        // file_1700000000123.
        seams.nowMilliseconds = [] { return qint64(1700000000123); };
        cubit = std::make_shared<GptDriveCubit>(repo, seams);
    }
    // Opening for writing truncates, so a name can be reused within a test. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString sized(const QString& name, qint64 bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));  // sparse: a 200 MB file costs nothing
        return path;
    }
    QStringList uploads() const { return repo->calls.filter(QStringLiteral("upload:")); }
};

// The one-shot messages a run showed (a reload that follows clears them from the last state).
QStringList errorsOf(const test::StateRecorder<GptDriveState>& states) {
    // Settling first lets states still on their way reach the recorder before it is read.
    test::settle();
    QStringList out;
    // A message is often carried by several states in a row; it is kept once, in the order of
    // first appearance.
    for (const auto& s : states.values())
        if (s.errorMessage && !out.contains(*s.errorMessage)) out << *s.errorMessage;
    return out;
}
QStringList successesOf(const test::StateRecorder<GptDriveState>& states) {
    // Settles for the same reason as errorsOf, and drops repeats in the same way.
    test::settle();
    QStringList out;
    for (const auto& s : states.values())
        if (s.successMessage && !out.contains(*s.successMessage)) out << *s.successMessage;
    return out;
}

TEST_F(DriveCubit, ABatchSkipsOversizedFilesFoldsProgressAndReloads) {
    test::StateRecorder<GptDriveState> states(*cubit);
    // The middle file is over the limit and is screened out before the numbering, so c.bin counts
    // as file 2 of 2, not 3 of 3.
    const QStringList files{sized("a.bin", 1000000), sized("big.bin", 200000000), sized("c.bin", 2000000)};
    test::runSync(cubit->uploadFiles(files));
    test::settle();
    EXPECT_EQ(uploads(), QStringList({"upload:a.bin@<root>", "upload:c.bin@<root>"}));
    QList<double> progress;
    QStringList texts;
    for (const auto& s : states.values())
        if (s.isUploading && s.uploadMessage && s.uploadMessage->startsWith(QLatin1String("File "))) {
            progress << s.uploadProgress;
            // Cuts the message at its first colon, leaving the "File 1 of 2" part, and keeps each
            // such prefix once although every file reports twice.
            if (!texts.contains(s.uploadMessage->section(':', 0, 0))) texts << s.uploadMessage->section(':', 0, 0);
        }
    EXPECT_EQ(texts, QStringList({"File 1 of 2", "File 2 of 2"}));
    // The batch progress is (files done + report) / files: 0.05 / 2 = 0.025, 1 / 2 = 0.5, 1.05 / 2
    // = 0.525 and 2 / 2 = 1. The skipped file does not count in the divisor.
    EXPECT_EQ(progress, QList<double>({0.025, 0.5, 0.525, 1.0}));
    const GptDriveState& end = cubit->state();
    EXPECT_FALSE(end.isUploading);
    // The messages are gathered from the whole run because the reload at its end clears them from
    // the final state. The size error takes the place of a success message even though two files
    // went up.
    EXPECT_EQ(errorsOf(states), QStringList({"File size exceeds the limit of 100 MB."}));
    EXPECT_TRUE(successesOf(states).isEmpty());
    EXPECT_TRUE(repo->calls.contains("drive:")) << "the listing is reloaded";
    EXPECT_TRUE(repo->calls.contains("storage"));
}

TEST_F(DriveCubit, ProgressOfTheSecondFileStartsAtHalf) {
    // With a single report per file nothing announces completion, which shows the starting offset
    // of each file by itself.
    repo->reports = {0.1};
    test::StateRecorder<GptDriveState> states(*cubit);
    test::runSync(cubit->uploadFiles({sized("a.bin", 10), sized("b.bin", 10)}));
    test::settle();
    QList<double> progress;
    for (const auto& s : states.values())
        if (s.isUploading && s.uploadMessage && s.uploadMessage->startsWith(QLatin1String("File ")))
            progress << s.uploadProgress;
    // The first file gives 0.1 / 2 = 0.05 and the second (1 + 0.1) / 2 = 0.55.
    EXPECT_EQ(progress, QList<double>({0.05, 0.55}));
    EXPECT_EQ(successesOf(states), QStringList({"2 file(s) uploaded successfully!"}));
    // The last report was 0.55, so the full value has to come from the batch finishing, not from
    // the repository.
    EXPECT_EQ(cubit->state().uploadProgress, 1.0);
}

TEST_F(DriveCubit, OnlyOversizedFilesSendNothingAndNeverShowTheBanner) {
    test::StateRecorder<GptDriveState> states(*cubit);
    // One byte over the limit, the smallest size that must be refused.
    test::runSync(cubit->uploadFiles({sized("big.bin", GptDriveCubit::kMaxFileBytes + 1)}));
    EXPECT_TRUE(uploads().isEmpty());
    // Looks at the whole recorded run, since a banner that appeared briefly would not show in the
    // final state.
    for (const auto& s : states.values()) EXPECT_FALSE(s.isUploading);
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("File size exceeds the limit of 100 MB."));
    // Exactly the limit is accepted.
    test::runSync(cubit->uploadFiles({sized("edge.bin", GptDriveCubit::kMaxFileBytes)}));
    // The second run sends its file, so the limit itself is inclusive and the earlier refusal
    // leaves nothing blocked.
    EXPECT_EQ(uploads(), QStringList({"upload:edge.bin@<root>"}));
}

TEST_F(DriveCubit, AFailureStopsTheBatchNamesTheFileAndShowsWhatLanded) {
    repo->uploadFailures.insert("b.bin", "Quota exceeded");
    test::StateRecorder<GptDriveState> states(*cubit);
    // Three files with the failure in the middle: a.bin lands, b.bin fails and c.bin must not be
    // sent.
    test::runSync(cubit->uploadFiles({sized("a.bin", 10), sized("b.bin", 10), sized("c.bin", 10)}));
    EXPECT_EQ(uploads(), QStringList({"upload:a.bin@<root>", "upload:b.bin@<root>"}));
    EXPECT_EQ(errorsOf(states), QStringList({"Upload failed for b.bin: Quota exceeded"}));
    EXPECT_FALSE(cubit->state().isUploading);
    EXPECT_TRUE(repo->calls.contains("drive:")) << "a.bin landed: the listing shows it";

    // A failure of the first file has nothing to show: no reload.
    repo->calls.clear();
    // Now the first file of the batch fails, with the log cleared beforehand so that an earlier
    // reload cannot be mistaken for a new one.
    repo->uploadFailures.insert("a.bin", "Quota exceeded");
    test::runSync(cubit->uploadFiles({sized("a.bin", 10)}));
    EXPECT_FALSE(repo->calls.contains("drive:"));
}

TEST_F(DriveCubit, ANewBatchSilencesTheOldAndCancelHidesTheBannerAtOnce) {
    repo->uploadGate = std::make_shared<Completer<Nothing>>();
    test::StateRecorder<GptDriveState> states(*cubit);
    auto first = cubit->uploadFiles({sized("a.bin", 10), sized("b.bin", 10)});
    // Waits until a.bin is held at the gate; starting the second batch before that would not test
    // an upload in flight.
    ASSERT_TRUE(test::spinUntil([&] { return uploads().size() == 1; }));
    auto second = cubit->uploadFiles({sized("c.bin", 10)});
    ASSERT_TRUE(test::spinUntil([&] { return uploads().size() == 2; }));
    // Both a.bin and c.bin wait on this one completer, so a single call releases the two batches
    // together.
    repo->uploadGate->complete(Nothing{});
    // Later uploads find no gate. The two released ones hold their own reference to the completer.
    repo->uploadGate.reset();
    test::runSync(std::move(second));
    test::runSync(std::move(first));
    EXPECT_EQ(uploads(), QStringList({"upload:a.bin@<root>", "upload:c.bin@<root>"})) << "b.bin of the old batch";
    // One success for one file: the old batch adds neither a success nor an error of its own,
    // although its a.bin had been sent.
    EXPECT_EQ(successesOf(states), QStringList({"1 file(s) uploaded successfully!"}));
    EXPECT_TRUE(errorsOf(states).isEmpty());

    repo->calls.clear();
    repo->uploadGate = std::make_shared<Completer<Nothing>>();
    auto third = cubit->uploadFiles({sized("d.bin", 10)});
    // Both conditions matter: the banner must be visible and the upload held before the cancel can
    // be seen to hide it.
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().isUploading && uploads().size() == 1; }));
    cubit->cancelUpload();
    // Checked while the upload is still held at the gate, so the banner goes without waiting for
    // the repository to answer.
    EXPECT_FALSE(cubit->state().isUploading);
    EXPECT_FALSE(cubit->state().uploadMessage);
    // The comma operator settles first and counts afterwards, so states already on their way
    // belong to the baseline and not to what follows.
    const qsizetype seen = (test::settle(), states.values().size());
    // Released after the cancel, the upload now runs to its end, and that end must not add a
    // state.
    repo->uploadGate->complete(Nothing{});
    test::runSync(std::move(third));
    test::settle();
    EXPECT_EQ(states.values().size(), seen) << "a cancelled batch says nothing more";
    EXPECT_FALSE(repo->calls.contains("drive:")) << "nothing landed, nothing to reload";
}

TEST_F(DriveCubit, UploadsGoToTheFolderOpenWhenTheBatchStarted) {
    test::runSync(cubit->openFolder(folderNamed("f1")));
    repo->uploadGate = std::make_shared<Completer<Nothing>>();
    auto batch = cubit->uploadFiles({sized("a.bin", 10), sized("b.bin", 10)});
    ASSERT_TRUE(test::spinUntil([&] { return uploads().size() == 1; }));
    // Leaves the folder between the two uploads: a.bin is already sent, b.bin not yet.
    test::runSync(cubit->navigateBackFolder());
    repo->uploadGate->complete(Nothing{});
    test::runSync(std::move(batch));
    // b.bin still goes to f1, so the target is fixed when the batch starts and not read again for
    // each file.
    EXPECT_EQ(uploads(), QStringList({"upload:a.bin@f1", "upload:b.bin@f1"}));
}

TEST_F(DriveCubit, AListingThatAnswersAfterAnotherFolderOpenedIsDropped) {
    // The gate is keyed by folder, so it holds A's listing while the listing of B answers freely.
    repo->listGates.insert("A", std::make_shared<Completer<Nothing>>());
    auto openingA = cubit->openFolder(folderNamed("A"));
    // A is left while its request is still open; the cubit must cope with navigation during
    // loading.
    test::runSync(cubit->navigateBackFolder());
    test::runSync(cubit->openFolder(folderNamed("B")));
    // A answers last, after B has been opened and filled, which is the order that could overwrite
    // the newer folder.
    repo->listGates.value("A")->complete(Nothing{});
    test::runSync(std::move(openingA));
    EXPECT_EQ(cubit->state().currentFolder()->id, QStringLiteral("B"));
    // The fake's tag is family plus id, so driveB proves that the data came from B's request.
    EXPECT_EQ(cubit->state().folderData, listingOf("driveB"));
    EXPECT_FALSE(cubit->state().isFolderLoading);
}

TEST_F(DriveCubit, TabsAndFoldersComeFromMemoryUntilRefreshed) {
    // 7 lies beyond the tabs, and the next checks expect it to end up at the trash.
    cubit->loadInitial(7);
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isLoading && cubit->state().usedStorage; }));
    EXPECT_EQ(cubit->state().activeTab, GptDriveTab::trash) << "clamped";
    test::runSync(cubit->selectTab(GptDriveTab::home));
    test::runSync(cubit->selectTab(GptDriveTab::trash));
    // The trash was loaded at the start and visited again after home; a single request means the
    // second visit used the stored listing.
    EXPECT_EQ(repo->calls.filter("trash:").size(), 1);
    EXPECT_EQ(cubit->state().activeData(), listingOf("trash"));

    test::runSync(cubit->selectTab(GptDriveTab::myDrive));
    test::runSync(cubit->openFolder(folderNamed("x")));
    test::runSync(cubit->openFolder(folderNamed("y")));
    EXPECT_EQ(cubit->state().title(), QStringLiteral("Folder y"));
    // Marks the end of the log so far, so the checks below see just the requests made from here
    // on.
    const qsizetype before = repo->calls.size();
    // An index past the two open folders is ignored: the stack keeps its size and no request is
    // made.
    test::runSync(cubit->navigateToFolderIndex(5));
    EXPECT_EQ(cubit->state().folderStack.size(), 2);
    test::runSync(cubit->navigateToFolderIndex(0));
    // Returning to folder x costs one request, in contrast to the tab's own listing, which is
    // shown again without one.
    EXPECT_EQ(repo->calls.mid(before), QStringList({"drive:x"}));
    test::runSync(cubit->navigateBackFolder());
    EXPECT_FALSE(cubit->state().isInsideFolder());
    EXPECT_EQ(repo->calls.size(), before + 1) << "back to the tab's listing without a request";
    EXPECT_EQ(cubit->state().activeData(), listingOf("drive"));

    test::runSync(cubit->refreshCurrent());
    // An explicit refresh asks for the listing and the storage figures, even though both are
    // already held.
    EXPECT_EQ(repo->calls.mid(before + 1), QStringList({"drive:", "storage"}));
}

TEST_F(DriveCubit, RemovingReloadsTheTrashOnlyFromTheOwnDrive) {
    test::runSync(cubit->selectTab(GptDriveTab::myDrive));
    test::runSync(cubit->openFolder(folderNamed("f")));
    repo->calls.clear();
    // The id matches the file that the fake puts into folder f, so there is something to take out
    // of the open listing.
    EXPECT_TRUE(test::runSync(cubit->removeFile(fileNamed("drivef-file"))));
    EXPECT_TRUE(cubit->state().folderData.files.isEmpty());
    // The open folder is not requested again: its file disappears from the state directly, and
    // just the trash, which has gained an item, is reloaded.
    EXPECT_EQ(repo->calls, QStringList({"removeFile:drivef-file", "trash:"}));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("File removed successfully"));

    test::runSync(cubit->selectTab(GptDriveTab::sharedWithMe));
    repo->calls.clear();
    EXPECT_TRUE(test::runSync(cubit->removeFolder(folderNamed("shared-dir"))));
    // Removing from the shared tab takes the folder out of the state but leaves the trash alone.
    EXPECT_EQ(repo->calls, QStringList({"removeFolder:shared-dir"}));
    EXPECT_TRUE(cubit->state().sharedData.folders.isEmpty());
    EXPECT_FALSE(test::runSync(cubit->removeFile(DriveFileEntity{}))) << "no id, no request";
    // The count is still 1 from the removal above, so the file without an id never reached the
    // repository.
    EXPECT_EQ(repo->calls.size(), 1);

    test::runSync(cubit->selectTab(GptDriveTab::trash));
    repo->calls.clear();
    EXPECT_TRUE(test::runSync(cubit->restoreFile(fileNamed("trash-file"))));
    // The reverse of a removal: restoring from the trash reloads the drive, where the item
    // reappears.
    EXPECT_EQ(repo->calls, QStringList({"restoreFile:trash-file", "drive:"}));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("File restored successfully"));
}

TEST_F(DriveCubit, ActionsReportTheirOutcome) {
    test::runSync(cubit->openFolder(folderNamed("p")));
    EXPECT_TRUE(test::runSync(cubit->createFolder(QStringLiteral("Invoices"))));
    // The new folder is created inside p, the folder open at that moment, without the caller
    // naming a parent.
    EXPECT_TRUE(repo->calls.contains("create:Invoices@p"));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("Folder \"Invoices\" created successfully"));
    // The false flag marks the item as a folder, and the message checked next follows it.
    EXPECT_TRUE(test::runSync(cubit->shareItem("a@b.co", false, "p")));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("Folder shared successfully"));
    test::runSync(cubit->downloadFile(fileNamed("f9")));
    // f9 has no name, so one is made from the prefix file_ and the fixed clock's milliseconds.
    EXPECT_TRUE(repo->calls.contains("download:f9|file_1700000000123"));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("File saved to /downloads/file_1700000000123"));
    cubit->clearMessages();
    EXPECT_FALSE(cubit->state().successMessage);

    repo->storageThrows = true;
    // A snapshot of the whole state, so the comparison after the failed request also catches a
    // stray message or loading flag.
    const GptDriveState before = cubit->state();
    test::runSync(cubit->loadUsedStorage());
    // A failing storage request is silent: the state is equal to the one before it, with no error
    // shown.
    EXPECT_EQ(cubit->state(), before);
}

TEST_F(DriveCubit, CloseCancelsTheBatchAndSilencesIt) {
    repo->uploadGate = std::make_shared<Completer<Nothing>>();
    auto batch = cubit->uploadFiles({sized("a.bin", 10)});
    ASSERT_TRUE(test::spinUntil([&] { return uploads().size() == 1; }));
    // Closes the cubit while its upload is held at the gate, so the batch outlives the close and
    // has to finish against a closed cubit.
    test::runSync(cubit->close());
    repo->uploadGate->complete(Nothing{});
    test::runSync(std::move(batch));
    // The released batch runs to its end without asking for the listing.
    EXPECT_FALSE(repo->calls.contains("drive:"));
}

}  // namespace

}  // namespace drive_cubit_test
