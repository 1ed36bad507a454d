/*
 * Tests the download, sharing and link services against fakes that record what they were asked and
 * give a preset answer. test::runSync drives a coroutine to its end, so most tests read as plain
 * sequential code. Files are written into temporary folders and read back from disk. The desktop
 * share sheet is tested with its real menu and file dialog instead, which is why that part starts
 * the share first and then operates the widgets while it waits.
 */
#include "core/errors/exceptions.h"
#include "core/services/desktop_share.h"
#include "core/services/external_url.h"
#include "core/services/file_download_service.h"
#include "core/services/share_link_cubit.h"
#include "core/services/share_link_service.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

using namespace tovik;
using namespace tovik::core;

namespace {

// Gives the same answer for every URL; tests change `answer` between calls to play a failing
// server.
struct FakeDownloads : IDownloadClient {
    ApiDownload answer{200, "image/png", "bytes"};
    // Makes getRaw wait 30 seconds, longer than the service's default limit of 15, so that the
    // time-out has to end the share.
    bool hang = false;
    QStringList asked;
    QCoro::Task<ApiDownload> getRaw(QString path, bool) override {
        asked << path;
        if (hang) {
            QTimer t;
            t.start(std::chrono::seconds(30));
            co_await t;
        }
        // Returns a copy, so the preset is still there for the next request.
        co_return ApiDownload(answer);
    }
    // Needed only to satisfy the interface; the services under test fetch with getRaw.
    QCoro::Task<ApiDownload> postRaw(QString, RequestBody, ApiBodyType) override { co_return ApiDownload{}; }
};

// Accepts each share at once without a menu and keeps its content in order. The origin is ignored.
struct FakeSheet : ShareSheet {
    std::vector<ShareContent> shared;
    QCoro::Task<QString> share(ShareContent content, std::optional<QRect>) override {
        shared.push_back(content);
        co_return QStringLiteral("success");
    }
};

struct FakeLauncher : UrlLauncher {
    // Set to false, this sends the service down its fallback to the share sheet.
    bool answer = true;
    QList<QUrl> opened;
    bool openExternal(const QUrl& url) override {
        // Recorded whatever the answer, so a test can check the URL of a launch that failed.
        opened << url;
        return answer;
    }
};

// Writes nothing to disk: "/chosen" is just a value to recognise when it comes back through the
// service.
struct FakeSaveDialog : SaveFileDialog {
    int opened = 0;
    // `suggested` holds the whole file name with its extension, `suffix` the extension alone.
    QString suggested, suffix;
    std::optional<QString> answer = QStringLiteral("/chosen");
    QCoro::Task<std::optional<QString>> save(QString, QString name, QString ext, QByteArray) override {
        ++opened;
        suggested = name;
        suffix = ext;
        co_return std::optional<QString>(answer);
    }
};

TEST(FileDownloadService, NamesAndSuffixes) {
    // Covers the aliases, blank input and the limits: "verylongx" has nine characters where eight
    // are allowed, and "p/df" and "tar.gz" contain characters that are refused.
    const std::pair<QString, QString> ext[] = {{".PDF", "pdf"},      {"Word", "docx"}, {"", "bin"},
                                               {"  ", "bin"},        {"xlsx", "xlsx"}, {"text", "txt"},
                                               {"doc", "doc"},       {"p/df", "bin"},  {"tar.gz", "bin"},
                                               {"verylongx", "bin"}, {"mp4", "mp4"}};
    for (const auto& [in, out] : ext)
        EXPECT_EQ(FileDownloadService::normalizeExtension(in), out) << in.toStdString();
    EXPECT_EQ(FileDownloadService::sanitizeBaseName("a/b:c.docx", "docx"), "a_b_c");
    EXPECT_EQ(FileDownloadService::sanitizeBaseName("Report.PDF", "pdf"), "Report");
    // Forbidden characters are replaced one for one here, so three question marks give three
    // underscores, unlike the runs that sanitizeFileName merges.
    EXPECT_EQ(FileDownloadService::sanitizeBaseName("???", "pdf"), "___");
    // Only the prefix is compared, because the rest is the current time.
    EXPECT_TRUE(FileDownloadService::sanitizeBaseName("   ", "pdf").startsWith("document_"));
    // In "Café menu" the accented letter and the space each give an underscore, hence two in a
    // row.
    const std::pair<QString, QString> pdf[] = {{"Monthly report 42", "Monthly_report_42.pdf"},
                                               {"Report.PDF", "Report.pdf"},
                                               {"a & b", "a___b.pdf"},
                                               {"Café menu", "Caf__menu.pdf"},
                                               {" x ", "_x_.pdf"}};
    for (const auto& [in, out] : pdf)
        EXPECT_EQ(FileDownloadService::sanitizeFileName(in), out) << in.toStdString();
    // A server's name loses its own extension, whatever it is, and no ".pdf" is assumed.
    const std::pair<QString, QString> stems[] = {
        {"a.doc", "a"},    {"x.pdf.doc", "x_pdf"}, {"Report.DOCX", "Report"}, {"v1.2 notes", "v1_2_notes"},
        {"../../x", "_x"}, {".hidden", "_hidden"}};
    // "x.pdf.doc" loses only its last ending. In "v1.2 notes" the part after the dot contains a
    // space, so it is no extension and the whole name stays.
    for (const auto& [in, out] : stems)
        EXPECT_EQ(FileDownloadService::sanitizeFileStem(in), out) << in.toStdString();
}

TEST(FileDownloadService, SavesThroughTheDialogAndFailsOnBadDownloads) {
    auto client = std::make_shared<FakeDownloads>();
    auto dialog = std::make_shared<FakeSaveDialog>();
    // No downloads folder is passed, so the default one would be used; the savePdf calls below
    // fail before it is asked for.
    FileDownloadService service(client, dialog);
    EXPECT_EQ(test::runSync(service.saveBytes({}, "pdf", "x")), std::nullopt);
    // Empty bytes must not bring up a dialog at all.
    EXPECT_EQ(dialog->opened, 0);
    EXPECT_EQ(test::runSync(service.downloadAndSave("Word", "Notes.docx", "https://x/a")), "/chosen");
    // The ending is taken off "Notes.docx" and put back once, instead of giving "Notes.docx.docx".
    EXPECT_EQ(dialog->suggested, "Notes.docx");
    EXPECT_EQ(dialog->suffix, "docx");

    // One answer has a body with a bad status, the other a good status with no body, so each half
    // of the condition is tested alone.
    for (const auto& answer : {ApiDownload{404, {}, "nope"}, ApiDownload{200, {}, {}}}) {
        client->answer = answer;
        // EXPECT_THROW would show only the type; catching the exception also lets its message and
        // status be checked.
        try {
            test::runSync(service.downloadAndSave("pdf", "a", "u"));
            ADD_FAILURE() << "no exception";
        } catch (const ServerException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Download failed with status %1").arg(answer.statusCode));
            EXPECT_EQ(e.statusCode(), answer.statusCode);
        }
        EXPECT_THROW(test::runSync(service.savePdf("a", "u")), ServerException);
    }
}

TEST(FileDownloadService, SavePdfNeverOverwritesAFileOfTheSameName) {
    QTemporaryDir downloads;
    auto client = std::make_shared<FakeDownloads>();
    FileDownloadService service(client, std::make_shared<FakeSaveDialog>(), [&] { return downloads.path(); });
    // This is the name that "Invoice 1" is sanitised to, so the very first save already meets a
    // taken name.
    QFile existing(downloads.filePath("Invoice_1.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    const QString first = test::runSync(service.savePdf("Invoice 1", "u"));
    // With or without ".pdf" in the request the target is "Invoice_1.pdf"; (1) is taken by now, so
    // this one gets (2).
    const QString second = test::runSync(service.savePdf("Invoice 1.pdf", "u"));
    EXPECT_EQ(QFileInfo(first).fileName(), "Invoice_1 (1).pdf");
    EXPECT_EQ(QFileInfo(second).fileName(), "Invoice_1 (2).pdf");
    // The file that was there first must still have its own content.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
}

// The name is taken in one step that never replaces: a dangling link or a file that stands there
// stays as it is, and no temporary file is left behind.
TEST(FileDownloadService, WriteNewFileTakesTheFirstFreeNameWithoutReplacing) {
    QTemporaryDir folder;
    // QFileInfo::exists follows links and answers false for this one, so a mere existence check
    // would take "a.txt" for free.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/target"), folder.filePath("a.txt")));
    QFile taken(folder.filePath("a (1).txt"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    // "a.txt" is held by the link and "a (1).txt" by a file, which leaves "a (2).txt".
    const std::optional<QString> path =
        FileDownloadService::writeNewFile(folder.path(), "a.txt", "new bytes");
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), "a (2).txt");
    QFile written(*path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "new bytes");
    EXPECT_TRUE(QFileInfo(folder.filePath("a.txt")).isSymLink());
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "mine");
    // Hidden and System are included so that a leftover dot file or a broken link would show up in
    // the list.
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList({"a (1).txt", "a (2).txt", "a.txt"}));
    // A folder that cannot be made: nothing.
    EXPECT_FALSE(FileDownloadService::writeNewFile(folder.filePath("a (1).txt/sub"), "b.txt", "x"));
}

// GoogleTest builds a new fixture for each test, so the records start empty. The fakes are
// declared before the service because members are initialised in that order and it takes all
// three.
struct ShareFixture : ::testing::Test {
    std::shared_ptr<FakeDownloads> client = std::make_shared<FakeDownloads>();
    std::shared_ptr<FakeSheet> sheet = std::make_shared<FakeSheet>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<ShareLinkService> service = std::make_shared<ShareLinkService>(client, sheet, launcher);
};

TEST_F(ShareFixture, ExtensionsOfUrls) {
    // Checks both the lower-casing and that the dot in the query is not taken for the one before
    // the extension.
    EXPECT_EQ(ShareLinkService::extractExtension("https://x/a/b.PNG?size=2.5"), "png");
    // An ending outside the known list gives "jpg", just as a URL without a dot does.
    EXPECT_EQ(ShareLinkService::extractExtension("https://x/a.heic"), "jpg");
    EXPECT_EQ(ShareLinkService::extractExtension("nodot"), "jpg");
}

// Tries path climbing, both separators, a name of dots alone and an empty one; each must end as an
// existing file directly inside the share folder.
TEST_F(ShareFixture, SharedImageNamesStayInsideAPrivateFolder) {
    for (const QString name : {"../../etc/passwd", "a/b\\c.png", "..", "", "photo.png"}) {
        sheet->shared.clear();
        test::runSync(service->shareImageBytes("img", name, std::nullopt, "look"));
        ASSERT_EQ(sheet->shared.size(), 1u);
        // value(0) gives an empty path when no file was shared, so the check below fails instead
        // of the test crashing.
        const QFileInfo file(sheet->shared[0].files.value(0));
        EXPECT_TRUE(file.exists()) << name.toStdString();
        const QFileInfo folder(file.absolutePath());
        EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The file's immediate parent must be the share folder; a separator left in the name would
        // put another folder in between.
        EXPECT_TRUE(folder.fileName().startsWith("tovik-share-")) << file.absoluteFilePath().toStdString();
        // Neither the group nor other users may read the folder.
        EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        EXPECT_EQ(sheet->shared[0].text, "look");
    }
}

TEST_F(ShareFixture, ImageFromUrlFallsBackToTheUrlAfterTheCallback) {
    // A status of 500 leaves the race without bytes, which leads to the fallback.
    client->answer = ApiDownload{500, {}, {}};
    bool before = false;
    auto beforeShare = [&]() -> QCoro::Task<void> {
        before = true;
        co_return;
    };
    test::runSync(service->shareImageFromUrl("a.png", beforeShare, std::nullopt, "t", "https://x/a.png"));
    EXPECT_TRUE(before);
    ASSERT_EQ(sheet->shared.size(), 1u);
    // The URL is shared, not the caption "t", and no file goes with it.
    EXPECT_EQ(sheet->shared[0].text, "https://x/a.png");
    EXPECT_TRUE(sheet->shared[0].files.isEmpty());

    // A download that never ends is cut off by the time-out.
    client->hang = true;
    // Far below the fake's 30 seconds, so the timer wins and the test stays quick.
    service->imageTimeout = std::chrono::milliseconds(50);
    // Also passes an empty callback, which the service has to skip.
    test::runSync(service->shareImageFromUrl("a.png", {}, std::nullopt, "t", "https://x/slow.png"));
    EXPECT_EQ(sheet->shared.back().text, "https://x/slow.png");
}

TEST_F(ShareFixture, NetworkSharesEncodeAndFallBack) {
    // The link has its own "?" and "&". They must arrive encoded, or "y=2" would be read as a
    // parameter of the share page. Spaces become %20, not "+".
    EXPECT_EQ(ShareLinkService::twitterUri("hi there", "https://a.b/?x=1&y=2").toString(QUrl::FullyEncoded),
              "https://twitter.com/intent/tweet?text=hi%20there&url=https%3A%2F%2Fa.b%2F%3Fx%3D1%26y%3D2");
    EXPECT_EQ(ShareLinkService::whatsAppUri("a b").toString(QUrl::FullyEncoded),
              "whatsapp://send?text=a%20b");
    // With the launcher refusing, the link has to reach the share sheet as text.
    launcher->answer = false;
    test::runSync(service->shareToFacebook("https://l"));
    ASSERT_EQ(sheet->shared.size(), 1u);
    EXPECT_EQ(sheet->shared[0].text, "https://l");
    EXPECT_EQ(launcher->opened.value(0).path(), "/sharer/sharer.php");
}

TEST_F(ShareFixture, CubitCopiesOnceAndSharesBackToIdle) {
    ShareLinkCubit cubit(service, "Title", "https://link");
    std::vector<ShareLinkState> states;
    auto sub = cubit.stream().listen([&](const ShareLinkState& s) { states.push_back(s); });
    cubit.copy();
    // This second copy gives a state equal to the current one, and the list below expects a single
    // ShareLinkCopied for both.
    cubit.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://link");
    test::runSync(cubit.share(ShareLinkTarget::twitter));
    test::settle();
    EXPECT_EQ(states, (std::vector<ShareLinkState>{ShareLinkCopied{}, ShareLinkIdle{}}));
    // The host shows that the target was mapped to its own page.
    EXPECT_EQ(launcher->opened.value(0).host(), "twitter.com");
    EXPECT_EQ(toString(ShareLinkTarget::linkedIn), "ShareLinkTarget.linkedIn");
    sub.cancel();
}

}  // namespace

