// Files end to end on Qt WebEngine against the stand-in's test site: downloads by address, by link,
// from inline data and from a page's own blob, uploads into a real file input, the page saved as
// PDF, PNG, HTML and text, a screenshot, cookies a page set, and connector sign-ins on the link
// service's pages. With TOVIK_SHOTS_DIR set the saved page pictures are copied there.
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

#include "kiv_webview/native/agent_web_page.h"
#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/cef_runtime_manager.h"

#include "platform/async/timer_source.h"
#include "platform/channels/in_process_messenger.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/sanitized.h"
#include "testing/helpers/web_engine_tests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>

#include <cstdio>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::kiv_webview;
using tovik::test::runSync;

namespace {

const bool kPrepared = tovik::test::prepareWebEngineForTests();

QString run(const QString& tool, const QStringList& args, int* code = nullptr) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return QStringLiteral("<missing>");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(30000);
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void keepShot(const QString& path, const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile::remove(dir + u'/' + name);
    QFile::copy(path, dir + u'/' + name);
}

class BrowserFilesNativeTest : public tovik::test::BrowserSiteSuite,
                               protected tovik::test::NativeBrowserStack {
  protected:
    // The tools' windows and early stops wait on real downloads, which a sanitized build starts late:
    // the forty-one downloads of one click can take longer than three times the click's early stop.
    BrowserFilesNativeTest() : NativeBrowserStack(tovik::test::sanitizedTimerSource(6)) {}
    static void SetUpTestSuite() {
        ASSERT_TRUE(kPrepared);
        startSite([](backend::Backend& b) {
            backend::registerConnectorRoutes(b, {}, [](const backend::BackendRequest&) { return false; });
        });
    }
    void SetUp() override {
        ASSERT_GT(port, 0);
        registerBrowserTools(registry, driver);
    }
    void TearDown() override { sessions->dispose(); }
    QString local(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/browser-site/%2").arg(port).arg(path);
    }
    AgentToolResult call(const QString& name, const Json& args) {
        return runSync(registry.lookup(name)->execute(args, "agent-1", "run-1"), std::chrono::seconds(60));
    }

    QTemporaryDir downloads;
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserService> driver =
        BrowserDriverFactory::create(nullptr, sessions, {}, [this] { return downloads.path(); });
    AgentToolRegistry registry;
};

}  // namespace

TEST_F(BrowserFilesNativeTest, DownloadsByAddressLinkInlineDataAndThePagesOwnBlob) {
    ASSERT_TRUE(call("browser_open", {{"url", json::toStdString(local("downloads.html"))}}).success);

    const auto byUrl = call("browser_download_file", {{"url", json::toStdString(local("files/report"))}});
    ASSERT_TRUE(byUrl.success) << byUrl.message.toStdString();
    EXPECT_EQ(byUrl.data["file_name"], "report.pdf");
    EXPECT_TRUE(readAll(downloads.filePath("report.pdf")).startsWith("%PDF-1.4"));

    const struct {
        const char* selector;
        const char* name;
        QByteArray starts;
    } links[] = {
        {"#report", "q3-report.pdf", "%PDF-1.4"},
        {"#inline", "table.csv", "month,total\njuly,42\n"},
        {"#blob", "notes.txt", "notes of the quarter\n"},
    };
    for (const auto& l : links) {
        const auto r = call("browser_download_file", {{"selector", l.selector}, {"timeout_ms", 8000}});
        ASSERT_TRUE(r.success) << l.selector << ": " << r.message.toStdString();
        EXPECT_EQ(r.data["file_name"], l.name);
        EXPECT_TRUE(readAll(downloads.filePath(QString::fromLatin1(l.name))).startsWith(l.starts))
            << l.selector;
    }
    const auto nothing = call("browser_download_file", {{"selector", "#nothing"}, {"timeout_ms", 20000}});
    EXPECT_EQ(nothing.message, "Failed to download file: Bad state: Click did not start a file download.");

    const auto listed = call("browser_get_downloads", Json::object());
    EXPECT_TRUE(listed.message.startsWith("Found 4 download(s):\n- \"notes.txt\""))
        << listed.message.toStdString();
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 4);
    for (const QString& f : QDir(downloads.path()).entryList(QDir::Files))
        EXPECT_FALSE(QFileInfo(downloads.filePath(f)).isExecutable()) << f.toStdString();
}

