// The cards a run hangs under a reply: the step ticker, the source and offer strips, the artifact
// list with its downloads and the connect-an-app card.
#include "platform/async/completer.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/widgets/chat/artifacts_list.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"
#include "rovivod_ai/src/widgets/chat/reply_strips.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

// The argument order differs from the field order: the name goes second in the summary but last
// here, so that most calls can leave it at read_file. The first field is "c" for each step made
// here, so two steps in a test can be told apart by label, phase or name, not by that field.
AgentToolCallSummary step(const QString& label, const QString& phase, const QString& name = u"read_file"_s) {
    return {u"c"_s, name, label, phase, {}};
}

}  // namespace

// The phase is compared without regard to case, and the active flag matters where the phase is
// still open. "running" gives running in an active run but failed once the run is over, since
// nothing will finish it any more. A closed phase keeps its meaning either way, an empty phase
// counts as done, and "refused" counts as failed.
TEST(ToolSteps, PhaseAndRunStateGiveTheChipState) {
    struct Case {
        const char* phase;
        bool active;
        ToolStepState want;
    } cases[] = {
        {"start", true, ToolStepState::running},   {"RUNNING", true, ToolStepState::running},
        {"running", false, ToolStepState::failed}, {"start", false, ToolStepState::failed},
        {"error", true, ToolStepState::failed},    {"Failed", false, ToolStepState::failed},
        {"done", true, ToolStepState::done},       {"completed", false, ToolStepState::done},
        {"", true, ToolStepState::done},           {"refused", false, ToolStepState::failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolStepState(step(u"x"_s, QString::fromLatin1(c.phase)), c.active), c.want)
            << c.phase << " active=" << c.active;
}

// The ticker shows one chip, that of the last step, and compares labels to choose between changing
// that chip and sliding in a new one. A progress of 1.0 means at rest; a lower value means the
// previous chip is still on its way out.
TEST(ToolSteps, SameLabelChangesInPlaceANewLabelSlidesIn) {
    AgentToolStepsList list({step(u"Reading notes"_s, u"start"_s)}, true);
    list.resize(400, list.sizeHint().height());
    list.show();
    ASSERT_TRUE(list.currentChip());
    EXPECT_EQ(list.currentChip()->state(), ToolStepState::running);
    EXPECT_EQ(list.progress(), 1.0);  // the first step shows without a slide

    // The label is unchanged, so the chip goes from running to done where it stands: there is no
    // previous chip and progress does not drop below 1.0.
    list.setSteps({step(u"Reading notes"_s, u"finished"_s)}, true);
    EXPECT_EQ(list.currentChip()->state(), ToolStepState::done);
    EXPECT_FALSE(list.previousChip());
    EXPECT_EQ(list.progress(), 1.0);

    // The pointer is taken before the update, because the chip that is current now must become the
    // previous one, the same object and not a copy of it.
    AgentToolStepChip* leaving = list.currentChip();
    list.setSteps({step(u"Reading notes"_s, u"done"_s), step(u"Searching the web"_s, u"start"_s)}, true);
    EXPECT_EQ(list.previousChip(), leaving);
    EXPECT_EQ(list.currentChip()->step().label, u"Searching the web"_s);
    // Read straight after setSteps, before the event loop turns, so the slide cannot have finished
    // yet; the wait below then lets it run to its end.
    EXPECT_LT(list.progress(), 1.0);
    EXPECT_TRUE(test::spinUntil([&] { return list.progress() == 1.0; }));

    // The run ends with the last step still open: it reads as failed.
    list.setSteps({step(u"Searching the web"_s, u"running"_s)}, false);
    EXPECT_EQ(list.currentChip()->state(), ToolStepState::failed);

    // With no steps left the current chip goes too, so callers have to expect a null currentChip.
    list.setSteps({}, false);
    EXPECT_FALSE(list.currentChip());
    EXPECT_FALSE(list.isVisibleTo(nullptr) && list.isVisible());
}

// The address is cut out of the label with the sentence's closing full stop left off, and a click
// on the chip hands it to the shared web page handler. A chip without an address has no link, and
// a click on it opens nothing.
TEST(ToolSteps, ALabelWithAnAddressOpensItWithoutTheFullStop) {
    QList<QUrl> opened;
    auto& handlers = chatLinkHandlers();
    // The handlers are reached through a reference and outlast this test, while the replacement
    // writes to a local list by reference. The old handler therefore has to be put back before the
    // list goes out of scope.
    const auto saved = handlers.openWebPage;
    handlers.openWebPage = [&](const QUrl& u) { opened << u; };
    AgentToolStepChip linked(step(u"Opening https://example.com/page."_s, u"done"_s), false);
    AgentToolStepChip plain(step(u"   "_s, u"done"_s, u"list_files"_s), false);
    linked.resize(linked.sizeHint());
    plain.resize(plain.sizeHint());
    ASSERT_EQ(linked.link(), std::optional<QString>(u"https://example.com/page"_s));
    EXPECT_FALSE(plain.link());
    EXPECT_EQ(plain.accessibleName(), u"list_files"_s);  // a blank label shows the tool's name
    // Both chips are clicked, the plain one first. The single entry expected below therefore shows
    // two things: the plain chip stayed silent and the linked one fired once.
    QTest::mouseClick(&plain, Qt::LeftButton);
    QTest::mouseClick(&linked, Qt::LeftButton);
    // The loop is settled while the recording handler is still installed, so an open that arrives
    // late still reaches the list.
    test::settle();
    handlers.openWebPage = saved;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), u"https://example.com/page"_s);
}

