// The workspace's settings and connectors against the stand-in: permissions reviewed and reverted,
// the connector list with Bitbucket Server failing then linking, a Merge connector linked through
// the sign-in page in its web view, and the narrow pages. With TOVIK_SHOTS_DIR set each stage is
// saved there for a person to look at.
#include "core/errors/exceptions.h"
#include "core/network/download_client.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "features/rovivod_ai/widgets/connect_app_flow.h"
#include "features/rovivod_ai/widgets/merge_link_dialog.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "rovivod_ai/src/widgets/dialogs/rovivod_settings_dialog.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/field_typing.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "rovivod_ai/tests/workspace/workspace_fixture.h"
#include "testing/helpers/shots.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;

namespace {

// Before the application object: Chromium reads its flags only once.
const bool kWebEnginePrepared = [] {
    // The call sits in the initializer of a namespace-scope constant, so it runs with the file's
    // static initialization and not from a test's SetUp. The returned bool only gives the constant
    // something to hold.
    tovik::ui::prepareWebEngine();
    return true;
}();

// Folder index whose task finishes at once and never calls its OnRecorded callback, so a folder
// grant in these tests starts no scan of the disk.
class QuietIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded) override { co_return; }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

// Signs in against the backend, then builds one bloc, one workspace view and the stores behind
// them for each test. The stores member must stay declared above reads and writes, because their
// initializers use stores.store and members are built in declaration order.
struct WorkspaceConnectors : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<AppFolderReadGrantStore> reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
    std::shared_ptr<AppFolderWriteGrantStore> writes =
        std::make_shared<AppFolderWriteGrantStore>(stores.store);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    std::shared_ptr<core::ApiClient> signedIn;
    std::shared_ptr<PluginCatalogRepositoryImpl> plugins;
    OperatorWorkspaceView* view = nullptr;

    // The base SetUp comes first, since the backend, client and repository used below belong to
    // it. After that the order is sign-in, locator registrations, bloc, view: each step uses what
    // the one before it made.
    void SetUp() override {
        AgentServiceFixture::SetUp();
        // The variable is process-wide, so TearDown unsets it; otherwise the next test in the same
        // process would inherit this backend's address.
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
        // A real account: the plugin service checks the user against the login token.
        core::PostOptions p;
        p.body = core::FormFields{{u"email"_s, Json("demo@tovik.test")}, {u"password"_s, Json("Password1!")}};
        p.bodyType = core::ApiBodyType::multipart;
        // There is no token yet at this point, so the sign-in request has to go out without one.
        p.authenticated = false;
        const Json session = tovik::test::runSync(client->post(u"app/signin"_s, std::move(p)));
        const Json& data = session["data"];
        const QString token = QString::fromStdString(data["access_token"].get<std::string>());
        core::UserProvider::onLogin(u"refresh"_s, core::UserEntity::fromJson(data), token);
        core::HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        // The token is a default header of this engine, so requests made through signedIn carry it
        // without further setup. The same options are used again for the download client below.
        o.defaultHeaders.set("Authorization", "Bearer " + token.toUtf8());
        signedIn = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), nullptr);

        registerScheduleServices(*this);
        ServiceLocator& l = locator();
        // The factory is lazy and may run after SetUp has returned, so it captures the options by
        // value; a reference to the local would dangle.
        l.registerLazySingleton<core::IDownloadClient>(
            [o] { return std::make_shared<core::DownloadClient>(std::make_shared<core::HttpEngine>(o)); });
        // The locator, the bloc and the fixture share the same grant store objects. That is what
        // lets a test remember a path through reads or writes before the settings open and look at
        // reads->saved() afterwards.
        l.registerLazySingleton<FolderReadGrantStore>([r = reads] { return r; });
        l.registerLazySingleton<FolderWriteGrantStore>([w = writes] { return w; });
        RovivodAiBlocDependencies deps = RovivodAiBlocDependencies::overRepository(repository);
        // One browser manager and one tool registry serve both the tool request handler and the
        // bloc's own dependencies. Building a second pair for either would split their state.
        auto browser = std::make_shared<BrowserSessionManager>();
        auto registry = std::make_shared<AgentToolRegistry>();
        deps.respondToToolRequest = std::make_shared<RespondToToolRequest>(repository, registry, browser);
        deps.tools = registry;
        deps.readGrants = reads;
        deps.writeGrants = writes;
        deps.driveGrants = std::make_shared<AppDriveListGrantStore>(stores.store);
        deps.fileIndex = std::make_shared<QuietIndex>();
        deps.folderScope = std::make_shared<NoopMacosFolderScope>();
        deps.browser = browser;
        deps.connectivity = [] { return nullptr; };
        // The dependencies are moved into the bloc here, so any field that a test needs replaced
        // has to be set above this line.
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        OperatorWorkspaceView::Options wo;
        wo.showIntroduction = false;
        // The view does not exist yet and _host is still null, so the opener gets the address of
        // the member and reads it when a link is opened. Copying the value here would leave the
        // opener with a null host for good.
        QPointer<QWidget>* host = &_host;
        const ConnectorLinkOpener opener = mergeLinkOpener([host] { return host->data(); });
        wo.catalog = MergeAgentConnectorCatalog::fromApiClient(signedIn, opener);
        plugins = std::make_shared<PluginCatalogRepositoryImpl>(signedIn);
        // The flow is built anew on each call, so it takes _host as it stands at that moment,
        // after the view has been assigned. It shares the opener with the catalog, so both ways of
        // connecting show the same sign-in dialog.
        wo.connectApp = [this, opener](AgentConnectApp app) {
            return connectAppFlow(opener, connectAppPluginsOver(plugins), _host)(app);
        };
        view = new OperatorWorkspaceView(bloc, wo);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(view));
        _host = view;
        scope->resize(1400, 900);
        scope->show();
        // The bloc loads asynchronously, and a test may start only once it is loaded and an agent
        // is selected. A failed assertion here makes GoogleTest skip the test body, while TearDown
        // still runs.
        ASSERT_TRUE(tovik::test::spinUntil([&] {
            const auto* s = std::get_if<RovivodAiLoaded>(&bloc->state());
            return s && !s->selectedAgentId.isEmpty();
        }));
    }
    // Takes things down from the outside in: open routes are closed while their parent still
    // lives, then the widgets go, then the fixture's hold on the bloc they were built over, and
    // last the services and the backend. Each settle lets queued closing and deletion work run
    // before the next layer disappears.
    void TearDown() override {
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>()) r->close();
        tovik::test::settle();
        scope.reset();
        tovik::test::settle();
        bloc.reset();
        unregisterScheduleServices();
        ServiceLocator& l = locator();
        l.unregister<core::IDownloadClient>();
        l.unregister<FolderReadGrantStore>();
        l.unregister<FolderWriteGrantStore>();
        qunsetenv("TOVIK_AGENT_BASE_URL");
        AgentServiceFixture::TearDown();
    }
    void shot(const QString& name) { tovik::test::shotIfAsked(scope.get(), name, 400); }
    // A route that is closing can still be found as a child for a while, so it is left out. Of the
    // others the last one found counts as the top: with the Bitbucket form open over the settings,
    // the form's route is returned.
    ui::ModalRoute* top() const {
        QList<ui::ModalRoute*> open;
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>())
            if (!r->isClosing()) open << r;
        return open.isEmpty() ? nullptr : open.last();
    }
    // Gives null both when no route is open and when the top route holds no T, so it also serves
    // to check that a dialog has gone. findChild searches below the content and not the content
    // itself, which is why the narrow-page test casts the content directly.
    template <typename T>
    T* shown() const {
        ui::ModalRoute* r = top();
        return r ? r->content()->findChild<T*>() : nullptr;
    }
    // A QPointer turns null when the view is destroyed, so an opener that outlives the view sees
    // no host instead of a dangling one.
    QPointer<QWidget> _host;
};

}  // namespace

