// The update service against an https server of the test's own: the manifest's address, the
// settings it hands over, a signed release downloaded and verified (then reused without a
// request), and every way a download can be wrong ending in a failure with nothing left behind.
#include "core/config/general_cubit.h"
#include "core/errors/exceptions.h"
#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/data/update_piece_digester.h"
#include "features/app_update/data/minisign.h"
#include "features/app_update/data/update_fetch.h"
#include "features/app_update/tests/signing_material.h"
#include "features/app_update/tests/tls_file_server.h"
#include "testing/helpers/event_loop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::app_update;
using tovik::app_update::testing::TlsFileServer;
using tovik::app_update::testing::TlsRoute;
using namespace tovik::app_update::testing;

namespace {

struct UpdateService : ::testing::Test {
    std::unique_ptr<TlsFileServer> server;
    QTemporaryDir cache;
    QByteArray payload;
    std::shared_ptr<core::GeneralCubit> general = std::make_shared<core::GeneralCubit>();

    void SetUp() override {
        ASSERT_TRUE(material().ok) << "openssl and minisign are needed";
        server = std::make_unique<TlsFileServer>(material().cert, material().key);
        ASSERT_NE(server->listen(), 0);
        payload.resize(300 * 1024);
        for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = char((i * 31) ^ (i >> 7));
    }
    void TearDown() override { general->close(); }
    QString folder() const { return cache.path() + "/updates"; }
    DesktopUpdateService service(const QString& manifestPath = "/linux/release.json",
                                 QByteArray key = material().publicKey, UpdateFetchOptions fetch = {}) {
        DesktopUpdateServiceOptions o;
        o.fetch = fetch;
        o.manifestUrl = server->url(manifestPath);
        o.publicKey = std::move(key);
        o.downloadDir = folder();
        o.runningVersion = QStringLiteral("1.0.0");
        o.runningBuild = QStringLiteral("10");
        o.caCertificates = {material().cert};
        o.general = general;
        return DesktopUpdateService(o);
    }
    // A release named in the manifest; its files served under /update.tar.gz.
    DesktopUpdateInfo release(const QString& version = "2.1.0", int build = 40) {
        DesktopUpdateInfo info;
        info.version = version;
        info.buildNumber = build;
        info.artifactUrl = server->url("/update.tar.gz");
        info.sha256 = hexSha(payload).toUpper() + "  ";  // case and blanks do not matter
        info.length = payload.size();
        return info;
    }
    void serve(const QByteArray& body, const QByteArray& signature, TlsRoute shape = {}) {
        shape.body = body;
        server->routes["/update.tar.gz"] = shape;
        server->routes["/update.tar.gz.minisig"] = TlsRoute{signature};
    }
    QStringList leftInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // The failure's text of a download, or "" when it succeeds.
    QString failureOf(DesktopUpdateService& s) {
        try {
            test::runSync(s.downloadUpdateInBackground(release(), {}));
        } catch (const core::Failure& f) {
            return f.message();
        }
        return {};
    }
    // The requests for the release's bytes since `from`, and whether each asked for a range.
    QList<bool> bodyRequests(qsizetype from) const {
        QList<bool> out;
        for (qsizetype i = from; i < server->headers.size(); ++i)
            if (server->requested[i] == "/update.tar.gz")
                out << server->headers[i].toLower().contains("\r\nrange: bytes=");
        return out;
    }
};

}  // namespace

TEST(UpdateServiceUrls, PlatformPlaceholderAndTrailingSlash) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"https://u.test/app-update/", "https://u.test/app-update/linux/release.json"},
                 {" https://u.test/{platform}/r.json?p={platform} ", "https://u.test/linux/r.json?p=linux"},
                 {"https://u.test/app-update", "https://u.test/app-update"}};
    for (const auto& c : cases) EXPECT_EQ(DesktopUpdateService::manifestUrlFor(c.in), c.out) << c.in;
}

