// The chat pane with nothing to show yet: the loading placeholder, the offline state, the agent's
// welcome with its sample prompts and the first-run view; the workspace's own placeholder, pane
// frame and shimmering working line.
#include "rovivod_ai/src/widgets/chat/chat_box_shimmer.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/welcome_views.h"
#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"
#include "rovivod_ai/src/widgets/common/workspace_placeholders.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

// The rows fix the precedence: messages win over everything, as rows five and six give an empty
// state name; then loading wins over offline, as in row two; the welcome is left when none of the
// three holds.
TEST(EmptyStates, LoadingThenOfflineThenWelcomeAndAShownConversationStays) {
    struct Case {
        bool loading, offline, hasMessages;
        const char* want;
    } cases[] = {
        {true, false, false, "loading"},  {true, true, false, "loading"}, {false, true, false, "offline"},
        {false, false, false, "welcome"}, {false, true, true, ""},        {true, false, true, ""},
    };
    for (const Case& c : cases) {
        // A new feed for each row, so no state carries over from the row before.
        ChatFeed feed;
        feed.resize(700, 600);
        feed.show();
        QList<ChatMessage> messages;
        if (c.hasMessages)
            messages << ChatMessage{.id = u"m1"_s, .sender = MessageSender::user, .text = u"hi"_s};
        // The offline flag arrives here and the loading flag with the conversation, so the state
        // is read only after both calls.
        feed.setEmptyStateInputs(u"  Plans trips  "_s, c.offline);
        feed.setConversation(u"a1"_s, u"Ada"_s, messages, c.loading, false);
        EXPECT_EQ(feed.emptyState(), QString::fromLatin1(c.want))
            << "loading=" << c.loading << " offline=" << c.offline << " messages=" << c.hasMessages;
        // Checks that the widget on display agrees with the reported name.
        if (feed.emptyState() == u"loading"_s) {
            EXPECT_TRUE(qobject_cast<ChatBoxShimmer*>(feed.emptyStateWidget()));
        }
    }
}

TEST(EmptyStates, APromptCardSendsItsPromptAndRetryAsksAgain) {
    ChatFeed feed;
    feed.resize(700, 700);
    feed.show();
    QSignalSpy sent(&feed, &ChatFeed::followUpChosen);
    QSignalSpy retry(&feed, &ChatFeed::retryRequested);
    // The padded name must come out trimmed in the title below.
    feed.setConversation(u"a1"_s, u"  Ada "_s, {}, false, false);
    auto* welcome = qobject_cast<AgentWelcomeView*>(feed.emptyStateWidget());
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->title(), u"How can Ada help you?"_s);
    // Stops the test here if the count is off, since the second card is indexed next.
    ASSERT_EQ(welcome->cards().size(), 3);
    // The click goes to the centre of the card, so the layout must have placed it first.
    test::settle();
    QTest::mouseClick(welcome->cards()[1], Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    // The signal carries the card's full prompt, not its short title.
    EXPECT_EQ(sent[0][0].toString(), u"Show my system info, available memory, and battery status"_s);

    // Turns the same feed from welcome to offline. The button is then looked up through the
    // current state widget, not through the earlier welcome pointer.
    feed.setEmptyStateInputs(QString(), true);
    feed.setConversation(u"a1"_s, u"Ada"_s, {}, false, false);
    auto* retryButton = feed.emptyStateWidget()->findChild<ui::TovikAppButton*>();
    ASSERT_TRUE(retryButton);
    test::settle();
    QTest::mouseClick(retryButton, Qt::LeftButton);
    // The signal is waited for, so it need not arrive within the click itself.
    EXPECT_TRUE(test::spinUntil([&] { return retry.size() == 1; }));
}

TEST(WelcomeView, TitlesSubtitlesAndTheCardArrangement) {
    // A name of nothing but spaces counts as missing and gets the fallback.
    EXPECT_EQ(welcomeTitle(u"   "_s), u"How can AI Assistant help you?"_s);
    EXPECT_EQ(welcomeTitle(u" Ada "_s), u"How can Ada help you?"_s);
    EXPECT_EQ(
        welcomeSubtitle(u"  "_s),
        u"Select a sample prompt below or type your request to automate tasks, browse the web, and manage "
        u"files."_s);
    EXPECT_EQ(welcomeSubtitle(u" Plans trips "_s), u"Plans trips"_s);
    QStringList titles;
    for (const WelcomePromptItem& p : welcomePrompts()) titles << p.title;
    EXPECT_EQ(titles, (QStringList{u"Browse the Web"_s, u"System Performance"_s, u"Manage Local Files"_s}));
    // Only the start and the end are fixed, which leaves the address in the middle free to change.
    EXPECT_TRUE(welcomePrompts()[0].prompt.startsWith(u"Go to "_s));
    EXPECT_TRUE(welcomePrompts()[0].prompt.endsWith(u" and download the page as html on downloads folder"_s));

    // The card area is the width less 48 of insets: 520 stacks, 521 pairs the first two.
    AgentWelcomeView view(u"Ada"_s, QString(), 0xFF3B82F6, AgentAvatarShape::circle, {});
    // 568 − 48 = 520, the last width that stacks; one pixel more gives 521.
    view.resize(568, 700);
    view.show();
    EXPECT_FALSE(view.cardsSideBySide());
    view.resize(569, 700);
    EXPECT_TRUE(view.cardsSideBySide());
    // The arrangement flag is expected right after the resize, but the card positions are read
    // only once the layout has run.
    test::settle();
    EXPECT_EQ(view.cards()[0]->y(), view.cards()[1]->y());
    // The third card sits in a row of its own below the pair.
    EXPECT_GT(view.cards()[2]->y(), view.cards()[0]->y());
}