TEST_F(WorkspaceConnectors, PermissionsAreReviewedAndRevertedFromTheRoster) {
    // Both grants are stored before the settings open, so the dialog has one path of each kind to
    // list.
    tovik::test::runSync(writes->remember(u"/srv/team/Projects"_s));
    tovik::test::runSync(reads->remember(u"/srv/team/Notes"_s));
    view->openSettings(false);
    tovik::test::settle();
    auto* dialog = shown<RovivodSettingsDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Permissions");
    shot(u"20-settings-permissions"_s);
    // A row is named by its access label, a bar and the path, here permittedPath:Read
    // Only|/srv/team/Notes. The label is part of the key, so the same folder could be listed under
    // another kind of access without a clash.
    const QString id = u"Read Only|"_s + u"/srv/team/Notes"_s;
    QWidget* row = dialog->findChild<QWidget*>(u"permittedPath:"_s + id);
    ASSERT_TRUE(row);
    row->findChild<QAbstractButton*>()->click();
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return !dialog->findChild<QWidget*>(u"permittedPath:"_s + id); }));
    // The row going away shows only that the list changed; the empty store shows that the revert
    // reached the saved grants as well.
    EXPECT_TRUE(reads->saved().isEmpty());
    shot(u"21-settings-permission-reverted"_s);
}