TEST_F(UpdateService, TheManifestOverHttpsAndItsSettings) {
    server->routes["/linux/release.json"] =
        TlsRoute{R"({"platforms": {"linux": {"version": "2.1.0", "build_number": 40,
        "url": "../update.tar.gz", "sha256": "ab", "length": 5, "force": true}},
        "visibility": {"deals": false}, "local_notifications": {"frequency_in_days": 0, "enabled": true}})"};
    auto s = service();
    auto info = test::runSync(s.checkForUpdate());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->artifactUrl, server->url("/update.tar.gz"));
    EXPECT_TRUE(info->isForce);
    EXPECT_FALSE(general->state().gptVisibility.isOn(core::GptSwitch::deals));
    EXPECT_TRUE(general->state().enableLocalNotifications);
    EXPECT_EQ(general->state().localNotificationsFrequencyInDays, 2);  // 0 is ignored
    EXPECT_FALSE(server->headers.last().toLower().contains("authorization"));

    // Without a hash: no update, but the settings still arrive. The same release: no update.
    server->routes["/linux/release.json"] =
        TlsRoute{R"({"version": "3", "url": "/x", "visibility": {"coins": false}})"};
    EXPECT_FALSE(test::runSync(s.checkForUpdate()));
    EXPECT_FALSE(general->state().gptVisibility.isOn(core::GptSwitch::coins));
    server->routes["/linux/release.json"] =
        TlsRoute{R"({"version": "1.0.0", "build_number": 10, "url": "/x", "sha256": "a"})"};
    EXPECT_FALSE(test::runSync(s.checkForUpdate()));
    server->routes["/linux/release.json"] = TlsRoute{"[1]"};
    EXPECT_FALSE(test::runSync(s.checkForUpdate()));
    // A newer release without a usable length could never be downloaded: it is not offered.
    for (const char* length :
         {"", R"(, "length": 0)", R"(, "length": -5)", R"(, "length": 99999999999999)"}) {
        server->routes["/linux/release.json"] =
            TlsRoute{QByteArray(R"({"version": "3.0.0", "build_number": 50, "url": "/x", "sha256": "ab")") +
                     length + "}"};
        EXPECT_FALSE(test::runSync(s.checkForUpdate())) << length;
    }

    // A manifest over plain http is never fetched.
    DesktopUpdateServiceOptions o;
    o.manifestUrl = QStringLiteral("http://127.0.0.1:%1/linux/release.json").arg(server->listen());
    o.general = general;
    const qsizetype before = server->requested.size();
    EXPECT_FALSE(test::runSync(DesktopUpdateService(o).checkForUpdate()));
    EXPECT_EQ(server->requested.size(), before);
}

TEST_F(UpdateService, ASignedReleaseDownloadsVerifiesAndIsReused) {
    serve(payload, material().sign(payload, commentFor("2.1.0", 40, payload)));
    auto s = service();
    QList<qint64> received;
    const QString file =
        test::runSync(s.downloadUpdateInBackground(release(), [&](double, qint64 r, qint64 t) {
            received << r;
            EXPECT_EQ(t, payload.size());
        }));
    EXPECT_EQ(file, folder() + "/update_2.1.0_40.tar.gz");
    EXPECT_EQ(readAll(file), payload);
    EXPECT_EQ(received.last(), payload.size());
    EXPECT_TRUE(QFile::exists(file + ".complete"));
    const qsizetype requests = server->requested.size();

    // A second call reuses the verified file: one report, no request.
    received.clear();
    EXPECT_EQ(test::runSync(s.downloadUpdateInBackground(release(),
                                                         [&](double f, qint64 r, qint64) {
                                                             EXPECT_EQ(f, 1.0);
                                                             received << r;
                                                         })),
              file);
    EXPECT_EQ(received, (QList<qint64>{payload.size()}));
    EXPECT_EQ(server->requested.size(), requests);
    EXPECT_TRUE(test::runSync(s.getExistingDownloadedUpdate(release())));

    // A copy changed on disk afterwards is found out and removed.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(1000);
    f.write("X");
    f.close();
    EXPECT_FALSE(test::runSync(s.getExistingDownloadedUpdate(release())));
    EXPECT_TRUE(leftInFolder().isEmpty());
}

TEST_F(UpdateService, EveryWrongDownloadFailsAndLeavesNothing) {
    QByteArray flipped = payload;
    flipped[5000] = char(flipped[5000] ^ 1);
    const QByteArray good = material().sign(payload, commentFor("2.1.0", 40, payload));
    const struct {
        const char* what;
        QByteArray body;
        QByteArray signature;
        TlsRoute shape;
        QByteArray key;
        const char* says;  // which failure it was, not "check your connection"
    } cases[] = {
        {"a flipped byte", flipped, good, {}, material().publicKey, "SHA-256 does not match"},
        {"the other key",
         payload,
         material().sign(payload, commentFor("2.1.0", 40, payload), "o.sec"),
         {},
         material().publicKey,
         "signature was made with another key"},
        {"signed by the right key, checked with another",
         payload,
         good,
         {},
         material().otherPublicKey,
         "signature was made with another key"},
        {"an older signed release",
         payload,
         material().sign(payload, commentFor("1.0.0", 10, payload)),
         {},
         material().publicKey,
         "not the one the manifest names"},
        {"a longer body", payload + "more", good, {}, material().publicKey, "longer than the release says"},
        {"a truncated stream", payload.left(100000), good, TlsRoute{{}, 200, payload.size()},
         material().publicKey, "ended before its length"},
        {"no signature", payload, {}, {}, material().publicKey, "signature could not be fetched"},
    };
    for (const auto& c : cases) {
        serve(c.body, c.signature, c.shape);
        if (c.signature.isEmpty()) server->routes.remove("/update.tar.gz.minisig");
        auto s = service("/linux/release.json", c.key);
        QString said;
        try {
            test::runSync(s.downloadUpdateInBackground(release(), {}));
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const core::Failure& f) {
            said = QString::fromUtf8(f.what());
        }
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << c.what << ": " << said.toStdString();
        EXPECT_TRUE(leftInFolder().isEmpty()) << c.what << " left " << leftInFolder().join(" ").toStdString();
    }
    // A release that names no length, or an http artefact, is not fetched at all.
    auto s = service();
    auto noLength = release();
    noLength.length.reset();
    EXPECT_THROW(test::runSync(s.downloadUpdateInBackground(noLength, {})), core::Failure);
    auto http = release();
    http.artifactUrl.replace("https://", "http://");
    EXPECT_THROW(test::runSync(s.downloadUpdateInBackground(http, {})), core::Failure);
}

