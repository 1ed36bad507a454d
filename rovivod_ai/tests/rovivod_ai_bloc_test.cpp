// RovivodAiBloc against the stand-in agent service: scripted runs that ask for a local tool, the
// cards and their answers, stop, and a broken stream picked up by the active-run poll. Timers and
// the clock are injected; the states a run produces are compared whole.
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/state_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace std::chrono_literals;

namespace {

using S = RovivodAiLoaded;

// Stands in for the folder walk. It reports three files at once and then returns, or waits on
// `gate` when one is set. The control calls are just written down and do not end the walk, so a
// test decides by itself when a cancelled walk returns.
class FakeFileIndex final : public DirectoryFileIndex {
  public:
    QStringList indexed;
    QStringList controls;
    std::shared_ptr<Completer<Nothing>> gate;  // holds each walk when set
    QCoro::Task<void> indexGrantedFolder(QString folder, bool, OnRecorded onRecorded) override {
        indexed.append(folder);
        // The report comes before the wait on the gate, so a test can see the count reach 3 while
        // the walk is still held.
        if (onRecorded) onRecorded(3);
        if (gate) co_await gate->future();
    }
    void pause() override { controls.append("pause"); }
    void resume() override { controls.append("resume"); }
    void cancel() override { controls.append("cancel"); }
};

// The connectivity watcher, switched by the test.
class FakeConnectivity final : public core::InternetConnectionService {
  public:
    bool online = true;
    StreamController<bool> changes = StreamController<bool>::broadcast();
    void set(bool value) {
        // The value is set before it is announced, so a listener that calls isConnected() while
        // handling the event already gets the new answer.
        online = value;
        changes.add(value);
    }
    bool isConnected() const override { return online; }
    Stream<bool> status() const override { return changes.stream(); }
    // This stream carries nothing, so a returning connection reaches the bloc through status()
    // alone.
    Stream<core::Restored> onInternetRestored() const override { return {}; }
    QCoro::Task<bool> checkConnection() override { co_return online; }
};

// "read_file" that first asks which of two folders the user means.
class ChoosingReadTool final : public AgentTool {
  public:
    // The folders offered to the user. A path that is one of them counts as chosen.
    QStringList folders;
    QString name() const override { return QStringLiteral("read_file"); }
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return false; }
    // An empty list ends the choosing. The first path is in none of the folders, so both are
    // offered; once the chosen folder stands in the arguments the list is empty and the permission
    // card can follow.
    QStringList folderChoices(const ToolArguments& args) const override {
        const QString path = QString::fromStdString(args.value("path", ""));
        return folders.contains(path) ? QStringList{} : folders;
    }
    QList<FolderApproval> approvalTargets(const ToolArguments& args) const override {
        return {{FolderAccess::read, QString::fromStdString(args.value("path", ""))}};
    }
    // The path is sent back in the result, so a test can tell which folder the call was finally
    // run with.
    QCoro::Task<AgentToolResult> execute(ToolArguments args) override {
        co_return AgentToolResult::ok(QStringLiteral("read"), Json{{"path", args.value("path", "")}});
    }
};

// "read_file" standing in for a browser tool that, while it runs, finds its element risky and asks
// the user once more through the browser sessions.
class AskingTool final : public AgentTool {
  public:
    // The tool has to hold the same session manager as the bloc. That is how its question gets
    // from confirmAction() to a card on the reply.
    std::shared_ptr<BrowserSessionManager> browser;
    // Empty until the user has answered, which lets a test tell a waiting tool from a refused one.
    std::optional<bool> answered;
    QString name() const override { return QStringLiteral("read_file"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    // The form without an agent id has nobody to ask, so it fails. A result other than "no run"
    // therefore shows that the call came in with its agent.
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        co_return AgentToolResult::failure("no run");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        BrowserActionConfirmation what{QStringLiteral("Approve purchase or payment action?"),
                                       QStringLiteral("The agent wants to trigger \"Place order\"."),
                                       QStringLiteral("Browser")};
        // The coroutine is held here until the user answers the card. Both answers end the call
        // with a result: yes gives "placed", and no gives the same denial text as a refused
        // permission card.
        auto asking = browser->confirmAction(agentId, std::move(what));
        const bool yes = co_await asking;
        answered = yes;
        co_return yes ? AgentToolResult::ok(QStringLiteral("placed"), Json::object())
                      : AgentToolResult::failure(QStringLiteral("Permission denied by user."));
    }
};

// A copy of the state changed by `change`.
template <typename F>
S with(S s, F change) {
    // `s` is a copy, so the caller's state stays as it was. Tests chain these calls to build each
    // expected state from the one before.
    change(s);
    return s;
}

// Gives a reference, so that expected states can be edited in place. A missing message is recorded
// as a test failure and a shared dummy is returned, which lets the test run on to its other
// checks. Asking for an unknown agent also adds an empty conversation to `s`.
ChatMessage& messageOf(S& s, const QString& agent, const QString& id) {
    auto& list = s.agentConversations[agent];
    for (ChatMessage& m : list)
        if (m.id == id) return m;
    static ChatMessage none;
    ADD_FAILURE() << "no message " << id.toStdString();
    return none;
}

struct BlocTest : AgentBlocFixture {
    std::shared_ptr<AppFolderReadGrantStore> reads;
    std::shared_ptr<AppFolderWriteGrantStore> writes;
    std::shared_ptr<FakeFileIndex> index = std::make_shared<FakeFileIndex>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    // Stands still unless a test moves it. Message ids are made from it, so a test moves it before
    // a second send in the same chat; without that both turns would get the same ids. It also
    // gives the "9:05 AM" in the expected states.
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
    std::shared_ptr<FakeConnectivity> connectivity;  // none: online
    std::shared_ptr<AgentToolRegistry> registry = std::make_shared<AgentToolRegistry>();
    RovivodAiBlocDependencies deps;
    QTemporaryDir files;
    QString folder;
    QString notes;

    const QString kAgent = QStringLiteral("agent-01");
    QString ms() const { return QString::number(clock.toMSecsSinceEpoch()); }
    // Depends on the clock at the time of the call. A test that needs the id of an earlier reply
    // has to save it before moving the clock.
    QString placeholderId() const { return QStringLiteral("agent_thinking_") + ms(); }
    QString userId() const { return QStringLiteral("user_") + ms(); }

