/*
 * Pins down how folder paths are cleaned, compared and refused, and how the values of a grant
 * compare and turn into names and back. The path checks pass plain strings to static functions and
 * touch no real folders. Results that depend on the user or home directory are made repeatable by
 * setting environment variables first, so those lines must run before the calls they serve. Many
 * refusals are paired with a near miss such as /etc/passwd and /etcetera, which catches a
 * comparison by bare string prefix.
 */
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/folder_access.h"
#include "rovivod_ai/src/domain/grants/permission_decision.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QStandardPaths>

#include <QDir>

using namespace tovik::rovivod_ai;

namespace {

const char* kNone = "<none>";

// Turns a missing result into a visible marker, so that the table can tell "no path" from an empty
// string and a failure prints something readable.
QString shown(const std::optional<QString>& v) {
    return v ? *v : QString::fromLatin1(kNone);
}

}  // namespace

TEST(FolderPathTest, NormalizeTable) {
    // Only one trailing slash goes, so "/Users/ann//" keeps one, and the empty segment in "/a//b"
    // stays. A ".." removes the segment before it but can't climb above the root: "/a/b/../../.."
    // ends at "/". Blank input gives no path at all, not the root.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  /Users/ann/Documents/  ", "/Users/ann/Documents"},
        {"/Users/ann//", "/Users/ann/"},
        {"/Volumes/Data/Projects/../Other", "/Volumes/Data/Other"},
        {"/./tmp/.", "/tmp"},
        {"/..", "/"},
        {"/", "/"},
        {"/a\\b\\c", "/a/b/c"},
        {"/a/b/../../..", "/"},
        {"/a//b", "/a//b"},
        {"", kNone},
        {"   ", kNone},
    };
    // Every row fails on the same source line, so the input is printed to show which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(shown(FolderPath::normalize(QString::fromUtf8(c.in))), QString::fromUtf8(c.out)) << c.in;
    // A relative path is resolved against the working directory, so the expected value has to be
    // computed when the test runs.
    EXPECT_EQ(FolderPath::normalize("Documents"), QDir::currentPath() + "/Documents");
}

TEST(FolderPathTest, LabelJoinAndRelative) {
    EXPECT_EQ(FolderPath::label("/"), "/");
    EXPECT_EQ(FolderPath::label("/Users/ann/Documents"), "Documents");
    EXPECT_EQ(FolderPath::label("  "), "");
    EXPECT_EQ(FolderPath::join("/a/", "b\\c"), "/a/b/c");
    EXPECT_EQ(FolderPath::join("", "x"), "/x");
    // The child's leading slash is kept, which leaves an empty segment instead of replacing the
    // base.
    EXPECT_EQ(FolderPath::join("/a", "/b"), "/a//b");
    EXPECT_EQ(FolderPath::relativeChild("/Users/ann", "/Users/ann/a/b.txt"), "a/b.txt");
    // A path outside the base comes back unchanged, and so does the base itself, so a caller can't
    // take the result to be relative without checking.
    EXPECT_EQ(FolderPath::relativeChild("/Users/ann", "/Users/bob/c"), "/Users/bob/c");
    EXPECT_EQ(FolderPath::relativeChild("/Users/ann", "/Users/ann"), "/Users/ann");
    EXPECT_EQ(FolderPath::relativeChild("", "x"), "x");
}

TEST(FolderPathTest, CoversComparesWholeSegments) {
    EXPECT_TRUE(FolderPath::covers("/Users/ann", "/Users/ann"));
    EXPECT_TRUE(FolderPath::covers("/Users/ann", "/Users/ann/x"));
    EXPECT_FALSE(FolderPath::covers("/Users/ann", "/Users/anna"));
    EXPECT_FALSE(FolderPath::covers("/a/b", "/a/bc"));
    EXPECT_TRUE(FolderPath::covers("/", "/tmp"));
    // The ".." is resolved before comparing: "/a/b/../c" is really "/a/c", which lies outside
    // "/a/b" although the text starts with it.
    EXPECT_FALSE(FolderPath::covers("/a/b", "/a/b/../c"));
    EXPECT_FALSE(FolderPath::covers("", "/a"));
}

TEST(FolderPathTest, AbsoluteDriveAndBlockedRoots) {
    // Drives under /media belong to a user name, so with USER set to ann, /media/ann/USB is a
    // drive root and /media/bob/USB is not.
    tovik::rovivod_ai::test::ScopedEnv user("USER", "ann");
    EXPECT_TRUE(FolderPath::isAbsolute("C:"));
    EXPECT_TRUE(FolderPath::isAbsolute("\\x"));
    EXPECT_TRUE(FolderPath::isAbsolute("/x"));
    EXPECT_FALSE(FolderPath::isAbsolute("x"));
    EXPECT_FALSE(FolderPath::isAbsolute(""));

    for (const char* root : {"/Volumes/Backup", "/media/ann/USB", "/run/media/ann/Disk", "/mnt/data"})
        EXPECT_TRUE(FolderPath::isDriveRoot(root)) << root;
    // The mount point's parent is no drive, and neither is a folder inside a drive.
    for (const char* not_root :
         {"/Volumes/Backup/Photos", "/Volumes/", "/media/bob/USB", "/mnt", "/home/ann"})
        EXPECT_FALSE(FolderPath::isDriveRoot(not_root)) << not_root;

    // Empty and blank paths count as blocked, so input without a usable path is refused.
    for (const char* blocked : {"/", "", "  ", "/proc", "/proc/self/environ", "/sys/kernel", "/dev/sda",
                                "/boot", "/etc/passwd", "/root", "/root/.ssh"})
        EXPECT_TRUE(FolderPath::isBlockedRoot(blocked)) << blocked;
    for (const char* open : {"/Users", "/home/ann", "/etcetera", "/devices", "/tmp"})
        EXPECT_FALSE(FolderPath::isBlockedRoot(open)) << open;
}