TEST(ReplyStrips, AmazonEntriesAreLeftOutAndTheHeadersCountTheRest) {
    AgentWebSource a{.title = u"Docs"_s, .url = u"https://docs.example/a"_s, .domain = u"docs.example"_s};
    AgentWebSource amazon{.title = u"Deal"_s, .url = u"https://x.test"_s, .domain = u"www.AMAZON.com"_s};
    AgentWebSource amzn{.title = u"Short"_s, .url = u"https://amzn.to/abc"_s};
    AgentWebSourcesStrip strip({a, amazon, amzn});
    EXPECT_EQ(strip.visibleSources().size(), 1);
    EXPECT_EQ(strip.headerText(), u"Sources (1)"_s);
    // When the filter leaves nothing, the strip hides itself rather than show a header with a
    // count of zero.
    AgentWebSourcesStrip onlyAmazon({amazon, amzn});
    EXPECT_TRUE(onlyAmazon.isHidden());

    AgentShoppingResult result;
    AgentShoppingOffer lamp{.merchant = u"Lamps Ltd"_s, .price = 12.5, .title = u"Desk lamp"_s};
    AgentShoppingOffer boxed{.merchant = u"Amazon.com"_s, .title = u"Lamp"_s};
    // The lamp is listed twice on purpose: the offer whose merchant is Amazon goes, but equal
    // offers are not merged, so three offers give two.
    result.offers = {lamp, boxed, lamp};
    AgentShoppingOffersStrip offers(result);
    EXPECT_EQ(offers.visibleOffers().size(), 2);
    EXPECT_EQ(offers.headerText(), u"Products (2)"_s);
    // A query takes the place of the count in the header: the 2 passed in no longer appears in the
    // text.
    result.query = u"desk lamp"_s;
    EXPECT_EQ(shoppingHeaderText(result, 2), u"Shopping: desk lamp"_s);
}

// A missing rating and a rating of 0 both give no text, so an unrated offer does not read as a bad
// one. 4.25 is exact in binary, so "4.3" shows that a tie is rounded up to one decimal. The review
// count is added in brackets once it is set.
TEST(ReplyStrips, RatingRow) {
    AgentShoppingOffer o;
    EXPECT_FALSE(offerRatingText(o));
    o.rating = 0;
    EXPECT_FALSE(offerRatingText(o));
    o.rating = 4.25;
    EXPECT_EQ(offerRatingText(o), std::optional<QString>(u"4.3"_s));
    o.reviews = 130;
    EXPECT_EQ(offerRatingText(o), std::optional<QString>(u"4.3 (130)"_s));
}