    void SetUp() override {
        AgentServiceFixture::SetUp();
        // The canonical path is used because a temporary folder may be reached through a link, and
        // the tests compare this path with the one on the card and in the saved grants.
        folder = QDir(files.path()).canonicalPath() + QStringLiteral("/notes");
        QDir().mkpath(folder);
        notes = folder + QStringLiteral("/today.txt");
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is looked for in the posted tool result, which proves that the file was really
        // read.
        f.write("buy milk");
        f.close();

        // Both grant stores sit on the store that the bloc also gets, and the tool takes its
        // folders from these same two objects. A grant saved through the card can therefore be
        // seen by the tool that runs next.
        reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
        writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        registry->registerTool(
            std::make_shared<ReadFileTool>(grantFolderProvider(reads, writes), nullptr, nullptr));
        deps = agentBlocDependencies(repository, registry, std::make_shared<BrowserSessionManager>(),
                                     stores.store);
        deps.readGrants = reads;
        deps.writeGrants = writes;
        deps.fileIndex = index;
        deps.timers = timers;
        // The clock is read anew at each call, so a test moves the bloc's time by assigning to
        // `clock`, with no need for a new bloc.
        deps.now = [this] { return clock; };
        // This too is read when called, but the bloc made at the end of SetUp() may ask before a
        // test has put a watcher in. A test with a watcher calls rebuild() after setting it.
        deps.connectivity = [this]() -> std::shared_ptr<core::InternetConnectionService> {
            return connectivity;
        };
        bloc = std::make_unique<RovivodAiBloc>(deps);
    }
    // A new bloc over the same services (after the test changed them).
    void rebuild() {
        // The old bloc is closed and waited for before the new one is made, so the two do not work
        // on the shared services at the same time.
        tovik::test::runSync(bloc->close());
        bloc = std::make_unique<RovivodAiBloc>(deps);
    }
    // Leaves out states that are not loaded ones, such as the loading state at the start.
    static QList<S> loadedOf(const QList<RovivodAiState>& states) {
        QList<S> out;
        for (const auto& s : states)
            if (const S* l = std::get_if<S>(&s)) out.append(*l);
        return out;
    }

    // The states a read request for the notes produces up to its permission card.
    QList<S> statesUpToCard(const S& before, const QString& text, const QString& runId) {
        // Builds six whole states, each from the one before: the new turn, the run id, the
        // service's status, the tool step, the status with the tool's name, and the card. Since
        // whole states are compared, a field that changes one step early or late makes the test
        // fail.
        QList<S> out;
        S s = before;
        ChatMessage user;
        user.id = userId();
        user.sender = MessageSender::user;
        user.text = text;
        user.time = QStringLiteral("9:05 AM");
        ChatMessage ph;
        ph.id = placeholderId();
        ph.statusText = QStringLiteral("Working on it...");
        ph.time = QStringLiteral("9:05 AM");
        ph.state = AgentActionState::thinking;
        // The colour and shape come from the first roster entry, so `before` must have agent-01 at
        // the top.
        ph.agentColor = s.agents.first().color;
        ph.agentShape = s.agents.first().shape;
        s.agentConversations[kAgent].append(user);
        s.agentConversations[kAgent].append(ph);
        // Sending already moves the agent to the top with the user's text as its snippet; the
        // reply's text takes that place when the run ends.
        s.agents = fold::updateAgentRosterSnippet(kAgent, s.agents, text, QStringLiteral("9:05 AM"));
        s.thinkingAgentIds.insert(kAgent);
        out.append(s);
        out.append(s = with(s, [&](S& x) {
                       // The run id is kept twice: by agent, which is where the stop test reads
                       // it, and on the reply itself.
                       x.activeRunIdByAgent.insert(kAgent, runId);
                       messageOf(x, kAgent, ph.id).runId = runId;
                   }));
        out.append(s = with(s, [&](S& x) {
                       messageOf(x, kAgent, ph.id).statusText = QStringLiteral("Looking for your notes");
                   }));
        out.append(s = with(s, [&](S& x) {
                       ChatMessage& m = messageOf(x, kAgent, ph.id);
                       m.tools = {AgentToolCallSummary{"c1", "read_file", "Reading notes", "start", ""}};
                       m.statusText = QStringLiteral("Reading notes");
                   }));
        out.append(
            s = with(s, [&](S& x) { messageOf(x, kAgent, ph.id).statusText = QStringLiteral("read_file"); }));
        out.append(s = with(s, [&](S& x) {
                       AgentPermissionRequest card;
                       // The card has the id of the reply it sits on. Answers are sent with
                       // placeholderId() for that reason.
                       card.id = ph.id;
                       card.category = QStringLiteral("Folder access");
                       card.title = QStringLiteral("Read files in notes");
                       // The tool asked for today.txt, but the card asks for the folder that holds
                       // it, and that folder is what gets saved and indexed.
                       card.targetPath = folder;
                       card.actionDescription = QStringLiteral("Read files in this folder.");
                       card.description =
                           QStringLiteral("This applies to this agent. You can change it later in Settings.");
                       messageOf(x, kAgent, ph.id).permissionRequest = card;
                       x.needsInputAgentIds.insert(kAgent);
                   }));
        return out;
    }
};

bool hasCard(const S& s, const QString& agent) {
    return pendingCardOf(s, agent).has_value();
}

}  // namespace

TEST_F(BlocTest, AlwaysAllowStoresTheGrantIndexesOnceRunsTheToolAndCompletes) {
    loadWorkspace();
    const S before = loaded();
    EXPECT_EQ(before.agents.size(), 20);
    EXPECT_EQ(before.selectedAgentId, kAgent);
    EXPECT_TRUE(before.hasMoreAgents);

    // The recorder starts after the workspace has loaded, so its first entry is the state made by
    // the send.
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    const QString text = QStringLiteral("read my notes ") + notes;
    bloc->add(UserMessageSent(text));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, kAgent); }));
    // The service chooses the run id, so it is read from the state and then put into the expected
    // ones.
    const QString runId = loaded().activeRunIdByAgent.value(kAgent);
    ASSERT_FALSE(runId.isEmpty());
    const QList<S> upToCard = statesUpToCard(before, text, runId);
    EXPECT_EQ(loadedOf(states.values()), upToCard)
        << "a tool request for an ungranted folder puts a card on the reply";
    EXPECT_TRUE(toolResults().isEmpty());

    // Marks where the states before the answer end. The comparison further down starts at this
    // point.
    const qsizetype seen = states.values().size();
    bloc->add(PermissionDecisionSubmitted(placeholderId(), PermissionDecision::alwaysAllow));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();

    // The card shows the answer, the folder is indexed once (count 0, then what the index
    // reports), and the card goes once the call has run.
    S s = upToCard.last();
    QList<S> afterAnswer;
    // The answered card stays on the reply with its decision filled in, while the agent stops
    // asking for input. The card itself goes later, as a change of its own.
    afterAnswer.append(s = with(s, [&](S& x) {
                           ChatMessage& m = messageOf(x, kAgent, placeholderId());
                           m.permissionRequest =
                               m.permissionRequest->copyWith(PermissionDecision::alwaysAllow);
                           x.needsInputAgentIds.remove(kAgent);
                       }));
    afterAnswer.append(s = with(s, [](S& x) { x.isIndexing = true; }));
    afterAnswer.append(s = with(s, [](S& x) { x.indexingFileCount = 3; }));
    afterAnswer.append(s = with(s, [](S& x) { x.isIndexing = false; }));
    afterAnswer.append(
        s = with(s, [&](S& x) { messageOf(x, kAgent, placeholderId()).permissionRequest.reset(); }));
    // Just the five states after the answer are compared. What follows is the service's streamed
    // reply, whose result is checked field by field below.
    EXPECT_EQ(loadedOf(states.values().mid(seen, afterAnswer.size())), afterAnswer);

    EXPECT_EQ(reads->saved(), QStringList{folder});
    EXPECT_EQ(index->indexed, QStringList{folder});
    const QStringList posted = toolResults();
    ASSERT_EQ(posted.size(), 1);
    // The start of the result is compared and then the file's text is looked for, so the test does
    // not depend on the other fields a read returns.
    EXPECT_TRUE(posted[0].startsWith(QStringLiteral(R"({"callId":"c1","ok":true)")))
        << posted[0].toStdString();
    EXPECT_TRUE(posted[0].contains(QLatin1String("buy milk")));

    const S& done = loaded();
    const ChatMessage reply = done.agentConversations.value(kAgent).last();
    EXPECT_EQ(reply.id, runId) << "the finished reply takes the service's id";
    EXPECT_EQ(reply.text, QStringLiteral("I read your notes."));
    EXPECT_EQ(reply.state, AgentActionState::idle);
    EXPECT_FALSE(reply.permissionRequest);
    EXPECT_EQ(reply.followUps, (QStringList{"Summarise them", "Find dates"}));
    EXPECT_TRUE(done.thinkingAgentIds.isEmpty() && done.needsInputAgentIds.isEmpty() &&
                done.activeRunIdByAgent.isEmpty());
    EXPECT_EQ(done.agents.first().snippet, QStringLiteral("I read your notes."));
    EXPECT_EQ(done.agents.first().name, before.agents.first().name)
        << "a snippet never renames a named agent";

    // The grant stays: the next run reads without a card and indexes the folder again.
    clock = clock.addSecs(60);
    bloc->add(UserMessageSent(text));
    // Four messages are two turns. The size is part of the wait because the mark alone could still
    // be the one from the first run.
    ASSERT_TRUE(waitLoaded([&](const S& x) {
        return x.completedAgentIds.contains(kAgent) && x.agentConversations.value(kAgent).size() == 4;
    }));
    EXPECT_EQ(toolResults().size(), 2);
    // The saved grant takes away the card but not the index walk: the same folder is walked again
    // for the second run.
    EXPECT_EQ(index->indexed, (QStringList{folder, folder}));
}

