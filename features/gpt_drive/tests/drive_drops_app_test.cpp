// A drive download that the service breaks off, in the whole application against the stand-in.
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

namespace tovik::app {
namespace drive_drops_app_test {

using namespace gpt_drive;

struct DriveDrops : assistant_kit::AssistantWalk<GptDrivePage> {
    void SetUp() override {
        BootFixture::SetUp();
        qputenv("HOME", dir.path().toUtf8());  // downloads land in the test's own folder
        qputenv("XDG_DOWNLOAD_DIR", dir.filePath(QStringLiteral("Downloads")).toUtf8());
    }
    // The Download button on the shown file card of `name`.
    QAbstractButton* downloadOf(const QString& name) {
        for (QWidget* tile : page->findChildren<QWidget*>(QStringLiteral("drive-file-tile"))) {
            if (!tile->isVisible()) continue;
            bool named = false;
            for (const QLabel* l : tile->findChildren<QLabel*>()) named = named || l->text() == name;
            if (named) return tile->findChild<QAbstractButton*>(QStringLiteral("drive-action-download"));
        }
        return nullptr;
    }
};

// The file's body breaks off part-way (the service went away while it sent): the drive says the
// download failed and leaves nothing in Downloads (it said "File saved" over the part that came);
// the next download saves the whole file.
TEST_F(DriveDrops, ADownloadBrokenOffSaysSoAndLeavesNoFile) {
    ASSERT_NO_FATAL_FAILURE(open("/gpt-drive", QSize(1280, 860), [&] {
        const auto& st = page->cubit().state();
        return !st.isLoading && st.usedStorage && downloadOf(QStringLiteral("notes.txt"));
    }));
    backend.enqueue("GET", "/tovikbox-files/:id",
                    backend::BackendResponse::streamed(
                        backend::StreamScript().contentLength(12).raw("first").gate("cut").cutOff(),
                        "application/octet-stream"));
    downloadOf(QStringLiteral("notes.txt"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        for (const backend::BackendRequest& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/tovikbox-files/"))) return true;
        return false;
    }));
    backend.openGate("cut");
    EXPECT_TRUE(errorBarSays(
        QStringLiteral("Download failed: NetworkException(message: No internet connection detected.)")));
    const QString saved = dir.filePath(QStringLiteral("Downloads/notes.txt"));
    EXPECT_FALSE(QFile::exists(saved));
    test::saveShot(window.get(), QStringLiteral("drive"), QStringLiteral("download-broken-off"));

    downloadOf(QStringLiteral("notes.txt"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return QFile::exists(saved); }));
    QFile whole(saved);
    ASSERT_TRUE(test::spinUntil([&] { return whole.size() == 12; }));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole.readAll(), QByteArray("first notes\n"));
}

// A listing of the drive asked before a file was removed (the refresh after an upload, say) and
// answered after: the removed file came back into the list, though it sits in the trash.
TEST_F(DriveDrops, AListingAnsweredAfterARemovalKeepsTheFileGone) {
    ASSERT_NO_FATAL_FAILURE(open("/gpt-drive", QSize(1280, 860), [&] {
        const auto& st = page->cubit().state();
        return !st.isLoading && downloadOf(QStringLiteral("notes.txt"));
    }));
    GptDriveCubit& cubit = page->cubit();
    const auto notes = std::find_if(cubit.state().driveData.files.cbegin(), cubit.state().driveData.files.cend(),
                                    [](const DriveFileEntity& f) { return f.fileName == QStringLiteral("notes.txt"); });
    ASSERT_NE(notes, cubit.state().driveData.files.cend());
    const DriveFileEntity file = *notes;

    // The drive as the service held it when the listing was asked for, answered late.
    Json folders = Json::array(), files = Json::array();
    for (const auto& f : cubit.state().driveData.folders)
        folders.push_back({{"id", f.id.value_or(QString()).toStdString()}, {"name", f.name.value_or(QString()).toStdString()}});
    for (const auto& f : cubit.state().driveData.files)
        files.push_back({{"id", f.id.value_or(QString()).toStdString()},
                         {"file_name", f.fileName.value_or(QString()).toStdString()}});
    backend.setTimeScale(1);
    backend.enqueue("POST", "/tovikbox/drive/list",
                    backend::BackendResponse::json({{"folders", folders}, {"files", files}}).afterDelay(600));
    QCoro::Task<void> refreshing = cubit.refreshCurrent();
    ASSERT_TRUE(test::runSync(cubit.removeFile(file)));
    test::runSync(std::move(refreshing));
    test::settle();

    for (const auto& f : cubit.state().driveData.files) EXPECT_NE(f.id, file.id);
    EXPECT_EQ(downloadOf(QStringLiteral("notes.txt")), nullptr);
    EXPECT_TRUE(std::any_of(cubit.state().trashData.files.cbegin(), cubit.state().trashData.files.cend(),
                            [&](const DriveFileEntity& f) { return f.id == file.id; }));
}

}  // namespace drive_drops_app_test
}  // namespace tovik::app