TEST(FolderPathTest, KeysStartFilesSystemTreesAndOurOwnDataAreRefused) {
    tovik::rovivod_ai::test::ScopedEnv profile("USERPROFILE", "");
    // The guard above sets the variable to an empty value; this removes it, leaving HOME to name
    // the profile. In the other order the guard would set it again.
    qunsetenv("USERPROFILE");
    tovik::rovivod_ai::test::ScopedEnv home("HOME", "/home/ann");
    for (const char* refused : {"/home/ann/.ssh",
                                "/home/ann/.ssh/id_ed25519",
                                "/home/ann/.gnupg",
                                "/home/ann/.local/share/keyrings",
                                "/home/ann/.config/autostart/x.desktop",
                                "/home/ann/.bashrc",
                                "/home/ann/.profile",
                                "/home/ann/.zshrc",
                                "/usr",
                                "/usr/share/applications",
                                "/var",
                                "/var/lib",
                                "/home/ann/.local/bin/ls",
                                "/home/ann/.local/share/applications/x.desktop",
                                "/home/ann/.config/mimeapps.list",
                                "/home/ann/.local/share/systemd/user/x.service",
                                "/home/ann/.gitconfig",
                                "/home/ann/.config/git/config",
                                "/home/ann/.aws/credentials",
                                "/home/ann/.netrc",
                                "/home/ann/.git-credentials",
                                "/home/ann/.docker/config.json",
                                "/home/ann/.kube/config",
                                "/home/ann/.pgpass",
                                "/home/ann/.bash_aliases",
                                "/home/ann/.mozilla/firefox",
                                "/home/ann/.config/chromium/Default"})
        EXPECT_TRUE(FolderPath::isBlockedRoot(refused)) << refused;
    EXPECT_TRUE(FolderPath::isBlockedRoot(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    // Parents such as .config stay open here although places inside them are refused;
    // holdsBlockedPlace is the check that catches those.
    for (const char* open : {"/home/ann", "/home/ann/Documents", "/home/ann/.sshkeys-notes",
                             "/home/ann/.config", "/home/ann/.local", "/home/ann/.local/share",
                             "/home/ann/.gitconfig-notes", "/home/ann/binder", "/usrdata", "/variety"})
        EXPECT_FALSE(FolderPath::isBlockedRoot(open)) << open;
}

// The check works in both directions: /home is caught because /home/ann/.ssh lies below it,
// /usr/share because it lies inside /usr. /home/bob is clear because the personal places are taken
// from HOME.
TEST(FolderPathTest, AFolderHoldsARefusedPlaceAtOrBelowIt) {
    tovik::rovivod_ai::test::ScopedEnv profile("USERPROFILE", "");
    qunsetenv("USERPROFILE");
    tovik::rovivod_ai::test::ScopedEnv home("HOME", "/home/ann");
    // The application's own data and settings folders follow HOME, as on a person's machine (the
    // test run points them into its own folder under the temporary one).
    tovik::rovivod_ai::test::ScopedEnv data("XDG_DATA_HOME", "");
    tovik::rovivod_ai::test::ScopedEnv config("XDG_CONFIG_HOME", "");
    // Without these variables Qt falls back to .local/share and .config under HOME. Left
    // redirected, the application's folders would make the temporary folder count as holding a
    // refused place.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    for (const char* holds : {"/", "/home", "/home/ann", "/home/ann/.config", "/home/ann/.ssh",
                              "/home/ann/.ssh/keys", "/usr/share"})
        EXPECT_TRUE(FolderPath::holdsBlockedPlace(holds)) << holds;
    for (const char* clear :
         {"/home/ann/Documents", "/home/ann/.sshkeys-notes", "/home/bob", "/tmp", "/usrdata"})
        EXPECT_FALSE(FolderPath::holdsBlockedPlace(clear)) << clear;
}

TEST(FolderPathTest, UserProfileFollowsTheEnvironment) {
    tovik::rovivod_ai::test::ScopedEnv profile("USERPROFILE", "");
    qunsetenv("USERPROFILE");
    // The trailing slash is deliberate: the profile must still match "/home/ann".
    tovik::rovivod_ai::test::ScopedEnv home("HOME", "/home/ann/");
    EXPECT_TRUE(FolderPath::isUserProfile("/home/ann"));
    EXPECT_FALSE(FolderPath::isUserProfile("/home/ann/Documents"));
}

TEST(FolderVocabularyTest, NamesRoundTrip) {
    for (auto access : {FolderAccess::read, FolderAccess::write, FolderAccess::drives, FolderAccess::confirm})
        EXPECT_EQ(folderAccessFromName(folderAccessName(access)), access);
    for (auto d : {PermissionDecision::pending, PermissionDecision::allowOnce,
                   PermissionDecision::alwaysAllow, PermissionDecision::never})
        EXPECT_EQ(permissionDecisionFromName(permissionDecisionName(d)), d);
    // Names match by exact case, and an unknown one falls back to pending, so a misspelt stored
    // decision never turns into a permission.
    EXPECT_EQ(permissionDecisionFromName("ALWAYSALLOW"), PermissionDecision::pending);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((FolderApproval{FolderAccess::read, "/a"}), (FolderApproval{FolderAccess::read, "/a"}));
    EXPECT_NE((FolderApproval{FolderAccess::read, "/a"}), (FolderApproval{FolderAccess::write, "/a"}));
}