TEST_F(BlocTest, NeverPostsTheDenialAndTheRunGoesOnEvenWhenAnotherAgentIsSelected) {
    loadWorkspace();
    const QString text = QStringLiteral("read my notes ") + notes;
    bloc->add(UserMessageSent(text));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, kAgent); }));
    // The user looks at another agent before answering; the answer still belongs to agent-01's run.
    bloc->add(AgentSelected(loaded().agents.at(1)));
    ASSERT_TRUE(
        waitLoaded([](const S& s) { return s.selectedAgentId == "agent-02" && !s.isLoadingMessages; }));
    // Taken after the selection has settled, so the first recorded state differs from it by the
    // answer alone.
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    bloc->add(PermissionDecisionSubmitted(placeholderId(), PermissionDecision::never));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();

    // The answer changes agent-01's reply although agent-02 is selected. An answer handled by
    // selection would look for the card in the wrong conversation.
    const S answered = with(before, [&](S& x) {
        ChatMessage& m = messageOf(x, kAgent, placeholderId());
        m.permissionRequest = m.permissionRequest->copyWith(PermissionDecision::never);
        x.needsInputAgentIds.remove(kAgent);
    });
    ASSERT_FALSE(states.values().isEmpty());
    EXPECT_EQ(std::get<S>(states.values().first()), answered);
    // The denial is posted as a failed result for the same call id, and this is what lets the run
    // go on to its answer. With no result the service would still be waiting for c1.
    EXPECT_EQ(toolResults(),
              QStringList{R"({"callId":"c1","ok":false,"error":"Permission denied by user."})"});
    EXPECT_TRUE(reads->saved().isEmpty());
    EXPECT_TRUE(index->indexed.isEmpty());
    const S& done = loaded();
    EXPECT_EQ(done.selectedAgentId, QStringLiteral("agent-02"));
    EXPECT_EQ(done.agentConversations.value(kAgent).last().text, QStringLiteral("I read your notes."));
    EXPECT_FALSE(done.agentConversations.value(kAgent).last().permissionRequest);
    // The refused step stays refused though the service reports it done.
    EXPECT_EQ(done.agentConversations.value(kAgent).last().tools,
              (QList<AgentToolCallSummary>{{"c1", "read_file", "Reading notes", "refused", ""}}));
}

TEST_F(BlocTest, StopEndsTheReplyWithTheServicesStoppedUpdate) {
    loadWorkspace();
    bloc->add(UserMessageSent(QStringLiteral("please wait")));
    // The text shows that the stream has begun, so the stop hits a run in progress and there is
    // already something to keep.
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().text == QStringLiteral("Starting the long task.");
    }));
    const S before = loaded();
    const QString runId = before.activeRunIdByAgent.value(kAgent);
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    bloc->add(UserMessageStopRequested());
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/api/agent/runs/%1/stop").arg(runId)).size(), 1);

    // The stop gives a single state in which all of this changes together. The reply takes the
    // run's id from the service's update, keeps the text it had, and counts as completed.
    const S stopped = with(before, [&](S& x) {
        ChatMessage& m = messageOf(x, kAgent, placeholderId());
        m.id = runId;
        m.stopped = true;
        m.state = AgentActionState::idle;
        x.agents = fold::updateAgentRosterSnippet(kAgent, x.agents, m.text, QStringLiteral("9:05 AM"));
        x.thinkingAgentIds.remove(kAgent);
        x.activeRunIdByAgent.remove(kAgent);
        x.completedAgentIds.insert(kAgent);
    });
    EXPECT_EQ(loadedOf(states.values()), QList<S>{stopped});
}

TEST_F(BlocTest, AFailedStopFinishesTheReplyLocally) {
    loadWorkspace();
    // One answer is queued for the stop request, and it is a server error.
    backend.enqueue("POST", "/api/agent/runs/:id/stop", BackendResponse::json({{"message", "busy"}}, 500));
    bloc->add(UserMessageSent(QStringLiteral("please wait")));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().text == QStringLiteral("Starting the long task.");
    }));
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    bloc->add(UserMessageStopRequested());
    // The wait is on the thinking mark, because a stop finished locally does not mark the agent as
    // completed and a wait for that mark would time out.
    ASSERT_TRUE(waitLoaded([&](const S& s) { return !s.thinkingAgentIds.contains(kAgent); }));
    tovik::test::settle();

    // Compared with the stop that succeeds, the reply keeps its placeholder id, since no message
    // came from the service, and the completed mark is missing.
    const S stopped = with(before, [&](S& x) {
        ChatMessage& m = messageOf(x, kAgent, placeholderId());
        m.stopped = true;
        m.state = AgentActionState::idle;
        x.agents = fold::updateAgentRosterSnippet(kAgent, x.agents, m.text, QStringLiteral("9:05 AM"));
        x.thinkingAgentIds.remove(kAgent);
        x.activeRunIdByAgent.remove(kAgent);
    });
    EXPECT_EQ(loadedOf(states.values()), QList<S>{stopped})
        << "shown stopped at once, not counted as completed";
}