// The files staged in this process's download folders.
QStringList stagedFiles() {
    QStringList out;
    const QString mine = QStringLiteral("tovik-downloads-%1-*").arg(QCoreApplication::applicationPid());
    for (const QFileInfo& dir :
         QDir(QDir::tempPath()).entryInfoList({mine}, QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& f : QDir(dir.absoluteFilePath()).entryList(QDir::Files))
            out << dir.fileName() + u'/' + f;
    return out;
}

// A button that starts forty-one downloads as the agent clicks it stages no more than the bound, and
// once the click is answered nothing it staged stays; a page that starts forty downloads every
// quarter second stages nothing at all. A folder an ended run left is swept.
TEST_F(BrowserFilesNativeTest, ADownloadFloodStagesOnlyWhatAClickAskedForWithinItsBound) {
    const QString stale = QDir::tempPath() + "/tovik-downloads-999999999-left";
    QDir().mkpath(stale);
    QFile leftover(stale + "/dl-1");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left by a run that ended");
    leftover.close();
    NativeBrowserHost::sweepEarlierStaging();
    EXPECT_FALSE(QFileInfo::exists(stale));

    // A button that starts forty more downloads as it is clicked: within the click's window the
    // page gets its bound and no more, and all of it goes once the click is answered.
    // The most files staged at once while the agent downloads what `selector` leads to.
    const auto sampled = [&](const char* selector, const char* what, AgentToolResult& r) {
        int most = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout,
                         [&] { most = std::max(most, int(stagedFiles().size())); });
        sampler.start(20);
        r = call("browser_download_file", {{"selector", selector}, {"timeout_ms", 4000}});
        sampler.stop();
        std::printf("[downloads] %s: at most %d files staged at once; %s\n", what, most,
                    r.message.toUtf8().constData());
        return most;
    };
    // Chromium deletes a cancelled download's file on its own file thread, a moment after the
    // cancel the host sees, and a download already finishing when the click is answered is not
    // cancelled: it appears under its name (written under a hidden one until then) and goes when
    // the host hears it finished. So the click's downloads are over once none of the browser's
    // is still running and no file is left, not at the instant the folder looks empty.
    qint64 browserId = 0;
    const auto nothingStaysStaged = [&] {
        const bool over = tovik::test::spinUntil(
            [&] {
                if (!stagedFiles().isEmpty()) return false;
                const QVariantMap taken = runSync(runtime->takeDownloads(browserId));
                return taken.value("pending").toInt() == 0 && stagedFiles().isEmpty();
            },
            std::chrono::seconds(10));
        if (over) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still staged: " << stagedFiles().join(u' ').toStdString();
    };
    call("browser_open", {{"url", json::toStdString(local("hostile/download-greedy.html"))}});
    ASSERT_FALSE(sessions->tabsForAgent("agent-1").isEmpty());
    browserId = sessions->tabsForAgent("agent-1").value(0)->browserId().value_or(0);
    ASSERT_GT(browserId, 0);
    AgentToolResult greedy;
    // The bound is on files waiting to be taken (8); the one the click asked for leaves the bound
    // when the driver takes it and stays in the folder until the driver has moved it out, by which
    // time the page's next download may have taken the freed place.
    EXPECT_LE(sampled("#greedy", "a click that starts forty", greedy), 8 + 1);
    EXPECT_TRUE(greedy.success) << greedy.message.toStdString();
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 1) << "one file for one click";
    EXPECT_TRUE(nothingStaysStaged()) << "the click answered, nothing the page started stays";

    call("browser_open", {{"url", json::toStdString(local("hostile/download-flood.html"))}});
    int unasked = 0;
    for (int i = 0; i < 30; ++i) {
        tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
        unasked = std::max(unasked, int(stagedFiles().size()));
    }
    std::printf("[downloads] with no click: at most %d files staged at once\n", unasked);
    EXPECT_EQ(unasked, 0) << "a page's own downloads are not staged";

    // The agent fetches the page's link: while it does, the flood gets at most the bound.
    AgentToolResult clicked;
    EXPECT_LE(sampled("#report", "while the agent downloaded", clicked), 8);
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 2) << clicked.message.toStdString();
    EXPECT_TRUE(nothingStaysStaged()) << "the click answered, nothing the page started stays";

    for (int i = 0; i < 10; ++i) tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(stagedFiles(), QStringList());
    sessions->dispose();
    tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(stagedFiles(), QStringList());
}

