// The stand-in's scripted download run in the agent's chat with its browser pane on Qt WebEngine:
// the agent opens the reports page, downloads the report into the downloads folder, lists its
// downloads and saves the page as PDF; a connector sign-in in the panel; an upload through the
// folder card. With TOVIK_SHOTS_DIR set (under Xvfb, xcb), each stage is saved there as a picture.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/native/web_view.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/webengine/preview_scheme.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWebEngineView>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace std::chrono_literals;
using tovik::test::spinUntil;

namespace {

// Before the application object: Chromium reads its flags and schemes only once.
const bool kPrepared = [] {
    tovik::ui::prepareWebEngine();
    tovik::webengine::registerPreviewScheme();
    tovik::kiv_webview::registerCallbackScheme();
    return true;
}();

class NoIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded onRecorded) override {
        if (onRecorded) onRecorded(1);
        co_return;
    }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

struct DownloadRun : AgentServiceFixture {
    QTemporaryDir downloads;
    rovivod_ai::test::StoreFixture stores;
    QTemporaryDir profiles;
    InProcessMessenger messenger;
    kiv_webview::NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    kiv_webview::WebviewManager web{MethodChannel(QString::fromLatin1(kiv_webview::kChannelName), messenger.appSide()),
                                    systemTimerSource()};
    std::shared_ptr<kiv_webview::CefRuntimeManager> runtime = std::make_shared<kiv_webview::CefRuntimeManager>(web);
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    AgentChatFrame* frame = nullptr;

    void SetUp() override {
        ASSERT_TRUE(kPrepared);
        AgentServiceFixture::SetUp();
        backend.setTimeScale(1);
        auto registry = std::make_shared<AgentToolRegistry>();
        registerBrowserTools(*registry,
                             BrowserDriverFactory::create(nullptr, sessions, {}, [this] { return downloads.path(); }));
        RovivodAiBlocDependencies deps = RovivodAiBlocDependencies::overRepository(repository);
        deps.respondToToolRequest = std::make_shared<RespondToToolRequest>(repository, registry, sessions);
        deps.tools = registry;
        deps.readGrants = std::make_shared<AppFolderReadGrantStore>(stores.store);
        deps.writeGrants = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        deps.driveGrants = std::make_shared<AppDriveListGrantStore>(stores.store);
        deps.fileIndex = std::make_shared<NoIndex>();
        deps.folderScope = std::make_shared<NoopMacosFolderScope>();
        deps.browser = sessions;
        deps.connectivity = [] { return nullptr; };
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        AgentChatFrameBrowser pane;
        pane.cubit = cubit;
        pane.environment.sessions = sessions;
        pane.environment.makeWebView = [this](std::shared_ptr<kiv_webview::WebViewController> c, QWidget* parent) -> QWidget* {
            return new kiv_webview::WebView(native, std::move(c), parent);
        };
        frame = new AgentChatFrame(bloc, pane);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(frame));
        scope->resize(1400, 860);
        scope->show();
    }
    void TearDown() override {
        scope.reset();
        tovik::test::runSync(cubit->close());
        tovik::test::runSync(bloc->close());
        bloc.reset();
        sessions->dispose();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        spinUntil([] { return false; }, 900ms);  // let the page and the chat paint
        QScreen* screen = scope->screen();
        const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb") && screen
                                 ? screen->grabWindow(scope->winId())
                                 : scope->grab();
        shot.save(dir + u'/' + name);
    }
    std::optional<AgentPermissionRequest> pendingCard(const QString& agent) const {
        for (const ChatMessage& m : loaded()->agentConversations.value(agent))
            if (m.permissionRequest && m.permissionRequest->decision == PermissionDecision::pending)
                return m.permissionRequest;
        return std::nullopt;
    }
    QString pageText(const char* expression) {
        auto tab = sessions->activeAutomationForAgent(loaded()->selectedAgentId);
        auto reading = tab->evaluateJson(QStringLiteral("JSON.stringify({v: String(%1)})").arg(QLatin1String(expression)));
        const Json j = tovik::test::runSync(std::move(reading), 20s);
        return QString::fromStdString(j.value("v", std::string("?")));
    }
};

}  // namespace