TEST_F(BlocTest, ABrokenStreamRecoversThroughTheActiveRunPoll) {
    loadWorkspace();
    // The chat has to be in front, or the run is handed over without a poll being started.
    bloc->add(ChatForegroundChanged(kAgent, 1));
    bloc->add(UserMessageSent(QStringLiteral("break it")));
    // The service still runs the reply: its page replaces the local turn and the poll follows it.
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().id.startsWith(QLatin1String("active_run_"));
    })) << "last reply: "
        << loaded().agentConversations.value(kAgent).value(1).text.toStdString() << " / "
        << loaded().agentConversations.value(kAgent).value(1).id.toStdString();
    tovik::test::settle();
    const S following = loaded();
    const QString runId = following.activeRunIdByAgent.value(kAgent);
    ASSERT_FALSE(runId.isEmpty());
    const QList<ChatMessage> list = following.agentConversations.value(kAgent);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].text, QStringLiteral("break it"));
    EXPECT_EQ(list[1].text, QStringLiteral("Partial answer"));
    EXPECT_EQ(list[2].id, QStringLiteral("active_run_") + runId);
    EXPECT_TRUE(following.thinkingAgentIds.contains(kAgent));

    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    // Nothing waits for real time: this step fires the 30-second poll.
    timers->advance(30s);
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    const S done = loaded();
    const QList<ChatMessage> finalList = done.agentConversations.value(kAgent);
    ASSERT_EQ(finalList.size(), 2);
    // The final list is taken from the result itself, so this comparison is about the rest of the
    // state. The number of messages and the answer's text are checked on their own.
    const S expected = with(following, [&](S& x) {
        x.agentConversations.insert(kAgent, finalList);
        x.thinkingAgentIds.remove(kAgent);
        x.activeRunIdByAgent.remove(kAgent);
        x.completedAgentIds.insert(kAgent);
        x.agents = fold::updateAgentRosterSnippet(kAgent, x.agents, QStringLiteral("Recovered answer."),
                                                  QStringLiteral("9:05 AM"));
    });
    EXPECT_EQ(finalList[1].text, QStringLiteral("Recovered answer."));
    EXPECT_EQ(loadedOf(states.values()), QList<S>{expected});
    EXPECT_EQ(timers->pending(), 0) << "the poll stops with the run";
}

TEST_F(BlocTest, DeletingAnAgentOrClosingEndsItsWaitingRunWithoutAResult) {
    loadWorkspace();
    bloc->add(UserMessageSent(QStringLiteral("read my notes ") + notes));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, kAgent); }));
    // The completer is how the event reports back. The test waits on it, so the checks see the
    // state after the deletion.
    auto done = std::make_shared<Completer<Nothing>>();
    bloc->add(AgentDeleted(kAgent, done));
    tovik::test::runSync(done->future());
    tovik::test::settle();
    EXPECT_EQ(loaded().selectedAgentId, QStringLiteral("agent-02"));
    EXPECT_FALSE(loaded().agentConversations.contains(kAgent));
    // A late answer finds no waiting card.
    bloc->add(PermissionDecisionSubmitted(placeholderId(), PermissionDecision::allowOnce));
    // Gives the late answer time to be handled, so that the empty result list below means it was
    // ignored and not merely still queued.
    tovik::test::settle();
    EXPECT_TRUE(toolResults().isEmpty());

    clock = clock.addSecs(5);
    bloc->add(UserMessageSent(QStringLiteral("read my notes ") + notes));
    // The second run belongs to agent-02, which was selected when the first agent went. It is left
    // waiting on its card when the bloc closes.
    ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, "agent-02"); }));
    tovik::test::runSync(bloc->close());
    tovik::test::settle();
    EXPECT_TRUE(toolResults().isEmpty());
}

TEST_F(BlocTest, AStoredGrantRunsWithoutACardAndTheIndexWalkIsPausedResumedAndCancelled) {
    tovik::test::runSync(reads->remember(folder));
    // Holds the walk open, so there is time to pause, resume and cancel it.
    index->gate = std::make_shared<Completer<Nothing>>();
    loadWorkspace();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    bloc->add(IndexingPauseRequested());  // not indexing: nothing
    bloc->add(UserMessageSent(QStringLiteral("read my notes ") + notes));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.isIndexing && s.indexingFileCount == 3; }));
    bloc->add(IndexingResumeRequested());  // not paused: nothing
    bloc->add(IndexingPauseRequested());
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.isIndexingPaused; }));
    bloc->add(IndexingResumeRequested());
    // Pausing again makes the cancel arrive while the walk is paused.
    bloc->add(IndexingPauseRequested());
    bloc->add(IndexingCancelRequested());
    // The reply completes while the gate is still shut, so the tool call does not wait for the
    // folder to be indexed.
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    EXPECT_TRUE(loaded().isIndexing) << "the walk ends when the index returns";
    // Cancelling was only passed on to the index. The indexing mark goes when the walk itself
    // returns, and opening the gate is what makes it return.
    index->gate->complete({});
    ASSERT_TRUE(waitLoaded([](const S& s) { return !s.isIndexing; }));
    tovik::test::settle();

    // The chat goes on changing during the walk, so the states are reduced to the three indexing
    // fields and repeats in a row are dropped. What remains is the order in which those fields
    // changed.
    struct Marks {
        bool indexing;
        int count;
        bool paused;
        bool operator==(const Marks&) const = default;
    };
    QList<Marks> marks;
    for (const S& s : loadedOf(states.values())) {
        const Marks m{s.isIndexing, s.indexingFileCount, s.isIndexingPaused};
        if (marks.isEmpty() || marks.last() != m) marks.append(m);
    }
    // The end of the walk clears the paused mark along with the indexing mark, while the count
    // stays at 3.
    EXPECT_EQ(marks, (QList<Marks>{{false, 0, false},
                                   {true, 0, false},
                                   {true, 3, false},
                                   {true, 3, true},
                                   {true, 3, false},
                                   {true, 3, true},
                                   {false, 3, false}}));
    // Six requests were made and four reached the index. The first pause and the first resume came
    // when there was nothing to pause or resume.
    EXPECT_EQ(index->controls, (QStringList{"pause", "resume", "pause", "cancel"}));
    EXPECT_EQ(index->indexed, QStringList{folder});
    EXPECT_EQ(toolResults().size(), 1) << "a stored grant needs no card";
    for (const S& s : loadedOf(states.values())) EXPECT_TRUE(s.needsInputAgentIds.isEmpty());
}

namespace {

// Builds a due event for one active task. The due time is given both as the latest one and under
// the task's id, and the two must agree. An empty `lastRun` stands for a task that has not run
// yet.
ConversationRefreshRequested dueEvent(const QString& agent, const QDateTime& due,
                                      std::optional<QDateTime> lastRun, std::optional<QDateTime> nextRun) {
    ScheduledTask task;
    task.id = QStringLiteral("task-1");
    task.agentId = agent;
    task.status = QStringLiteral("active");
    task.lastRunAt = lastRun;
    task.nextRunAt = nextRun;
    ConversationRefreshRequested e;
    e.agentId = agent;
    e.tasks = {task};
    e.isDue = true;
    e.latestDueAt = due;
    e.dueAtByTaskId = {{task.id, due}};
    return e;
}

}  // namespace