TEST(Artifacts, SubtitleByKind) {
    // Known extensions get a kind of their own, and an unknown one is shown in capitals, as in
    // "XYZ File". README has no extension, and the dot in its address's host is not mistaken for
    // one, so it is plain "File". A signed address adds its lifetime: X-Amz-Expires is in seconds,
    // so 3600 reads as a 1-hour link.
    const std::pair<AgentArtifact, QString> cases[] = {
        {{u"report.csv"_s, u"https://f.test/report.csv"_s}, u"CSV Spreadsheet"_s},
        {{u"book.xlsx"_s, u"https://f.test/b"_s}, u"Excel Spreadsheet"_s},
        {{u"photo.png"_s, u"https://f.test/p"_s}, u"PNG Image"_s},
        {{u"data.xyz"_s, u"https://f.test/d"_s}, u"XYZ File"_s},
        {{u"README"_s, u"https://f.test/files/README"_s}, u"File"_s},
        {{u"deck.pdf"_s, u"https://s3.test/deck.pdf?X-Amz-Signature=ab&X-Amz-Expires=3600"_s},
         u"PDF Document • 1-hour link"_s},
    };
    for (const auto& [artifact, want] : cases)
        EXPECT_EQ(artifactSubtitle(artifact), want) << artifact.name.toStdString();
}

namespace {

// A download cubit whose fetch and save steps are played by the test: no network, no dialog, no
// file written. The two functions capture this, so a rig must stay where it was built and outlive
// any download it started. They read answer and savePath when called, so a test may change both
// after construction.
struct DownloadRig {
    QStringList fetched;
    QList<std::pair<QString, QString>> saved;  // (extension, base name)
    // May throw to play a failed request; the exception then leaves the fetch coroutine and
    // reaches the cubit that awaits it.
    std::function<QByteArray(const QString&)> answer = [](const QString&) { return QByteArray("data"); };
    // An empty optional plays a user who cancels the save dialog.
    std::optional<QString> savePath = u"/tmp/saved.bin"_s;
    std::shared_ptr<ArtifactDownloadCubit> cubit = std::make_shared<ArtifactDownloadCubit>(
        [this](QString url) -> QCoro::Task<QByteArray> {
            // Noted before the answer is asked for, so a fetch that throws is counted as well.
            fetched << url;
            co_return answer(url);
        },
        [this](QByteArray, QString ext, QString base) -> QCoro::Task<std::optional<QString>> {
            saved.append({ext, base});
            co_return savePath;
        });
};

// An empty result means that no bar is up on this host, which is how the cancel case checks for
// silence.
QString snack(QWidget* host) {
    auto* bar = ui::TovikSnackBar::current(host);
    return bar ? bar->message() : QString();
}

}  // namespace

// The address is trimmed before it is fetched, and the trimmed form is also the key in the state.
// The lookups below use the address without its spaces and would miss if the raw text were stored.
TEST(Artifacts, DownloadSavesAndMarksTheTrimmedAddress) {
    DownloadRig rig;
    QWidget host;
    host.resize(600, 400);
    host.show();
    test::runSync(rig.cubit->downloadArtifact(&host, {u"report.csv"_s, u"  https://f.test/report.csv "_s}));
    EXPECT_EQ(rig.fetched, QStringList{u"https://f.test/report.csv"_s});
    EXPECT_TRUE(rig.cubit->state().isDownloaded(u"https://f.test/report.csv"_s));
    EXPECT_TRUE(rig.cubit->state().downloadingUrls.isEmpty());
    EXPECT_EQ(snack(&host), u"Downloaded report.csv"_s);
    ASSERT_EQ(rig.saved.size(), 1);
    // The name is split at its extension before the save step sees it: "report.csv" arrives as
    // "csv" and "report".
    EXPECT_EQ(rig.saved[0], std::make_pair(u"csv"_s, u"report"_s));

    // No name and no extension anywhere: a timestamped name and "bin".
    test::runSync(rig.cubit->downloadArtifact(&host, {QString(), u"https://f.test/blob"_s}));
    ASSERT_EQ(rig.saved.size(), 2);
    EXPECT_EQ(rig.saved[1].first, u"bin"_s);
    EXPECT_TRUE(rig.saved[1].second.startsWith(u"download_"_s)) << rig.saved[1].second.toStdString();

    // An empty address does nothing.
    test::runSync(rig.cubit->downloadArtifact(&host, {u"x.pdf"_s, u"  "_s}));
    // Still the two fetches from above: an address of blanks is empty after trimming and ends the
    // call before the fetch.
    EXPECT_EQ(rig.fetched.size(), 2);
}