// A tab that starts a download and closes before the answer comes: by the time the download is
// requested its page is gone. It is refused, nothing is staged, and the agent's other tab, which
// lived on beside it, downloads by a click as before.
TEST_F(BrowserFilesNativeTest, ADownloadWhosePageClosedIsRefusedAndTheOtherTabGoesOn) {
    ASSERT_TRUE(call("browser_open", {{"url", json::toStdString(local("downloads.html"))}}).success);
    auto closing = runtime->createTabController(std::nullopt);
    runSync(closing->initialize(local("downloads.html"), QStringLiteral("agent-1")));
    ASSERT_TRUE(closing->browserId());
    const qint64 id = *closing->browserId();
    ASSERT_NE(native.pageForBrowser(id), nullptr);
    runSync(runtime->allowDownloads(id, 8000));
    native.pageForBrowser(id)->download(QUrl(local("files/stall-head?ms=400")), QStringLiteral("late.txt"));
    runSync(closing->dispose());
    ASSERT_EQ(native.pageForBrowser(id), nullptr);
    tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(1500));  // the answer comes
    EXPECT_EQ(stagedFiles(), QStringList());

    const auto clicked = call("browser_download_file", {{"selector", "#report"}, {"timeout_ms", 8000}});
    ASSERT_TRUE(clicked.success) << clicked.message.toStdString();
    EXPECT_EQ(clicked.data["file_name"], "q3-report.pdf");
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files), QStringList{"q3-report.pdf"});
}