// The desktop's share menu, driven as a person would: Copy puts the text and the files' paths on
// the clipboard, Save writes the file where the save dialog says. Both stayed unanswered while the
// menu was deleted on close, before the share read the choice.
std::shared_ptr<std::optional<QString>> startSharing(ShareContent content) {
    // Stays empty until the share has answered, which lets the caller wait for it while working
    // the menu.
    auto answer = std::make_shared<std::optional<QString>>();
    // The lambda captures nothing and takes everything as parameters, which a coroutine copies
    // into its frame; captures would be gone with the temporary lambda once it first suspends.
    [](ShareContent c, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<void> {
        // Lives in the coroutine's frame, so it exists until the share has answered.
        DesktopShareSheet sheet;
        QCoro::Task<QString> sharing = sheet.share(std::move(c), QRect(40, 40, 10, 10));
        *out = co_await sharing;
    }(std::move(content), answer);
    return answer;
}

TEST(DesktopShareSheet, CopyAndSaveFromTheMenu) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("sunset.png"));
    {
        // The block closes the file before the share starts, so its bytes are on disk when Save
        // reads them.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture bytes");
    }
    ShareContent content{QStringLiteral("A sunset"), QStringLiteral("Look"), {picture}};

    // Returns while the menu is still waiting for a choice, so the test can make one.
    auto copied = startSharing(content);
    // A fatal failure inside a helper ends only that helper; this macro stops the test as well.
    ASSERT_NO_FATAL_FAILURE(test::chooseInPopupMenu(QStringLiteral("Copy")));
    ASSERT_TRUE(test::spinUntil([&] { return copied->has_value(); }));
    // The first star reaches through the shared pointer, the second into the optional.
    EXPECT_EQ(**copied, QStringLiteral("success"));
    // Text first, then the path on its own line; the subject "Look" is not copied.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A sunset\n") + picture);

    auto saved = startSharing(content);
    ASSERT_NO_FATAL_FAILURE(test::chooseInPopupMenu(QStringLiteral("Save")));
    QFileDialog* dialog = test::openedFileDialog();
    ASSERT_NE(dialog, nullptr);
    const QString target = dir.filePath(QStringLiteral("kept.png"));
    // "fileNameEdit" is the object name of the input in Qt's own file dialog, so this needs the
    // widget dialog and not a native one. An absolute path there makes the dialog's current folder
    // irrelevant.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's version still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::spinUntil([&] { return saved->has_value(); }));
    EXPECT_EQ(**saved, QStringLiteral("success"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compares the content, since a "success" alone would not show that the bytes were written.
    EXPECT_EQ(kept.readAll(), QByteArray("picture bytes"));
}

TEST(ExternalUrl, OnlyWebAndMailLinksReachTheSystemLauncher) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a?b=c", true},
        {"HTTP://example.com", true},
        {"mailto:someone@example.com", true},
        {"https:///no-host", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"myapp://auth?code=1", false},
        {"whatsapp://send?text=x", false},
        {"smb://server/share", false},
        {"ssh://host", false},
        {"data:text/html,<b>x</b>", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const auto& [text, allowed] : cases) {
        EXPECT_EQ(isExternalUrlAllowed(QUrl(QString::fromUtf8(text))), allowed) << text;
        // Only refused links are really opened here; an allowed one would start a browser or mail
        // program on the machine running the tests.
        if (!allowed) {
            EXPECT_FALSE(openExternalUrl(QUrl(QString::fromUtf8(text)))) << text;
        }
    }
    // The desktop launcher must apply the same check and not go straight to the system.
    EXPECT_FALSE(DesktopUrlLauncher().openExternal(QUrl("file:///etc/passwd")));
}
