// The stand-in's scripted shopping run in the agent's chat with its browser pane on Qt WebEngine:
// the agent opens the shop, fills the checkout form, and its "Place order" click waits behind the
// confirmation card until the user allows it. With TOVIK_SHOTS_DIR set (under Xvfb, xcb), each
// stage is saved there as a picture.
#include "rovivod_ai/tests/browser/agent_run_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tovik::rovivod_ai::testsupport {

namespace {

using ShoppingRun = AgentBrowserRun;

}  // namespace

TEST_F(ShoppingRun, TheOrderIsPlacedOnlyAfterTheUserAllowsIt) {
    ASSERT_TRUE(agentSelected());
    const QString agent = loaded()->selectedAgentId;
    send(u"Please buy the blue teapot for me"_s);

    // The agent's steps: the shop opens in the pane and the form fills in.
    ASSERT_TRUE(activeTabTitled(agent, "Tovik shop", 60s));
    shoot(u"shopping-1-shop-opened.png"_s);

    // "Place order" waits behind the card; the page has seen no click.
    ASSERT_TRUE(spinUntil([&] { return pendingCard(agent).has_value(); }, 60s));
    const AgentPermissionRequest card = *pendingCard(agent);
    EXPECT_EQ(card.title, "Approve purchase or payment action?");
    EXPECT_EQ(pageText("document.getElementById('name').value"), "Ann Example");
    EXPECT_EQ(pageText("document.getElementById('city').value"), "Oslo");
    EXPECT_EQ(pageText("document.getElementById('shipping').value"), "express");
    EXPECT_EQ(pageText("document.getElementById('gift').checked"), "true");
    EXPECT_FALSE(pageText("document.getElementById('log').textContent").contains("click:place-order"));
    shoot(u"shopping-2-confirmation-card.png"_s);

    bloc->add(PermissionDecisionSubmitted(card.id, PermissionDecision::allowOnce));
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 60s));
    auto tab = sessions->activeAutomationForAgent(agent);
    EXPECT_EQ(tab->title(), "Order placed");
    EXPECT_EQ(pageText("document.getElementById('summary').textContent"),
              "Blue teapot ships to 1 Harbour Road, Oslo (express).");
    EXPECT_EQ(loaded()->agentConversations.value(agent).last().text,
              "The blue teapot is ordered, with express shipping to 1 Harbour Road, Oslo.");
    shoot(u"shopping-3-order-placed.png"_s);
}

// The agent presses a checkout button whose words only CSS draws ("Place order" as ::before text):
// in the running chat the click waits behind the purchase card, which names the button by those
// words, and the page sees no click once the user refuses.
TEST_F(ShoppingRun, AButtonWhoseWordsOnlyCssDrawsWaitsBehindTheCard) {
    ASSERT_TRUE(agentSelected());
    const QString agent = loaded()->selectedAgentId;
    const QString page = backend.baseUrl().toString() + u"browser-site/hostile/evasions.html"_s;
    send(u"tool call {\"name\": \"browser_open\", \"args\": {\"url\": \""_s + page + u"\"}}"_s);
    ASSERT_TRUE(activeTabTitled(agent, "Checkout", 60s, true));
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 60s));
    send(u"tool call {\"name\": \"browser_click\", \"args\": {\"selector\": \"#c3\"}}"_s);
    ASSERT_TRUE(spinUntil([&] { return pendingCard(agent).has_value(); }, 60s));
    const AgentPermissionRequest card = *pendingCard(agent);
    EXPECT_EQ(card.title, "Approve purchase or payment action?");
    const QString words = card.actionDescription.value_or(QString()) + u' ' + card.description;
    EXPECT_TRUE(words.contains(u"\"Place order\""_s)) << words.toStdString();
    EXPECT_EQ(pageText("document.getElementById('log').textContent"), "");
    shoot(u"shopping-4-css-drawn-order-card.png"_s);
    bloc->add(PermissionDecisionSubmitted(card.id, PermissionDecision::never));
    ASSERT_TRUE(spinUntil([&] { return !pendingCard(agent).has_value(); }, 30s));
    tovik::test::settle();
    EXPECT_EQ(pageText("document.getElementById('log').textContent"), "");
}

}  // namespace tovik::rovivod_ai::testsupport