TEST_F(UpdateService, HostileVersionsStayInsideTheFolder) {
    auto s = service();
    for (const QString& v : {QStringLiteral("../../etc"), QStringLiteral("/"), QString(QChar(0)) + "x",
                             QString(300, u'a'), QStringLiteral("2.0/../x")}) {
        DesktopUpdateInfo info;
        info.version = v;
        const QString path = s.imagePathFor(info);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder()) << v.toStdString();
        EXPECT_LE(QFileInfo(path).fileName().size(), 100);
    }
    DesktopUpdateInfo slashes;
    slashes.version = QStringLiteral("2.0/../x");
    EXPECT_EQ(QFileInfo(s.imagePathFor(slashes)).fileName(), "update_2.0_.._x_0.tar.gz");

    // The folder is made private, and a folder that others may read is refused.
    serve(payload, material().sign(payload, commentFor("2.1.0", 40, payload)));
    test::runSync(s.downloadUpdateInBackground(release(), {}));
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    QFile::setPermissions(folder(), QFile::permissions(folder()) | QFile::ReadOther | QFile::ExeOther);
    EXPECT_THROW(test::runSync(s.downloadUpdateInBackground(release("2.2.0", 41), {})), core::Failure);
}

TEST(UpdateFetch, ContentRangeNamesExactlyTheAskedBytes) {
    const struct {
        const char* header;
        bool same;
    } cases[] = {{"bytes 100-199/300", true},  {" Bytes 100-199/300 ", true},
                 {"bytes 100-199/*", false},   {"bytes 100-200/300", false},
                 {"bytes 101-199/300", false}, {"bytes 100-199/301", false},
                 {"bytes */300", false},       {"items 100-199/300", false},
                 {"bytes 100-199", false},     {"", false}};
    for (const auto& c : cases) EXPECT_EQ(contentRangeIs(c.header, 100, 199, 300), c.same) << c.header;
}

