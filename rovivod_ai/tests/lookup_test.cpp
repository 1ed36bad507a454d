#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"
#include "rovivod_ai/src/domain/grants/prompt_folder.h"
#include "rovivod_ai/tests/local_test_support.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tovik::rovivod_ai;
using tovik::Json;

namespace {

// A private home and two mounted volumes in a temporary tree.
struct LookupTest : ::testing::Test {
    QTemporaryDir root;
    QString home = root.path() + "/home/ann";
    QString mounts = root.path() + "/media";
    test::ScopedEnv homeEnv{"HOME", home.toUtf8()};
    test::ScopedEnv configEnv{"XDG_CONFIG_HOME", (root.path() + "/config").toUtf8()};
    test::ScopedEnv userEnv{"USER", "ann"};

    LookupTest() {
        qunsetenv("USERPROFILE");
        for (const char* d :
             {"/home/ann/Downloads/sub", "/home/ann/Videos", "/home/ann/Projects/a",
              "/media/VolA/Work/Reports", "/media/VolB/Work", "/media/VolB/Projects", "/config"})
            QDir().mkpath(root.path() + d);
        FolderPath::setMountParentsForTesting({mounts});
    }
    ~LookupTest() override { FolderPath::setMountParentsForTesting({}); }

    static QString refusalOf(const ResolvedFolders& r) { return r.refusal.value_or("<none>"); }
};

}  // namespace

TEST_F(LookupTest, ProfileFoldersResolveThroughXdgAndTheHomeFolder) {
    EXPECT_EQ(ProfileFolders::canonical("  Recent Items "), "recents");
    EXPECT_EQ(ProfileFolders::canonical("Photo"), std::nullopt);
    EXPECT_EQ(ProfileFolders::phrases().size(), 31);
    EXPECT_EQ(ProfileFolders::phrases().mid(0, 3),
              (QStringList{"recent items", "applications", "icloud drive"}));
    EXPECT_EQ(ProfileFolders::resolve("videos"), home + "/Videos");
    QDir().mkpath(home + "/Movies");
    EXPECT_EQ(ProfileFolders::resolve("movies"), home + "/Movies");
    // Privacy-protected folders are answered without touching the disk.
    EXPECT_EQ(ProfileFolders::resolve("desktop"), home + "/Desktop");
    EXPECT_EQ(ProfileFolders::resolve("music"), std::nullopt);
    // The XDG user folder comes first.
    QDir().mkpath(home + "/Musik");
    QFile f(root.path() + "/config/user-dirs.dirs");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_DESKTOP_DIR=\"$HOME\"\n");
    f.close();
    EXPECT_EQ(ProfileFolders::resolve("music"), home + "/Musik");
    EXPECT_TRUE(ProfileFolders::isPrivacyProtected(home + "/Desktop"));
    EXPECT_FALSE(ProfileFolders::isPrivacyProtected(home + "/Desktop/Work"));
    EXPECT_TRUE(ProfileFolders::isPrivacyProtected(home + "/Library/Mobile Documents/com~apple~CloudDocs/x"));
}