// A download can end without a file in two ways. A failure, whether an exception or an answer
// without bytes, is reported in a snack bar; a cancelled save is the user's own choice and is not
// reported. In both cases the address must leave the downloading set, and it must not be marked as
// downloaded.
TEST(Artifacts, FailuresAndCancelling) {
    QWidget host;
    host.resize(600, 400);
    host.show();
    {
        DownloadRig rig;  // a 404, or an empty 200
        rig.answer = [](const QString& url) -> QByteArray {
            if (url.endsWith(u"404"_s)) throw std::runtime_error("HTTP 404");
            return {};
        };
        for (const QString& url : {u"https://f.test/404"_s, u"https://f.test/empty"_s}) {
            test::runSync(rig.cubit->downloadArtifact(&host, {u"notes.txt"_s, url}));
            EXPECT_EQ(snack(&host), u"Could not download notes.txt."_s);
            EXPECT_FALSE(rig.cubit->state().isDownloading(url));
            EXPECT_FALSE(rig.cubit->state().isDownloaded(url));
        }
        // Neither failure gets as far as the save step, so the user is not asked where to put an
        // empty file.
        EXPECT_TRUE(rig.saved.isEmpty());
    }
    {
        DownloadRig rig;  // the user cancels the save dialog
        rig.savePath.reset();
        // A host of its own: the failures above put their bar on the other widget, and a bar left
        // there would spoil the check for silence.
        QWidget quiet;
        quiet.resize(600, 400);
        quiet.show();
        test::runSync(rig.cubit->downloadArtifact(&quiet, {u"a.zip"_s, u"https://f.test/a.zip"_s}));
        EXPECT_TRUE(rig.cubit->state().downloadedUrls.isEmpty());
        EXPECT_TRUE(rig.cubit->state().downloadingUrls.isEmpty());
        EXPECT_TRUE(snack(&quiet).isEmpty());
    }
}

// The list is handed no cubit, so the test swaps the default fetch and save functions before
// building it. The fetch waits on a completer, which keeps the pill in its downloading state until
// the test lets go.
TEST(Artifacts, ThePillFollowsTheListState) {
    QWidget host;
    host.resize(600, 400);
    auto hold = std::make_shared<Completer<Nothing>>();
    // The defaults are shared by the whole process; they are copied here and put back at the end
    // so that later tests do not get the held fetch.
    ArtifactDownloadCubit::Fetch savedFetch = ArtifactDownloadCubit::defaultFetch();
    ArtifactDownloadCubit::Save savedSave = ArtifactDownloadCubit::defaultSave();
    ArtifactDownloadCubit::defaultFetch() = [hold](QString) -> QCoro::Task<QByteArray> {
        co_await hold->future();
        co_return QByteArray("x");
    };
    ArtifactDownloadCubit::defaultSave() = [](QByteArray, QString,
                                              QString) -> QCoro::Task<std::optional<QString>> {
        co_return u"/tmp/a.zip"_s;
    };
    {
        // The list lives in an inner block, so it is destroyed before the defaults are put back
        // and before its parent, which would otherwise try to delete a child on the stack.
        AgentArtifactsListWidget list({{u"a.zip"_s, u"https://f.test/a.zip"_s}}, &host);
        list.resize(520, 200);
        host.show();
        test::settle();
        EXPECT_EQ(list.headerText(), u"Artifacts (1)"_s);
        auto* pill = list.findChild<ArtifactDownloadPill*>();
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->caption(), u"Download"_s);
        EXPECT_EQ(pill->toolTip(), u"Download a.zip"_s);
        QTest::mouseClick(pill, Qt::LeftButton);
        EXPECT_TRUE(test::spinUntil([&] { return pill->isDownloading(); }));
        QTest::mouseClick(pill, Qt::LeftButton);  // not a second fetch while one runs
        hold->complete(Nothing{});
        EXPECT_TRUE(test::spinUntil([&] { return pill->caption() == u"Saved"_s; }));
        // New artifacts of the same reply keep the mark.
        list.setArtifacts({{u"a.zip"_s, u"https://f.test/a.zip"_s}, {u"b.pdf"_s, u"https://f.test/b.pdf"_s}});
        test::settle();
        QStringList captions;
        for (auto* p : list.findChildren<ArtifactDownloadPill*>()) captions << p->caption();
        // The captions follow the order of the artifacts: a.zip is still "Saved" because its
        // address is the same, and b.pdf starts fresh.
        EXPECT_EQ(captions, (QStringList{u"Saved"_s, u"Download"_s}));
        EXPECT_EQ(list.headerText(), u"Artifacts (2)"_s);
    }
    ArtifactDownloadCubit::defaultFetch() = savedFetch;
    ArtifactDownloadCubit::defaultSave() = savedSave;
}

