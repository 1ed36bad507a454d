// The drive's repository against the loopback stand-in: the form of each call, the sign-in check,
// listings, status replies and their messages, sharing and safe downloads.
#include "core/network/api_client.h"
#include "features/gpt_drive/data/gpt_drive_repo_impl.h"
#include "features/gpt_drive/tests/drive_stand_in.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace drive_repo_test {

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {

// Every test gets its own server and download directory. The repository is built in SetUp on
// callbacks that capture this fixture, and it is declared last, so the fixture lets go of it
// before the members those callbacks read.
struct DriveRepo : ::testing::Test {
    backend::Backend server;
    QTemporaryDir downloads;
    // Read through the callback when the repository asks who is signed in, not copied at
    // construction, so a test changes the acting user by assigning here.
    QString user = QStringLiteral("u7");
    std::shared_ptr<GptDriveRepoImpl> repo;
    void SetUp() override {
        backend::registerDriveRoutes(server);
        // Routes are registered and the port opened before the data source is built, because the
        // source takes the server's address at that moment. A port of 0 means listening failed,
        // and the assert then ends the set-up.
        ASSERT_NE(server.listen(), 0);
        auto source = driveSourceOn(server);
        // The id is handed over with blanks around it on purpose: the forms checked below carry a
        // bare "u7", which holds only if the repository trims it.
        repo = std::make_shared<GptDriveRepoImpl>(source, [this] { return "  " + user + " "; },
                                                  [this] { return downloads.path(); });
    }
    // Runs the task to its end on the event loop and turns a GptDriveFailure into its message. The
    // task's result is dropped, and an exception of an unrelated type passes through and fails the
    // test. The marker text for success keeps a call that wrongly succeeds from matching an
    // expected message.
    template <class T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            test::runSync(std::move(task));
        } catch (const GptDriveFailure& f) {
            return f.message();
        }
        return QStringLiteral("<no failure>");
    }
    // At least one request to the path must have been made, since last() needs a non-empty list.
    // The fields come back as an ordered list, so comparisons also fix the order in which they
    // were sent.
    QList<std::pair<QString, QString>> lastForm(const QString& path) { return server.requestsTo(path).last().formFields; }
};

}  // namespace

TEST_F(DriveRepo, ListingsWithTheirFoldersAndTheSignInCheck) {
    const GptDriveDataEntity top = test::runSync(repo->getDriveList());
    // With no folder given, the request names the user's root folder, made from the trimmed id:
    // "u7" becomes "root_user_u7".
    EXPECT_EQ(lastForm("/tovikbox/drive/list"),
              (QList<std::pair<QString, QString>>{{"user_id", "u7"}, {"folder_id", "root_user_u7"}}));
    ASSERT_EQ(top.folders.size(), 1);  // the trashed folder and the stand-in's number are left out
    EXPECT_EQ(top.folders[0].name, QString("Projects"));
    const GptDriveDataEntity inside = test::runSync(repo->getDriveList(QStringLiteral("10")));
    ASSERT_EQ(inside.files.size(), 1);
    EXPECT_EQ(inside.files[0].fileName, QString("plan.md"));
    const GptDriveDataEntity shared = test::runSync(repo->getSharedList());
    // Unlike the drive listing, the top of the shared list is asked for with an empty folder_id
    // rather than a root name.
    EXPECT_EQ(lastForm("/tovikbox/share/list"), (QList<std::pair<QString, QString>>{{"user_id", "u7"}, {"folder_id", ""}}));
    EXPECT_EQ(shared.folders[0].sharedBy, QString("ann@example.com"));
    EXPECT_EQ(test::runSync(repo->getTrashList()).files.size(), 1);
    const UsedStorageEntity storage = test::runSync(repo->getUsedStorage());
    EXPECT_EQ(storage.maxStorageFormatted(), QString("1.00 GB"));
    ASSERT_TRUE(storage.usedStorage);

    // Three blanks plus the padding from the callback make six, which trim to nothing, so this
    // counts as signed out.
    user = QStringLiteral("   ");
    // Counted before the refused calls, so that the equal count afterwards shows that the sign-in
    // check comes before the listing request.
    const int before = server.requestsTo("/tovikbox/drive/list").size();
    EXPECT_EQ(failureOf(repo->getDriveList()), QString("User session not found. Please log in."));
    EXPECT_EQ(failureOf(repo->createFolder("x", "")), QString("User session not found. Please log in."));
    EXPECT_EQ(server.requestsTo("/tovikbox/drive/list").size(), before);
}

