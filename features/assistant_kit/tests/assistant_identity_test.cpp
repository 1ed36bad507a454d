// The identity read from its providers: which flag each field carries, through which encryptor,
// and what missing providers read as; the photo checks in their order.
#include "features/assistant_kit/data/assistant_repo_base.h"
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/assistant_kit/domain/picture_kind.h"

#include "core/security/app_encryption.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tovik::assistant_kit;

namespace {

// Sets all seven providers these tests use. The ids are padded with spaces, so an expected "u1" or
// "id7" shows that the reader trims. Each encryptor puts its own letter in front, so "a1" means
// the auth encryptor was given "1".
AssistantProviders full(bool signedIn, bool account) {
    AssistantProviders p;
    p.uid = [] { return QStringLiteral("  u1 "); };
    p.userId = [] { return QStringLiteral(" id7 "); };
    p.key = [] { return QStringLiteral("k"); };
    p.isSignedIn = [signedIn] { return signedIn; };
    p.accountFlag = [account] { return account; };
    p.authEncryptor = [](const QString& t) { return QStringLiteral("a") + t; };
    p.subEncryptor = [](const QString& t) { return QStringLiteral("s") + t; };
    return p;
}

TEST(AssistantIdentity, FieldsByFlagAndEncryptor) {
    struct Case {
        bool signedIn, account;
        AuthFlag auth;
        AssistantIdentity want;
    };
    // The two flags differ in each row, so a field read from the wrong one fails. With signedIn
    // true and account false, AuthFlag::signedIn gives auth "a1" and AuthFlag::account gives "a0";
    // sub is "s0" both times, as it follows the account flag whatever the AuthFlag.
    const Case cases[] = {
        {true, false, AuthFlag::signedIn, {"k", "a1", "s0", "u1"}},
        {false, true, AuthFlag::signedIn, {"k", "a0", "s1", "u1"}},
        {false, true, AuthFlag::account, {"k", "a1", "s1", "u1"}},
        {true, false, AuthFlag::account, {"k", "a0", "s0", "u1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(identityOf(full(c.signedIn, c.account), c.auth), c.want);
}

TEST(AssistantIdentity, MissingProvidersReadEmptyFalseAndPlain) {
    // Without encryptors the false flags come through as a bare "0", with no letter in front.
    EXPECT_EQ(identityOf({}), (AssistantIdentity{"", "0", "0", ""}));
    EXPECT_EQ(historyUserIdOf({}), "");
    AssistantProviders p = full(true, true);
    EXPECT_EQ(historyUserIdOf(p), "id7");
    // A userId of blanks trims to nothing and counts as missing, so the history falls back to the
    // trimmed uid.
    p.userId = [] { return QStringLiteral("  "); };
    EXPECT_EQ(historyUserIdOf(p), "u1");
}

// A repository on the kit's base that shows the key its next request would send.
struct KeyedRepo {
    virtual ~KeyedRepo() = default;
    virtual void updateProviders(AssistantProviders providers) = 0;
};
template <StoredKey Rule>
struct KeyRepo : AssistantRepoBase<KeyedRepo, int, Rule> {
    using AssistantRepoBase<KeyedRepo, int, Rule>::AssistantRepoBase;
    QString key() const { return identityOf(this->_p).key; }
};

// A null `key` leaves the provider itself unset, which is what the StoredKey rules react to.
AssistantProviders keyed(const char* key) {
    AssistantProviders p;
    if (key) p.key = [k = QString::fromLatin1(key)] { return k; };
    return p;
}

// asGiven takes what it is handed, even no key. whenMissing fills in the stored key whenever a set
// of providers has none. onChange keeps the key it was built with, but an update switches it to
// the stored one, even though that update brings "own".
TEST(AssistantRepoBase, WhereTheKeyComesFromAtFirstAndOnAChange) {
    const QString stored = tovik::core::encryptedAddressKey();
    KeyRepo<StoredKey::asGiven> given(nullptr, keyed(nullptr));
    KeyRepo<StoredKey::whenMissing> missing(nullptr, keyed(nullptr));
    KeyRepo<StoredKey::onChange> change(nullptr, keyed("own"));
    EXPECT_EQ(given.key(), QString());
    EXPECT_EQ(missing.key(), stored);
    EXPECT_EQ(change.key(), QStringLiteral("own"));

    given.updateProviders(keyed("own"));
    missing.updateProviders(keyed("own"));
    change.updateProviders(keyed("own"));
    EXPECT_EQ(given.key(), QStringLiteral("own"));
    EXPECT_EQ(missing.key(), QStringLiteral("own"));
    EXPECT_EQ(change.key(), stored);
    missing.updateProviders(keyed(nullptr));
    EXPECT_EQ(missing.key(), stored);
}

TEST(PhotoChecks, KindThenFileThenSize) {
    QTemporaryDir dir;
    // The upper-case suffix must match the lower-case "jpg" in the list of kinds.
    const QString photo = dir.filePath(QStringLiteral("a.JPG"));
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, 'x'));
    // Closing flushes the buffered bytes, so the size check sees 100 on disk.
    f.close();
    const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("png")};
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_EQ(checkPhotoFile(photo, 100, kinds), std::nullopt);
    EXPECT_EQ(checkPhotoFile(photo, 99, kinds), PhotoProblem::tooLarge);
    EXPECT_EQ(checkPhotoFile(dir.filePath(QStringLiteral("gone.png")), 100, kinds), PhotoProblem::notAFile);
    EXPECT_EQ(checkPhotoFile(dir.path(), 100), PhotoProblem::notAFile);  // a folder is no photo
    // This file is both of an unlisted kind and absent; wrongKind shows that the kind is looked at
    // first.
    EXPECT_EQ(checkPhotoFile(dir.filePath(QStringLiteral("gone.gif")), 100, kinds), PhotoProblem::wrongKind);
}

}  // namespace