// Blocks of 64 KiB over three connections: a server that answers ranges gets one request per
// block; one that ignores them, or answers other bytes, gets one plain request for the whole file;
// a block cut off or longer than asked fails as the same fault fails in one request.
TEST_F(UpdateService, ALargeReleaseComesInBlocksWhenTheServerAnswersRanges) {
    const int connections = 3;
    const QByteArray signature = material().sign(payload, commentFor("2.1.0", 40, payload));

    serve(payload.left(100000), signature, TlsRoute{{}, 200, payload.size()});
    auto plain = service();
    const QString truncated = failureOf(plain);
    ASSERT_FALSE(truncated.isEmpty());
    serve(payload + "more", signature);
    const QString longer = failureOf(plain);
    EXPECT_EQ(longer, "The update is longer than the release says.");

    const struct {
        const char* what;
        TlsRanges ranges;
        QString failure;       // "" when the download succeeds
        QList<bool> requests;  // for the body, each with or without a range; empty: not compared
        qint64 blockBytes = 64 * 1024;
    } cases[] = {
        {"ranges answered", TlsRanges::honoured, {}, {true, true, true, true, true}},
        {"ranges ignored", TlsRanges::ignored, {}, {true, false}},
        {"other bytes than asked", TlsRanges::otherBytes, {}, {}},
        {"a block cut off", TlsRanges::cutOff, truncated, {}},
        {"a block longer than asked", TlsRanges::longer, longer, {}},
        // Blocks smaller than a piece and off every alignment.
        {"blocks off the page size", TlsRanges::honoured, {}, QList<bool>(7, true), 50000},
    };
    for (const auto& c : cases) {
        serve(payload, signature, TlsRoute{{}, 200, -1, 0, c.ranges});
        auto s = service("/linux/release.json", material().publicKey, {connections, 0, c.blockBytes});
        const qsizetype from = server->requested.size();
        QList<qint64> received;
        QString failure;
        try {
            const QString file = test::runSync(
                s.downloadUpdateInBackground(release(), [&](double, qint64 r, qint64) { received << r; }));
            EXPECT_EQ(readAll(file), payload) << c.what;
            EXPECT_EQ(received.last(), payload.size()) << c.what;
            EXPECT_TRUE(s.verifyDownloaded(file, release()) == std::nullopt) << c.what;
        } catch (const core::Failure& f) {
            failure = f.message();
        }
        EXPECT_EQ(failure.toStdString(), c.failure.toStdString()) << c.what;
        const QList<bool> requests = bodyRequests(from);
        if (!c.requests.isEmpty()) {
            EXPECT_EQ(requests, c.requests) << c.what;
        }
        if (c.ranges == TlsRanges::otherBytes) {
            EXPECT_FALSE(requests.last()) << c.what;  // the whole file at the end
        }
        if (!c.failure.isEmpty()) {
            EXPECT_TRUE(leftInFolder().isEmpty()) << c.what;
        }
        QDir(folder()).removeRecursively();
    }
    // A byte wrong in any block is refused, whether it was hashed as it came or read back.
    for (const qsizetype at : {qsizetype(5000), payload.size() / 2, payload.size() - 5000}) {
        QByteArray flipped = payload;
        flipped[at] = char(flipped[at] ^ 1);
        serve(flipped, signature, TlsRoute{{}, 200, -1, 0, TlsRanges::honoured});
        auto s = service("/linux/release.json", material().publicKey, {connections, 0, 64 * 1024});
        EXPECT_TRUE(failureOf(s).contains("SHA-256 does not match")) << at;
        EXPECT_TRUE(leftInFolder().isEmpty()) << at;
    }
}

// Bytes already on disk ahead of the hashing are read back, and one digest runs faster than the
// other: past what may be held between the two the faster one waits (it had read the file back
// into memory without end), and both digests still cover every byte in order.
TEST(UpdateDigester, TheDigestsOfAFileOnDiskAheadOfThemStayCloseAndWhole) {
    QTemporaryDir dir;
    QFile file(dir.filePath("release"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes(48 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131) ^ (i >> 11));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    std::vector<fetch::Block> blocks(3);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].start = qint64(i) * (16 << 20);
        blocks[i].size = 16 << 20;
        blocks[i].written = blocks[i].size;
    }
    fetch::Digester digester(file.handle(), blocks, bytes.size(), [](QByteArray) {});
    ASSERT_TRUE(digester.finish());
    digester.digests.finish();
    EXPECT_EQ(digester.digests.sha256Hex(), hexSha(bytes));
    EXPECT_EQ(digester.digests.blake2b512(), QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_512));
}

// The ranged connections check the server as the plain request does: a certificate no one trusts,
// or one made out to another host, ends the download with that reason before any byte is kept.
TEST_F(UpdateService, RangedConnectionsRefuseAServerTheyCannotTrust) {
    serve(payload, {}, TlsRoute{{}, 200, -1, 0, TlsRanges::honoured});
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificates({material().cert});
    const auto ours = std::make_shared<QSslConfiguration>(trusting);
    QString byName = server->url("/update.tar.gz");
    byName.replace("127.0.0.1", "localhost");  // the certificate names only the address
    const struct {
        const char* what;
        QString url;
        std::shared_ptr<QSslConfiguration> ssl;
        const char* says;  // null: the download succeeds
    } cases[] = {
        {"trusted", server->url("/update.tar.gz"), ours, nullptr},
        {"no one trusts it", server->url("/update.tar.gz"), nullptr, "certificate is not trusted"},
        {"made out to another host", byName, ours, "certificate is not trusted"},
    };
    for (const auto& c : cases) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        QString failure;
        try {
            const auto digests = test::runSync(
                fetchUpdateInto(QUrl(c.url), c.ssl, file.handle(), payload.size(), {3, 0, 64 * 1024}, {}));
            EXPECT_EQ(digests.first, hexSha(payload)) << c.what;
        } catch (const core::Failure& f) {
            failure = f.message();
        }
        if (!c.says) {
            EXPECT_TRUE(failure.isEmpty()) << c.what << ": " << failure.toStdString();
        } else {
            EXPECT_TRUE(failure.contains(QLatin1String(c.says))) << c.what << ": " << failure.toStdString();
            EXPECT_EQ(file.size(), 0) << c.what;
        }
    }
}
