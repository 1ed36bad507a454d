// Saving an improved picture that the service breaks off, in the whole application against the
// stand-in.
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace tovik::app {
namespace improve_drops_app_test {

using namespace gpt_improve;

struct ImproveDrops : assistant_kit::AssistantWalk<GptImprovePage> {
    QTemporaryDir config;
    QString downloads = config.filePath(QStringLiteral("Downloads"));

    void SetUp() override {
        AssistantWalk::SetUp();
        // A private Downloads folder, named in the XDG user folders file.
        QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads) + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    QStringList saved() const { return QDir(downloads).entryList(QDir::Files); }
};

// The improved picture's bytes break off part-way (the service went away while it sent): the
// page says the download failed and Downloads gets nothing (it saved the part that came as the
// picture and said "Image saved to downloads!"); the next press saves it whole.
TEST_F(ImproveDrops, APictureBrokenOffOnItsWayIsNotSaved) {
    ASSERT_NO_FATAL_FAILURE(open("/improve-image-gpt", QSize(1300, 900),
                                 [&] { return !page->cubit().state().isHistoryLoading; }));
    ASSERT_NO_FATAL_FAILURE(
        dropPicture(QStringLiteral("improve-upload"), QStringLiteral("kitchen.png"), 14, 500));
    page->cubit().selectTool(ImproveToolType::improveQuality);
    QAbstractButton* run = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : page->findChildren<QAbstractButton*>(QStringLiteral("improve-run")))
            if (b->isVisible() && b->isEnabled()) run = b;
        return run != nullptr;
    }));
    run->click();
    ASSERT_TRUE(
        test::spinUntil([&] { return page->cubit().state().hasResultImage(); }, std::chrono::seconds(20)));
    const QString path = QUrl(page->cubit().state().resultImageUrl.value_or(QString())).path();
    ASSERT_FALSE(path.isEmpty());
    // The page shows the picture first (at each size it draws it); the press then asks for it again.
    ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo(path).isEmpty(); }));
    test::spinUntil([] { return false; }, std::chrono::seconds(1));
    const qsizetype shown = backend.requestsTo(path).size();
    backend.enqueue("GET", path,
                    backend::BackendResponse::streamed(backend::StreamScript()
                                                           .contentLength(40000)
                                                           .raw(backend::mediaPicture(14, 500).left(2000))
                                                           .gate("cut")
                                                           .cutOff(),
                                                       "image/png"));
    test::buttonOf(page, QStringLiteral("Download High-Res"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo(path).size() == shown + 1; }));
    backend.openGate("cut");
    EXPECT_TRUE(errorBarSays(
        QStringLiteral("Failed to download image: The connection closed before the whole picture arrived.")));
    EXPECT_TRUE(saved().isEmpty()) << saved().join(u' ').toStdString();

    test::buttonOf(page, QStringLiteral("Download High-Res"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return saved().size() == 1; }));
}

}  // namespace improve_drops_app_test
}  // namespace tovik::app
