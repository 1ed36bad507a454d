// The agent settings offscreen: the dialog from 600 px and the pages below, the connector list
// (search, empty texts, columns, one action at a time, the sign-in leaving the list), the
// Bitbucket Server form, the detail popover and its placement, logos, and the permitted paths.
#include "core/permissions/app_pickers.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "platform/async/completer.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/presentation/cubit/settings_state.h"
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "rovivod_ai/src/widgets/dialogs/rovivod_settings_dialog.h"
#include "rovivod_ai/tests/field_typing.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// Sets just the fields the tests look at; the others keep the defaults of AgentConnector.
AgentConnector settingsConnector(const char* id, const char* name, bool connected,
                                 const char* description = "") {
    AgentConnector c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.connected = connected;
    return c;
}

// An in-memory catalog that writes down each call and can keep a sign-in waiting. The cubits and
// dialogs run against it, so a test decides when a connect ends and whether the form's token is
// accepted.
class SettingsCatalog final : public AgentConnectorCatalog {
  public:
    // The Bitbucket Server entry has to stay last, because connectWithForm replaces list.last().
    // GitHub is the one connected entry, which gives the badge "1 connected". Its description
    // carries markup, so the cards are also built with text that looks like HTML.
    QList<AgentConnector> list{settingsConnector("slack", "Slack", false, "Messages"),
                               settingsConnector("github", "GitHub", true, "<img src=file:x> Code"),
                               AgentConnector::bitbucketServer()};
    // One entry for each call, in order: "load", "connect slack", "disconnect github", or "form "
    // followed by the URL.
    QStringList calls;
    // While this is set, connect stays suspended until the test completes it. When it is null,
    // connect finishes at once.
    std::shared_ptr<Completer<Nothing>> hold;
    QCoro::Task<QList<AgentConnector>> load() override {
        calls.append("load");
        co_return QList<AgentConnector>(list);
    }
    QCoro::Task<void> connect(QString id) override {
        calls.append("connect " + id);
        if (hold) co_await hold->future();
    }
    QCoro::Task<QString> connectWithForm(QString, QString token, QString url) override {
        calls.append("form " + url);
        if (token == u"bad"_s) throw core::Failure(u"The personal access token was refused."_s);
        list.last() = AgentConnector::bitbucketServer(true, QUrl(url).host());
        co_return QUrl(url).host();
    }
    QCoro::Task<void> disconnect(QString id) override {
        calls.append("disconnect " + id);
        co_return;
    }
};

namespace {

// The folders these tests grant, pick and exclude: made under a temporary folder of the run, so
// no path outside it is named.
QString under(const QString& relative) {
    // Being static, the root is the same for the whole run and is removed when the process ends.
    // Equal arguments therefore give equal paths, which lets a test call this again to build the
    // object name of a row. mkpath also succeeds when the folder exists.
    static const QTemporaryDir root;
    const QString path = root.path() + relative;
    QDir().mkpath(path);
    return path;
}

}  // namespace

// Puts a themed window of 1200 by 800 around host, from which the dialogs are opened, and
// registers the two folder grant stores in the locator. Tests reach the open dialog through top()
// and shown(), not through pointers returned by the dialogs.
struct SettingsUi : ::testing::Test {
    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<SettingsCatalog> catalog = std::make_shared<SettingsCatalog>();
    std::unique_ptr<core::ThemeScope> scope;
    QWidget* host = nullptr;

