// Downloads, cookies, storage and uploads: the naming and cookie rules as tables, HTTP downloads
// against the stand-in on 127.0.0.1 (its request log shows which cookies each hop carried), and the
// driver and tools over a fake native side.
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/domain/browser/browser_cookies.h"
#include "rovivod_ai/src/domain/browser/browser_downloads.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

#include "rovivod_ai/tests/browser/browser_fixture.h"

#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace tovik;
using namespace tovik::rovivod_ai;
namespace dl = tovik::rovivod_ai::browser_downloads;
namespace cookies = tovik::rovivod_ai::browser_cookies;
using tovik::rovivod_ai::test::BrowserFixture;

namespace {

// Hidden files are listed so that a dot-named working file shows up as well; subfolders are not.
// The result is sorted by name, which lets callers compare it with a fixed list.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A path that cannot be opened gives an empty array, so a file that was not written surfaces as a
// content mismatch in the calling test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

// Two separate steps are checked: fileNameFromContentDisposition decodes what the header says, and
// safeFileName turns a name into one that can be stored. The first does no cleaning, so its result
// must not be used as a path by itself.
TEST(BrowserDownloadNames, ContentDispositionFormsAndSafeNames) {
    // The starred, percent-encoded form wins over the plain one, and parameter names match in any
    // case. "a%2Fb.txt" comes back as "a/b.txt", slash included, because cutting it down is left
    // to safeFileName. An empty or absent name gives an empty string.
    const struct {
        const char* header;
        const char* name;
    } dispositions[] = {
        {"attachment; filename*=UTF-8''Q3%20r%C3%A9sum%C3%A9.pdf; filename=\"plain.pdf\"", "Q3 résumé.pdf"},
        {"ATTACHMENT; FILENAME*=utf-8''a%2Fb.txt", "a/b.txt"},
        {"attachment; filename=\"quoted name.pdf\"; x=1", "quoted name.pdf"},
        {"attachment; filename=bare.pdf ; size=3", "bare.pdf"},
        {"attachment; filename=\"\"", ""},
        {"inline", ""},
        {"  ", ""},
    };
    for (const auto& c : dispositions)
        EXPECT_EQ(dl::fileNameFromContentDisposition(QString::fromUtf8(c.header)), QString::fromUtf8(c.name)) << c.header;

    // With ".pdf" added this makes 304 bytes, over the 255 checked below.
    const QString longStem(300, u'x');
    // What follows the last slash is kept, so "../../.bashrc" becomes ".bashrc" and "folder/" has
    // nothing left and takes the fallback. Backslashes, reserved characters and control characters
    // each turn into an underscore. The NUL is added as a QChar because a plain C string would end
    // there.
    const struct {
        QString given;
        QString safe;
    } names[] = {
        {"../../.bashrc", ".bashrc"},
        {"dir/report.pdf", "report.pdf"},
        {"a:b?c*d|e.txt", "a_b_c_d_e.txt"},
        {"back\\slash.txt", "back_slash.txt"},
        {QStringLiteral("nul") + QChar(0) + "x\nnew.txt", "nul_x_new.txt"},
        {"..", "fallback"},
        {".", "fallback"},
        {"   ", "fallback"},
        {"folder/", "fallback"},
    };
    for (const auto& c : names) EXPECT_EQ(dl::safeFileName(c.given, "fallback"), c.safe) << c.given.toStdString();
    // 300 bytes: cut to what a file system holds, the extension kept.
    const QString cut = dl::safeFileName(longStem + ".pdf", "fallback");
    // The length is measured in UTF-8 bytes and not in QString characters, since a name with
    // accents takes more bytes than characters.
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(".pdf"));
}