TEST_F(LookupTest, PromptFolderFindsTheEarliestWholeWord) {
    EXPECT_EQ(PromptFolder::mentioned("put the photos from the downloads folder on the desktop"), "pictures");
    EXPECT_EQ(PromptFolder::mentioned("what is in my iCloud Drive"), "icloud");
    EXPECT_EQ(PromptFolder::mentioned("look in downloads2"), std::nullopt);
    EXPECT_EQ(PromptFolder::mentioned("look in my-downloads"), "downloads");

    const QString prompt = "list the documents";
    const struct {
        Json in;
        Json out;
    } cases[] = {
        {{{"path", "/"}}, {{"path", "documents"}}},
        {{{"path", "~/Projects"}}, {{"path", "~/Projects"}}},
        {{{"folder", ".."}}, {{"folder", ".."}, {"path", "documents"}}},
        {{{"path", "documents"}}, {{"path", "documents"}}},
        {Json::object(), {{"path", "documents"}}},
        {{{"path", 3}}, {{"path", 3}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PromptFolder::align(prompt, c.in), c.out) << c.in.dump();
    EXPECT_EQ(PromptFolder::align("hello", {{"path", "/"}}), (Json{{"path", "/"}}));
}

TEST_F(LookupTest, PlaceTable) {
    const struct {
        const char* path;
        const char* refusal;
    } refusals[] = {
        {"./", "Cannot use that path."},
        {".", "Cannot use that path."},
        {"   ", "Cannot use that path."},
        {"Downloads/../x", "Cannot use that path."},
        {"Users", "Refusing to use a restricted system directory."},
        {"/Users", "Refusing to use a restricted system directory."},
        {"/Users/a*/x", "Cannot use that path."},
        {"report.pdf", "Pass the folder in the path, such as Downloads/report.pdf."},
        {"/", "Refusing to use a restricted system directory."},
        {"/etc/passwd", "Refusing to use a restricted system directory."},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(refusalOf(FolderLookup::place(QString(c.path), {})), c.refusal) << c.path;

    EXPECT_EQ(FolderLookup::place(QString("Downloads/sub/x.txt"), {}),
              ResolvedFolders::one(home + "/Downloads/sub/x.txt"));
    // A one-letter folder is a folder: "d/notes.txt" is no drive D: here.
    EXPECT_EQ(FolderLookup::place(QString("d/notes.txt"), {}).unmatchedName, "d");
    EXPECT_TRUE(FolderLookup::place(QString("d/notes.txt"), {}).folders.isEmpty());
    EXPECT_EQ(FolderLookup::place(QString("/Users/ann/Desktop"), {}),
              ResolvedFolders::one("/Users/ann/Desktop"));

    const ResolvedFolders two = FolderLookup::place(QString("Projects/a"), {});
    EXPECT_EQ(two.folders, (QStringList{mounts + "/VolB/Projects", home + "/Projects"}));
    EXPECT_EQ(two.tail, "a");
    EXPECT_FALSE(two.refusal);

    const ResolvedFolders unmatched = FolderLookup::place(QString("Nowhere/x.txt"), {});
    EXPECT_EQ(unmatched.unmatchedName, "Nowhere");
    EXPECT_EQ(unmatched.tail, "x.txt");
    EXPECT_TRUE(unmatched.folders.isEmpty());
}

TEST_F(LookupTest, ResolveDescendsFromTheRoots) {
    EXPECT_EQ(refusalOf(FolderLookup::resolve(std::nullopt, std::nullopt)),
              "No folder is saved for this call.");
    EXPECT_EQ(FolderLookup::resolve(QString(home), std::nullopt), ResolvedFolders::one(home));
    // Work lies below both volumes, Reports below one of them.
    EXPECT_EQ(FolderLookup::resolve(std::nullopt, QString("Work/Reports")).folders,
              (QStringList{mounts + "/VolA/Work/Reports"}));
    EXPECT_EQ(refusalOf(FolderLookup::resolve(std::nullopt, QString("Work/Nope"))),
              "No folder named \"Nope\" was found in " + mounts + "/VolA/Work, " + mounts + "/VolB/Work.");
    EXPECT_EQ(refusalOf(FolderLookup::resolve(std::nullopt, QString("Zzz"))),
              "No folder named \"Zzz\" was found on a data drive or the home folder.");

    const ResolvedFolders call =
        FolderLookup::resolveCall(std::nullopt, {}, QString(home + "/Downloads/*.pdf"), std::nullopt);
    EXPECT_EQ(call.folders, QStringList{home + "/Downloads"});
    EXPECT_EQ(call.query, "*.pdf");
    const ResolvedFolders named =
        FolderLookup::resolveCall(std::nullopt, {}, std::nullopt, QString("Projects"));
    EXPECT_EQ(named.folders.size(), 2);
    EXPECT_EQ(named.query, "*");
}

TEST_F(LookupTest, AGrantIsNotACandidateForItsOwnName) {
    QDir().mkpath(root.path() + "/elsewhere/Granted/Inner");
    const QString grant = root.path() + "/elsewhere/Granted";
    EXPECT_EQ(FolderLookup::place(QString("Granted/x"), {grant}).unmatchedName, "Granted");
    EXPECT_EQ(FolderLookup::place(QString("Inner/x"), {grant}), ResolvedFolders::one(grant + "/Inner/x"));
}

TEST_F(LookupTest, ListingNeverFollowsLinks) {
    QDir().mkpath(root.path() + "/outside/Secret");
    ASSERT_TRUE(QFile::link(root.path() + "/outside", home + "/Linked"));
    EXPECT_EQ(FolderLookup::place(QString("Linked/x"), {}).unmatchedName, "Linked");
    EXPECT_EQ(FolderLookup::place(QString("Secret/x"), {home}).unmatchedName, "Secret");
}