    void SetUp() override {
        ServiceLocator& l = locator();
        auto reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
        auto writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        // The lambdas return objects made here, so whoever asks the locator gets the same store
        // the test reads from.
        l.registerLazySingleton<FolderReadGrantStore>([reads] { return reads; });
        l.registerLazySingleton<FolderWriteGrantStore>([writes] { return writes; });
        host = new QWidget;
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(host));
        scope->resize(1200, 800);
        scope->show();
        // The delay is static and outlives a test. Setting it here undoes the 30 ms of the popover
        // test, and a full second keeps popovers from opening during the short waits of the
        // others.
        ConnectorCard::hoverDelayMs = 1000;
    }
    void TearDown() override {
        // Open routes are closed and settled while their window still exists. The stores are
        // unregistered last, once the widgets that may use them are gone.
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>()) r->close();
        tovik::test::settle();
        scope.reset();
        tovik::test::settle();
        locator().unregister<FolderReadGrantStore>();
        locator().unregister<FolderWriteGrantStore>();
    }
    ui::ModalRoute* top() const {
        QList<ui::ModalRoute*> routes;
        // A route that is closing can still be a child of the scope, so it is skipped; otherwise a
        // dialog just dismissed would count as open. Children come in the order they were added,
        // so the last one left is the topmost.
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>())
            if (!r->isClosing()) routes << r;
        return routes.isEmpty() ? nullptr : routes.last();
    }
    template <typename T>
    T* shown() const {
        ui::ModalRoute* r = top();
        if (!r) return nullptr;
        // The content may be the wanted widget itself, as with a dialog, or hold it further down,
        // as with the connector list inside the settings dialog.
        if (auto* t = qobject_cast<T*>(r->content())) return t;
        return r->content()->findChild<T*>();
    }
    void open(RovivodSettingsTab tab, std::function<void()> started = {},
              std::function<void()> finished = {}) {
        RovivodSettingsDialog::Options o;
        o.catalog = catalog;
        o.initialTab = tab;
        o.onConnectStarted = std::move(started);
        o.onConnectFinished = std::move(finished);
        RovivodSettingsDialog::show(host, std::move(o));
        tovik::test::settle();
    }
    static QStringList cardIds(ConnectorsSettingsContent* content) {
        QStringList ids;
        for (ConnectorCard* c : content->cards()) ids << c->connector().id;
        return ids;
    }
};

}  // namespace

// 600 is the first width that gets the dialog and 599 the last that gets a page. At 599 the tab
// also decides which page is opened, while the dialog takes its title from its selected tab.
TEST_F(SettingsUi, DialogFrom600WideAndPagesBelow) {
    struct Case {
        int width;
        RovivodSettingsTab tab;
        const char* expected;  // the dialog's title, or "page:" + the page's title
    } cases[] = {
        {600, RovivodSettingsTab::permissions, "Permissions"},
        {600, RovivodSettingsTab::connectors, "Connect Apps"},
        {599, RovivodSettingsTab::permissions, "page:Settings"},
        {599, RovivodSettingsTab::connectors, "page:Connect Apps"},
    };
    for (const Case& c : cases) {
        scope->resize(c.width, 700);
        // Drops the calls of the previous round, so the check below counts the loads of this
        // opening alone.
        catalog->calls.clear();
        open(c.tab);
        QString got;
        if (auto* d = shown<RovivodSettingsDialog>()) got = d->title();
        // The prefix tells the page from the dialog where both are titled "Connect Apps". If
        // neither is found, got stays empty and the comparison fails.
        if (auto* p = shown<SettingsPage>()) got = u"page:"_s + p->title();
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.width;
        // The connectors load at once, also behind the permissions tab, so the badge is ready.
        if (c.width >= 600) {
            EXPECT_EQ(catalog->calls, QStringList{"load"}) << c.width;
        }
        ASSERT_TRUE(top());
        top()->close();
        tovik::test::settle();
        QTest::qWait(50);
    }
    scope->resize(900, 700);
    open(RovivodSettingsTab::permissions);
    auto* dialog = shown<RovivodSettingsDialog>();
    ASSERT_TRUE(dialog);
    dialog->selectTab(RovivodSettingsTab::connectors);
    tovik::test::settle();
    auto* badge = dialog->findChild<ConnectedBadge*>();
    ASSERT_TRUE(badge);
    // The dialog was opened on the permissions tab; the number comes from the catalog's single
    // connected entry, GitHub.
    EXPECT_EQ(badge->text(), "1 connected");
}