TEST_F(BrowserFilesNativeTest, TheSavedPageIsAReadablePdfAStitchedPngHtmlAndText) {
    ASSERT_TRUE(call("browser_open", {{"url", json::toStdString(local("downloads.html"))}}).success);

    const auto pdf = call("browser_save_page", {{"format", "pdf"}});
    ASSERT_TRUE(pdf.success) << pdf.message.toStdString();
    const QString pdfPath = json::toQString(pdf.data["file_path"].get<std::string>());
    EXPECT_TRUE(pdfPath.startsWith(downloads.path()));
    int code = -1;
    const QString checked = run("qpdf", {"--check", pdfPath}, &code);
    if (checked != "<missing>") {
        EXPECT_EQ(code, 0) << checked.toStdString();
    }
    const QString text = run("pdftotext", {pdfPath, "-"});
    if (text != "<missing>") {
        EXPECT_TRUE(text.contains("Quarterly reports")) << "printed text stays text";
    }
    if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        run("pdftoppm",
            {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdfPath, shots + "/saved-page-pdf"});
    }

    // Three viewports high: three frames stacked into one PNG.
    const auto png = call("browser_save_page", {{"format", "png"}, {"path", "shot"}});
    ASSERT_TRUE(png.success) << png.message.toStdString();
    EXPECT_EQ(png.data["file_path"], json::toStdString(downloads.filePath("shot")));
    QImage stitched;
    ASSERT_TRUE(stitched.load(downloads.filePath("shot"), "PNG"));
    EXPECT_GT(stitched.height(), 2 * stitched.width() * 700 / 1280)
        << stitched.width() << "x" << stitched.height();
    const QString pngChecked = run("pngcheck", {downloads.filePath("shot")}, &code);
    if (pngChecked != "<missing>") {
        EXPECT_EQ(code, 0) << pngChecked.toStdString();
    }
    keepShot(downloads.filePath("shot"), "saved-full-page.png");
    // Each viewport is painted and scrolled to its own section (blue, yellow, green).
    const int viewport = stitched.height() / 3;
    const QRgb sections[] = {qRgb(0xe8, 0xf0, 0xfe), qRgb(0xfe, 0xf7, 0xe0), qRgb(0xe6, 0xf4, 0xea)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stitched.pixel(stitched.width() / 2, viewport * i + viewport * 3 / 4) & 0xffffff,
                  sections[i] & 0xffffff)
            << "viewport " << i;

    // The same name again: the first file stays.
    const auto again = call("browser_save_page", {{"format", "png"}, {"path", "shot"}, {"full_page", false}});
    EXPECT_EQ(again.data["file_name"], "shot (1)");

    const auto html = call("browser_save_page", Json::object());
    ASSERT_TRUE(html.success) << html.message.toStdString();
    EXPECT_TRUE(readAll(json::toQString(html.data["file_path"].get<std::string>()))
                    .contains("<h1>Quarterly reports</h1>"));
    const auto txt = call("browser_save_page", {{"format", " Text "}});
    EXPECT_EQ(txt.data["format"], "text");
    EXPECT_TRUE(readAll(json::toQString(txt.data["file_path"].get<std::string>()))
                    .contains("Figures of the quarter."));
    EXPECT_EQ(call("browser_save_page", {{"format", "docx"}}).message,
              "Failed to save page: Bad state: Format \"docx\" is not available in the in-app browser.");

    const auto shot = call("browser_screenshot", Json::object());
    ASSERT_TRUE(shot.success) << shot.message.toStdString();
    EXPECT_GT(shot.data["width"].get<qint64>(), 100);
    const QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(shot.data["screenshotBase64"].get<std::string>()));
    QImage decoded;
    EXPECT_TRUE(decoded.loadFromData(bytes));
    EXPECT_EQ(decoded.width(), shot.data["width"].get<qint64>()) << "the size is the image's own";
    EXPECT_NE(decoded.pixel(decoded.width() / 2, decoded.height() / 2) & 0xffffff, 0xffffffu) << "painted";
    if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty())
        decoded.save(shots + "/screenshot-tool.png");
}

TEST_F(BrowserFilesNativeTest, UploadsReachTheFileInputAndHostilePagesGetNothing) {
    ASSERT_TRUE(call("browser_open", {{"url", json::toStdString(local("downloads.html"))}}).success);
    QTemporaryDir granted;
    QFile file(granted.filePath("invoice.txt"));
    file.open(QIODevice::WriteOnly);
    file.write("total 42\n");
    file.close();
    const auto up =
        call("browser_upload_file", {{"path", json::toStdString(file.fileName())}, {"selector", "#doc"}});
    ASSERT_TRUE(up.success) << up.message.toStdString();
    const auto chosen = call("browser_get_element_text", {{"selector", "#chosen"}});
    EXPECT_TRUE(chosen.message.contains("Chosen: invoice.txt (9 bytes)")) << chosen.message.toStdString();

    // What a hostile page asks for is refused before it reaches the page or the disk.
    ASSERT_TRUE(call("browser_open", {{"url", json::toStdString(site("a", "hostile/files.html"))}}).success);
    const QString home = QDir::homePath();
    const auto key = call("browser_upload_file", {{"path", json::toStdString(home + "/.ssh/id_rsa")}});
    EXPECT_EQ(key.message, "Refusing to upload a file from a restricted folder: " + home + "/.ssh/id_rsa");
    const auto bashrc = call("browser_save_page", {{"path", "../../.bashrc"}});
    EXPECT_EQ(bashrc.message, "Save path cannot contain parent traversal (\"..\").");
    EXPECT_TRUE(
        call("browser_get_element_text", {{"selector", "#got"}}).message.contains("Nothing received"));
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files).isEmpty());
}

