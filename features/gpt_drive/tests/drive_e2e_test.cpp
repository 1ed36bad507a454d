// The drive as a person uses it, in the whole application against the stand-in: open it, make a
// folder through its dialog, send a 12 MB file and watch the banner, cancel another, share a
// file, move one to the trash and back, download one. Pictures of each step go to
// $TOVIK_SHOTS_DIR (else <build>/screenshots/drive).
#include "core/routes/app_router.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tovik::app {
namespace {

using namespace gpt_drive;

void typeInto(QWidget* root, const QString& field, const QString& text) {
    auto* f = test::firstShown<ui::TovikInputField>(root, field);
    ASSERT_TRUE(f) << field.toStdString();
    f->setText(text);
}

void press(QWidget* root, const QString& name) {
    auto* b = test::firstShown<QAbstractButton>(root, name);
    ASSERT_TRUE(b) << name.toStdString();
    b->click();
}

QString bigFile(const QString& path, qint64 size) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray block(1 << 20, 'x');
    for (qint64 written = 0; written < size; written += block.size())
        f.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return path;
}

struct DriveE2e : assistant_kit::AssistantWalk<GptDrivePage> {
    void SetUp() override {
        BootFixture::SetUp();
        qputenv("HOME", dir.path().toUtf8());  // downloads land in the test's own folder
        qputenv("XDG_DOWNLOAD_DIR", dir.filePath(QStringLiteral("Downloads")).toUtf8());
    }
};

}  // namespace

TEST_F(DriveE2e, FolderUploadCancelShareTrashRestoreDownload) {
    const test::Shots shot{.folder = QStringLiteral("drive"), .asIs = true};
    ASSERT_NO_FATAL_FAILURE(open("/gpt-drive", QSize(1280, 860), [&] {
        const auto& st = page->cubit().state();
        return !st.isLoading && st.usedStorage;
    }));
    GptDriveCubit& cubit = page->cubit();
    ASSERT_FALSE(cubit.state().driveData.isEmpty());
    test::settle();
    shot(window.get(), "drive-01-home");

    // A folder through the dialog.
    page->currentLayout()->newFolder();
    ASSERT_TRUE(test::spinUntil(
        [&] { return test::firstShown<QWidget>(window.get(), "drive-new-folder") != nullptr; }));
    typeInto(window.get(), "drive-new-folder-field", "  Invoices  ");
    test::settle();
    shot(window.get(), "drive-02-new-folder-dialog");
    press(window.get(), "drive-new-folder-submit");
    ASSERT_TRUE(test::spinUntil([&] {
        for (const auto& f : cubit.state().driveData.folders)
            if (f.name == QStringLiteral("Invoices")) return true;
        return false;
    }));
    ASSERT_TRUE(test::spinUntil(
        [&] { return test::firstShown<QWidget>(window.get(), "drive-new-folder") == nullptr; }));
    test::settle();
    shot(window.get(), "drive-03-folder-made");

    // Into the new folder, then a 12 MB file with the banner on its way.
    DriveFolderEntity invoices;
    for (const auto& f : cubit.state().driveData.folders)
        if (f.name == QStringLiteral("Invoices")) invoices = f;
    test::runSync(cubit.openFolder(invoices));
    const QString big = bigFile(dir.filePath(QStringLiteral("scan-2026.pdf")), 12000000);
    bool bannerShot = false;
    auto sub = cubit.stream().listen([&](const GptDriveState& s) {
        if (!bannerShot && s.isUploading && s.uploadProgress > 0.4 && s.uploadProgress < 0.9) {
            bannerShot = true;
            auto* banner = page->currentLayout()->banner();
            EXPECT_TRUE(banner->isVisible());
            shot(window.get(), "drive-04-upload-banner");
        }
    });
    test::runSync(cubit.uploadFiles({big}), std::chrono::seconds(60));
    sub.cancel();
    EXPECT_TRUE(bannerShot);
    ASSERT_TRUE(test::spinUntil([&] { return cubit.state().folderData.files.size() == 1; }));
    EXPECT_EQ(cubit.state().folderData.files[0].fileName, QStringLiteral("scan-2026.pdf"));
    test::settle();
    shot(window.get(), "drive-05-uploaded");

    // Another one, cancelled on its way: nothing lands, the banner goes.
    const QString other = bigFile(dir.filePath(QStringLiteral("video.mov")), 12000000);
    auto cancelling = cubit.stream().listen([&](const GptDriveState& s) {
        if (s.isUploading && s.uploadProgress > 0.3) press(window.get(), "drive-upload-cancel");
    });
    test::runSync(cubit.uploadFiles({other}), std::chrono::seconds(60));
    cancelling.cancel();
    test::settle();
    EXPECT_FALSE(cubit.state().isUploading);
    EXPECT_FALSE(page->currentLayout()->banner()->isVisible());
    test::runSync(cubit.refreshCurrent());
    EXPECT_EQ(cubit.state().folderData.files.size(), 1);
    shot(window.get(), "drive-06-cancelled");

    // Share the file through its dialog.
    const DriveFileEntity uploaded = cubit.state().folderData.files[0];
    page->currentLayout()->callbacks().shareFile(uploaded);
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "drive-share") != nullptr; }));
    typeInto(window.get(), "drive-share-field", "first.last@mail.example.co");
    test::settle();
    shot(window.get(), "drive-07-share-dialog");
    press(window.get(), "drive-share-submit");
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "drive-share") == nullptr; }));
    test::settle();
    shot(window.get(), "drive-08-shared");

    // Trash and back.
    test::runSync(cubit.navigateBackFolder());
    DriveFileEntity notes;
    for (const auto& f : cubit.state().driveData.files)
        if (f.fileName == QStringLiteral("notes.txt")) notes = f;
    ASSERT_TRUE(notes.id);
    page->currentLayout()->callbacks().deleteFile(notes);
    ui::ModalRoute* route = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (route = test::firstShown<ui::ModalRoute>(window.get())) != nullptr; }));
    test::settle();
    shot(window.get(), "drive-09-remove-confirmation");
    QAbstractButton* confirm = nullptr;
    for (auto* b : route->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == QStringLiteral("Delete")) confirm = b;
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] {
        for (const auto& f : cubit.state().trashData.files)
            if (f.id == notes.id) return true;
        return false;
    }));
    test::runSync(cubit.selectTab(GptDriveTab::trash));
    test::settle();
    shot(window.get(), "drive-10-trash");
    ASSERT_TRUE(test::runSync(cubit.restoreFile(notes)));
    test::runSync(cubit.selectTab(GptDriveTab::home));
    test::settle();
    shot(window.get(), "drive-11-restored");
    bool back = false;
    for (const auto& f : cubit.state().driveData.files) back = back || f.id == notes.id;
    EXPECT_TRUE(back);

    // Download: saved in the downloads folder, the snack bar says where.
    test::runSync(cubit.downloadFile(notes));
    test::settle();
    shot(window.get(), "drive-12-downloaded");
    QFile saved(dir.filePath(QStringLiteral("Downloads/notes.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("first notes\n"));
}

// A folder with a long name, opened at 800 px: the page's title is one line that ends in an
// ellipsis inside the header (it was cut off mid-letter at the header's edge).
TEST_F(DriveE2e, ALongFolderNameEndsInAnEllipsis) {
    ASSERT_NO_FATAL_FAILURE(open("/gpt-drive", QSize(800, 600), [&] { return !page->cubit().state().isLoading; }));
    GptDriveCubit& cubit = page->cubit();
    const QString name =
        QStringLiteral("Contracts and signed agreements with suppliers of the northern warehouses 2026");
    ASSERT_TRUE(test::runSync(cubit.createFolder(name)));
    DriveFolderEntity folder;
    for (const auto& f : cubit.state().driveData.folders)
        if (f.name == name) folder = f;
    ASSERT_TRUE(folder.id);
    test::runSync(cubit.openFolder(folder));
    test::settle();
    auto* title = test::firstShown<ui::TovikText>(window.get(), "drive-title");
    ASSERT_NE(title, nullptr) << "a title that cannot end in an ellipsis";
    EXPECT_EQ(title->text(), name);
    const QStringList lines = title->shownLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026))) << lines[0].toStdString();
    auto* header = test::firstShown<QWidget>(window.get(), "drive-header");
    ASSERT_NE(header, nullptr);
    EXPECT_LE(title->mapTo(header, QPoint(title->width(), 0)).x(), header->width());
}