TEST_F(BlocTest, ADueScheduleWhoseRunAlreadyHappenedCatchesUpAtOnce) {
    loadWorkspace();
    const S before = loaded();
    // The count before the event, so that the check below sees the requests it causes and not the
    // one from loading. In this test the name hides the fixture's grant store.
    const qsizetype reads = requestsTo("/api/agent/agents/agent-01").size();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    const QDateTime due = clock.addSecs(-300);
    // The last run lies five seconds before the due time and still counts as the run for it. The
    // next test uses six seconds, which no longer counts.
    bloc->add(dueEvent(kAgent, due, due.addSecs(-5), clock.addDays(1)));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleCaughtUpTick == 1; }));
    tovik::test::settle();
    // Catching up makes one state with both fields set, so a listener that sees the new tick can
    // also see which agent it is for.
    EXPECT_EQ(loadedOf(states.values()), QList<S>{with(before, [&](S& x) {
                  x.scheduleCaughtUpTick = 1;
                  x.scheduleCaughtUpAgentId = kAgent;
              })});
    EXPECT_EQ(requestsTo("/api/agent/agents/agent-01").size(), reads + 1) << "merged once";
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(BlocTest, AnOutstandingScheduleIsPolledUntilItsRunShowsOrItsWindowCloses) {
    loadWorkspace();
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    const QDateTime due = clock.addSecs(-60);
    // Six seconds early is too early to be this run, so the bloc arms its timer and waits.
    bloc->add(dueEvent(kAgent, due, due.addSecs(-6), clock.addDays(1)));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 1; }))
        << "the 30-second timer is armed";
    // The clock and the timers are separate and have to be moved together: the timer makes the
    // poll run, and the clock tells it whether the window is still open.
    clock = clock.addSecs(30);
    timers->advance(30s);
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleTaskReloadTick == 1; }));
    // The reloaded task shows the run: the series has caught up.
    bloc->add(dueEvent(kAgent, due, due, clock.addDays(1)));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleCaughtUpTick == 1; }));
    tovik::test::settle();
    // A poll that finds the window open asks for the tasks to be loaded again and does no more.
    // The catching up comes from the next event, which brings the newer last run.
    const S reloaded = with(before, [](S& x) { x.scheduleTaskReloadTick = 1; });
    EXPECT_EQ(loadedOf(states.values()), (QList<S>{reloaded, with(reloaded, [&](S& x) {
                                                       x.scheduleCaughtUpTick = 1;
                                                       x.scheduleCaughtUpAgentId = kAgent;
                                                   })}));
    EXPECT_EQ(timers->pending(), 0);

    // A run that never shows: the poll ends 900 seconds after the due time.
    const QDateTime lateDue = clock.addSecs(-880);
    // The task was due 880 seconds ago, so the window is still open and a timer is armed. After
    // the next 30 seconds it is 910, which is past the limit of 900.
    bloc->add(dueEvent(kAgent, lateDue, std::nullopt, clock.addDays(1)));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 1; }));
    clock = clock.addSecs(30);
    timers->advance(30s);
    // A closed window also raises the caught-up tick, although no run was seen.
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleCaughtUpTick == 2; }));

    // Selecting another agent while polling cancels without a catch-up signal.
    bloc->add(dueEvent(kAgent, clock.addSecs(-10), std::nullopt, clock.addDays(1)));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 1; }));
    bloc->add(AgentSelected(loaded().agents.at(1)));
    ASSERT_TRUE(
        waitLoaded([](const S& s) { return s.selectedAgentId == "agent-02" && !s.isLoadingMessages; }));
    clock = clock.addSecs(30);
    timers->advance(30s);
    tovik::test::settle();
    // Both counters keep their values from before the selection. The reload tick is still 1, so
    // neither the closed window nor the cancelled poll asked for the tasks again.
    EXPECT_EQ(loaded().scheduleCaughtUpTick, 2);
    EXPECT_EQ(loaded().scheduleTaskReloadTick, 1);
}

TEST_F(BlocTest, ARepeatedScheduledReportIsMergedAgainNotTakenForADuplicate) {
    // The service's conversation grows by a second, word-for-word identical report.
    QList<Json> served;
    // The reports share their sender, text and time, and the id is the one thing that differs.
    // Merging by content would take the second for the first.
    const auto report = [](const char* id) {
        return Json{
            {"id", id}, {"sender", "agent"}, {"text", "No new mail."}, {"createdAt", "2026-12-17T09:00:00Z"}};
    };
    // The handler reads `served` at the time of the request, so changing the list between two
    // events changes what the service answers. It is empty while the workspace loads.
    backend.route("GET", "/api/agent/agents/:id", [&served](const BackendRequest&) {
        Json page = Json::array();
        for (const Json& m : served) page.push_back(m);
        return BackendResponse::json({{"id", "conv"}, {"messages", page}, {"hasMore", false}});
    });
    loadWorkspace();
    const QDateTime due = clock.addSecs(-300);
    served = {report("m1")};
    bloc->add(dueEvent(kAgent, due, due, clock.addDays(1)));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleCaughtUpTick == 1; }));
    served = {report("m1"), report("m2")};
    // The due time moves on by a minute, which makes this a new due run and not a repeat of the
    // one already caught up with.
    bloc->add(dueEvent(kAgent, due.addSecs(60), due.addSecs(60), clock.addDays(1)));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.scheduleCaughtUpTick == 2; }));
    QStringList ids;
    for (const ChatMessage& m : loaded().agentConversations.value(kAgent)) ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"m1", "m2"}));
}