TEST_F(DriveRepo, StatusRepliesFoldersTrashAndSharing) {
    // The blanks around the name are gone in the form, and a null parent is sent as an empty field
    // rather than left out.
    EXPECT_TRUE(test::runSync(repo->createFolder(QStringLiteral("  Invoices "), QString())));
    EXPECT_EQ(lastForm("/tovikbox/create-folder"),
              (QList<std::pair<QString, QString>>{{"folder_name", "Invoices"}, {"parent_id", ""}, {"user_id", "u7"}}));
    // The server keeps what was created: Projects from the start and Invoices from the call above
    // make two.
    EXPECT_EQ(test::runSync(repo->getDriveList()).folders.size(), 2);
    // Each row starts its own call through a captureless lambda, which converts to a plain
    // function pointer, so no task exists until the loop reaches its row. The strings are taken by
    // value and therefore outlive the lambda's temporaries. A row's failure text comes either from
    // a check on the input or from the reply.
    const struct {
        const char* name;
        QCoro::Task<bool> (*call)(GptDriveRepoImpl&);
        const char* failure;
    } cases[] = {
        {"blank name", [](GptDriveRepoImpl& r) { return r.createFolder("   ", ""); }, "Folder name cannot be empty"},
        {"quota", [](GptDriveRepoImpl& r) { return r.createFolder("[quota]", ""); }, "Quota exceeded"},
        {"success as text", [](GptDriveRepoImpl& r) { return r.removeFile("text-true"); }, "Failed to remove file"},
        {"unknown file", [](GptDriveRepoImpl& r) { return r.removeFile("nope"); }, "Item not found"},
        {"blank e-mail", [](GptDriveRepoImpl& r) { return r.shareItem("  ", true, "20"); }, "Please enter an email address"},
        {"messages error first", [](GptDriveRepoImpl& r) { return r.shareItem("nobody@example.com", false, "10"); },
         "No account uses this e-mail"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.call(*repo)), QString(c.failure)) << c.name;
    EXPECT_TRUE(server.requestsTo("/tovikbox/shareFile").size() == 1);  // the blank e-mail sent nothing

    EXPECT_TRUE(test::runSync(repo->removeFile(QStringLiteral("20"))));
    // One file was in the trash from the start, and file 20 makes two. The restores that follow
    // put things back, so the share below works on an item that is in the drive again.
    EXPECT_EQ(test::runSync(repo->getTrashList()).files.size(), 2);
    EXPECT_TRUE(test::runSync(repo->restoreFile(QStringLiteral("20"))));
    EXPECT_TRUE(test::runSync(repo->removeFolder(QStringLiteral("10"))));
    EXPECT_TRUE(test::runSync(repo->restoreFolder(QStringLiteral("10"))));
    EXPECT_TRUE(test::runSync(repo->shareItem(QStringLiteral(" ann@example.com "), true, QStringLiteral("20"))));
    // Copied out of the request, because the list that requestsTo returns is gone at the end of
    // the statement.
    const Json shared = *server.requestsTo("/tovikbox/shareFile").last().json;
    // Comparing the dumped text fixes the member order too. It also shows that the address was
    // trimmed and that the flag true became the item type "file".
    EXPECT_EQ(json::dump(shared), R"({"owner_id":"u7","target_user":"ann@example.com","item_id":"20","item_type":"file","permission":"view"})");
}

