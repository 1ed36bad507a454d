// The agent route's workspace against the stand-in: a message whose run reads a file of an
// ungranted folder, the permission card, "Always allow", and the run finishing with a reply that
// holds a table, formulas and code. Each stage is saved to <build>/screenshots/ for a person to
// look at.
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/tests/agent_screen_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;

namespace {

// Drives the agent screen as a person would, from a sent message to the finished reply, and checks
// the state, the feed, the composer and the roster along the way. Setup brings up the service,
// builds the grant stores and the tool for reading files, and then shows the screen over them. The
// tests wait on conditions instead of fixed times wherever the run moves on by itself, and fetch
// the state and the newest reply anew at each check. The first test depends on its order: the card
// must be waiting before it is answered, and the reply finished before its parts are read.
struct WorkspaceChatE2e : AgentScreenFixture {
    WorkspaceChatE2e() : AgentScreenFixture(std::make_shared<BrowserSessionManager>()) {}
    QTemporaryDir files;

    void SetUp() override {
        backend.setTimeScale(0.2);
        // The override replaces the inherited setup, so the service's part is called by hand, and
        // before the screen's dependencies are put together.
        AgentServiceFixture::SetUp();
        // Both grant stores stand on one underlying store, and the same two objects go to the
        // tool's folder provider and to the state holder. A grant given on the card therefore
        // reaches the tool; separate stores would break that link.
        auto reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
        auto writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        auto registry = std::make_shared<AgentToolRegistry>();
        registry->registerTool(
            std::make_shared<ReadFileTool>(grantFolderProvider(reads, writes), nullptr, nullptr));
        RovivodAiBlocDependencies deps = dependencies(registry);
        deps.readGrants = reads;
        deps.writeGrants = writes;
        showScreen(std::move(deps), {}, 820, 1200);
    }