TEST_F(WorkspaceConnectors, BitbucketServerFailsThenLinksAndMergeConnectorsLinkThroughTheirPage) {
    view->openSettings(true);
    tovik::test::settle();
    auto* dialog = shown<RovivodSettingsDialog>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return dialog->connectors().state().status == ConnectorsLoadStatus::success; }));
    tovik::test::settle();
    auto* content = dialog->findChild<ConnectorsSettingsContent*>();
    ASSERT_TRUE(content);
    QStringList ids;
    for (ConnectorCard* c : content->cards()) ids << c->connector().id;
    // Later steps reach Bitbucket Server through cards().last() and connectors.last(), so its
    // place at the end of the list is a precondition for them as well as a result.
    EXPECT_EQ(ids.last(), "bitbucket_server");
    EXPECT_EQ(ids.size(), 8);
    // Web logos load; a file: logo and a 50 MB one show the puzzle piece.
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return content->cards().first()->findChild<ConnectorLogo*>()->showsPicture(); },
        std::chrono::seconds(10)));
    for (ConnectorCard* c : content->cards())
        if (c->connector().id == u"linear"_s) {
            EXPECT_FALSE(c->findChild<ConnectorLogo*>()->showsPicture());
        }
    EXPECT_TRUE(
        tovik::test::runSync(loadConnectorLogo(backend.baseUrl().toString() + u"/connector-logos-huge.png"_s))
            .isNull());
    // One request shows that the picture was really asked for and then turned down, not skipped
    // beforehand, and that the refusal led to no second try.
    EXPECT_EQ(requestsTo(u"/connector-logos-huge.png"_s).size(), 1);
    shot(u"22-connect-apps"_s);

    // Bitbucket Server: a refused token, then a linked server.
    content->cards().last()->actionButton()->click();
    tovik::test::settle();
    auto* form = shown<BitbucketServerConnectDialog>();
    ASSERT_TRUE(form);
    rovivod_ai::test::typeInto(form->urlField(), u"https://code.example.test"_s);
    rovivod_ai::test::typeInto(form->tokenField(), u"bad-token"_s);
    // submit is a task, and runSync carries it to its end, so the error text is ready to be read.
    // The form stays open after a refusal, and the second try below uses the same form with only
    // the token typed again.
    tovik::test::runSync(form->submit());
    tovik::test::settle();
    EXPECT_EQ(form->errorText(), "The personal access token was refused.");
    shot(u"23-bitbucket-server-refused"_s);
    rovivod_ai::test::typeInto(form->tokenField(), u"a-good-token"_s);
    tovik::test::runSync(form->submit());
    tovik::test::settle();
    // shown looks in the top route alone, so finding the settings dialog there means that the form
    // above it has closed.
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return shown<RovivodSettingsDialog>() && !shown<BitbucketServerConnectDialog>(); }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return dialog->connectors().state().connectedCount() == 1; }));
    EXPECT_EQ(dialog->connectors().state().connectors.last().description, "code.example.test");
    shot(u"24-bitbucket-server-linked"_s);

    // GitHub: the sign-in page in its own web view, "Continue", "All done!", the sync.
    ConnectorCard* github = nullptr;
    // The cards are fetched again from the dialog instead of reusing pointers from before the
    // link, since the connector list has changed in between.
    for (ConnectorCard* c : dialog->findChild<ConnectorsSettingsContent*>()->cards())
        if (c->connector().id == u"github"_s) github = c;
    ASSERT_TRUE(github);
    github->actionButton()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return shown<MergeLinkDialog>() != nullptr; }));
    auto* link = shown<MergeLinkDialog>();
    // The title is the sign that the sign-in page has loaded. A script run earlier would find no
    // element with the id continue, and the click would be lost.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return link->view()->title().startsWith(u"Link"_s); },
                                       std::chrono::seconds(20)));
    shot(u"25-link-verification"_s);
    // The dialog can finish and be destroyed between two polls, so the wait holds it through a
    // QPointer and treats null as finished.
    QPointer<MergeLinkDialog> guard(link);
    link->view()->page()->runJavaScript(u"document.getElementById('continue').click()"_s);
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return !guard || guard->isFinished(); }, std::chrono::seconds(20)));
    // The result is read from the workspace's own connectors, and the settings are then opened
    // afresh to show that a new dialog sees both links: Bitbucket Server and GitHub make 2.
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return view->connectors() && view->connectors()->state().connectedCount() == 2; },
        std::chrono::seconds(10)));
    view->openSettings(true);
    tovik::test::settle();
    auto* again = shown<RovivodSettingsDialog>();
    ASSERT_TRUE(again);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return again->connectors().state().connectedCount() == 2; }));
    shot(u"26-github-connected"_s);
    // The count is asserted before the first request is indexed, so a missing sync fails the test
    // here instead of reading past the end of the list.
    ASSERT_EQ(requestsTo(u"/plugins/merge/sync"_s).size(), 1);
    EXPECT_EQ(requestsTo(u"/plugins/merge/sync"_s)[0].form("connector"), "github");
}

