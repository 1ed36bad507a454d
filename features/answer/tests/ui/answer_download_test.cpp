// The answer's download through the real save dialog against the stand-in: a cancelled dialog
// gives the button back (it stayed busy for good), a saved one writes the file.
#include "../answer_test_support.h"
#include "core/network/download_client.h"
#include "core/services/desktop_share.h"
#include "core/services/file_download_service.h"
#include "features/answer/presentation/answer_actions_cubit.h"
#include "features/answer/public/answer_chat_use_cases.h"
#include "features/answer/widgets/answer_actions.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace tovik::answer {
namespace {

using namespace testsupport;

struct AnswerDownloadFixture : AnswerFixture {
    std::function<AnswerActionsDeps()> savedDeps = AnswerActions::dependencies();
    void TearDown() override {
        AnswerActions::dependencies() = savedDeps;
        AnswerFixture::TearDown();
    }
};

TEST_F(AnswerDownloadFixture, CancellingTheSaveDialogGivesTheButtonBack) {
    auto downloads = std::make_shared<core::FileDownloadService>(
        std::make_shared<core::DownloadClient>(engine), std::make_shared<core::DesktopSaveFileDialog>());
    auto withDownloads = std::make_shared<AnswerRepositoryImpl>(
        std::make_shared<AnswerRemoteDataSourceImpl>(client), identity(), downloads);
    AnswerActions::dependencies() = [withDownloads] {
        AnswerActionsDeps d;
        d.download = std::make_shared<DownloadAnswerDocument>(withDownloads);
        return d;
    };
    AnswerActionsInput in;
    in.plainText = QStringLiteral("Lisbon has three good areas.");
    in.prompt = QStringLiteral("Best hotels in Lisbon");
    QWidget window;
    auto* bar = new AnswerActions(in, &window);
    window.resize(400, 60);
    window.show();

    // The format menu under the button: choosing "Word" asks for a .doc.
    ASSERT_TRUE(test::spinUntil([&] { return bar->isRevealed(); }));
    ui::TovikActionMenu* menu = bar->downloadMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rect().center());
    ASSERT_NE(menu->popup(), nullptr);
    menu->popup()->choose(1);
    QFileDialog* dialog = test::openedFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral(".doc")))
        << dialog->selectedFiles().value(0).toStdString();
    EXPECT_TRUE(bar->cubit().state().isDownloading);
    // A spinner stands in the button's place meanwhile.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* busy = bar->findChild<QWidget*>(QStringLiteral("download-busy"));
        auto* spinner = busy ? busy->findChild<ui::TovikSpinner*>() : nullptr;
        return spinner && spinner->isVisible() && spinner->width() == 16;
    }));
    EXPECT_EQ(bar->labels().last(), QStringLiteral("Download"));
    dialog->reject();
    ASSERT_TRUE(test::spinUntil([&] { return !bar->cubit().state().isDownloading; }));
    test::settle();
    EXPECT_FALSE(ui::TovikSnackBar::current(bar));  // a cancel is no failure

    // Again, and saved this time: the file is written and the button is free once more.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bar->download(QStringLiteral("txt"));
    dialog = test::openedFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The suggested name ("answer.txt", the server's) in a folder of the test's.
    dialog->setDirectory(dir.path());
    const QString path = dir.filePath(QStringLiteral("answer.txt"));
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, as its Save button
    ASSERT_TRUE(test::spinUntil([&] { return !bar->cubit().state().isDownloading; }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("document answer.txt"));
    EXPECT_EQ(bar->labels().last(), QStringLiteral("Download"));
    EXPECT_TRUE(test::spinUntil([&] { return !bar->findChild<QWidget*>(QStringLiteral("download-busy")); }));
}

}  // namespace
}  // namespace tovik::answer