// Runs in two parts: first the search and a sign-in through the dialog, then a list of its own
// around a cubit that is kept busy, since the dialog's list closes as soon as a sign-in starts.
TEST_F(SettingsUi, ConnectorListSearchesAndKeepsOneActionAtATime) {
    scope->resize(900, 700);
    QStringList events;
    open(
        RovivodSettingsTab::connectors, [&] { events << "started"; }, [&] { events << "finished"; });
    auto* content = shown<ConnectorsSettingsContent>();
    ASSERT_TRUE(content);
    EXPECT_EQ(cardIds(content), (QStringList{"slack", "github", "bitbucket_server"}));

    // Blanks around the query are ignored, a query without a match shows its own empty text, and
    // clearing the field brings the list back.
    const std::pair<const char*, const char*> searches[] = {
        {"  Slack ", "list"}, {"nothing", "noMatch"}, {"", "list"}};
    for (const auto& [query, kind] : searches) {
        rovivod_ai::test::typeInto(content->searchField(), QString::fromUtf8(query));
        EXPECT_EQ(content->shownKind(), kind) << query;
    }
    rovivod_ai::test::typeInto(content->searchField(), u" Slack "_s);
    EXPECT_EQ(cardIds(content), QStringList{"slack"});
    rovivod_ai::test::typeInto(content->searchField(), QString());

    // A Merge sign-in: the list closes at once, every action waits, the callbacks run around it.
    catalog->hold = std::make_shared<Completer<Nothing>>();
    // The search was cleared above, so the first card is Slack again. With hold set, the sign-in
    // stays open and "started" can be seen without "finished".
    content->cards().first()->actionButton()->click();
    tovik::test::settle();
    EXPECT_EQ(events, QStringList{"started"});
    // No route is left although the sign-in is still waiting: the list does not stay open for the
    // result.
    EXPECT_FALSE(top());
    EXPECT_TRUE(catalog->calls.contains("connect slack"));
    catalog->hold->complete(Nothing());
    tovik::test::settle();
    EXPECT_EQ(events, (QStringList{"started", "finished"}));

    // While a connector is busy no card acts, and its own card says what to do.
    ConnectorsCubit cubit(catalog);
    tovik::test::settle();
    // The earlier completer is already complete and would let connect through at once, so a fresh
    // one is needed to keep the cubit busy.
    catalog->hold = std::make_shared<Completer<Nothing>>();
    // Started without waiting for it: the call is held until the completer is completed further
    // down, so runSync here would not come back.
    cubit.connect("slack");
    tovik::test::settle();
    // The cubit lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // default one would delete an object that was not made with new.
    ConnectorsSettingsContent busy(std::shared_ptr<ConnectorsCubit>(&cubit, [](ConnectorsCubit*) {}), {},
                                   host);
    busy.resize(479, 600);
    tovik::test::settle();
    // GitHub's and Bitbucket Server's buttons must be disabled too, not only that of Slack, the
    // connector being signed in.
    for (ConnectorCard* c : busy.cards())
        EXPECT_FALSE(c->actionButton()->isEnabled()) << c->connector().id.toStdString();
    EXPECT_TRUE(busy.cards().first()->showsSteps());
    // The held connect has to finish before the cubit is closed and leaves the stack; otherwise it
    // would remain suspended on an object that is gone.
    catalog->hold->complete(Nothing());
    tovik::test::settle();
    tovik::test::runSync(cubit.close());
}