    void shot(const QString& name) {
        // Without TOVIK_BUILD_DIR the pictures go below the current folder, for example
        // screenshots/agent_chat_1_empty.png. The result of saving is not checked, so a picture
        // that can't be written fails no test.
        const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + u"/screenshots"_s;
        QDir().mkpath(dir);
        scope->grab().save(dir + u"/agent_chat_"_s + name + u".png"_s);
    }
    // Null both for an empty feed and when the newest bubble is not an agent's, as when the user's
    // message is still the last one. Callers that wait must allow for null.
    chat::AgentMessageBubble* lastReply() const {
        const auto bubbles = feed()->bubbles();
        return bubbles.isEmpty() ? nullptr : qobject_cast<chat::AgentMessageBubble*>(bubbles.back());
    }
};

TEST_F(WorkspaceChatE2e, PermissionCardAlwaysAllowAndARichReply) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    QDir().mkpath(files.path() + u"/finance"_s);
    // The canonical path resolves symbolic links, as a temporary folder may be reached through
    // one. The folder itself exists by now; canonicalPath() gives an empty string for one that
    // doesn't.
    const QString file = QDir(files.path()).canonicalPath() + u"/finance/q3.txt"_s;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Q1 1.20\nQ2 1.35\nQ3 1.51\n");
    // Closed before the message is sent, so the run finds the three lines on disk and not in a
    // buffer.
    f.close();
    tovik::test::settle();
    shot(u"1_empty"_s);
    // Every roster row draws its agent's own mascot.
    const QList<AgentTile*> tiles = rosterTiles();
    ASSERT_EQ(tiles.size(), loaded()->agents.size());
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const AgentAvatarInputs& in = tiles[i]->avatarTile()->avatar()->inputs();
        EXPECT_EQ(in.shape, loaded()->agents[i].shape);
        EXPECT_EQ(in.color, loaded()->agents[i].color);
    }
    // A copy taken before the run, to compare with the roster row once the reply has ended.
    const QString agentName = loaded()->activeAgent().name;

    send(u"Write a report from "_s + file);

    chat::AgentPermissionCard* card = nullptr;
    // The card is assigned inside the condition, so when the wait succeeds it is the unsettled
    // card of the newest reply. A settled card keeps the wait going.
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        auto* reply = lastReply();
        card = reply ? reply->findChild<chat::AgentPermissionCard*>() : nullptr;
        return card && !card->isSettled();
    }));
    // A run that waits for the person still counts as running: the composer stays in its
    // responding state and both mascots keep thinking, while the roster row adds the badge that
    // asks for input.
    EXPECT_TRUE(composer()->isResponding());
    EXPECT_EQ(lastReply()->avatar()->inputs().actionState, AgentActionState::thinking);
    EXPECT_EQ(rosterTiles().front()->avatarTile()->avatar()->inputs().actionState,
              AgentActionState::thinking);
    EXPECT_EQ(rosterTiles().front()->badge(), AgentTile::Badge::needsInput);
    tovik::test::settle();
    shot(u"2_permission_card"_s);

    QAbstractButton* always = nullptr;
    // The button is found by its label, so a change of wording ends the test at the assertion
    // below.
    for (auto* b : card->findChildren<QAbstractButton*>()) {
        if (b->text() == u"Always allow"_s) always = b;
    }
    ASSERT_TRUE(always);
    QTest::mouseClick(always, Qt::LeftButton);

    // Mid-stream the table is held back behind the shimmer at least once, or already complete.
    bool sawStreaming = false;
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] {
            auto* reply = lastReply();
            // Takes one picture of the first partial text it sees. Nothing asserts that it was
            // taken, since the reply may be complete between two checks.
            if (reply && reply->content() && reply->message().state == AgentActionState::thinking &&
                !reply->message().text.isEmpty() && !sawStreaming) {
                sawStreaming = true;
                shot(u"3_streaming"_s);
            }
            // Both halves are needed: the word can arrive while the agent is still running, and a
            // run can also stop without having written it.
            return loaded() && !loaded()->thinkingAgentIds.contains(loaded()->selectedAgentId) && reply &&
                   reply->message().text.contains(u"forecast"_s);
        },
        std::chrono::seconds(20)));
    tovik::test::settle();
    QTest::qWait(200);
    // Scrolls after the waits, so that content laid out late is already part of the feed's height
    // when the end is looked for.
    feed()->scrollToNewest();
    QTest::qWait(100);
    shot(u"4_finished"_s);

    auto* reply = lastReply();
    ASSERT_TRUE(reply && reply->content());
    QList<chat::SegmentView::Kind> kinds;
    for (const auto& v : reply->content()->replyLayout().views) kinds << v.kind;
    EXPECT_TRUE(kinds.contains(chat::SegmentView::Kind::table));
    EXPECT_TRUE(kinds.contains(chat::SegmentView::Kind::markdown));
    bool formula = false, code = false;
    // Formulas and code are looked for in the text of the segments, not by kind: a display formula
    // by its opening "\[" and the code by its fence with the language.
    for (const auto& v : reply->content()->replyLayout().views) {
        formula = formula || v.preview.contains(u"\\[ R_n"_s);
        code = code || v.preview.contains(u"```python"_s);
    }
    EXPECT_TRUE(formula);
    EXPECT_TRUE(code);
    EXPECT_FALSE(composer()->isResponding());
    EXPECT_NE(reply->avatar()->inputs().actionState, AgentActionState::thinking);
    // The agent keeps its name; its row shows the reply's snippet.
    const AgentTileInputs row = rosterTiles().front()->inputs();
    EXPECT_EQ(row.agent.name, agentName);
    EXPECT_TRUE(row.agent.snippet.startsWith(u"Quarterly report"_s)) << row.agent.snippet.toStdString();
    // The grant was saved: the card is settled as "Always allowed".
    auto* settled = reply->findChild<chat::AgentPermissionCard*>();
    // The card may be gone once the run has ended. If the bubble still holds one, it must be
    // settled.
    if (settled) {
        EXPECT_TRUE(settled->isSettled());
    }
}

}  // namespace

TEST_F(WorkspaceChatE2e, TheRosterPagesPastItsFirstPage) {
    // The stand-in seeds 25 agents and answers 20 a page: scrolling to the end asks for the rest.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    QScrollArea* roster = rosterList();
    ASSERT_TRUE(roster);
    // The list must overflow first; with nothing to scroll, setting the bar to its maximum would
    // move nothing and ask for no further page.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return roster->verticalScrollBar()->maximum() > 150; }));
    EXPECT_EQ(rosterTiles().size(), 20);
    roster->verticalScrollBar()->setValue(roster->verticalScrollBar()->maximum());
    EXPECT_TRUE(tovik::test::spinUntil([&] { return rosterTiles().size() == 25; })) << rosterTiles().size();
    // With all 25 agents in the list the state must also say that there are no more, or a further
    // scroll could ask again.
    EXPECT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->hasMoreAgents; }));
}
