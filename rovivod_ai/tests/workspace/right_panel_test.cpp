#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;

namespace {

AgentItem agent(const QString& id) {
    AgentItem a;
    a.id = id;
    a.name = u"Agent "_s + id;
    return a;
}

}  // namespace

// The panel hears of every streamed word (the messages change); its pills and rows, each row with
// a mascot, are built again only when what they show changes.
TEST(WorkspaceRightPanel, RebuildsOnlyWhatItShowsAnew) {
    AgentWorkspaceRightPanel panel([](const QString&) {}, [](const AgentItem&) {});
    ChatMessage reply;
    reply.id = u"m"_s;
    reply.sender = MessageSender::agent;
    reply.text = u"The report"_s;
    reply.followUps = {u"Draw a chart"_s};
    RightPanelInputs in;
    in.messages = {reply};
    in.agents = {agent(u"a"_s), agent(u"b"_s), agent(u"c"_s)};
    in.selectedAgentId = u"a"_s;
    panel.setInputs(in);
    const QList<QWidget*> rows = panel.agentRows(), pills = panel.suggestionPills();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(panel.suggestionTexts(), QStringList{u"Draw a chart"_s});

    in.messages[0].text += u" grows"_s;
    panel.setInputs(in);
    EXPECT_EQ(panel.agentRows(), rows);
    EXPECT_EQ(panel.suggestionPills(), pills);

    // Another agent starts thinking: it moves first among the rows; the pills stay.
    in.thinking = {u"c"_s};
    panel.setInputs(in);
    ASSERT_EQ(panel.agentRows().size(), 2);
    EXPECT_NE(panel.agentRows(), rows);
    EXPECT_EQ(panel.agentRows()[0]->accessibleName(), u"Agent c"_s);
    EXPECT_EQ(panel.suggestionPills(), pills);

    in.messages[0].followUps = {u"Draw a chart"_s, u"Send it"_s};
    panel.setInputs(in);
    EXPECT_EQ(panel.suggestionTexts(), (QStringList{u"Draw a chart"_s, u"Send it"_s}));
    in.messages[0].followUps.clear();
    panel.setInputs(in);
    EXPECT_TRUE(panel.suggestionTexts().isEmpty());
    EXPECT_TRUE(panel.suggestionsCard()->isHidden());
}