// Takes one form through three submits: with empty fields, with a refused token and with an
// accepted one. The form stays open after the first two, so the same pointer is used until the
// last.
TEST_F(SettingsUi, BitbucketServerFormFailsWarnsAndThenLinks) {
    scope->resize(900, 700);
    auto cubit = std::make_shared<ConnectorsCubit>(catalog);
    tovik::test::settle();
    BitbucketServerConnectDialog::show(host, cubit);
    tovik::test::settle();
    auto* form = shown<BitbucketServerConnectDialog>();
    ASSERT_TRUE(form);
    // The field wraps its editor; the cast gives access to the line edit's echo mode.
    auto edit = [](ui::TovikInputField* f) { return qobject_cast<QLineEdit*>(f->editor()); };
    EXPECT_EQ(edit(form->tokenField())->echoMode(), QLineEdit::Password);
    // The catalog would accept an empty token, so the text expected below can only come from a
    // check made before the catalog's answer counts.
    tovik::test::runSync(form->submit());
    tovik::test::settle();
    EXPECT_EQ(form->errorText(), "Bitbucket Server requires a base URL and Personal Access Token");
    rovivod_ai::test::typeInto(form->urlField(), u"http://code.test"_s);
    EXPECT_EQ(form->errorText(), "");  // typing clears the error
    // The warning follows the scheme as it is typed: it shows for http and goes again for https,
    // without a submit.
    EXPECT_TRUE(form->warnsInsecure());
    rovivod_ai::test::typeInto(form->urlField(), u"https://code.test"_s);
    rovivod_ai::test::typeInto(form->tokenField(), u"bad"_s);
    EXPECT_FALSE(form->warnsInsecure());
    tovik::test::runSync(form->submit());
    tovik::test::settle();
    // The message of the Failure thrown by the catalog reaches the form unchanged.
    EXPECT_EQ(form->errorText(), "The personal access token was refused.");
    rovivod_ai::test::typeInto(form->tokenField(), u"good"_s);
    // A successful submit may delete the form. The guarded pointer turns null in that case, where
    // the plain one would be left dangling.
    QPointer<BitbucketServerConnectDialog> guard(form);
    tovik::test::runSync(form->submit());
    tovik::test::settle();
    tovik::test::settle();
    // Being deleted, being hidden and having no open route each count as closed.
    EXPECT_TRUE(!guard || !guard->isVisible() || !top());
    EXPECT_TRUE(cubit->state().connectors.last().connected);
    // The description is the host the catalog took from the URL, so the cubit holds the updated
    // entry and not the one it first loaded.
    EXPECT_EQ(cubit->state().connectors.last().description, "code.test");
    tovik::test::runSync(cubit->close());
}

// The popover sits 8 px from its anchor and 12 px inside the edges. Below: 100 + 60 + 8 = 168.
// With the anchor at 500 it would start at 568 and end at 648, past the height of 600, so it goes
// above: 500 - 80 - 8 = 412. At x = 700 it would run past 800, so it is moved to 800 - 320 - 12 =
// 468. In an overlay of 200 by 50 it fits nowhere and falls back to 12, 12.
TEST(ConnectorDetail, PlacementBelowAboveAndInsideTheEdges) {
    const struct {
        QSize overlay, popover;
        QPoint anchor;
        QSize anchorSize;
        QPoint expected;
    } cases[] = {
        {{800, 600}, {320, 80}, {100, 100}, {300, 60}, {100, 168}},  // below
        {{800, 600}, {320, 80}, {100, 500}, {300, 60}, {100, 412}},  // no room below: above
        {{800, 600}, {320, 80}, {700, 100}, {90, 60}, {468, 168}},   // kept 12 inside the right edge
        {{200, 50}, {320, 80}, {50, 10}, {100, 20}, {12, 12}},       // overlay too small: 12, 12
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectorDetailPosition(c.overlay, c.popover, c.anchor, c.anchorSize), c.expected)
            << c.anchor.x() << "," << c.anchor.y();
}

TEST(ConnectorLogos, OnlyWebAddressesAndSmallPictures) {
    const std::pair<const char*, bool> urls[] = {{"https://x.test/a.png", true},
                                                 {"http://x.test/a.png", true},
                                                 {"file:///etc/hostname", false},
                                                 {"file:x", false},
                                                 {"data:image/png;base64,AAAA", false},
                                                 {"https://", false},
                                                 {"  ", false}};
    for (const auto& [url, ok] : urls) EXPECT_EQ(isLoadableLogoUrl(url), ok) << url;
    // A small PNG made in memory, so the accepted case needs no picture file.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    picture.save(&b, "PNG");
    EXPECT_FALSE(decodeConnectorLogo(b.data()).isNull());
    EXPECT_TRUE(decodeConnectorLogo(QByteArray(50 * 1024 * 1024, 'x')).isNull());  // over the cap
    EXPECT_TRUE(decodeConnectorLogo("not a picture").isNull());
}