TEST_F(WorkspaceConnectors, AFinishedPageWhoseSyncSaysNotLinkedStaysUnlinked) {
    // This test drives a catalog and cubit of its own, apart from the view's, and uses the view
    // only as the host for the sign-in dialog.
    auto catalog =
        MergeAgentConnectorCatalog::fromApiClient(signedIn, mergeLinkOpener([this] { return _host.data(); }));
    ConnectorsCubit cubit(catalog);
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return cubit.state().status == ConnectorsLoadStatus::success; }));
    // The connect call is not waited for, because it cannot end until the test has worked the
    // dialog it opens. Its end is seen further down, when connectingId becomes empty.
    cubit.connect(u"stubborn"_s);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return shown<MergeLinkDialog>() != nullptr; }));
    auto* link = shown<MergeLinkDialog>();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return link->view()->title().startsWith(u"Link"_s); },
                                       std::chrono::seconds(20)));
    link->view()->page()->runJavaScript(u"document.getElementById('continue').click()"_s);
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return !cubit.state().connectingId; }, std::chrono::seconds(20)));
    for (const AgentConnector& c : cubit.state().connectors)
        if (c.id == u"stubborn"_s) {
            EXPECT_FALSE(c.connected);
        }
    // The cubit is a local object, so it is closed to the end before it goes out of scope.
    tovik::test::runSync(cubit.close());
}

TEST_F(WorkspaceConnectors, NarrowWindowsGetTheSettingsPages) {
    // At 599 pixels the same openSettings(false) call that gives a Permissions dialog in the 1400
    // pixel window gives a SettingsPage titled Settings.
    scope->resize(599, 800);
    tovik::test::settle();
    view->openSettings(false);
    tovik::test::settle();
    auto* page = top() ? qobject_cast<SettingsPage*>(top()->content()) : nullptr;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Settings");
    shot(u"27-narrow-settings"_s);
    page->findChild<QAbstractButton*>(u"settingsTile:Connectors"_s)->click();
    tovik::test::settle();
    // Both the first page and the one behind the tile are SettingsPage objects, so the type alone
    // cannot show that the move happened; the title has to change from Settings to Connect Apps.
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        return top() && qobject_cast<SettingsPage*>(top()->content()) &&
               qobject_cast<SettingsPage*>(top()->content())->title() == u"Connect Apps"_s;
    }));
    // This wait gives the cards time to appear for the picture; its result is not checked.
    tovik::test::spinUntil([&] { return !top()->content()->findChildren<ConnectorCard*>().isEmpty(); });
    shot(u"28-narrow-connect-apps"_s);
}

TEST_F(WorkspaceConnectors, AReplysConnectButtonOpensTheFormOrTheSignIn) {
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return view->connectors()->state().status == ConnectorsLoadStatus::success; }));
    AgentConnectApp server;
    // The id differs from the list's bitbucket_server, and the name comes in lower case with
    // spaces around it. The server form must open all the same.
    server.id = u"code"_s;
    server.name = u" bitbucket server "_s;
    view->handleConnectApp(u"m1"_s, server);
    tovik::test::settle();
    ASSERT_TRUE(shown<BitbucketServerConnectDialog>());
    top()->close();
    tovik::test::settle();

    AgentConnectApp jira;
    jira.id = u"jira"_s;
    jira.name = u"Jira"_s;
    bool done = false;
    // The lambda captures nothing and takes what it needs as parameters, which are copied into the
    // coroutine's frame. Captures would live in the temporary closure, which is gone once the
    // coroutine first suspends and this statement ends.
    [](OperatorWorkspaceView* v, AgentConnectApp app, bool* done) -> QCoro::Task<void> {
        co_await v->handleConnectApp(u"m2"_s, app);
        *done = true;
    }(view, jira, &done);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return shown<MergeLinkDialog>() != nullptr; }));
    auto* link = shown<MergeLinkDialog>();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return link->view()->title().startsWith(u"Link"_s); },
                                       std::chrono::seconds(20)));
    link->view()->page()->runJavaScript(u"document.getElementById('continue').click()"_s);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return done; }, std::chrono::seconds(20)));
    // No further wait is needed: done is set after handleConnectApp has finished, and by then the
    // workspace's connectors must already show Jira as linked.
    bool linked = false;
    for (const AgentConnector& c : view->connectors()->state().connectors)
        if (c.id == u"jira"_s) linked = c.connected;
    EXPECT_TRUE(linked);
}

