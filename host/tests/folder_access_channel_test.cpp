#include "host/bookmark_key.h"
#include "host/folder_bookmark.h"
#include "host/main_window.h"
#include "host/scoped_folder_access_channel.h"
#include "host/tests/channel_call.h"
#include "platform/channels/in_process_messenger.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace tovik::host {
namespace {

using testing::callChannel;

const QString kChannel = QString::fromLatin1(ScopedFolderAccessChannel::kChannelName);

// A window with its channels on an in-process messenger; calls go in from the application's side.
struct Host {
    InProcessMessenger messenger;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(messenger.hostSide());

    MethodResult call(const QString& method, const QVariant& arguments = {}) {
        auto r = callChannel(messenger.appSide(), kChannel, method, arguments);
        EXPECT_TRUE(r.has_value()) << "no answer to " << method.toStdString();
        return r.value_or(MethodResult::error(QStringLiteral("no answer")));
    }
    QVariant value(const QString& method, const QVariant& arguments) {
        const MethodResult r = call(method, arguments);
        EXPECT_TRUE(r.isSuccess()) << method.toStdString();
        return r.value();
    }
    QVariantMap pick(const QString& method, const QString& key, const QVariant& v) {
        return value(method, QVariantMap{{key, v}}).toMap();
    }
    bool covers(const QVariant& path) {
        return value(QStringLiteral("covers"), QVariantMap{{"path", path}}).toBool();
    }
};

class FolderAccessChannelTest : public ::testing::Test {
  protected:
    static constexpr char kKey[] = "0123456789abcdef0123456789abcdef";
    void TearDown() override { BookmarkKey::setSource({}); }
    void SetUp() override {
        BookmarkKey::setSource([] { return QByteArray(kKey); });
        ASSERT_TRUE(tmp.isValid());
        root = QFileInfo(tmp.path()).canonicalFilePath();
        ASSERT_TRUE(QDir().mkpath(root + "/a/b/c"));
        ASSERT_TRUE(QDir().mkpath(root + "/a/bc"));
    }
    QString tokenFor(const QString& path) {
        Host other;  // another run's host: a fresh channel with empty tables
        return other.pick("bookmark", "path", path).value("bookmark").toString();
    }