// The id is tried first, trimmed and without regard to case. If it is empty or not in the catalog,
// the name decides, also without regard to case. With neither, as for "nope" without a name, there
// is no match, so callers must test the result before they use it.
TEST(ConnectCard, MatchingByIdThenName) {
    AgentConnector slack{.id = u"Slack"_s, .name = u"Slack"_s};
    AgentConnector drive{.id = u"gdrive"_s, .name = u"Google Drive"_s};
    const QList<AgentConnector> catalog{slack, drive};
    EXPECT_EQ(matchConnector({.id = u"  SLACK "_s}, catalog)->id, u"Slack"_s);
    EXPECT_EQ(matchConnector({.id = u""_s, .name = u"google drive"_s}, catalog)->id, u"gdrive"_s);
    EXPECT_EQ(matchConnector({.id = u"nope"_s, .name = u"Google Drive"_s}, catalog)->id, u"gdrive"_s);
    EXPECT_FALSE(matchConnector({.id = u"nope"_s}, catalog));
    // Both pairs read "abc" when simply joined. The key has to keep the border between id and
    // name, or a different set of apps would pass for the same one.
    EXPECT_NE(connectAppsKey({{.id = u"a"_s, .name = u"bc"_s}}),
              connectAppsKey({{.id = u"ab"_s, .name = u"c"_s}}));
}

// With no catalog to report a connection, a row leaves its loading state when its own flow
// completes or when the time-out fires. The test first lets the time-out win, then makes it too
// long to matter and completes two flows out of turn.
TEST(ConnectCard, WithoutACatalogAnAttemptEndsByItsFlowOrItsTimeOut) {
    const int savedTimeout = ConnectRequiredAppRow::timeoutMs();
    // Short enough for the first attempt to run out during the test. The value is shared by all
    // rows, so the old one is restored at the end.
    ConnectRequiredAppRow::timeoutMs() = 60;
    auto hold = std::make_shared<Completer<Nothing>>();
    QList<QString> asked;
    ConnectAppAction action = [&, hold](AgentConnectApp app) -> QCoro::Task<void> {
        asked << app.id;
        co_await hold->future();
    };
    // The last argument tells whether the reply was stopped; it is false until the final step
    // turns it on.
    AgentConnectRequiredCard card({{.id = u"notion"_s, .name = u"Notion"_s, .icon = u"notion"_s},
                                   {.id = u"bitbucket_server"_s, .name = u"Bitbucket Server"_s}},
                                  action, false);
    card.show();
    ASSERT_EQ(card.rows().size(), 2);
    ConnectRequiredAppRow* notion = card.rows()[0];
    ConnectRequiredAppRow* bitbucket = card.rows()[1];
    EXPECT_EQ(notion->trailingKind(), u"connect"_s);
    EXPECT_FALSE(notion->logoUrl());  // a bare name is no logo
    notion->onConnect();
    EXPECT_EQ(notion->trailingKind(), u"connecting"_s);
    EXPECT_TRUE(notion->showsBrowserHint());
    bitbucket->onConnect();
    EXPECT_FALSE(bitbucket->showsBrowserHint());  // a form connector never sends to the browser
    // The flow never ends: the time-out ends the loading, the hint stays.
    EXPECT_TRUE(test::spinUntil([&] { return !notion->isConnecting(); }));
    EXPECT_TRUE(notion->showsBrowserHint());
    // A second attempt: only its own completion ends it.
    ConnectRequiredAppRow::timeoutMs() = 600'000;
    auto second = std::make_shared<Completer<Nothing>>();
    action = [&, second](AgentConnectApp app) -> QCoro::Task<void> {
        asked << app.id;
        co_await second->future();
    };
    // The rows fetched earlier are used again after this call, so it has to keep the widgets of
    // unchanged apps while handing them the new action.
    card.setInputs({notion->app(), bitbucket->app()}, action, false);
    notion->onConnect();
    hold->complete(Nothing{});  // the first, late: ends nothing
    test::settle();
    EXPECT_TRUE(notion->isConnecting());
    second->complete(Nothing{});
    EXPECT_TRUE(test::spinUntil([&] { return !notion->isConnecting(); }));
    // The list now holds notion, bitbucket_server, notion: the time-out did not block a second
    // try, and the late end of the first flow did not start another.
    EXPECT_EQ(asked.count(u"notion"_s), 2);
    // A stopped reply gives every row its button back.
    notion->onConnect();
    card.setInputs({notion->app(), bitbucket->app()}, action, true);
    EXPECT_EQ(notion->trailingKind(), u"connect"_s);
    ConnectRequiredAppRow::timeoutMs() = savedTimeout;
}