// The storage meter's answer that comes while a person tabs through the page makes the page anew:
// the control that had the focus still has it (the focus was gone from the window), at both widths.
TEST_F(DriveE2e, ALateStorageAnswerLeavesTheFocusWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(open("/gpt-drive", QSize(1280, 860), [&] {
        const auto& st = page->cubit().state();
        return !st.isLoading && st.usedStorage;
    }));
    for (const QSize size : {QSize(1280, 860), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "drive-plus") != nullptr; }));
        test::settle();
        QPointer<QWidget> plus = test::firstShown<QWidget>(window.get(), "drive-plus");
        ASSERT_NE(plus, nullptr);
        plus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), plus.data());
        const double used = 1000.0 * size.width();
        backend.route("POST", "/tovikbox/used-storage", [used](const backend::BackendRequest&) {
            return backend::BackendResponse::json({{"used_storage", used}, {"max_storage", "1073741824"}});
        });
        test::runSync(page->cubit().loadUsedStorage());
        test::settle();
        ASSERT_TRUE(plus.isNull()) << "the page was not made anew";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("drive-plus"));
        EXPECT_TRUE(focused->isVisible());
    }
}

// A guest has no drive: the page asks them to sign in, with no session error, and its button
// leads to the sign-in page; signed in, the same route lists the drive.
TEST_F(DriveE2e, AGuestIsAskedToSignInAndThenSeesTheDrive) {
    bootShown(QSize(1100, 800));
    core::AppRouter::router()->push("/gpt-drive");
    QWidget* prompt = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (prompt = test::firstShown<QWidget>(window.get(), "drive-sign-in")) != nullptr; }));
    QTest::qWait(300);  // a failed request would have shown its snack bar by now
    const auto showsSessionError = [&] {
        for (auto* t : window->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text().contains(QStringLiteral("User session not found"))) return true;
        for (auto* t : window->findChildren<QLabel*>())
            if (t->isVisible() && t->text().contains(QStringLiteral("User session not found"))) return true;
        return false;
    };
    EXPECT_FALSE(showsSessionError());
    EXPECT_EQ(test::firstShown<GptDriveLayout>(window.get()), nullptr);  // no tabs to fail on
    test::Shots{.folder = QStringLiteral("drive"), .asIs = true}(window.get(), "drive-guest");

    auto* signIn = test::firstShown<ui::TovikAppButton>(prompt);
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(signIn)->text(), QStringLiteral("Sign in"));
    signIn->click();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
    test::settle();
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    core::AppRouter::router()->push("/gpt-drive");
    ASSERT_TRUE(test::spinUntil([&] {
        auto* p = test::firstShown<GptDrivePage>(window.get());
        return p && !p->cubit().state().isLoading && !p->cubit().state().driveData.isEmpty();
    }));
    EXPECT_EQ(test::firstShown<QWidget>(window.get(), "drive-sign-in"), nullptr);
    EXPECT_FALSE(showsSessionError());
}

}  // namespace tovik::app