TEST_F(BlocTest, CreatingEditingAndDeletingAgentsAgainstTheStandIn) {
    loadWorkspace();
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);

    auto created = std::make_shared<Completer<AgentItem>>();
    bloc->add(CustomAgentCreated(QStringLiteral("Scout"), AgentAvatarShape::pebble,
                                 AgentAvatarPalette::fromName("green"), created));
    // Waits for the dialog's completer and returns the agent the service made, whose id the
    // expected states need.
    const AgentItem scout = tovik::test::runSync(created->future());
    EXPECT_EQ(scout.name, "Scout");
    tovik::test::settle();
    // The new agent gets an empty conversation in the same state. Nothing is loaded for it, so no
    // loading state appears.
    S s = with(before, [&](S& x) {
        x.agents.prepend(scout);
        x.selectedAgentId = scout.id;
        x.agentConversations.insert(scout.id, {});
        x.isDrawerOpen = false;
        x.isMobileChatOpen = true;
    });
    // The list grows with each step and is compared from the start each time. An extra state that
    // arrives late from an earlier step is therefore caught too.
    QList<S> want{s};
    EXPECT_EQ(loadedOf(states.values()), want);

    // The third agent of the roster is edited: it moves to the top.
    const AgentItem third = s.agents.at(2);
    auto updated = std::make_shared<Completer<AgentItem>>();
    // The new agent stands at the top, so index 2 here was index 1 when the workspace loaded. The
    // same index is used below to take the agent out of the expected roster.
    bloc->add(AgentUpdated(third.id, QStringLiteral("Renamed"), AgentAvatarShape::squircle,
                           AgentAvatarPalette::fromName("red"), updated));
    const AgentItem renamed = tovik::test::runSync(updated->future());
    EXPECT_EQ(renamed.id, third.id);
    EXPECT_EQ(renamed.name, "Renamed");
    tovik::test::settle();
    want.append(s = with(s, [&](S& x) {
                    x.agents.removeAt(2);
                    x.agents.prepend(renamed);
                }));
    EXPECT_EQ(loadedOf(states.values()), want);

    // Deleting the selected agent selects the first remaining one and loads its conversation.
    auto deleted = std::make_shared<Completer<Nothing>>();
    bloc->add(AgentDeleted(scout.id, deleted));
    tovik::test::runSync(deleted->future());
    tovik::test::settle();
    // The edit put the renamed agent at the top, so it is the first one left. Removing the agent,
    // selecting the next and filling its conversation show up as one state.
    want.append(s = with(s, [&](S& x) {
                    x.agents.removeIf([&](const AgentItem& a) { return a.id == scout.id; });
                    x.agentConversations.remove(scout.id);
                    x.selectedAgentId = renamed.id;
                    x.agentConversations.insert(renamed.id, {});
                }));
    EXPECT_EQ(loadedOf(states.values()), want);

    // Deleting an agent that is not selected keeps the selection.
    auto other = std::make_shared<Completer<Nothing>>();
    bloc->add(AgentDeleted(kAgent, other));
    tovik::test::runSync(other->future());
    tovik::test::settle();
    want.append(s = with(s, [&](S& x) {
                    x.agents.removeIf([&](const AgentItem& a) { return a.id == kAgent; });
                    x.agentConversations.remove(kAgent);
                }));
    EXPECT_EQ(loadedOf(states.values()), want);

    // A failed creation completes the dialog's completer with the error; nothing changes.
    backend.route("POST", "/api/agent/agents/create", [](const BackendRequest&) {
        return BackendResponse::json({{"error", "Agent limit"}}, 500);
    });
    auto refused = std::make_shared<Completer<AgentItem>>();
    bloc->add(CustomAgentCreated(QStringLiteral("One more"), AgentAvatarShape::circle, 0xFF3B82F6, refused));
    // The error has to come through the completer. Without it the dialog would wait for an answer
    // that does not come.
    EXPECT_THROW(tovik::test::runSync(refused->future()), std::exception);
    tovik::test::settle();
    EXPECT_EQ(loadedOf(states.values()), want);
}

// A refresh of the roster asked for before an agent was made and another deleted, and answered
// after both, keeps both: the deleted agent came back and the new one went.
TEST_F(BlocTest, ARosterRefreshAnsweredAfterChangesKeepsThem) {
    loadWorkspace();
    tovik::test::settle();
    // Built before the changes below, so it contains agent-02 and lacks the new agent. Applied as
    // it stands, it would undo both.
    Json stale = Json::array();
    for (const AgentItem& a : loaded().agents)  // the roster as the service held it when asked
        stale.push_back({{"id", a.id.toStdString()},
                         {"title", "New conversation"},
                         {"agent_name", a.name.toStdString()},
                         {"agent_shape", "circle"},
                         {"agent_color", "blue"}});
    // Switches real delays on, so the answer to the refresh takes its 400 ms and the other two
    // requests finish first.
    backend.setTimeScale(1);
    BackendResponse slow = BackendResponse::json({{"agents", stale}, {"hasMore", true}});
    slow.delayMs = 400;
    backend.enqueue("GET", "/api/agent/agents", slow);
    // The refresh must be asked for before the agent is made and the other deleted; the test is
    // about that order.
    bloc->add(AgentsListRefreshRequested());
    auto made = std::make_shared<Completer<AgentItem>>();
    bloc->add(CustomAgentCreated(QStringLiteral("Fresh"), AgentAvatarShape::circle, 0xFF3B82F6, made));
    const AgentItem fresh = tovik::test::runSync(made->future());
    auto deleted = std::make_shared<Completer<Nothing>>();
    bloc->add(AgentDeleted(QStringLiteral("agent-02"), deleted));
    tovik::test::runSync(deleted->future());
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        for (const BackendRequest& r : backend.requests())
            if (r.method == "GET" && r.path == QLatin1String("/api/agent/agents")) return true;
        return false;
    }));
    // The condition stays false, so this waits the full 600 ms, which is longer than the 400 ms
    // delay of the roster page.
    tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(600));  // the page lands
    backend.setTimeScale(0);
    const QList<AgentItem> agents = loaded().agents;
    const auto has = [&](const QString& id) {
        return std::any_of(agents.cbegin(), agents.cend(), [&](const AgentItem& a) { return a.id == id; });
    };
    EXPECT_TRUE(has(fresh.id));
    EXPECT_FALSE(has(QStringLiteral("agent-02")));
}

TEST_F(BlocTest, LoadingSelectingAndPaging) {
    // Starts before the load, so the loading state is recorded as well.
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    loadWorkspace();
    tovik::test::settle();
    ASSERT_EQ(states.values().size(), 2);
    EXPECT_EQ(states.values().first(), RovivodAiState(RovivodAiLoading{}));
    const S first = loaded();
    ASSERT_EQ(first.agents.size(), 20);
    // Starts from an untouched state and sets just what loading should change, so the other fields
    // must still have their defaults. The roster is copied from the result, so its entries are not
    // checked here.
    S expected;
    expected.agents = first.agents;
    expected.selectedAgentId = kAgent;
    expected.agentConversations = {{kAgent, {}}};
    expected.hasMoreMessagesByAgent = {{kAgent, false}};
    expected.hasMoreAgents = true;
    EXPECT_EQ(first, expected);

    tovik::test::StateRecorder<RovivodAiState> paging(*bloc);
    bloc->add(LoadMoreAgents());
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.agents.size() == 25 && !s.isLoadingMoreAgents; }));
    const S more = loaded();
    bloc->add(AgentSelected(more.agents.at(2)));  // agent-03, not loaded yet
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.agentConversations.contains("agent-03"); }));
    bloc->add(AgentSelected(more.agents.at(0)));   // cached: no fetch
    bloc->add(LoadMoreMessages());                 // nothing older: nothing happens
    bloc->add(AgentSelected(more.agents.at(24)));  // agent-25, from the second page
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.agentConversations.contains("agent-25"); }));
    bloc->add(AgentsListRefreshRequested());
    // The refresh brings back the first page of 20. Agent-25 is not on it but is selected, so it
    // is added at the end, which makes 21.
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.agents.size() == 21; }));
    tovik::test::settle();

    QList<S> want;
    S s = first;
    want.append(s = with(s, [](S& x) { x.isLoadingMoreAgents = true; }));
    want.append(s = with(s, [&](S& x) {
                    x.agents = more.agents;
                    x.hasMoreAgents = false;
                    x.isLoadingMoreAgents = false;
                }));
    // A selection gives one state for a conversation already held and two when it has to be
    // fetched: first the loading mark, then the empty conversation with no older messages.
    const auto select = [&](const QString& id, bool fetch) {
        want.append(s = with(s, [&](S& x) {
                        x.selectedAgentId = id;
                        x.isMobileChatOpen = true;
                        x.isLoadingMessages = fetch;
                    }));
        if (fetch)
            want.append(s = with(s, [&](S& x) {
                            x.agentConversations.insert(id, {});
                            x.hasMoreMessagesByAgent.insert(id, false);
                            x.isLoadingMessages = false;
                        }));
    };
    select("agent-03", true);
    select(kAgent, false);
    select("agent-25", true);
    // Going back to one page also makes more agents available again, although the second page had
    // been the last.
    want.append(s = with(s, [&](S& x) {
                    x.agents = first.agents;
                    x.agents.append(more.agents.at(24));  // the selection stays in the roster
                    x.hasMoreAgents = true;
                }));
    EXPECT_EQ(loadedOf(paging.values()), want);
    // The agent was selected again after its first load. One request in all shows that the second
    // selection used the stored conversation.
    EXPECT_EQ(requestsTo("/api/agent/agents/agent-01").size(), 1);
}

