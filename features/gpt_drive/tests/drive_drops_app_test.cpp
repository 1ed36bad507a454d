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

}  // namespace drive_drops_app_test
}  // namespace tovik::app