// Drives the hover popover with events sent by hand: moving from card A to card B, scrolling while
// B is hovered, and deleting the list. The state checked is static on ConnectorCard, which is how
// a single popover is kept across the cards.
TEST_F(SettingsUi, PopoverAfterRestingOneAtATimeAndHiddenOnScroll) {
    // Short enough for the waits of 80 ms below to outlast it.
    ConnectorCard::hoverDelayMs = 30;
    auto cubit = std::make_shared<ConnectorsCubit>(catalog);
    tovik::test::settle();
    auto* area = new QScrollArea(host);
    auto* content = new ConnectorsSettingsContent(cubit, {}, nullptr);
    // The scroll area takes ownership of the content, which was made without a parent. Deleting
    // the area at the end therefore deletes the cards as well.
    area->setWidget(content);
    area->setWidgetResizable(true);
    content->watchScroll(area);
    // A height of 120 is too little for the three cards, so the scroll bar gets a range to move
    // through.
    area->resize(700, 120);
    area->show();
    tovik::test::settle();
    const auto cards = content->cards();
    ASSERT_GE(cards.size(), 2);
    QEnterEvent enterA(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Starts A's delay; the Leave below arrives before the event loop runs again, so the delay
    // cannot have run out.
    QCoreApplication::sendEvent(cards[0], &enterA);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(cards[0], &leave);
    QCoreApplication::sendEvent(cards[1], &enterA);  // within the delay: A's never opens
    QTest::qWait(80);
    EXPECT_EQ(ConnectorCard::shownCard(), cards[1]);
    ASSERT_TRUE(ConnectorCard::shownPopover());
    // The popover must let the mouse through. If it took the pointer, the card beneath would
    // receive a Leave and lose the hover that keeps the popover open.
    EXPECT_TRUE(ConnectorCard::shownPopover()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Moving the scroll bar hides the popover within this call: the check below runs without
    // giving the event loop a turn.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_FALSE(ConnectorCard::shownCard());
    QTest::qWait(80);  // still resting on B: it opens again after scrolling
    EXPECT_EQ(ConnectorCard::shownCard(), cards[1]);
    delete area;
    // Deleting the shown card must also clear the static pointer, which would otherwise point to a
    // deleted widget.
    EXPECT_FALSE(ConnectorCard::shownCard());
    tovik::test::runSync(cubit->close());
}

// Grants one folder for writing and one for reading, then reverts only the read grant from its
// row. The write grant has to survive, which shows that a row acts on its own store and path.
TEST_F(SettingsUi, PermittedPathsRevertFromTheirRows) {
    auto reads = locator().get<FolderReadGrantStore>();
    auto writes = locator().get<FolderWriteGrantStore>();
    tovik::test::runSync(writes->remember(under(u"/p/repo"_s)));
    tovik::test::runSync(reads->remember(under(u"/p/notes"_s)));
    auto cubit = std::make_shared<PermissionsCubit>(std::make_shared<NoopMacosFolderScope>(),
                                                    std::static_pointer_cast<FolderReadGrantStore>(reads),
                                                    std::static_pointer_cast<FolderWriteGrantStore>(writes));
    PermissionsSettingsContent content(cubit, host);
    content.resize(600, 500);
    content.show();
    tovik::test::settle();
    // A row is named after its kind and path, joined by "|", so the same folder could be found
    // separately as "Read Only" and as "Read & Write".
    QWidget* row = content.findChild<QWidget*>(u"permittedPath:Read Only|"_s + under(u"/p/notes"_s));
    ASSERT_TRUE(row);
    auto* revert = row->findChild<ui::TovikAppButton*>();
    ASSERT_TRUE(revert);
    revert->click();
    tovik::test::settle();
    EXPECT_EQ(reads->saved(), QStringList());
    EXPECT_FALSE(content.findChild<QWidget*>(u"permittedPath:Read Only|"_s + under(u"/p/notes"_s)));
    EXPECT_TRUE(content.findChild<QWidget*>(u"permittedPath:Read & Write|"_s + under(u"/p/repo"_s)));
}

// The order of the loop matters: cancelling comes first and has to leave both stores filled, so
// that confirming still has something to forget.
TEST_F(SettingsUi, ResetAllAsksFirstThenForgetsEveryGrant) {
    auto reads = locator().get<FolderReadGrantStore>();
    auto writes = locator().get<FolderWriteGrantStore>();
    tovik::test::runSync(writes->remember(under(u"/p/repo"_s)));
    tovik::test::runSync(reads->remember(under(u"/p/notes"_s)));
    auto cubit = std::make_shared<PermissionsCubit>(std::make_shared<NoopMacosFolderScope>(), reads, writes);
    auto* content = new PermissionsSettingsContent(cubit, host);
    content->resize(600, 500);
    content->show();
    tovik::test::settle();
    for (const bool confirm : {false, true}) {
        content->confirmResetAll();
        tovik::test::settle();
        ASSERT_TRUE(top());
        ui::popRoute(top()->content(), confirm);
        tovik::test::settle();
        // Empty is expected exactly when the reset was confirmed, so one comparison serves both
        // rounds.
        EXPECT_EQ(writes->saved().isEmpty(), confirm);
        EXPECT_EQ(reads->saved().isEmpty(), confirm);
    }
    EXPECT_EQ(cubit->state().permittedCount(), 0);
}

namespace {

// Holds one saved folder, which gives the page a row to remove, and fails each attempt to change
// the list.
class RefusingExclusions final : public IndexExclusionStore {
  public:
    QStringList saved() const override { return {under(u"/p/old"_s)}; }
    bool covers(const QString&) const override { return false; }
    QCoro::Task<void> remember(QString) override {
        // The co_return after the throw is not reached, but it makes the function a coroutine. The
        // exception is then kept in the task and appears where the task is awaited; without it the
        // throw would leave the call itself.
        throw std::runtime_error("The exclusion list could not be saved.");
        co_return;
    }
    QCoro::Task<void> forget(QString) override {
        throw std::runtime_error("The exclusion list could not be saved.");
        co_return;
    }
};

// Fails each walk of a folder, again through the returned task, while pausing, resuming and
// cancelling do nothing.
class FailingWalkIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded) override {
        throw std::runtime_error("The folder could not be read.");
        co_return;
    }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

}  // namespace

// Tells two kinds of failure apart. A failed action leaves the cubit ready and puts its text in
// actionError, while a failed walk moves the cubit to IndexSettingsFailure, where Retry is
// offered.
TEST_F(SettingsUi, IndexErrorsStayOnThePageAndAFailedWalkOffersRetry) {
    auto reads = locator().get<FolderReadGrantStore>();
    auto writes = locator().get<FolderWriteGrantStore>();
    tovik::test::runSync(writes->remember(under(u"/p/repo"_s)));
    auto cubit = std::make_shared<IndexSettingsCubit>(std::make_shared<RefusingExclusions>(),
                                                      std::make_shared<FailingWalkIndex>(), reads, writes);
    auto* content = new IndexSettingsContent(cubit, host);
    content->resize(600, 700);
    content->show();
    // The lists are loaded asynchronously, and the row looked up below exists only once they are
    // there.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->isIdleReady(); }));
    tovik::test::settle();
    // Removing the stored exclusion fails: the text shows on the page, the lists stay.
    QWidget* excluded = content->findChild<QWidget*>(u"indexFolder:"_s + under(u"/p/old"_s));
    ASSERT_TRUE(excluded);
    excluded->findChild<ui::TovikAppButton*>()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !content->actionError().isEmpty(); }));
    EXPECT_EQ(content->actionError(), "The exclusion list could not be saved.");
    // The refused removal must not replace the lists with the failure state.
    EXPECT_TRUE(cubit->isIdleReady());
    // A failed re-index shows its text with Retry, which loads again.
    tovik::test::runSync(cubit->reindexFolder(under(u"/p/repo"_s)));
    tovik::test::settle();
    ASSERT_TRUE(std::holds_alternative<IndexSettingsFailure>(cubit->state()));
    ui::TovikAppButton* retry = nullptr;
    // The page holds several buttons without a name to go by, so the visible one is picked by its
    // text.
    for (auto* b : content->findChildren<ui::TovikAppButton*>())
        if (b->isVisible() && static_cast<QAbstractButton*>(b)->text() == u"Retry"_s) retry = b;
    ASSERT_TRUE(retry);
    retry->click();
    // The index would fail another walk as well, so getting back to ready shows that Retry loads
    // the lists and does not depend on a walk succeeding.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->isIdleReady(); }));
    tovik::test::runSync(cubit->close());
}