TEST_F(BlocTest, OfflineSendsShowTheNoticeAndAReturningConnectionReloadsTheChat) {
    connectivity = std::make_shared<FakeConnectivity>();
    // The bloc from SetUp() was made while there was no watcher, so a new one is made now that
    // there is.
    rebuild();
    loadWorkspace();
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    connectivity->set(false);
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.isOffline; }));
    // The message is dropped and not queued. The chat is still empty when the connection comes
    // back, and no message request is found at the end.
    bloc->add(UserMessageSent(QStringLiteral("hello")));
    ASSERT_TRUE(waitLoaded([](const S& s) { return s.noInternetToastTrigger == 1; }));
    connectivity->set(true);
    ASSERT_TRUE(waitLoaded([](const S& s) { return !s.isOffline && !s.isLoadingMessages; }));
    tovik::test::settle();
    QList<S> want;
    S s = before;
    want.append(s = with(s, [](S& x) { x.isOffline = true; }));
    // The notice is a counter and not a flag, so a second offline send could show it again without
    // a reset in between.
    want.append(s = with(s, [](S& x) { ++x.noInternetToastTrigger; }));
    want.append(s = with(s, [](S& x) { x.isOffline = false; }));
    // The chat was empty: the agent is selected again and its conversation fetched.
    want.append(s = with(s, [](S& x) {
                    x.isLoadingMessages = true;
                    x.isMobileChatOpen = true;
                }));
    // The conversation comes back empty, as it was before, so the loading mark is all that
    // changes.
    want.append(s = with(s, [](S& x) { x.isLoadingMessages = false; }));
    EXPECT_EQ(loadedOf(states.values()), want);
    EXPECT_TRUE(requestsTo("/api/agent/agents/agent-01/messages").isEmpty()) << "nothing was sent";
}

TEST_F(BlocTest, AttachmentsUploadOneByOneAndAMissingFileEndsTheRun) {
    loadWorkspace();
    // With `create` false the attachment names a path where no file exists, as if the file had
    // gone after it was picked.
    const auto attachment = [&](const QString& name, bool create) {
        const QString path = folder + u'/' + name;
        if (create) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        ComposerAttachment a;
        a.id = name;
        a.name = name;
        a.path = path;
        a.sizeBytes = 1;
        a.extension = QStringLiteral("txt");
        return a;
    };
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    bloc->add(
        UserMessageSent(QStringLiteral("look"), {attachment("a.txt", true), attachment("b.txt", true)}));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    QStringList statuses;
    QList<QList<AttachmentUploadStatus>> uploads;
    // Chat states repeat these values, so neighbours that are equal are dropped. The last message
    // is the reply, which shows the status, and the first is the user's message, which holds the
    // attachments.
    for (const S& st : loadedOf(states.values())) {
        const auto list = st.agentConversations.value(kAgent);
        const QString status = list.last().statusText.value_or(QString());
        if (statuses.isEmpty() || statuses.last() != status) statuses.append(status);
        QList<AttachmentUploadStatus> u;
        for (const ComposerAttachment& a : list.first().attachments) u.append(a.uploadStatus);
        if (uploads.isEmpty() || uploads.last() != u) uploads.append(u);
    }
    // Just the first four are compared; what the status becomes after that depends on the reply.
    EXPECT_EQ(statuses.mid(0, 4), (QStringList{"Uploading files...", "Uploading a.txt (1 of 2)...",
                                               "Uploading b.txt (2 of 2)...", "Working on it..."}));
    using U = AttachmentUploadStatus;
    // Both files are marked as uploading from the start and then turn to uploaded in their order,
    // which shows that the uploads do not finish together.
    EXPECT_EQ(uploads,
              (QList<QList<U>>{
                  {U::uploading, U::uploading}, {U::uploaded, U::uploading}, {U::uploaded, U::uploaded}}));
    EXPECT_EQ(requestsTo("/api/agent/files").size(), 2);
    const auto sent = requestsTo("/api/agent/agents/agent-01/messages");
    ASSERT_EQ(sent.size(), 1);
    // The message goes out once, after both uploads, and carries both file ids.
    EXPECT_EQ(sent[0].json->value("fileIds", Json::array()).size(), 2u) << json::dump(*sent[0].json);

    clock = clock.addSecs(1);
    bloc->add(UserMessageSent(QStringLiteral("again"), {attachment("c.txt", false)}));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        return !s.thinkingAgentIds.contains(kAgent) && s.agentConversations.value(kAgent).last().text ==
                                                           QStringLiteral("Attachment not found: c.txt");
    }));
    // The first run had left this mark. The second send takes it away, and a failed upload does
    // not set it again.
    EXPECT_FALSE(loaded().completedAgentIds.contains(kAgent));
    EXPECT_EQ(requestsTo("/api/agent/agents/agent-01/messages").size(), 1) << "no reply was asked for";
}

TEST_F(BlocTest, AFolderChoiceCardComesBeforeThePermissionAndADismissalIsADenial) {
    auto tool = std::make_shared<ChoosingReadTool>();
    // The path in the message is neither of these folders, so the tool offers both.
    tool->folders = {folder, folder + QStringLiteral("/old")};
    registry->registerTool(tool);
    loadWorkspace();
    const QString text = QStringLiteral("read my notes /somewhere/today.txt");
    bloc->add(UserMessageSent(text));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().optionPrompt;
    }));
    const AgentOptionPrompt card = *loaded().agentConversations.value(kAgent).last().optionPrompt;
    // The options use the folder path as their id and show a letter beside it. That path is what
    // the test sends back as the choice.
    EXPECT_EQ(card, (AgentOptionPrompt{placeholderId(),
                                       "Which folder?",
                                       QString("Choose the folder to read."),
                                       {{folder, "A", folder}, {folder + "/old", "B", folder + "/old"}},
                                       std::nullopt}));
    EXPECT_TRUE(loaded().needsInputAgentIds.contains(kAgent));
    bloc->add(OptionPromptSelected(placeholderId(), folder + QStringLiteral("/old")));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, kAgent); }));
    const auto ph = loaded().agentConversations.value(kAgent).last();
    // The choice takes away the first card and puts up the second on the same reply. Both have the
    // reply's id, so an answer is told apart by the kind of event that brings it.
    EXPECT_FALSE(ph.optionPrompt);
    EXPECT_EQ(ph.permissionRequest->targetPath, folder + QStringLiteral("/old"));
    bloc->add(PermissionDecisionSubmitted(placeholderId(), PermissionDecision::allowOnce));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    // The result names the chosen folder and not the path the service asked for, so the choice
    // replaced the argument before the tool ran.
    EXPECT_EQ(toolResults(),
              QStringList{QStringLiteral(R"({"callId":"c1","ok":true,"result":{"path":"%1","text":"read"}})")
                              .arg(folder + "/old")});
    EXPECT_TRUE(reads->saved().isEmpty()) << "allow once saves no grant";
    EXPECT_TRUE(index->indexed.isEmpty());

    clock = clock.addSecs(1);
    bloc->add(UserMessageSent(text));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().optionPrompt;
    }));
    // Dismissing is sent as a choice with a reserved value. It leads to the same denial as a
    // refused permission, and no permission card is answered in between.
    bloc->add(OptionPromptSelected(placeholderId(), QLatin1String(cards::kFolderChoiceDismissed)));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        return s.completedAgentIds.contains(kAgent) && s.agentConversations.value(kAgent).size() == 4;
    }));
    EXPECT_EQ(toolResults().last(), R"({"callId":"c1","ok":false,"error":"Permission denied by user."})");
}