TEST_F(DownloadRun, TheReportIsDownloadedListedAndThePageSavedAsPdf) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s));
    const QString agent = loaded()->selectedAgentId;
    frame->composer()->setText(u"Please fetch the quarterly figures"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(frame->composer()->field(), &enter);

    ASSERT_TRUE(spinUntil(
        [&] {
            auto tab = sessions->activeAutomationForAgent(agent);
            return tab && tab->title() == "Reports and files";
        },
        60s));
    shoot(u"download-run-1-page.png"_s);

    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 90s));
    EXPECT_FALSE(pendingCard(agent)) << "saving into the downloads folder asks nothing";
    const auto listed = sessions->downloadsForAgent(agent);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().fileName, "q3-report.pdf");
    QFile report(downloads.filePath("q3-report.pdf"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().startsWith("%PDF-1.4"));
    QStringList pdfs = QDir(downloads.path()).entryList({"page_*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start("pdftotext", {downloads.filePath(pdfs.first()), "-"});
        p.waitForFinished(20000);
        EXPECT_TRUE(p.readAll().contains("Quarterly reports"));
    }
    EXPECT_EQ(loaded()->agentConversations.value(agent).last().text,
              "The quarterly report is in your Downloads folder as q3-report.pdf, and the page is saved beside it as a PDF.");
    shoot(u"download-run-2-done.png"_s);
}

TEST_F(DownloadRun, AConnectorSignInRunsInTheAgentsPanelAndClosesItWhenDone) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s));
    const QString agent = loaded()->selectedAgentId;
    sessions->setActiveAgent(agent);
    auto external = [](QString) -> QCoro::Task<QString> {
        ADD_FAILURE() << "the panel runs it";
        co_return QString();
    };
    auto signIn = connectorSignIn(sessions, backend.baseUrl().resolved(QUrl(u"/merge-link/github?uid=u1"_s)).toString(), external);
    ASSERT_TRUE(spinUntil(
        [&] {
            auto tab = sessions->activeAutomationForAgent(agent);
            return tab && tab->title() == "Link GitHub" && !tab->isLoading();
        },
        30s))
        << sessions->activeAutomationForAgent(agent)->url().toStdString() << " "
        << sessions->activeAutomationForAgent(agent)->title().toStdString();
    EXPECT_TRUE(sessions->sessionStateForAgent(agent).panelOpen);
    EXPECT_TRUE(sessions->sessionStateForAgent(agent).connectorVerification);
    shoot(u"sign-in-1-link-page.png"_s);
    pageText("document.getElementById('continue').click()");
    ASSERT_TRUE(spinUntil([&] { return signIn.isReady(); }, 20s));
    EXPECT_EQ(tovik::test::runSync(std::move(signIn)), "myapp://merge?status=success");
    EXPECT_FALSE(sessions->sessionStateForAgent(agent).panelOpen);
    shoot(u"sign-in-2-done.png"_s);
}

// An upload the agent asks for goes through the folder card: "Never" keeps the file from the page,
// allowing it puts the file into the page's file input.
TEST_F(DownloadRun, AnUploadAsksForItsFolderNeverKeepsTheFileFromThePageAndAllowingPutsItIn) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s));
    const QString agent = loaded()->selectedAgentId;
    QTemporaryDir folder;
    QFile file(folder.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("buy milk");
    file.close();
    const QString page = backend.baseUrl().resolved(QUrl(u"/browser-site/downloads.html"_s)).toString();
    tovik::test::runSync(sessions->openBrowserPanelForAgent(agent, page), 30s);
    ASSERT_TRUE(spinUntil(
        [&] {
            auto tab = sessions->activeAutomationForAgent(agent);
            return tab && tab->title() == "Reports and files" && !tab->isLoading();
        },
        30s));
    const auto toolResults = [&] {
        QStringList bodies;
        for (const auto& r : backend.requests())
            if (r.path.endsWith(QLatin1String("/tool-result"))) bodies.append(QString::fromStdString(json::dump(*r.json)));
        return bodies;
    };
    const Json call{{"name", "browser_upload_file"},
                    {"args", {{"path", json::toStdString(file.fileName())}, {"selector", "#doc"}}}};
    for (const PermissionDecision answer : {PermissionDecision::never, PermissionDecision::allowOnce}) {
        const qsizetype before = toolResults().size();
        bloc->add(UserMessageSent(u"tool call "_s + QString::fromStdString(json::dump(call))));
        ASSERT_TRUE(spinUntil([&] { return pendingCard(agent).has_value(); }, 30s));
        if (answer == PermissionDecision::never) shoot(u"upload-1-card.png"_s);
        bloc->add(PermissionDecisionSubmitted(pendingCard(agent)->id, answer));
        ASSERT_TRUE(spinUntil([&] { return toolResults().size() > before; }, 30s));
        const QString result = toolResults().at(before);
        if (answer == PermissionDecision::never) {
            EXPECT_TRUE(result.contains("The user did not allow uploading these files.")) << result.toStdString();
            EXPECT_EQ(pageText("document.getElementById('chosen').textContent"), "No file chosen");
        } else {
            EXPECT_TRUE(result.contains("Uploaded \\\"notes.txt\\\"")) << result.toStdString();
            EXPECT_EQ(pageText("document.getElementById('chosen').textContent"), "Chosen: notes.txt (8 bytes)");
        }
        ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 30s));
    }
    shoot(u"upload-2-chosen.png"_s);
}