namespace {

// A label that is missing and one that is hidden both give an empty string, so comparing with the
// expected text also checks that the user can see it. isVisible needs the label's parents to be
// shown too.
QString shownText(const QWidget* row, const char* name) {
    const auto* t = row->findChild<ui::TovikText*>(QString::fromLatin1(name));
    return t && t->isVisible() ? t->text() : QString();
}

// Reads the dynamic property trailingKind from the first visible widget that has it. Hidden ones
// are passed over, so the answer is the state the row shows now, such as connect or connected.
QString trailing(const QWidget* row) {
    for (const QWidget* w : row->findChildren<QWidget*>())
        if (w->property("trailingKind").isValid() && w->isVisible())
            return w->property("trailingKind").toString();
    return QString();
}

}  // namespace

TEST_F(WorkspaceConnectors, AReplysConnectCardShowsTheCatalogAndTurnsConnectedAfterTheSignIn) {
    // Emitting the composer's signal sends the message as the composer would, without typing into
    // it.
    emit view->composer()->sendRequested(u"Please connect apps for my sprint planning"_s, {});
    chat::AgentConnectRequiredCard* card = nullptr;
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] {
            // The card arrives with the reply, so it is looked up on each poll. The wait also
            // needs two rows and the connect state on the first, as a card could be present before
            // its rows are ready.
            card = view->feed()->findChild<chat::AgentConnectRequiredCard*>();
            return card && card->isVisible() && card->rows().size() == 2 &&
                   trailing(card->rows()[0]) == u"connect"_s;
        },
        std::chrono::seconds(15)));
    chat::ConnectRequiredAppRow* github = card->rows()[0];
    EXPECT_EQ(shownText(github, "connectAppName"), "GitHub");
    EXPECT_EQ(shownText(github, "connectAppDescription"), "Repositories, issues and pull requests.");
    EXPECT_EQ(shownText(card->rows()[1], "connectAppDescription"), "Issues and boards.");
    // The address is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(github->logoUrl());
    EXPECT_TRUE(github->logoUrl()->endsWith(u"/connector-logos/2.png"_s));
    shot(u"29-reply-connect-card"_s);

    // "Connect": the page's sign-in, then the workspace reloads the catalog and the row says so.
    github->onConnect();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return shown<MergeLinkDialog>() != nullptr; }));
    auto* link = shown<MergeLinkDialog>();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return link->view()->title().startsWith(u"Link"_s); },
                                       std::chrono::seconds(20)));
    link->view()->page()->runJavaScript(u"document.getElementById('continue').click()"_s);
    // The row is taken from the card on each poll and not from the earlier github pointer, so the
    // check holds even if the rows are rebuilt. The row after it must still say connect, as only
    // GitHub was linked.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return trailing(card->rows()[0]) == u"connected"_s; },
                                       std::chrono::seconds(20)));
    EXPECT_EQ(trailing(card->rows()[1]), u"connect"_s);
    shot(u"30-reply-connect-card-connected"_s);
}