// A chooser that opens here, for the tests.
struct ChooserPage : AgentWebPage {
    using AgentWebPage::AgentWebPage;
    using AgentWebPage::chooseFiles;
};

// Paths approved for one site answer that site's next chooser once; another site's chooser, or the
// same site's second one, gets nothing.
TEST_F(BrowserFilesNativeTest, AnApprovedUploadGoesOnlyToTheSiteItWasApprovedForAndOnce) {
    QWebEngineProfile profile;
    ChooserPage page(&profile, {});
    const auto load = [&](const QString& url) {
        bool done = false;
        const auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, [&done](bool) { done = true; });
        page.setUrl(QUrl(url));
        EXPECT_TRUE(tovik::test::spinUntil([&] { return done; }, std::chrono::seconds(30)))
            << url.toStdString();
        QObject::disconnect(c);
    };
    load(site("a", "downloads.html"));
    page.armUploadPaths({"/tmp/approved-for-a.txt"});
    load(site("b", "downloads.html"));
    EXPECT_EQ(page.chooseFiles(QWebEnginePage::FileSelectOpen, {}, {}), QStringList());
    page.armUploadPaths({"/tmp/approved-for-b.txt"});
    EXPECT_EQ(page.chooseFiles(QWebEnginePage::FileSelectOpen, {}, {}),
              QStringList{"/tmp/approved-for-b.txt"});
    EXPECT_EQ(page.chooseFiles(QWebEnginePage::FileSelectOpen, {}, {}), QStringList());
}

TEST_F(BrowserFilesNativeTest, CookiesAPageSetAreListedWithoutValues) {
    ASSERT_TRUE(call("browser_open",
                     {{"url", json::toStdString(site(
                                  "a", "files/set-cookie?name=sid&value=s3cret&attrs=Domain%3Dtovik.test"))}})
                    .success);
    ASSERT_TRUE(
        call("browser_open", {{"url", json::toStdString(site("b", "files/set-cookie?name=own&value=mine"))}})
            .success);
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return call("browser_get_cookies", Json::object()).data["count"].get<int>() >= 2; }));
    const auto forA = call("browser_get_cookies", {{"urls", json::toStdString(site("a", ""))}});
    EXPECT_EQ(forA.message,
              "Found 1 cookies for " + site("b", "files/set-cookie?name=own&value=mine") + ": [sid]");
    EXPECT_FALSE(json::toQString(json::dump(forA.data)).contains("s3cret"));
    // An agent with no tab has no profile: it sees and clears none of this agent's cookies.
    const auto other = [&](const char* tool, const Json& args) {
        return runSync(registry.lookup(tool)->execute(args, "agent-2", "run-2"), std::chrono::seconds(60));
    };
    EXPECT_EQ(other("browser_get_cookies", Json::object()).data["count"], 0);
    EXPECT_FALSE(
        json::toQString(json::dump(other("browser_get_cookies", Json::object()).data)).contains("sid"));
    other("browser_clear_cookies", {{"domain", "b.tovik.test"}});
    EXPECT_GE(call("browser_get_cookies", Json::object()).data["count"].get<int>(), 2);
    const auto cleared = call("browser_clear_cookies", {{"domain", "b.tovik.test"}});
    EXPECT_EQ(cleared.message, "Cleared 2 cookies for domain \"b.tovik.test\".");
}