namespace {

// A working exclusion store kept in memory; folders is public so a test can compare what was
// stored.
class MemoryExclusions final : public IndexExclusionStore {
  public:
    QStringList folders;
    QStringList saved() const override { return folders; }
    bool covers(const QString& path) const override {
        for (const QString& f : folders)
            if (path == f || path.startsWith(f + u'/')) return true;
        return false;
    }
    QCoro::Task<void> remember(QString folder) override {
        folders.append(folder);
        co_return;
    }
    QCoro::Task<void> forget(QString folder) override {
        folders.removeAll(folder);
        co_return;
    }
};

// Each walk ends at once without reporting a record, so the page becomes ready without reading the
// disk.
class QuietWalkIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded) override { co_return; }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

// Hands out one folder when asked for a directory; nothing else is picked here.
class OneFolderPicker final : public core::PlatformPickers {
  public:
    QString folder;
    QCoro::Task<std::optional<QString>> pickImage(int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList) override { co_return std::nullopt; }
    // Gives the folder set by the test, so the dialog is answered with a choice each time and not
    // with the empty result of a cancel.
    QCoro::Task<std::optional<QString>> pickDirectory() override { co_return folder; }
};

}  // namespace

// "Add folder" on the index page: the picked folder is excluded and listed under "Excluded folders".
TEST_F(SettingsUi, AFolderPickedOnTheIndexPageIsExcluded) {
    auto writes = locator().get<FolderWriteGrantStore>();
    tovik::test::runSync(writes->remember(under(u"/p/repo"_s)));
    auto exclusions = std::make_shared<MemoryExclusions>();
    auto picker = std::make_shared<OneFolderPicker>();
    // Lies inside the granted /p/repo, so the exclusion takes a part out of a folder the index
    // covers.
    picker->folder = under(u"/p/repo/private"_s);
    // The picker is shared by the whole process, so the previous one is remembered here and put
    // back at the end for the tests that follow.
    const auto before = core::AppImagePicker::platform();
    core::AppImagePicker::setPlatform(picker);
    auto cubit = std::make_shared<IndexSettingsCubit>(exclusions, std::make_shared<QuietWalkIndex>(),
                                                      locator().get<FolderReadGrantStore>(), writes);
    auto* content = new IndexSettingsContent(cubit, host);
    content->resize(600, 700);
    content->show();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->isIdleReady(); }));
    tovik::test::settle();
    ui::TovikAppButton* add = nullptr;
    // Found by its visible text, as the button has no object name used here.
    for (auto* b : content->findChildren<ui::TovikAppButton*>())
        if (b->isVisible() && static_cast<QAbstractButton*>(b)->text() == u"Add folder"_s) add = b;
    ASSERT_TRUE(add);
    add->click();
    // Picking, storing and rebuilding the page happen after the click returns; the row appears
    // when all of it is done.
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return content->findChild<QWidget*>(u"indexFolder:"_s + under(u"/p/repo/private"_s)); }));
    EXPECT_EQ(exclusions->folders, QStringList{under(u"/p/repo/private"_s)});
    // Checked in the store above and in the cubit here, so a folder that was shown but not saved,
    // or saved but not shown, would be noticed.
    EXPECT_EQ(std::get<IndexSettingsReady>(cubit->state()).exclusions,
              QStringList{under(u"/p/repo/private"_s)});
    // Without the variable no picture is taken and the wait is skipped, so an ordinary run loses
    // no time here.
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QTest::qWait(300);
        content->grab().save(dir + u"/29-index-folder-excluded.png"_s);
    }
    core::AppImagePicker::setPlatform(before);
    tovik::test::runSync(cubit->close());
}