TEST(FirstRunView, OnlyTheCreateButtonReacts) {
    int created = 0;
    AgentFirstRunView view([&] { ++created; });
    view.resize(700, 800);
    view.show();
    test::settle();
    // The cards here are for show: clicking each of them must leave the counter at zero.
    for (QWidget* card : view.cards()) QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(created, 0);
    // Found by object name, so renaming the button in the view breaks this lookup.
    auto* create = view.findChild<ui::TovikAppButton*>(u"createAgentButton"_s);
    ASSERT_TRUE(create);
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(created, 1);
}

TEST(ChatBoxShimmer, FiveAlternatingBubblesWithTheShapesAvatar) {
    ChatBoxShimmer clover(0xFF3B82F6, AgentAvatarShape::clover);
    ChatBoxShimmer circle(0xFF3B82F6, AgentAvatarShape::circle);
    EXPECT_EQ(clover.avatarRadius(), 8);
    EXPECT_EQ(circle.avatarRadius(), 16);
    QList<bool> senders;
    // Each frame carries its side as a dynamic property; a missing one would read as false, that
    // is, as a user bubble.
    for (QWidget* f : circle.bubbleFrames()) senders << f->property("agent").toBool();
    EXPECT_EQ(senders, (QList<bool>{true, false, true, false, true}));
    // A narrow column limits every bubble to the message width.
    circle.resize(300, 900);
    circle.show();
    test::settle();
    // An upper bound, so bubbles narrower than the limit pass too.
    for (QWidget* f : circle.bubbleFrames()) EXPECT_LE(f->width(), 182) << f->width();
}

TEST(WorkspacePlaceholders, ArrangementTileBarsAndTheShimmerSweep) {
    int backs = 0;
    RovivodWorkspaceShimmer shimmer([&] { ++backs; });
    // 599 is the last compact width; 600, set further down, is the first wide one.
    shimmer.resize(599, 700);
    shimmer.show();
    ASSERT_TRUE(shimmer.isCompact());
    auto* back = shimmer.findChild<ui::TovikBackButton*>(u"workspaceShimmerBack"_s);
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    shimmer.resize(600, 700);
    EXPECT_FALSE(shimmer.isCompact());
    // The flag changes with the resize, while the back button is looked for only after pending
    // events have run.
    test::settle();
    EXPECT_FALSE(shimmer.findChild<ui::TovikBackButton*>(u"workspaceShimmerBack"_s));

    const std::pair<int, int> bars[] = {{110, 170}, {130, 200}, {150, 170}, {110, 200}};
    // The index picks the tile, and each pair holds the widths of its two bars.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RovivodWorkspaceShimmer::tileBarWidths(i), bars[i]) << i;

    // The band enters at the left and leaves at the right once a period.
    EXPECT_EQ(ShimmerLoadingText::sweepAt(0.5), std::make_pair(-0.25, 1.25));
    // The expected values fit a band 1.5 wide whose left edge starts at −2.15 and moves 3.8 per
    // period. Half a period gives −2.15 + 1.9 = −0.25; 1.4 / 3.8 of one gives −2.15 + 1.4 = −0.75,
    // so the band runs to 0.75 and its middle is 0. That fraction is not exact in binary, hence
    // the tolerance.
    const auto [from, to] = ShimmerLoadingText::sweepAt(1.4 / 3.8);
    EXPECT_NEAR((from + to) / 2, 0.0, 1e-12) << "the brightest point crosses the centre";
    EXPECT_NEAR(ShimmerLoadingText::sweepAt(0).first, -2.15, 1e-12);

    // Created without a parent. The card becomes its parent, as checked below, and so deletes it
    // at the end of the test.
    auto* pane = new QWidget;
    WorkspacePaneCard card(pane);
    card.resize(400, 300);
    card.show();
    test::settle();
    EXPECT_EQ(pane->parentWidget(), &card);
    EXPECT_FALSE(pane->mask().isEmpty()) << "the pane is clipped to the card's inner corners";
}
