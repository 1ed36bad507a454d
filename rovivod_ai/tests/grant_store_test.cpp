/*
 * Checks the rules by which folder grants are remembered, matched, forgotten and revoked, and that
 * they outlive a launch. The grant stores are thin views over one shared key-value store: a test
 * changes it through one object and may read the result through another, or after reopening the
 * fixture. Read and write grants are kept apart and differ in what they accept, since a drive's
 * root may be read but not written as a whole. Revoking works across the stores at once, index
 * exclusions included.
 */
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/domain/grants/granted_access.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>

using namespace tovik::rovivod_ai;
using tovik::test::runSync;

namespace {

struct GrantStoreTest : ::testing::Test {
    test::StoreFixture fixture;
    // Fixes the user name, so that /media/ann/USB below lies in the current user's own media
    // folder whoever runs the tests.
    test::ScopedEnv user{"USER", "ann"};
};

}  // namespace

TEST_F(GrantStoreTest, RememberKeepsOnlyTheOutermostFolders) {
    AppFolderReadGrantStore reads(fixture.store);
    EXPECT_EQ(reads.saved(), QStringList());
    runSync(reads.remember("/a/b"));
    // The trailing slash is dropped before saving, so "/c/" is listed as "/c".
    runSync(reads.remember("/c/"));
    runSync(reads.remember("/a/b/inner"));  // covered: unchanged
    EXPECT_EQ(reads.saved(), (QStringList{"/a/b", "/c"}));
    runSync(reads.remember("/a"));  // drops /a/b, appends /a
    EXPECT_EQ(reads.saved(), (QStringList{"/c", "/a"}));
    // The root, a blank path and /etc are passed over without an error, leaving the list as it
    // was.
    runSync(reads.remember("/"));
    runSync(reads.remember("  "));
    runSync(reads.remember("/etc"));
    EXPECT_EQ(reads.saved(), (QStringList{"/c", "/a"}));
}

TEST_F(GrantStoreTest, AllowsOnWholeSegmentsAndNeverRoots) {
    AppFolderReadGrantStore reads(fixture.store);
    runSync(reads.remember("/Users/ann/Documents"));
    runSync(reads.remember("/a/b"));
    EXPECT_TRUE(reads.allows("/Users/ann/Documents/x"));
    EXPECT_FALSE(reads.allows("/Users/ann/Documents2"));
    EXPECT_FALSE(reads.allows("/a/bc"));
    // The ".." is resolved before matching: this is /a/bc, outside /a/b, though the raw text
    // begins with "/a/b/".
    EXPECT_FALSE(reads.allows("/a/b/../bc"));
    // Even a stored "/" allows nothing.
    runSync(fixture.store->set(tovik::core::StoreKeys::agentGrantedFolderReads(), QStringList{"/"}));
    EXPECT_FALSE(reads.allows("/"));
    EXPECT_FALSE(reads.allows("/tmp"));
}

TEST_F(GrantStoreTest, ForgetDropsOnlyTheEqualEntry) {
    AppFolderReadGrantStore reads(fixture.store);
    runSync(reads.remember("/a"));
    // "/a/b" is allowed only through "/a", so forgetting it removes nothing and it stays allowed;
    // "/a/" below equals the entry once its slash is dropped.
    runSync(reads.forget("/a/b"));
    EXPECT_TRUE(reads.allows("/a/b"));
    EXPECT_EQ(reads.saved(), (QStringList{"/a"}));
    runSync(reads.forget("/a/"));
    EXPECT_EQ(reads.saved(), QStringList());
}

TEST_F(GrantStoreTest, WriteStoreRefusesDriveRoots) {
    AppFolderReadGrantStore reads(fixture.store);
    AppFolderWriteGrantStore writes(fixture.store);
    for (const char* root : {"/Volumes/Backup", "/media/ann/USB", "/mnt/disk"}) {
        runSync(writes.remember(root));
        runSync(reads.remember(root));
        EXPECT_FALSE(writes.allows(root)) << root;
        EXPECT_TRUE(reads.allows(root)) << root;
    }
    EXPECT_EQ(writes.saved(), QStringList());
    // A folder inside a drive can be granted for writing; only the drive's root is refused.
    runSync(writes.remember("/mnt/disk/projects"));
    EXPECT_TRUE(writes.allows("/mnt/disk/projects/x"));
}

TEST_F(GrantStoreTest, GrantsPersistAcrossLaunches) {
    {
        AppFolderWriteGrantStore writes(fixture.store);
        AppDriveListGrantStore drives(fixture.store);
        EXPECT_FALSE(drives.allows());
        runSync(writes.remember("/data/work"));
        runSync(drives.remember());
    }
    // The stores above have gone out of scope by now, so what the new ones report must come from
    // the reopened store, not from their memory.
    fixture.reopen();
    EXPECT_EQ(AppFolderWriteGrantStore(fixture.store).saved(), (QStringList{"/data/work"}));
    EXPECT_TRUE(AppDriveListGrantStore(fixture.store).allows());
    // Two instances over one key see each other at once.
    AppFolderReadGrantStore one(fixture.store), two(fixture.store);
    runSync(one.remember("/x"));
    EXPECT_TRUE(two.allows("/x/y"));
}

// A sign-out withdraws every grant, and a later launch finds none of them.
TEST_F(GrantStoreTest, RevokingWithdrawsEveryGrantForGood) {
    auto reads = std::make_shared<AppFolderReadGrantStore>(fixture.store);
    auto writes = std::make_shared<AppFolderWriteGrantStore>(fixture.store);
    auto drives = std::make_shared<AppDriveListGrantStore>(fixture.store);
    auto exclusions = std::make_shared<AppIndexExclusionStore>(fixture.store);
    runSync(reads->remember("/a"));
    runSync(reads->remember("/b"));
    runSync(writes->remember("/b"));
    runSync(drives->remember());
    runSync(exclusions->remember("/a/private"));
    // Null is accepted for the two grants not used here. Reads hold two folders, so clearing just
    // one entry would fail the check below.
    runSync(revokeGrantedAccess(reads, writes, drives, nullptr, nullptr, exclusions));
    fixture.reopen();
    EXPECT_EQ(AppFolderReadGrantStore(fixture.store).saved(), QStringList());
    EXPECT_EQ(AppFolderWriteGrantStore(fixture.store).saved(), QStringList());
    EXPECT_FALSE(AppDriveListGrantStore(fixture.store).allows());
    EXPECT_EQ(AppIndexExclusionStore(fixture.store).saved(), QStringList());
}