// A connector's sign-in on the link service's pages (host a) and a foreign host's (host b).
TEST_F(BrowserFilesNativeTest, ConnectorSignInsEndOnTheLinkServicesWordsOrACallbackOnly) {
    sessions->setActiveAgent("agent-1");
    ConnectorBrowserAuth auth(sessions, ConnectorSignInSettings{}, systemTimerSource());
    // The sign-in's tab, once its connect page has loaded.
    const auto connectPageLoaded = [&](BrowserSessionManager::Tab& tab) {
        return tovik::test::spinUntil(
            [&] {
                tab = sessions->activeAutomationForAgent("agent-1");
                return tab && tab->title() == "Connect your account" && !tab->isLoading();
            },
            std::chrono::seconds(20));
    };
    const struct {
        QString page;
        QString callback;
        bool quietAtFirst;  // nothing may end it during the first seconds
    } cases[] = {
        {site("a", "link/done.html"), "myapp://merge?status=success", false},
        {site("a", "link/redirect.html"), "myapp://merge?status=success&connector=42", false},
        {site("a", "link/csrf.html"), "myapp://merge?status=error", false},
        {site("a", "link/close.html"), "myapp://merge?status=success", false},
        {site("b", "hostile/link-done.html"), "myapp://merge?status=success", true},
    };
    for (const auto& c : cases) {
        auto signIn = auth.open(site("a", "link/connect.html"));
        BrowserSessionManager::Tab tab;
        ASSERT_TRUE(connectPageLoaded(tab)) << c.page.toStdString();
        EXPECT_TRUE(sessions->sessionStateForAgent("agent-1").connectorVerification);
        runSync(tab->loadDocument(c.page));  // the user follows a link
        if (c.quietAtFirst) {
            tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(2000));
            EXPECT_FALSE(signIn.isReady()) << "a foreign host's words end nothing";
        }
        ASSERT_TRUE(tovik::test::spinUntil([&] { return signIn.isReady(); }, std::chrono::seconds(20)))
            << c.page.toStdString();
        EXPECT_EQ(runSync(std::move(signIn)), c.callback) << c.page.toStdString();
        EXPECT_FALSE(sessions->sessionStateForAgent("agent-1").panelOpen);
    }

    // The service finishing in a popup: the popup is watched, read, and closed with the sign-in.
    auto signIn = auth.open(site("a", "link/connect.html"));
    BrowserSessionManager::Tab tab;
    ASSERT_TRUE(connectPageLoaded(tab));
    runSync(tab->evaluateJson("JSON.stringify({clicked: String(document.getElementById('popup').click())})"));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return sessions->tabsForAgent("agent-1").size() == 2; },
                                       std::chrono::seconds(20)));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return signIn.isReady(); }, std::chrono::seconds(20)));
    EXPECT_EQ(runSync(std::move(signIn)), "myapp://merge?status=success");
    ASSERT_TRUE(tovik::test::spinUntil([&] { return sessions->tabsForAgent("agent-1").size() == 1; },
                                       std::chrono::seconds(20)))
        << "the sign-in tab and its popup went";
}

// The stand-in's own one-time link pages: the user continues, the service's page says how it went.
TEST_F(BrowserFilesNativeTest, TheConnectorServicesLinkPagesEndTheirSignInInThePanel) {
    sessions->setActiveAgent("agent-1");
    auto external = [](QString) -> QCoro::Task<QString> {
        ADD_FAILURE() << "the panel runs it";
        co_return QString();
    };
    for (const auto& [slug, callback] : std::vector<std::pair<QString, QString>>{
             {"github", "myapp://merge?status=success"}, {"broken", "myapp://merge?status=error"}}) {
        const QString link = QStringLiteral("http://127.0.0.1:%1/merge-link/%2?uid=u1").arg(port).arg(slug);
        auto signIn = connectorSignIn(sessions, link, external);
        BrowserSessionManager::Tab tab;
        ASSERT_TRUE(tovik::test::spinUntil(
            [&] {
                tab = sessions->activeAutomationForAgent("agent-1");
                return tab && tab->title().startsWith("Link ") && !tab->isLoading();
            },
            std::chrono::seconds(20)))
            << slug.toStdString();
        runSync(tab->evaluateJson(
            "JSON.stringify({clicked: String(document.getElementById('continue').click())})"));
        ASSERT_TRUE(tovik::test::spinUntil([&] { return signIn.isReady(); }, std::chrono::seconds(20)))
            << slug.toStdString();
        EXPECT_EQ(runSync(std::move(signIn)), callback);
    }
}