TEST_F(DriveRepo, DownloadsAreSavedUnderASafeNewName) {
    // The name passed in is a fallback: the file is saved under the name that came with the
    // download, here q4.pdf.
    const QString first = test::runSync(repo->downloadFile(QStringLiteral("21"), QStringLiteral("fallback.pdf")));
    EXPECT_EQ(QFileInfo(first).fileName(), QString("q4.pdf"));  // the last segment only
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(downloads.path()).absolutePath());
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 q4"));
    // A second download of the same name, and a link standing where it would go: nothing is overwritten.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/target"), downloads.filePath(QStringLiteral("q4 (1).pdf"))));
    // The first download holds q4.pdf and the link holds q4 (1).pdf, so the next free number is 2.
    // The link's target does not exist, and a plain existence test follows links and would report
    // that name as free.
    const QString second = test::runSync(repo->downloadFile(QStringLiteral("21"), QString()));
    EXPECT_EQ(QFileInfo(second).fileName(), QString("q4 (2).pdf"));
    EXPECT_TRUE(QFileInfo(downloads.filePath(QStringLiteral("q4 (1).pdf"))).isSymLink()) << "the link is kept";
    // The name that came with this download is not used, so the fallback passed by the caller
    // decides the file name.
    EXPECT_EQ(QFileInfo(test::runSync(repo->downloadFile(QStringLiteral("22"), QStringLiteral("shell.txt")))).fileName(),
              QString("shell.txt"));  // a dotfile name is refused
    // QDir::System is needed because Qt lists a broken link under that filter and not under Files.
    // Without it the link made above would be missing from both lists.
    const QStringList before = QDir(downloads.path()).entryList(QDir::Files | QDir::System);
    // The four ids fail at different points: a reply without an address, an unknown file, an
    // address of an unsupported kind, and a fetch answered with 404.
    EXPECT_EQ(failureOf(repo->downloadFile(QStringLiteral("no-url"), "x")), QString("Failed to get download URL"));
    EXPECT_EQ(failureOf(repo->downloadFile(QStringLiteral("zzz"), "x")), QString("File not found"));
    EXPECT_EQ(failureOf(repo->downloadFile(QStringLiteral("file-url"), "x")), QString("Download failed: unsupported address"));
    EXPECT_EQ(failureOf(repo->downloadFile(QStringLiteral("missing"), "gone.txt")), QString("Download failed: status 404"));
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::System), before);  // failures save nothing
}

TEST_F(DriveRepo, AShareIsListedForItsAddressOpensAndEndsWithAnUnshare) {
    // Flattens a listing into one string, folders first with a slash and then files, so a single
    // comparison covers names, order and kind. A missing name counts as empty.
    const auto names = [](const GptDriveDataEntity& d) {
        QStringList out;
        for (const auto& f : d.folders) out << f.name.value_or(QString()) + u'/';
        for (const auto& f : d.files) out << f.fileName.value_or(QString());
        return out.join(u' ');
    };
    // The flag tells a file from a folder: false shares folder 10, true shares file 20.
    EXPECT_TRUE(test::runSync(repo->shareItem(QStringLiteral("u8@example.com"), false, QStringLiteral("10"))));
    EXPECT_TRUE(test::runSync(repo->shareItem(QStringLiteral("u8@example.com"), true, QStringLiteral("20"))));
    EXPECT_EQ(failureOf(repo->shareItem(QStringLiteral("u8@example.com"), true, QStringLiteral("nope"))),
              QString("Item not found"));
    // The one it went to sees both beside the seeded shares; the owner's own list is unchanged.
    EXPECT_EQ(names(test::runSync(repo->getSharedList())), "Team/ brief.pdf");
    // From here on the same repository acts for the recipient.
    user = QStringLiteral("u8");
    const GptDriveDataEntity shared = test::runSync(repo->getSharedList());
    EXPECT_EQ(names(shared), "Team/ Projects/ brief.pdf notes.txt");
    EXPECT_EQ(shared.folders[1].sharedBy, QString("u7"));
    // Sharing the folder also lets the recipient list what is inside it, although plan.md itself
    // was not shared.
    EXPECT_EQ(names(test::runSync(repo->getSharedList(QStringLiteral("10")))), "plan.md");

    // An unshare takes the folder away again.
    core::HttpEngineOptions o;
    o.baseUrl = server.baseUrl();
    // The unshare is posted directly with a client of the test's own, and the repository is used
    // only to look at the effect.
    core::ApiClient client(std::make_shared<core::HttpEngine>(o), nullptr);
    core::PostOptions p;
    p.body = Json{{"owner_id", "u7"}, {"target_user", "u8@example.com"}, {"item_id", "10"}};
    p.authenticated = false;
    EXPECT_EQ(test::runSync(client.post(QStringLiteral("tovikbox/unshare"), std::move(p)))["status"], "success");
    // Only item 10 was named in the unshare, so the file shared alongside it stays.
    EXPECT_EQ(names(test::runSync(repo->getSharedList())), "Team/ brief.pdf notes.txt");
    // A folder that is no longer shared answers with an empty listing, not with a failure.
    EXPECT_EQ(names(test::runSync(repo->getSharedList(QStringLiteral("10")))), "");
}

}  // namespace drive_repo_test