namespace {

// A catalog with a fixed list, a count of its loads and a switch to hold a load open. The connect
// and disconnect calls end at once and leave the list alone, so the connected state changes when
// the test edits it.
class OneShotCatalog final : public AgentConnectorCatalog {
  public:
    QList<AgentConnector> list;
    int loads = 0;
    // Null lets a load finish at once. It is looked at when a load starts, so setting it affects
    // later loads and not one that has already passed the check.
    std::shared_ptr<Completer<Nothing>> hold;
    QCoro::Task<QList<AgentConnector>> load() override {
        ++loads;
        if (hold) co_await hold->future();
        // The list is copied after the wait, so an edit made while a load is held is part of what
        // that load returns.
        co_return QList<AgentConnector>(list);
    }
    QCoro::Task<void> connect(QString) override { co_return; }
    QCoro::Task<QString> connectWithForm(QString, QString, QString) override { co_return QString(); }
    QCoro::Task<void> disconnect(QString) override { co_return; }
};

}  // namespace

// The card finds the cubit through its parent widget and fills its rows from the catalog. The app
// says "SLACK" and the catalog "slack"; they still match, and the catalog's name, description and
// logo then win over the app's own.
TEST(ConnectCard, TheCatalogGivesNamesLogosAndTheConnectedState) {
    auto catalog = std::make_shared<OneShotCatalog>();
    catalog->list = {{.id = u"slack"_s,
                      .name = u"Slack Workspace"_s,
                      .description = u"Messages and channels"_s,
                      .logoUrl = u"https://logo.test/s.png"_s,
                      .connected = false}};
    auto cubit = std::make_shared<ConnectorsCubit>(catalog);
    // Lets the cubit's start-up work finish before a completer is set, so that the held load is
    // one caused by the card.
    test::settle();
    QWidget scope;
    provideConnectorsCubit(&scope, cubit);
    auto* card = new AgentConnectRequiredCard({{.id = u"SLACK"_s, .name = u"slack"_s}}, {}, false, &scope);
    catalog->hold = std::make_shared<Completer<Nothing>>();
    const int loadsAtStart = catalog->loads;
    card->setInputs({{.id = u"SLACK"_s, .name = u"slack"_s}}, {}, false);  // the same apps: no reload
    // The one reload dates from the card's construction; passing equal apps again adds none.
    EXPECT_EQ(card->reloadCount(), 1);
    card->setInputs({{.id = u"slack"_s, .name = u"Slack"_s}}, {}, false);
    // Just the letter case differs from the last call, yet it counts as a new set of apps: the
    // comparison of inputs respects case although the matching against the catalog does not.
    EXPECT_EQ(card->reloadCount(), 2);
    test::settle();
    ConnectRequiredAppRow* row = card->rows()[0];
    EXPECT_EQ(row->trailingKind(), u"loader"_s);  // while the catalog reloads
    // The flag is changed before the completer is released. In the other order the held load could
    // return the old, unconnected entry.
    catalog->list[0].connected = true;
    catalog->hold->complete(Nothing{});
    // The row is asked for afresh at each check, and again below, because a pointer from before
    // the reload may no longer be the row on show.
    EXPECT_TRUE(test::spinUntil([&] { return card->rows()[0]->trailingKind() == u"connected"_s; }));
    row = card->rows()[0];
    EXPECT_EQ(row->displayName(), u"Slack Workspace"_s);
    EXPECT_EQ(row->description(), u"Messages and channels"_s);
    EXPECT_EQ(row->logoUrl(), std::optional<QString>(u"https://logo.test/s.png"_s));
    EXPECT_FALSE(row->findChild<ui::TovikAppButton*>());  // nothing to press
    EXPECT_GT(catalog->loads, loadsAtStart);
    // The card goes before the cubit it listens to is closed; as a child it also takes itself off
    // its parent, so the parent will not delete it twice.
    delete card;
    test::runSync(cubit->close());
}