TEST_F(WorkspaceConnectors, AReplysOwnAddressIsOpenedAndFailuresSpeakAsThePageSays) {
    // The user id goes into the sign-in addresses built below, so an empty one ends the test
    // before any page is opened.
    const QString uid = signedInUid().value_or(QString());
    ASSERT_FALSE(uid.isEmpty());
    const auto run = [&](AgentConnectApp app) { view->handleConnectApp(u"m1"_s, app); };
    // Waits for the dialog, presses the page's button and waits for the end. The assertion macros
    // leave a function with a plain return, so this lambda has to return void, and a failure
    // inside it leaves the lambda and not the test.
    const auto finishLink = [&] {
        ASSERT_TRUE(tovik::test::spinUntil([&] { return shown<MergeLinkDialog>() != nullptr; }));
        auto* link = shown<MergeLinkDialog>();
        ASSERT_TRUE(tovik::test::spinUntil([&] { return link->view()->title().startsWith(u"Link"_s); },
                                           std::chrono::seconds(20)));
        QPointer<MergeLinkDialog> guard(link);
        link->view()->page()->runJavaScript(u"document.getElementById('continue').click()"_s);
        ASSERT_TRUE(
            tovik::test::spinUntil([&] { return !guard || guard->isFinished(); }, std::chrono::seconds(20)));
    };
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return view->connectors()->state().status == ConnectorsLoadStatus::success; }));

    // Only the address the agent sent: no link is asked of the plugin service.
    AgentConnectApp jira;
    jira.id = u"jira"_s;
    jira.name = u"Jira"_s;
    // The address is padded with spaces on both sides, so the page loads only if they are dropped
    // before it is opened.
    jira.connectUrl = u"  "_s + backend.url(u"/merge-link/jira?uid="_s + uid).toString() + u" "_s;
    run(jira);
    finishLink();
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] {
            for (const AgentConnector& c : view->connectors()->state().connectors)
                if (c.id == u"jira"_s) return c.connected;
            return false;
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(requestsTo(u"/plugins/merge/connect"_s).isEmpty());
    // Skipping the connect request does not skip the sync: one is still sent once the page has
    // finished.
    ASSERT_EQ(requestsTo(u"/plugins/merge/sync"_s).size(), 1);

    // A failed sign-in ("Authentication error") ends quietly.
    AgentConnectApp broken;
    broken.id = u"broken"_s;
    broken.name = u"Broken"_s;
    broken.connectUrl = backend.url(u"/merge-link/broken?uid="_s + uid).toString();
    run(broken);
    finishLink();
    // Settling first gives a message time to appear, so its absence means something. This check
    // has to come before the next case, which does put one up.
    tovik::test::settle();
    EXPECT_FALSE(ui::TovikSnackBar::current(view));

    // A server failure shows the server's own words.
    backend.enqueue("POST", "/plugins/merge/connect",
                    backend::BackendResponse::json(Json{{"message", "Plugin service paused"}}, 503));
    // No connectUrl is set here, so the link has to be asked of the plugin service, and that
    // request meets the queued 503. No sign-in dialog follows, so the test waits for the message
    // instead of calling finishLink.
    AgentConnectApp github;
    github.id = u"github"_s;
    github.name = u"GitHub"_s;
    run(github);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return ui::TovikSnackBar::current(view) != nullptr; }));
    EXPECT_EQ(ui::TovikSnackBar::current(view)->message(), "Plugin service paused");
}

TEST(ConnectErrorTexts, ApiMessagesCacheAndFallbacks) {
    // The parameter is auto, so each error is stored under its own type and connectErrorText can
    // tell the kinds apart when it rethrows the pointer.
    const auto text = [](auto error) { return connectErrorText(std::make_exception_ptr(error), u"Jira"_s); };
    EXPECT_EQ(text(core::ServerException(u" Plugin service paused "_s, 503)), "Plugin service paused");
    EXPECT_EQ(text(core::NetworkException(u"No internet connection detected."_s)),
              "No internet connection detected.");
    // The exception's own text, x, is not shown; a cache failure has one fixed message.
    EXPECT_EQ(text(core::CacheException(u"x"_s)), "No cached response found");
    // The word null counts as no message, so the fallback with the app's name is used. Blank text,
    // in the last case, ends the same way.
    EXPECT_EQ(text(core::ServerException(u"null"_s)), "Could not connect Jira.");
    // The leading "Exception: " is cut off and the rest is shown.
    EXPECT_EQ(text(std::runtime_error("Exception: Sync broke")), "Sync broke");
    EXPECT_EQ(text(std::runtime_error("  ")), "Could not connect Jira.");
}

TEST(ConnectCallbacks, OnlyAFinishedMyappCallbackCounts) {
    AgentConnectApp app;  // no id: nothing to sync
    const struct {
        const char* callback;
        bool connected;
    } cases[] = {
        {"MYAPP://merge?status=success", true},
        {"myapp://merge?status=error", false},
        {"myapp://merge", false},
        {"myapp://elsewhere", true},
        {"https://merge?status=success", false},
    };
    // The callback is added to the failure text, so a failing row of the table can be told from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(tovik::test::runSync(finishConnectCallback(app, QString::fromLatin1(c.callback), {})),
                  c.connected)
            << c.callback;
}