TEST_F(BlocTest, TheActiveRunPollFollowsOnlyTheChatInFront) {
    loadWorkspace();
    // No chat in front: the broken reply hands its run over, but nothing polls it.
    bloc->add(UserMessageSent(QStringLiteral("break it")));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().id.startsWith(QLatin1String("active_run_"));
    }));
    tovik::test::settle();
    EXPECT_EQ(timers->pending(), 0);
    const qsizetype reads = requestsTo("/api/agent/agents/agent-01").size();
    // The number orders these events. 7 brings the chat to the front, the later 5 is older and
    // ignored, 8 takes the chat away and stops the timer, and 9 starts it again.
    bloc->add(ChatForegroundChanged(kAgent, 7));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 1; }));
    bloc->add(ChatForegroundChanged(std::nullopt, 5));  // older: ignored
    tovik::test::settle();
    EXPECT_EQ(timers->pending(), 1);
    bloc->add(ChatForegroundChanged(std::nullopt, 8));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 0; }));
    bloc->add(ChatForegroundChanged(kAgent, 9));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() == 1; }));
    const S before = loaded();
    tovik::test::StateRecorder<RovivodAiState> states(*bloc);
    timers->advance(30s);  // the run still goes on: nothing changes
    // One more request than before shows that coming to the front arms the timer without asking
    // the service at once. That first request comes from the timer.
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return requestsTo("/api/agent/agents/agent-01").size() == reads + 1; }));
    tovik::test::settle();
    EXPECT_TRUE(states.values().isEmpty());
    timers->advance(30s);
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    // The first poll changed nothing and the second brings the answer, so there is one state for
    // both.
    ASSERT_EQ(states.values().size(), 1);
    EXPECT_EQ(loaded().agentConversations.value(kAgent).last().text, QStringLiteral("Recovered answer."));
    EXPECT_EQ(timers->pending(), 0);
    EXPECT_EQ(before.activeRunIdByAgent.value(kAgent).isEmpty(), false);
}

TEST_F(BlocTest, ASecondSendReplacesTheRunningReply) {
    loadWorkspace();
    bloc->add(UserMessageSent(QStringLiteral("please wait")));
    ASSERT_TRUE(waitLoaded([&](const S& s) {
        const auto list = s.agentConversations.value(kAgent);
        return !list.isEmpty() && list.last().text == QStringLiteral("Starting the long task.");
    }));
    // Saved now, because placeholderId() follows the clock and gives another id after the next
    // line.
    const QString firstPlaceholder = placeholderId();
    clock = clock.addSecs(2);
    bloc->add(UserMessageSent(QStringLiteral("hello")));
    ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
    tovik::test::settle();
    const QList<ChatMessage> list = loaded().agentConversations.value(kAgent);
    QStringList texts;
    for (const ChatMessage& m : list) texts.append(m.text);
    // Two questions and one answer are left. The first reply is removed together with the text it
    // had already streamed, but its question stays.
    EXPECT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.value(0), QStringLiteral("please wait"));
    EXPECT_EQ(texts.value(1), QStringLiteral("hello"));
    EXPECT_TRUE(texts.value(2).startsWith(QLatin1String("You said: hello")));
    for (const ChatMessage& m : list)
        EXPECT_NE(m.id, firstPlaceholder) << "the first placeholder was dropped";
    EXPECT_TRUE(loaded().thinkingAgentIds.isEmpty());
}

// A running tool's own question goes on the reply holding the call; its answer reaches the tool, and
// "always allow" saves nothing, so the next risky action asks again.
TEST_F(BlocTest, ARunningToolAsksOnItsReplyAndAlwaysAllowSavesNothing) {
    for (const PermissionDecision decision : {PermissionDecision::never, PermissionDecision::alwaysAllow}) {
        // A new tool for each round, so `answered` starts empty. It is registered under the name
        // the service asks for and takes the place of the one before it.
        auto tool = std::make_shared<AskingTool>();
        tool->browser = deps.browser;
        registry->registerTool(tool);
        rebuild();
        // A newer state holder that runs nothing for the agent leaves the question to this one.
        auto other = std::make_unique<RovivodAiBloc>(deps);
        loadWorkspace();
        bloc->add(UserMessageSent(QStringLiteral("read my notes ") + notes));
        ASSERT_TRUE(waitLoaded([&](const S& s) { return hasCard(s, kAgent); }));
        // A copy is needed because messageOf() takes a state it may change.
        S shown = loaded();
        const AgentPermissionRequest card = *messageOf(shown, kAgent, placeholderId()).permissionRequest;
        EXPECT_EQ(card.title, "Approve purchase or payment action?");
        EXPECT_EQ(card.category, "Browser");
        EXPECT_EQ(card.actionDescription, "The agent wants to trigger \"Place order\".");
        EXPECT_FALSE(tool->answered) << "the tool waits for the user";
        bloc->add(PermissionDecisionSubmitted(placeholderId(), decision));
        ASSERT_TRUE(waitLoaded([&](const S& s) { return s.completedAgentIds.contains(kAgent); }));
        tovik::test::settle();
        ASSERT_TRUE(tool->answered);
        // For a question from a running tool, "always allow" means yes to this action. The saved
        // grants stay empty in both rounds.
        EXPECT_EQ(*tool->answered, decision == PermissionDecision::alwaysAllow);
        EXPECT_TRUE(reads->saved().isEmpty());
        EXPECT_FALSE(hasCard(loaded(), kAgent));
        // The second bloc shares the session manager, so it is closed before the next round adds
        // another.
        tovik::test::runSync(other->close());
    }
    // One result from each round, in the order of the loop: the refusal first, then the placed
    // order.
    EXPECT_EQ(toolResults(),
              (QStringList{R"({"callId":"c1","ok":false,"error":"Permission denied by user."})",
                           R"({"callId":"c1","ok":true,"result":{"text":"placed"}})"}));
}