TEST(BrowserDownloadNames, FoldersFreeNamesDataAndReferers) {
    // A relative destination goes under the download folder and an absolute one replaces it. A
    // last part with an extension is taken as a file name and dropped: "reports/q3.pdf" gives
    // "/d/reports", while "reports/2024" stays whole.
    EXPECT_EQ(dl::downloadDirectory("/d", ""), "/d");
    EXPECT_EQ(dl::downloadDirectory("/d", "reports/2024"), "/d/reports/2024");
    EXPECT_EQ(dl::downloadDirectory("/d", "reports/q3.pdf"), "/d/reports");
    EXPECT_EQ(dl::downloadDirectory("/d", "/elsewhere/x"), "/elsewhere/x");

    QTemporaryDir dir;
    EXPECT_EQ(dl::freePath(dir.path(), "report.pdf"), dir.filePath("report.pdf"));
    // Opening a temporary QFile for writing creates an empty file, closed again at the end of the
    // statement. With the plain name and "(1)" both taken, the next free name is "(2)", the number
    // going before the extension.
    QFile(dir.filePath("report.pdf")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("report (1).pdf")).open(QIODevice::WriteOnly);
    EXPECT_EQ(dl::freePath(dir.path(), "report.pdf"), dir.filePath("report (2).pdf"));

    // A data address is decoded just when it is marked base64 and has a comma; other forms yield
    // an empty optional, which the caller has to test before reading bytes or mimeType.
    const auto data = dl::decodeDataUrl("data:text/plain;base64,aGk=");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bytes, "hi");
    EXPECT_EQ(data->mimeType, "text/plain");
    EXPECT_FALSE(dl::decodeDataUrl("data:text/plain,hello%20there")) << "percent text is not base64";
    EXPECT_FALSE(dl::decodeDataUrl("data:nocomma"));

    // Within one origin the full address is sent without its fragment; to another origin just the
    // origin, so the query stays private; from https down to http nothing; and from a page that is
    // not a web address nothing.
    const struct {
        const char* page;
        const char* target;
        const char* referer;
    } referers[] = {
        {"https://shop.test/cart?id=3#top", "https://shop.test/file.pdf", "https://shop.test/cart?id=3"},
        {"https://shop.test/cart?id=3", "https://cdn.test/file.pdf", "https://shop.test/"},
        {"https://shop.test/cart", "http://shop.test/file.pdf", ""},
        {"about:blank", "https://shop.test/file.pdf", ""},
    };
    for (const auto& c : referers) EXPECT_EQ(dl::refererFor(c.page, c.target), c.referer) << c.page << " " << c.target;
}

TEST(BrowserCookieFilters, DomainsSiblingsAndPublicSuffixes) {
    // A filter reaches down to subdomains and up to the parent domain, but not across to siblings:
    // "a.tovik.test" matches ".tovik.test" and not "b.tovik.test". A public suffix such as "co.uk"
    // matches nothing beneath it, or one filter would take in unrelated sites. Leading dots and
    // letter case are ignored, and an empty filter matches.
    const struct {
        const char* cookie;
        const char* filter;
        bool matches;
    } domains[] = {
        {".tovik.test", "", true},           {".tovik.test", "tovik.test", true},
        {"a.tovik.test", "tovik.test", true}, {".tovik.test", "a.tovik.test", true},
        {"a.tovik.test", "b.tovik.test", false}, {"shop.co.uk", "co.uk", false},
        {".github.io", "github.io", false},  {"me.github.io", "you.github.io", false},
        {"A.Tovik.Test", ".a.tovik.test", true},
    };
    for (const auto& c : domains) EXPECT_EQ(cookies::domainMatches(c.cookie, c.filter), c.matches) << c.cookie << " / " << c.filter;

    // An empty list means no filter. Entries may lack a scheme or carry a path, and one match is
    // enough: in the fifth row "b.tovik.test" does not match, but the last entry does.
    const struct {
        const char* cookie;
        QStringList urls;
        bool matches;
    } urls[] = {
        {".tovik.test", {}, true},
        {".tovik.test", {"tovik.test/some/path"}, true},
        {".tovik.test", {"https://a.tovik.test/x"}, true},
        {"a.tovik.test", {"http://b.tovik.test/"}, false},
        {"a.tovik.test", {"", "  ", "b.tovik.test", "https://a.tovik.test"}, true},
        {"shop.co.uk", {"co.uk"}, false},
    };
    for (const auto& c : urls) EXPECT_EQ(cookies::matchesUrls(c.cookie, c.urls), c.matches) << c.cookie;
}

// ---- HTTP against the stand-in

class BrowserHttpDownload : public ::testing::Test {
  protected:
    // One server thread serves the whole suite, started on a port that is known once startInThread
    // returns. Its request log is therefore shared between tests, which is why they look at the
    // last request to a path.
    static void SetUpTestSuite() {
        backend = new backend::Backend();
        backend::registerBrowserSiteRoutes(*backend);
        port = backend->startInThread();
    }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    QString at(const char* host, const QString& path) const {
        return QStringLiteral("http://%1:%2/browser-site/files/").arg(QString::fromLatin1(host)).arg(port) + path;
    }
    // Limits are kept low so that a test of a stall or an oversized body ends quickly: three
    // seconds for the head, three for a silent body, and 1,048,576 bytes in total. The folder
    // belongs to the fixture object, so each test starts with an empty one.
    dl::HttpRequest request(const QString& url) {
        dl::HttpRequest r;
        r.url = url;
        r.directory = dir.path();
        r.limits.head = std::chrono::milliseconds(3000);
        r.limits.idle = std::chrono::milliseconds(3000);
        r.limits.maxBytes = 1024 * 1024;
        return r;
    }
    // The download's failure text, or empty when it succeeded.
    QString failureOf(dl::HttpRequest r) {
        // Just BrowserStateError is turned into text; another exception type escapes and fails the
        // test. The twenty seconds given to runSync are well above the request's own limits, so
        // those are what end a stalled download.
        try {
            tovik::test::runSync(dl::httpDownload(std::move(r)), std::chrono::seconds(20));
        } catch (const BrowserStateError& e) {
            return e.message();
        }
        return QString();
    }
    static inline backend::Backend* backend = nullptr;
    static inline quint16 port = 0;
    QTemporaryDir dir;
};