    QTemporaryDir tmp;
    QString root;
};

TEST_F(FolderAccessChannelTest, BookmarkOfAGrantedFolderRestoresToItsPathInALaterRun) {
    QString token;
    {
        Host first;
        // A trailing slash names the same folder.
        const QVariantMap answer = first.pick("bookmark", "path", root + "/a/b/");
        EXPECT_EQ(answer.value("path").toString(), root + "/a/b");
        token = answer.value("bookmark").toString();
        ASSERT_FALSE(token.isEmpty());
        EXPECT_EQ(QByteArray::fromBase64(token.toLatin1()).toBase64(), token.toLatin1());
    }
    Host later;
    EXPECT_FALSE(later.covers(root + "/a/b"));
    const QVariantMap restored = later.pick("restore", "bookmark", token);
    EXPECT_EQ(restored.value("path").toString(), root + "/a/b");
    EXPECT_EQ(restored.value("bookmark").toString(), token);  // same folder, same token: nothing to rewrite
    EXPECT_TRUE(later.covers(root + "/a/b/c/file.txt"));
    EXPECT_EQ(later.pick("bookmark", "path", root + "/a/b/c").value("path").toString(), root + "/a/b");
}

TEST_F(FolderAccessChannelTest, RestoreRefusesAFolderThatWasRemovedOrReplaced) {
    const QString folder = root + "/a/b";
    const QString token = tokenFor(folder);
    ASSERT_FALSE(token.isEmpty());

    // Replaced: a new folder at the same path while the old one still exists elsewhere (so its inode
    // cannot be handed out again).
    ASSERT_TRUE(QDir().rename(folder, root + "/old"));
    ASSERT_TRUE(QDir().mkdir(folder));
    Host host;
    EXPECT_TRUE(host.call("restore", QVariantMap{{"bookmark", token}}).value().isNull());
    EXPECT_FALSE(host.covers(folder));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(host.call("restore", QVariantMap{{"bookmark", token}}).value().isNull());

    // A file standing where the folder was.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(host.call("restore", QVariantMap{{"bookmark", token}}).value().isNull());

    // The old folder moved back is the same folder again.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(root + "/old", folder));
    EXPECT_EQ(host.pick("restore", "bookmark", token).value("path").toString(), folder);
}

TEST_F(FolderAccessChannelTest, CoversWorksOnTheStandardisedTexts) {
    Host host;
    ASSERT_EQ(host.pick("bookmark", "path", root + "/a/b").value("path").toString(), root + "/a/b");
    const struct {
        QVariant path;
        bool covered;
    } cases[] = {
        {root + "/a/b", true},
        {root + "/a/b/", true},
        {root + "/a/b/c/d.txt", true},
        {"  " + root + "/a/b/c/d.txt \n", false},  // spaces belong to the name: another path
        {root + "/a/bc", false},
        {root + "/a/bc/x", false},
        {root + "/a", false},
        {root + "/a/b/..", false},
        {root + "/a/b/../bc", false},
        {root + "/a/bc/../b/x", true},
        {root + "/a/./b", true},
        {root + "//a//b", true},
        {"", false},
        {"   ", false},
        {42, false},
        {QVariant(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(host.covers(c.path), c.covered) << c.path.toString().toStdString();
    EXPECT_FALSE(host.value("covers", QVariantList{root + "/a/b"}).toBool());  // arguments not a map
}

// A symbolic link inside a granted folder that leads out of it does not make its target granted,
// however the path names it.
TEST_F(FolderAccessChannelTest, ALinkOutOfAGrantedFolderIsNotCovered) {
    ASSERT_TRUE(QDir().mkpath(root + "/outside/inner"));
    ASSERT_TRUE(QFile::link(root + "/outside", root + "/a/b/link"));
    ASSERT_TRUE(QFile::link(root + "/a/b/c", root + "/a/b/inlink"));
    Host host;
    ASSERT_EQ(host.pick("bookmark", "path", root + "/a/b").value("path").toString(), root + "/a/b");
    const struct {
        QString path;
        bool covered;
    } cases[] = {
        {root + "/a/b/link", false},
        {root + "/a/b/link/inner", false},
        {root + "/a/b/link/new-file", false},
        {root + "/a/b/link/../b/c", false},  // ".." of the link's target, not of the link
        {root + "/a/b/inlink/x", true},      // a link that stays inside
        {root + "/a/b/not-yet/x", true},
        {root + "/outside/../a/b/c", true},
    };
    for (const auto& c : cases) EXPECT_EQ(host.covers(c.path), c.covered) << c.path.toStdString();
    EXPECT_EQ(host.pick("bookmark", "path", root + "/a/b/link/inner").value("path").toString(),
              root + "/outside/inner");  // a folder of its own, not the granted one's
}

// A token built by hand for any folder is refused: only the install's key makes one that restores.
TEST_F(FolderAccessChannelTest, AForgedBookmarkRestoresNothing) {
    const auto folder = identifyFolder(root + "/a/b");
    ASSERT_TRUE(folder);
    // The record with the unkeyed checksum an attacker can compute.
    const QByteArray path = folder->path.toUtf8();
    QByteArray record("TVKF\x01", 5);
    for (quint64 v : {folder->device, folder->inode}) {
        char be[8];
        qToBigEndian(v, be);
        record.append(be, 8);
    }
    record.append(char(path.size() >> 8)).append(char(path.size() & 0xff)).append(path);
    const QByteArray forged = record + QCryptographicHash::hash(record, QCryptographicHash::Sha256).left(16);
    Host host;
    EXPECT_TRUE(host.call("restore", QVariantMap{{"bookmark", QString::fromLatin1(forged.toBase64())}})
                    .value()
                    .isNull());
    EXPECT_FALSE(host.covers(root + "/a/b"));
    // Under another key the genuine token is refused too; under ours it restores.
    const QString genuine = makeFolderBookmark(*folder, kKey);
    EXPECT_EQ(readFolderBookmark(genuine, "another key"), std::nullopt);
    EXPECT_EQ(readFolderBookmark(genuine, {}), std::nullopt);
    EXPECT_EQ(makeFolderBookmark(*folder, {}), QString());
    EXPECT_EQ(host.pick("restore", "bookmark", genuine).value("path").toString(), folder->path);
}

TEST(FolderCovering, TextRule) {
    EXPECT_TRUE(ScopedFolderAccessChannel::covers("/a/b", "/a/b"));
    EXPECT_TRUE(ScopedFolderAccessChannel::covers("/a/b", "/a/b/c"));
    EXPECT_FALSE(ScopedFolderAccessChannel::covers("/a/b", "/a/bc"));
    EXPECT_FALSE(ScopedFolderAccessChannel::covers("/a/b", "/a"));
    // The root folder covers every absolute path.
    EXPECT_TRUE(ScopedFolderAccessChannel::covers("/", "/"));
    EXPECT_TRUE(ScopedFolderAccessChannel::covers("/", "/etc"));
}

TEST_F(FolderAccessChannelTest, BookmarkAnswersTheLongestHeldFolderThatCoversThePath) {
    const QString inner = tokenFor(root + "/a/b");
    Host host;
    ASSERT_EQ(host.pick("bookmark", "path", root + "/a").value("path").toString(), root + "/a");
    ASSERT_EQ(host.pick("restore", "bookmark", inner).value("path").toString(), root + "/a/b");

    EXPECT_EQ(host.pick("bookmark", "path", root + "/a/b/x").value("path").toString(), root + "/a/b");
    EXPECT_EQ(host.pick("bookmark", "path", root + "/a/b/x").value("bookmark").toString(), inner);
    EXPECT_EQ(host.pick("bookmark", "path", root + "/a/bc").value("path").toString(), root + "/a");
    // Not covered and not an existing folder: nothing to bookmark.
    EXPECT_TRUE(host.value("bookmark", QVariantMap{{"path", root + "/elsewhere"}}).isNull());
    EXPECT_TRUE(host.value("bookmark", QVariantMap{{"path", "  "}}).isNull());
    EXPECT_TRUE(host.value("bookmark", QVariantMap{{"path", 7}}).isNull());
}

TEST_F(FolderAccessChannelTest, RestoreTwiceHoldsOnceAndReleaseNeedsTheExactPath) {
    const QString token = tokenFor(root + "/a/b");
    Host host;
    EXPECT_EQ(host.pick("restore", "bookmark", token).value("path").toString(), root + "/a/b");
    EXPECT_EQ(host.pick("restore", "bookmark", token).value("bookmark").toString(), token);

    EXPECT_TRUE(host.call("release", QVariantMap{{"path", root + "/a/b/c"}}).value().isNull());
    EXPECT_TRUE(host.covers(root + "/a/b"));
    EXPECT_TRUE(host.call("release", QVariantMap{{"path", root + "/a/b/"}}).value().isNull());
    EXPECT_FALSE(host.covers(root + "/a/b"));
    EXPECT_TRUE(host.call("release", QVariantMap{}).value().isNull());
}

TEST_F(FolderAccessChannelTest, BadInputIsAnsweredWithoutErrorOrCrash) {
    const QString token = tokenFor(root + "/a/b");
    QString flipped = token;
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';
    const QByteArray record = QByteArray::fromBase64(token.toLatin1());
    QByteArray longer = record;
    longer.insert(30, 'x');

    Host host;
    const QVariant badBookmarks[] = {
        QVariant(),
        42,
        QStringList{token},
        "",
        "not base64!",
        token + "\n",
        token.left(token.size() - 4),
        flipped,
        QString::fromLatin1(record.left(20).toBase64()),
        QString::fromLatin1(longer.toBase64()),
        QString::fromLatin1(QByteArray("hello").toBase64()),
    };
    QVariantList bad(std::begin(badBookmarks), std::end(badBookmarks));
    // Without its padding: a bad input only when the token has some, which hangs on the length
    // of the folder's path.
    if (token.contains(u'=')) bad << QString(token).remove(u'=');
    for (const QVariant& b : bad) {
        const MethodResult r = host.call("restore", QVariantMap{{"bookmark", b}});
        EXPECT_TRUE(r.isSuccess() && r.value().isNull()) << b.toString().toStdString();
    }
    EXPECT_TRUE(host.call("restore", QVariantList{token}).value().isNull());
    EXPECT_TRUE(host.call("restore").value().isNull());
    EXPECT_FALSE(host.covers(root + "/a/b"));

    for (const char* method : {"Covers", "RESTORE", "bookmarks", "", "open"})
        EXPECT_TRUE(host.call(method, QVariantMap{{"path", root}}).isNotImplemented()) << method;
}

TEST_F(FolderAccessChannelTest, CallsAfterTheWindowIsGoneAnswerNull) {
    Host host;
    host.window.reset();
    const MethodResult r = host.call("bookmark", QVariantMap{{"path", root + "/a"}});
    EXPECT_TRUE(r.isSuccess());
    EXPECT_TRUE(r.value().isNull());
}

}  // namespace
}  // namespace tovik::host