// The order of precedence is the caller's name, then the header's, then the last part of the
// address. The second half checks that a name already taken, before the download or during it,
// leads to a numbered name.
TEST_F(BrowserHttpDownload, NamesComeFromTheCallerTheHeaderOrTheAddressAndNeverOverwrite) {
    // The saved names all differ, so no row gets a number because of an earlier one. In the second
    // row the header decodes to "../../escape.pdf" and is cut to its last part, which keeps the
    // file inside the folder.
    const struct {
        QString cd;
        QString given;
        QString saved;
    } cases[] = {
        {"attachment; filename*=UTF-8''Q3%20r%C3%A9sum%C3%A9.pdf", "", "Q3 résumé.pdf"},
        {"attachment; filename*=UTF-8''..%2F..%2Fescape.pdf", "", "escape.pdf"},
        {"attachment; filename=\"quoted.pdf\"", "", "quoted.pdf"},
        {"attachment; filename=bare.pdf", "", "bare.pdf"},
        {"attachment; filename=bare.pdf", "mine.pdf", "mine.pdf"},
        {"inline", "", "report"},
    };
    for (const auto& c : cases) {
        // The header text travels inside a query value, so its own percent signs are encoded once
        // more: "%20" goes out as "%2520", and the server's decoding gives the header back
        // unchanged.
        const QString url = at("127.0.0.1", "report?cd=" + QString::fromLatin1(QUrl::toPercentEncoding(c.cd)));
        dl::HttpRequest r = request(url);
        r.fileName = c.given;
        const BrowserDownloadFileResult done = tovik::test::runSync(dl::httpDownload(r), std::chrono::seconds(20));
        EXPECT_EQ(done.fileName, c.saved);
        EXPECT_EQ(done.filePath, dir.filePath(c.saved));
        EXPECT_EQ(done.mimeType, "application/pdf");
        // The reported size is compared with the file on disk, so a count that drifts from what
        // was written fails here.
        EXPECT_EQ(done.sizeBytes, QFileInfo(done.filePath).size());
        EXPECT_FALSE(QFileInfo(done.filePath).isExecutable());
    }
    // The same name again: the file there stays, the new one gets a free name.
    const QByteArray before = readAll(dir.filePath("quoted.pdf"));
    const QString url = at("127.0.0.1", "report?body=second&cd=" + QUrl::toPercentEncoding("attachment; filename=\"quoted.pdf\""));
    const auto again = tovik::test::runSync(dl::httpDownload(request(url)), std::chrono::seconds(20));
    EXPECT_EQ(again.fileName, "quoted (1).pdf");
    EXPECT_EQ(readAll(dir.filePath("quoted.pdf")), before);
    EXPECT_TRUE(readAll(again.filePath).endsWith("second"));

    // A file made at the chosen name after the checks, while the body arrives, stays too.
    dl::HttpRequest racing =
        request(at("127.0.0.1", "report?body=third&cd=" + QUrl::toPercentEncoding("attachment; filename=\"late.pdf\"")));
    // The check runs once a target path has been picked, so it serves here as a hook to take that
    // path before the body is stored. Returning nullopt lets the download go on, which then has to
    // notice the newcomer when it puts its file in place and move on to "late (1).pdf".
    racing.check = [](const QString& path, const QString&) -> std::optional<QString> {
        QFile meanwhile(path);
        // NewOnly fails if the path already exists, so this never empties a file. The handle
        // closes when the lambda returns, with "mine" written out.
        if (meanwhile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) meanwhile.write("mine");
        return std::nullopt;
    };
    const auto raced = tovik::test::runSync(dl::httpDownload(racing), std::chrono::seconds(20));
    EXPECT_EQ(raced.fileName, "late (1).pdf");
    EXPECT_EQ(raced.filePath, dir.filePath("late (1).pdf"));
    EXPECT_EQ(readAll(dir.filePath("late.pdf")), "mine");
    EXPECT_TRUE(readAll(raced.filePath).endsWith("third"));
    // Working files beside the finished ones would be dot-named, and entries lists hidden names,
    // so a leftover is caught here.
    for (const QString& name : entries(dir.path())) EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

// A page's finished download is moved beside the files there, never over one, without an
// executable bit; the staged file is gone either way.
TEST(BrowserDownloadStore, APagesFileIsMovedBesideExistingFiles) {
    QTemporaryDir staging, folder;
    QFile mine(folder.filePath("tool.sh"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    const QString staged = staging.filePath("staged");
    QFile page(staged);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("#!/bin/sh\n");
    page.close();
    // The execute bits are set explicitly, since a newly created file has none and the check below
    // would otherwise prove nothing.
    ASSERT_TRUE(QFile::setPermissions(staged, QFile::permissions(staged) | QFile::ExeOwner | QFile::ExeUser));
    const BrowserDownloadFileResult done = dl::storeFile(folder.path(), staged, "tool.sh", "text/x-sh", "https://a.test/t");
    EXPECT_EQ(done.filePath, folder.filePath("tool (1).sh"));
    // The ten bytes are the nine characters of "#!/bin/sh" and the line break.
    EXPECT_EQ(done.sizeBytes, 10);
    EXPECT_EQ(readAll(done.filePath), "#!/bin/sh\n");
    EXPECT_FALSE(QFileInfo(done.filePath).isExecutable());
    EXPECT_EQ(readAll(folder.filePath("tool.sh")), "mine");
    EXPECT_FALSE(QFileInfo::exists(staged));

    // A folder that cannot be made: refused, the staged file removed all the same.
    QFile again(staged);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.close();
    // "tool.sh" is a regular file, so no folder can be made below it, whatever rights the test
    // runs with.
    EXPECT_THROW(dl::storeFile(folder.filePath("tool.sh/sub"), staged, "x.bin", "", ""), BrowserStateError);
    EXPECT_FALSE(QFileInfo::exists(staged));
    // Neither a new file nor a part of one was added by the failed call. The numbered name sorts
    // first because a space comes before a dot.
    EXPECT_EQ(entries(folder.path()), QStringList({"tool (1).sh", "tool.sh"}));
}

TEST_F(BrowserHttpDownload, FailuresLeaveNothingBehind) {
    dl::HttpRequest refused = request(at("127.0.0.1", "report?cd=" + QUrl::toPercentEncoding("attachment; filename=report.pdf.desktop")));
    // Here the check refuses by returning text, and that text becomes the download's failure
    // message. It is handed the final name, so "report.pdf.desktop" is judged by its last
    // extension.
    refused.check = [](const QString&, const QString& name) -> std::optional<QString> {
        if (name.endsWith(".desktop")) return QStringLiteral("blocked type");
        return std::nullopt;
    };
    // Two different clocks are tested. The head limit covers the wait for the response to begin,
    // the idle limit a body that stops arriving; each is cut to 300 ms against a stall of 4000 ms,
    // and each has its own wording.
    dl::HttpRequest slowHead = request(at("127.0.0.1", "stall-head?ms=4000"));
    slowHead.limits.head = std::chrono::milliseconds(300);
    dl::HttpRequest slowBody = request(at("127.0.0.1", "stall-body?ms=4000"));
    slowBody.limits.idle = std::chrono::milliseconds(300);
    // Both oversized rows ask for 3,000,000 bytes against a limit of 1,048,576 and must fail with
    // the same words, with or without the announce parameter. The last two rows are refused for
    // the address itself: a scheme that is not HTTP, and an address without a host.
    const struct {
        dl::HttpRequest request;
        QString failure;
    } cases[] = {
        {request(QUrl(at("127.0.0.1", "missing")).toString().replace("/files/missing", "/nothing-here.bin")),
         "HTTP download failed with status 404 for " + at("127.0.0.1", "missing").replace("/files/missing", "/nothing-here.bin")},
        {slowHead, "Download timed out after 300ms for " + at("127.0.0.1", "stall-head?ms=4000")},
        {slowBody, "Download stalled for 300ms for " + at("127.0.0.1", "stall-body?ms=4000")},
        {request(at("127.0.0.1", "huge?bytes=3000000")),
         "Download is larger than the limit of 1.0 MB for " + at("127.0.0.1", "huge?bytes=3000000")},
        {request(at("127.0.0.1", "huge?bytes=3000000&announce=1")),
         "Download is larger than the limit of 1.0 MB for " + at("127.0.0.1", "huge?bytes=3000000&announce=1")},
        {refused, "blocked type"},
        {request("ftp://127.0.0.1/x.pdf"), "Invalid download URL: ftp://127.0.0.1/x.pdf"},
        {request("https:///nohost"), "Invalid download URL: https:///nohost"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.request).toStdString(), c.failure.toStdString());
        // The folder is checked after each row and not once at the end, so a leftover file is tied
        // to the failure that left it. Joining the names puts them in the test output.
        EXPECT_EQ(entries(dir.path()).join(u',').toStdString(), "") << c.failure.toStdString();
    }
}

TEST_F(BrowserHttpDownload, EachHopCarriesOnlyItsOwnHostsCookiesAndTheOriginAsReferer) {
    const auto cookie = [](const char* name, const char* domain, bool secure) {
        QNetworkCookie c(name, QByteArray(name) + "-value");
        c.setDomain(domain);
        c.setPath("/");
        c.setSecure(secure);
        return c;
    };
    // The target is a whole address inside a query value, so it is encoded to keep its own
    // separators from being read as part of the first one.
    dl::HttpRequest r = request(at("127.0.0.1", "hop?to=") + QUrl::toPercentEncoding(at("localhost", "cookies")));
    r.referrer = QStringLiteral("http://127.0.0.1:%1/browser-site/index.html?q=secret").arg(port);
    r.cookies = {cookie("first", "127.0.0.1", false), cookie("second", "localhost", false),
                 cookie("locked", "localhost", true)};
    const auto done = tovik::test::runSync(dl::httpDownload(r), std::chrono::seconds(20));
    // The saved body is the cookie header that the second address received, so this covers what
    // was sent over the wire.
    EXPECT_EQ(readAll(done.filePath), "cookie: second=second-value\n") << "the secure cookie never goes over http";
    // The result keeps the address that was asked for, not the one the redirect led to.
    EXPECT_EQ(done.url, r.url);

    const auto hops = backend->requestsTo("/browser-site/files/hop");
    const auto landed = backend->requestsTo("/browser-site/files/cookies");
    // These stop the test on an empty log, because last() may not be called on an empty list.
    ASSERT_FALSE(hops.isEmpty());
    ASSERT_FALSE(landed.isEmpty());
    EXPECT_EQ(hops.last().header("Cookie"), "first=first-value");
    // The first hop has the same origin as the page, so it gets the full address with its query.
    // The second has another host, so it gets the origin alone and "q=secret" stays behind.
    EXPECT_EQ(hops.last().header("Referer"), r.referrer.toUtf8());
    EXPECT_EQ(landed.last().header("Cookie"), "second=second-value");
    EXPECT_EQ(landed.last().header("Referer"), QStringLiteral("http://127.0.0.1:%1/").arg(port).toUtf8());
    EXPECT_TRUE(landed.last().header("User-Agent").contains("TovikAgentBrowser/1.0"));
}

// ---- The driver and tools over a fake native side

class BrowserFilesDriver : public BrowserFixture {
  protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        registerBrowserTools(registry, driver);
        // The fake reads records at the time of the call, but its deleteCookie just notes
        // "domain|name" and removes nothing. Later calls in a test therefore still find all four
        // cookies.
        fake.answers["visitCookieRecords"] = [this](const QVariant&) { return QVariant(records); };
        fake.answers["deleteCookie"] = [this](const QVariant& a) {
            deleted << a.toList().value(0).toString() + u'|' + a.toList().value(1).toString();
            return QVariant();
        };
    }
    void TearDown() override { manager->dispose(); }
    AgentToolResult call(const QString& name, const Json& args) {
        return finish(registry.lookup(name)->execute(args, "ann", "run-1"));
    }
    // Opening the tab makes native calls and may run scripts of its own. Both logs are emptied
    // afterwards, so a test that expects no scripts speaks about its tool call alone.
    void liveTab() {
        finish(manager->openBrowserPanelForAgent("ann", "https://shop.test/"));
        fake.calls.clear();
        scripts.clear();
    }
    // Each value starts with "secret-", so a single search through a tool's output finds a leak of
    // any of them.
    static QVariantMap rec(const char* name, const char* domain, bool secure = false) {
        return {{"name", name}, {"value", QString("secret-") + name}, {"domain", domain}, {"path", "/"},
                {"secure", secure}, {"httpOnly", true}, {"expires", QVariant()}};
    }
    // The page's replies reach the driver as JSON text, so the fake's answer is serialized in the
    // same way.
    static QVariant answer(const Json& j) { return QString::fromStdString(json::dump(j)); }

    QTemporaryDir downloads;
    // Members are initialized in the order they are declared, and the driver takes the manager as
    // an argument, so the manager has to stand before it.
    std::shared_ptr<BrowserSessionManager> manager = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserService> driver =
        BrowserDriverFactory::create(nullptr, manager, {}, [this] { return downloads.path(); });
    AgentToolRegistry registry;
    // A parent domain, two siblings below it and a site under a public suffix: together they
    // separate the matching rules from each other.
    QVariantList records{rec("sid", ".tovik.test"), rec("theme", "a.tovik.test"), rec("sid", "b.tovik.test"),
                         rec("sid", "shop.co.uk")};
    QStringList deleted;
};

TEST_F(BrowserFilesDriver, CookiesAreFilteredCountedAndNeverShowTheirValues) {
    liveTab();
    const auto all = call("browser_get_cookies", Json::object());
    ASSERT_TRUE(all.success) << all.message.toStdString();
    EXPECT_EQ(all.message, "Found 4 cookies for https://shop.test/: [sid, theme, sid, sid]");
    EXPECT_FALSE(json::toQString(json::dump(all.data)).contains("secret-"));

    // The double space in "sid  theme" adds no empty name. For "a.tovik.test/path" with the name
    // "sid" one cookie is left, the parent domain's, as "theme" fails on its name and the other
    // "sid" cookies on their domains. "co.uk" finds nothing although "shop.co.uk" is there.
    const struct {
        Json args;
        int count;
    } filters[] = {
        {{{"names", "sid  theme"}}, 4},
        {{{"names", "sid"}, {"urls", "a.tovik.test/path"}}, 1},
        {{{"url", "https://b.tovik.test/"}}, 2},
        {{{"urls", Json::array({"co.uk"})}}, 0},
    };
    for (const auto& f : filters) {
        const auto r = call("browser_get_cookies", f.args);
        EXPECT_EQ(r.data["count"], f.count) << json::dump(f.args);
    }

    // A domain clears it, its subdomains and its parent; counts are of cookies that were there.
    const auto byDomain = call("browser_clear_cookies", {{"domain", "a.tovik.test"}});
    EXPECT_EQ(byDomain.message, "Cleared 2 cookies for domain \"a.tovik.test\".");
    EXPECT_EQ(deleted, (QStringList{".tovik.test|sid", "a.tovik.test|theme"}));
    deleted.clear();
    // The domain matches two cookies but the name matches none, so no delete reaches the native
    // side and cleared is false.
    const auto missing = call("browser_clear_cookies", {{"domain", "b.tovik.test"}, {"name", "nope"}});
    EXPECT_EQ(missing.data["count"], 0);
    EXPECT_EQ(missing.data["cleared"], false);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(call("browser_clear_cookies", {{"domain", "co.uk"}}).data["count"], 0) << "a public suffix clears nothing";

    // Clearing every cookie goes before the user; a named one does not.
    const auto tool = registry.lookup("browser_clear_cookies");
    EXPECT_TRUE(tool->requiresApproval());
    // A domain of blanks counts as no domain. It would clear everything, so it has to be confirmed
    // like a call without one.
    EXPECT_TRUE(tool->confirmThisCall(Json{{"domain", "   "}}));
    EXPECT_FALSE(tool->confirmThisCall(Json{{"domain", "a.tovik.test"}}));
    const auto everything = call("browser_clear_cookies", Json::object());
    // Still four, because the fake's earlier deletions removed nothing from records.
    EXPECT_EQ(everything.message, "Cleared all cookies (4 cookies) for the browser context.");
}

TEST_F(BrowserFilesDriver, StorageRedactsSecretsAndARefusedWriteFails) {
    liveTab();
    // The secret entries have short, plain values, so they can be recognized just by their key
    // names, in several spellings.
    pageAnswer = answer({{"url", "https://shop.test/"},
                         {"type", "local"},
                         {"entries", {{"theme", "dark"}, {"refresh_token", "r1"}, {"jwt", "e.y"}, {"apiKey", "k"}, {"bearer", "b"}}},
                         {"count", 5}});
    const auto all = call("browser_get_storage", Json::object());
    EXPECT_EQ(all.message, "Read localStorage (5 keys) on https://shop.test/.");
    EXPECT_EQ(all.data["entries"]["theme"], "dark");
    for (const char* k : {"refresh_token", "jwt", "apiKey", "bearer"}) EXPECT_EQ(all.data["entries"][k], "<redacted_password>") << k;

    pageAnswer = answer({{"url", "https://shop.test/"}, {"type", "session"}, {"key", "accessToken"}, {"value", "t"},
                         {"entries", {{"accessToken", "t"}}}, {"count", 1}});
    // Asking for one key must redact as well, in the message too. "Session" is given with a
    // capital, and the script check below shows it is lowered before it reaches the page.
    const auto one = call("browser_get_storage", {{"key", "accessToken"}, {"type", "Session"}});
    EXPECT_EQ(one.message, "Read sessionStorage[\"accessToken\"]: <redacted_password>");
    EXPECT_TRUE(scripts.last().contains("\"type\":\"session\""));

    // A page that refuses storage answers an error, not a success.
    pageAnswer = answer({{"error", "SecurityError: access denied"}, {"url", "https://shop.test/"}, {"title", "Shop"}});
    const auto write = call("browser_set_storage", {{"key", "k"}, {"value", "v"}});
    EXPECT_FALSE(write.success);
    EXPECT_EQ(write.message, "Failed to update storage: Bad state: Could not write storage: SecurityError: access denied");
    EXPECT_FALSE(call("browser_set_storage", {{"value", "v"}}).success);
}

TEST_F(BrowserFilesDriver, UploadsComeOnlyFromRealFilesOutsideThePrivateFolders) {
    liveTab();
    QTemporaryDir home, granted;
    // The private folders are found through HOME, so it is pointed at a temporary folder and the
    // test needs no real key file.
    qputenv("HOME", home.path().toUtf8());
    QDir(home.path()).mkpath(".ssh");
    QFile key(home.filePath(".ssh/id_rsa"));
    key.open(QIODevice::WriteOnly);
    key.write("PRIVATE KEY");
    key.close();
    // The link sits in an ordinary folder under a harmless name. Judging the path as written would
    // let it through; the refusal has to follow the link to its target.
    QFile::link(home.filePath(".ssh/id_rsa"), granted.filePath("innocent.txt"));
    const auto write = [&](const char* name, qint64 size) {
        QFile f(granted.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    };
    // The limit is inclusive: 12,582,912 bytes may be uploaded and one byte more may not.
    const QString exact = write("exact.bin", 12 * 1024 * 1024), over = write("over.bin", 12 * 1024 * 1024 + 1);
    const QString small = write("notes.txt", 5);

    const auto tool = registry.lookup("browser_upload_file");
    EXPECT_TRUE(tool->requiresApproval());
    // Approval is asked for the file's folder, for reading, by its canonical path, so the expected
    // path is resolved too in case the temporary folder lies behind a link.
    EXPECT_EQ(tool->approvalTargets(Json{{"path", json::toStdString(small)}}),
              (QList<FolderApproval>{{FolderAccess::read, QFileInfo(granted.path()).canonicalFilePath()}}));
    const struct {
        QString path;
        QString refusal;
    } refused[] = {
        {"notes.txt", "File path must be absolute: notes.txt"},
        {granted.filePath("innocent.txt"),
         "Refusing to upload a file from a restricted folder: " + granted.filePath("innocent.txt")},
        {home.filePath(".ssh/id_rsa"), "Refusing to upload a file from a restricted folder: " + home.filePath(".ssh/id_rsa")},
        {"/dev/zero", "Refusing to upload a file from a restricted folder: /dev/zero"},
    };
    // The refusal offered before the call and the result of the call itself must agree. Both name
    // the path as it was given, not the link's target.
    for (const auto& c : refused) {
        EXPECT_EQ(tool->refusal(Json{{"path", json::toStdString(c.path)}}), c.refusal);
        const auto r = call("browser_upload_file", {{"path", json::toStdString(c.path)}});
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, c.refusal);
    }
    EXPECT_TRUE(scripts.isEmpty()) << "no byte of a refused file reaches the page";

    // The page is set to answer success from here on, so the refusal of the larger file can come
    // just from the driver's size check.
    pageAnswer = answer({{"ok", true}, {"count", 1}, {"url", "https://shop.test/"}, {"title", "Shop"}});
    const auto tooBig = call("browser_upload_file", {{"path", json::toStdString(over)}});
    EXPECT_EQ(tooBig.message,
              "Failed to upload file: Bad state: File is too large to upload through the in-app browser (limit 12 MB).");
    EXPECT_TRUE(scripts.isEmpty());
    const auto fits = call("browser_upload_file", {{"path", json::toStdString(exact)}, {"selector", "#doc"}});
    EXPECT_TRUE(fits.success) << fits.message.toStdString();
    EXPECT_EQ(fits.message, "Uploaded \"exact.bin\" into \"#doc\" on https://shop.test/ (\"Shop\")");
    // Each file fits by itself, but 5 bytes and 12,582,912 together pass the limit. The blanks
    // around the comma are trimmed from the paths.
    const auto both = call("browser_upload_multiple_files",
                           {{"paths", json::toStdString(small + " , " + exact)}});
    EXPECT_EQ(both.message, "Failed to upload files: Bad state: File is too large to upload through the in-app browser (limit 12 MB).")
        << "the total counts";
    // The list may also come as an array under "files"; its empty entry is skipped and not
    // counted.
    const auto listed = call("browser_upload_multiple_files", {{"files", Json::array({"", json::toStdString(small)})}});
    EXPECT_TRUE(listed.message.startsWith("Uploaded 1 file(s) [notes.txt]")) << listed.message.toStdString();
    EXPECT_FALSE(call("browser_upload_multiple_files", {{"paths", 3}}).success);
}

TEST_F(BrowserFilesDriver, DownloadToolsRefuseBadTypesAndListTheLog) {
    liveTab();
    // The extension is compared without regard to case and reported in lower case. A file name
    // given by the caller is judged even when the address looks harmless, again by its last
    // extension.
    const struct {
        Json args;
        const char* message;
    } refused[] = {
        {{{"url", "https://files.test/setup.EXE"}}, "Blocked dangerous download file type \".exe\""},
        {{{"url", "https://files.test/a"}, {"filename", "report.pdf.desktop"}}, "Blocked dangerous download file type \".desktop\""},
        {{{"url", "https://files.test/a.pdf"}, {"destination", "../../.config"}}, "Download destination path cannot contain parent traversal"},
        {Json::object(), "Either \"url\" or \"selector\" must be provided to download a file."},
    };
    for (const auto& c : refused) {
        const auto r = call("browser_download_file", c.args);
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
    }
    // The refused calls above left no entry in the log either.
    EXPECT_EQ(call("browser_get_downloads", Json::object()).message, "No browser downloads recorded.");
    manager->recordDownloadForAgent({"dl_1", "a.pdf", downloads.filePath("a.pdf"), "https://f.test/a.pdf", "completed", 2048, "2026-01-01T00:00:00Z"}, "ann");
    manager->recordDownloadForAgent({"dl_2", "b.csv", downloads.filePath("b.csv"), "https://f.test/b.csv", "completed", 512, ""}, "ann");
    // The newest entry comes first, so a limit of one shows "b.csv", while total_count still
    // counts both. Sizes are divided by 1024: 512 bytes read as 0.5 KB.
    const auto listed = call("browser_get_downloads", {{"max_results", 1}});
    EXPECT_EQ(listed.message, "Found 1 download(s):\n- \"b.csv\" (0.5 KB, completed) -> " + downloads.filePath("b.csv"));
    EXPECT_EQ(listed.data["total_count"], 2);
    // The name matches in any case, and an entry already completed satisfies the wait. No file was
    // written in this test, so the answer comes from the log.
    const auto waited = call("browser_wait_for_download", {{"filename", "A.PDF"}});
    EXPECT_TRUE(waited.message.startsWith("Download completed: \"a.pdf\" (2.0 KB) saved to ")) << waited.message.toStdString();
}

TEST_F(BrowserFilesDriver, ASavedPageOnAFullDiskFailsAndLeavesNoCutFile) {
    liveTab();
    // Well under a buffered writer's 16 KB, so a short write would only show in its last flush.
    const std::string html = "<html><body>" + std::string(6000, 'x') + "</body></html>";
    pageAnswer = answer({{"content", html}, {"url", "https://shop.test/"}, {"title", "Shop"}});
    {
        // The page is 6026 bytes, more than the 1024 given here. The enclosing block ends this
        // object's life, so the save further down runs without the restriction.
        tovik::test::FullDisk full(1024);
        const auto r = call("browser_save_page", {{"format", "html"}, {"path", "page.html"}});
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.message.startsWith("Failed to save page: Bad state: Could not save ")) << r.message.toStdString();
    }
    EXPECT_EQ(entries(downloads.path()), QStringList()) << "neither the cut file nor its temporary one stays";

    // Saving under the same name now gives "page.html" without a number, which shows the failed
    // attempt did not keep the name occupied.
    const auto saved = call("browser_save_page", {{"format", "html"}, {"path", "page.html"}});
    ASSERT_TRUE(saved.success) << saved.message.toStdString();
    EXPECT_EQ(saved.data["size_bytes"], qint64(html.size()));
    EXPECT_EQ(readAll(downloads.filePath("page.html")), QByteArray::fromStdString(html));
}
