// The chat column over ChatMessage fixtures: which cards show and in what order, the streamed
// answer's hold-back, the composer's keys and attachment limits.
#include "core/config/general_cubit.h"
#include "core/permissions/app_permissions.h"
#include "core/speech/prompt_speech_cubit.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/selection_area.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/presentation/content/reply_copy_texts.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "rovivod_ai/src/widgets/chat/segment_previews.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;
using I = BubbleItem;
using tovik::reactive_revev::RevevState;

namespace {

// Checks the chat column from message values built by hand, with no agent behind them. Layout and
// attachment rules are called as plain functions, while bubbles, feed and composer are real
// widgets that get synthetic clicks, keys, drags and focus events. A test usually changes a
// message and hands it to the same widget again, so that it sees both the new look and whether
// existing child widgets were kept. Animated or laid-out results are read after the event loop has
// run, except where a check is about the first moment of a change. The dictation test also
// registers services in the global locator and has to take them out again.
ChatMessage agentReply(const QString& text, AgentActionState state) {
    ChatMessage m;
    m.id = u"m1"_s;
    m.sender = MessageSender::agent;
    m.text = text;
    m.state = state;
    return m;
}

// The id is a parameter here, while agentReply always gives m1; a test that puts several replies
// into one feed has to overwrite that id.
ChatMessage userSaid(const QString& id, const QString& text) {
    ChatMessage m;
    m.id = id;
    m.sender = MessageSender::user;
    m.text = text;
    return m;
}

AgentPermissionRequest permission() {
    AgentPermissionRequest r;
    r.id = u"p"_s;
    r.category = u"Folder access"_s;
    r.title = u"Allow access to notes"_s;
    return r;
}

// Offers a single option with the id "a", the value a test writes into selectedOptionId to answer
// the prompt.
AgentOptionPrompt prompt() {
    AgentOptionPrompt p;
    p.id = u"o"_s;
    p.title = u"Which folder?"_s;
    p.options = {{u"a"_s, u"A"_s, u"a"_s}};
    return p;
}

// The messages are built from one another: answer copies working, and streaming copies answer.
// Whatever a step does not reset, such as the permission, the prompt or the status text, is
// carried into the next one, so changing an early line can change later expectations.
TEST(AgentBubbleItems, WorkingAndAnswerLayouts) {
    // "Thinking..." counts as a placeholder: the text is not empty, yet the expected layout has a
    // working line and no answer card.
    ChatMessage working = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    working.permissionRequest = permission();
    working.optionPrompt = prompt();
    working.artifacts = {{u"a.pdf"_s, u"https://x/a.pdf"_s}};
    EXPECT_EQ(agentBubbleItems(working, true),
              (QList<I>{I::workingLine, I::optionPrompt, I::permission, I::artifacts}));
    // Without a status text the label falls back to a fixed phrase; with one, it shows that text
    // with the blanks at both ends removed.
    EXPECT_EQ(workingLabel(working), u"Working on it..."_s);
    working.statusText = u"  Reading notes "_s;
    EXPECT_EQ(workingLabel(working), u"Reading notes"_s);
    // Once there is a tool step, the list of steps takes the first place that the working line
    // had.
    working.tools = {{u"c1"_s, u"read_file"_s, u"Reading"_s, u"start"_s, QString()}};
    EXPECT_EQ(agentBubbleItems(working, true).front(), I::toolSteps);

    // Once there is an answer, the two cards change places: the permission now comes before the
    // option prompt, while the working layout has the prompt first.
    ChatMessage answer = working;
    answer.text = u"Here is the table."_s;
    answer.state = AgentActionState::idle;
    answer.followUps = {u" "_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    answer.sources = {AgentWebSource{}};
    EXPECT_EQ(agentBubbleItems(answer, true),
              (QList<I>{I::toolSteps, I::answerCard, I::webSources, I::permission, I::optionPrompt,
                        I::artifacts, I::followUps}));
    EXPECT_FALSE(agentBubbleItems(answer, false).contains(I::followUps));  // only under the newest reply

    // The idle answer above also had a status text but showed no status line. Here, with the state
    // back to thinking and the tools cleared, the status line stands above the text, and the
    // follow-ups wait for the end of the run.
    ChatMessage streaming = answer;
    streaming.state = AgentActionState::thinking;
    streaming.tools.clear();
    streaming.statusText = u"Writing"_s;
    EXPECT_EQ(agentBubbleItems(streaming, true).mid(0, 2), (QList<I>{I::statusLine, I::answerCard}));
    EXPECT_FALSE(agentBubbleItems(streaming, true).contains(I::followUps));

    // A reply stopped before any text shows one card and nothing else: the tool step copied into
    // it is left out.
    ChatMessage stopped = agentReply(u"Reply stopped."_s, AgentActionState::idle);
    stopped.stopped = true;
    stopped.tools = working.tools;
    EXPECT_EQ(agentBubbleItems(stopped, true), QList<I>{I::answerCard});
    // The same kind of placeholder on an idle reply that was not stopped gives an empty list, so
    // the bubble has nothing to show.
    EXPECT_TRUE(agentBubbleItems(agentReply(u"Working on it..."_s, AgentActionState::idle), true).isEmpty());

    // Apps to connect are offered only while the run is going; the same message turned idle loses
    // the item.
    ChatMessage connect = agentReply(u"x"_s, AgentActionState::thinking);
    connect.connectRequiredApps = {AgentConnectApp{u"gh"_s, u"GitHub"_s, u"GitHub"_s, {}, {}, {}}};
    EXPECT_TRUE(agentBubbleItems(connect, true).contains(I::connectApps));
    connect.state = AgentActionState::idle;
    EXPECT_FALSE(agentBubbleItems(connect, true).contains(I::connectApps));
}

TEST(AgentBubble, StreamsIntoOneContentAndHoldsBackATable) {
    AgentMessageBubble bubble;
    bubble.resize(700, 400);
    bubble.show();
    ChatMessage m = agentReply(u"Intro text"_s, AgentActionState::thinking);
    bubble.setMessage(m, true);
    AgentStreamHtmlContent* content = bubble.content();
    ASSERT_TRUE(content);
    // The table has no closing tag yet. The content reports it as pending and keeps one segment
    // widget, the intro, so the reader never sees a half-built table.
    m.text += u"\n<table><tr><td>1</td>"_s;
    bubble.setMessage(m, true);
    EXPECT_EQ(bubble.content(), content);
    EXPECT_TRUE(content->showsPendingTable());
    EXPECT_EQ(content->segmentWidgets().size(), 1);
    // With the closing tag the pending state ends and the layout has two views: the intro at 0 and
    // the table at 1.
    m.text += u"</tr></table>"_s;
    m.state = AgentActionState::idle;
    bubble.setMessage(m, true);
    EXPECT_FALSE(content->showsPendingTable());
    ASSERT_EQ(content->replyLayout().views.size(), 2);
    EXPECT_EQ(content->replyLayout().views[1].kind, SegmentView::Kind::table);
}

// The permission has an id of its own, "p", but the signal must carry the id of the message, since
// that is how the receiver finds the reply the answer belongs to.
TEST(AgentBubble, CardAnswersCarryTheMessageId) {
    AgentMessageBubble bubble;
    ChatMessage m = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    m.id = u"agent_thinking_7"_s;
    m.permissionRequest = permission();
    bubble.setMessage(m, true);
    QSignalSpy spy(&bubble, &AgentMessageBubble::permissionDecided);
    // The button is found by its label. Should the label change, nothing is clicked and the count
    // below fails with 0.
    for (auto* b : bubble.findChildren<QAbstractButton*>()) {
        if (b->text() == u"Always allow"_s) QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), u"agent_thinking_7"_s);
    EXPECT_EQ(spy[0][1].value<PermissionDecision>(), PermissionDecision::alwaysAllow);
}

TEST(AgentBubble, TheOptionCardStaysWhenItsPromptIsAnswered) {
    AgentMessageBubble bubble;
    bubble.resize(700, 400);
    bubble.show();
    ChatMessage m = agentReply(u"Pick one"_s, AgentActionState::idle);
    m.optionPrompt = prompt();
    bubble.setMessage(m, true);
    auto* card = bubble.findChild<AgentOptionPromptCard*>();
    ASSERT_TRUE(card);
    // Answering changes only the prompt inside the same message. Giving the message to the bubble
    // again must update the existing card, not build a new one.
    m.optionPrompt->selectedOptionId = u"a"_s;
    bubble.setMessage(m, true);
    EXPECT_EQ(bubble.findChild<AgentOptionPromptCard*>(), card) << "kept, so that its height can move";
    EXPECT_TRUE(card->chosen());
    // Read straight after setMessage, before the event loop gets a chance to finish the animation.
    EXPECT_EQ(card->resizeAnimation()->state(), QAbstractAnimation::Running);
    m.optionPrompt.reset();
    bubble.setMessage(m, true);
    // Widgets removed with deleteLater stay children until their deletion event is delivered. No
    // event loop runs here, so those events are sent by hand before looking for the card.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bubble.findChild<AgentOptionPromptCard*>());
}

TEST(ChatFeed, KeepsBubblesByIdInMessageOrder) {
    ChatFeed feed;
    const ChatMessage user = userSaid(u"u1"_s, u"hi"_s);
    ChatMessage reply = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    ASSERT_EQ(feed.bubbles().size(), 2);
    // Kept as a bare pointer to compare identity: the changed text must arrive in the same widget,
    // while switching to agent b with no messages must leave the feed empty.
    QWidget* first = feed.bubbles()[1];
    reply.text = u"Hello"_s;
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    EXPECT_EQ(feed.bubbles()[1], first);
    feed.setConversation(u"b"_s, u"Bo"_s, {}, false, false);
    EXPECT_TRUE(feed.bubbles().isEmpty());
}

TEST(ChatFeed, AReplyBackUnderTheServicesIdKeepsItsBubble) {
    ChatFeed feed;
    ChatMessage user = userSaid(u"user_1"_s, u"hi"_s);
    ChatMessage reply = agentReply(u"Hello"_s, AgentActionState::thinking);
    reply.id = u"agent_thinking_1"_s;
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    // Holds the widget pointers themselves, so comparing the list later checks that both bubbles
    // survived, and in the same order.
    const QList<QWidget*> streamed = feed.bubbles();
    ASSERT_EQ(streamed.size(), 2);
    // The finished run as the service keeps it: the same two messages under its ids.
    user.id = u"m-1"_s;
    reply.id = u"m-2"_s;
    // The state changes together with the id while sender and text stay as they were, which is how
    // a finished run differs from its streamed form here.
    reply.state = AgentActionState::idle;
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    EXPECT_EQ(feed.bubbles(), streamed);
    // A message of the service's own is never taken over by another.
    ChatMessage other = reply;
    // Now the id being replaced is m-2, not a local agent_thinking one. The message in the same
    // position therefore gets a bubble of its own.
    other.id = u"m-3"_s;
    other.text = u"Another"_s;
    feed.setConversation(u"a"_s, u"Ada"_s, {user, other}, false, false);
    ASSERT_EQ(feed.bubbles().size(), 2);
    EXPECT_NE(feed.bubbles()[1], streamed[1]);
}

TEST(ChatFeed, RepliesWithoutTheirOwnLookTakeTheAgents) {
    ChatFeed feed;
    ChatMessage plain = agentReply(u"Hello"_s, AgentActionState::idle);
    ChatMessage own = plain;
    // The copy needs its own id because the feed matches bubbles to messages by id; two replies
    // under m1 could not be told apart.
    own.id = u"m2"_s;
    own.agentColor = 0xFFEF4444;
    own.agentShape = AgentAvatarShape::flame;
    // The agent's look is only the fallback for replies that bring no colour or shape. It is set
    // before the conversation, so the first bubbles are already built with it.
    feed.setAgentLook({0xFF8B5CF6, AgentAvatarShape::medal});
    feed.setConversation(u"a"_s, u"Ada"_s, {plain, own}, false, false);
    ASSERT_EQ(feed.bubbles().size(), 2);
    // Only for positions that hold agent replies: the cast result is used without a null check.
    const auto look = [&](int i) {
        const auto& in = qobject_cast<AgentMessageBubble*>(feed.bubbles()[i])->avatar()->inputs();
        return std::pair{in.color, in.shape};
    };
    EXPECT_EQ(look(0), std::pair(0xFF8B5CF6u, AgentAvatarShape::medal));
    EXPECT_EQ(look(1), std::pair(0xFFEF4444u, AgentAvatarShape::flame));
    // The agent is redrawn: the reply without its own look follows.
    feed.setAgentLook({0xFF14B8A6, AgentAvatarShape::acorn});
    feed.setConversation(u"a"_s, u"Ada"_s, {plain, own}, false, false);
    EXPECT_EQ(look(0), std::pair(0xFF14B8A6u, AgentAvatarShape::acorn));
    // The accent must follow the same fallback as the avatar. fromRgba reads all four bytes of the
    // value, the leading FF being full opacity.
    EXPECT_EQ(AgentMessageAccent::colorOf(feed.bubbles()[0]), QColor::fromRgba(0xFF14B8A6));
    EXPECT_EQ(look(1), std::pair(0xFFEF4444u, AgentAvatarShape::flame));
}

TEST(AgentBubble, AvatarIsTheAgentsMascotThinkingWhileTheReplyRuns) {
    AgentMessageBubble bubble;
    ChatMessage m = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    m.agentColor = 0xFF10B981;
    m.agentShape = AgentAvatarShape::cloud;
    bubble.setMessage(m, true);
    AgentAvatarWidget* avatar = bubble.avatar();
    ASSERT_TRUE(avatar);
    // Comparing the whole list, not just looking one avatar up, shows that the bubble holds
    // exactly one.
    EXPECT_EQ(bubble.findChildren<AgentAvatarWidget*>(), QList<AgentAvatarWidget*>{avatar});
    EXPECT_EQ(avatar->inputs().shape, AgentAvatarShape::cloud);
    EXPECT_EQ(avatar->inputs().color, 0xFF10B981u);
    EXPECT_EQ(avatar->inputs().size, 22);
    EXPECT_FALSE(avatar->inputs().followPointer);
    // The state of the message drives the mascot: thinking during the run, then a burst once the
    // same message comes back idle.
    EXPECT_EQ(avatar->controller().state(), RevevState::thinking);

    m.text = u"Done."_s;
    m.state = AgentActionState::idle;
    bubble.setMessage(m, true);
    EXPECT_EQ(bubble.avatar(), avatar) << "one mascot for the life of the bubble";
    EXPECT_EQ(avatar->controller().state(), RevevState::burst) << "the end of a run shows a burst";
}

TEST(ChatFeed, TheTopSlotAndScrollingNearTheOldestMessage) {
    ChatFeed feed;
    feed.resize(500, 300);
    feed.show();
    QSignalSpy older(&feed, &ChatFeed::loadOlderRequested);
    ChatMessage only = agentReply(u"Hello"_s, AgentActionState::idle);
    feed.setConversation(u"a"_s, u"Ada"_s, {only}, false, false);
    EXPECT_EQ(feed.loadEarlierState(), QString()) << "no older messages: the slot takes no space";
    // The last argument says that older messages exist. With it the slot at the top goes from an
    // empty state to "button", and to "spinner" while more are loading.
    feed.setConversation(u"a"_s, u"Ada"_s, {only}, false, true);
    EXPECT_EQ(feed.loadEarlierState(), u"button"_s);
    auto* button = feed.findChild<QAbstractButton*>(u"loadEarlier"_s);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), u"Load earlier messages"_s);
    EXPECT_FALSE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(older.count(), 1);
    // The loading flag is set before the conversation is given again, and the slot's state is
    // checked after both.
    feed.setLoadingMore(true);
    feed.setConversation(u"a"_s, u"Ada"_s, {only}, false, true);
    EXPECT_EQ(feed.loadEarlierState(), u"spinner"_s);
    // Loading is switched off again so that the scroll checks below start from a feed that is free
    // to ask for more.
    feed.setLoadingMore(false);

    // A conversation shorter than the view never asks by scrolling; a tall one asks near the top.
    older.clear();
    feed.verticalScrollBar()->setValue(0);
    EXPECT_EQ(older.count(), 0);
    QList<ChatMessage> many;
    for (int i = 0; i < 30; ++i) {
        ChatMessage m =
            agentReply(u"Reply number %1 with a few words to wrap"_s.arg(i), AgentActionState::idle);
        m.id = u"m%1"_s.arg(i);
        many << m;
    }
    feed.setConversation(u"a"_s, u"Ada"_s, many, false, true);
    tovik::test::settle();
    QScrollBar* bar = feed.verticalScrollBar();
    // The range must be long enough for 80 and 81 to be positions near the top and far from the
    // newest message; in a short feed the threshold check would mean nothing.
    ASSERT_GT(bar->maximum(), 200);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the feed opens at the newest message";
    older.clear();
    // The limit is inclusive: at 81 the feed asks for nothing, at 80 it does. The check allows
    // more than one request, since it only matters that scrolling there asks at all.
    bar->setValue(81);
    EXPECT_EQ(older.count(), 0);
    bar->setValue(80);
    EXPECT_GE(older.count(), 1);
    // Older messages arriving at the top keep the view where it was.
    const int fromBottom = bar->maximum() - bar->value();
    // The distance from the bottom is what must stay. If the range were 1000 with the bar at 80,
    // that distance is 920; should ten more replies raise the range to 1400, the bar has to move
    // to 480.
    QList<ChatMessage> more = many;
    for (int i = 0; i < 10; ++i) {
        ChatMessage m = agentReply(u"Older reply %1"_s.arg(i), AgentActionState::idle);
        m.id = u"o%1"_s.arg(i);
        // Each one goes in front of the last, so o9 ends up first and o0 sits right above m0.
        more.prepend(m);
    }
    // The last argument is now false, so the slot disappears in the same update that adds the
    // messages. The kept distance must hold with both changes at once.
    feed.setConversation(u"a"_s, u"Ada"_s, more, false, false);
    tovik::test::settle();
    EXPECT_EQ(bar->maximum() - bar->value(), fromBottom);
    EXPECT_EQ(feed.loadEarlierState(), QString());
}

// A bubble on screen, in a host that snack bars can use.
struct ShownBubble {
    QWidget host;
    // Owned by the host, so it is never deleted here. The host must stay declared above it,
    // because members are built in that order and this one needs its address.
    AgentMessageBubble* bubble = new AgentMessageBubble(&host);
    ShownBubble() {
        host.resize(700, 500);
        bubble->resize(700, 300);
        host.show();
    }
};

TEST(AgentBubble, AStoppedReplyWithoutTextIsTheCompactCard) {
    ShownBubble shown;
    AgentMessageBubble* bubble = shown.bubble;
    ChatMessage m = agentReply(u"Reply stopped."_s, AgentActionState::idle);
    m.stopped = true;
    bubble->setMessage(m, true);
    tovik::test::settle();
    // Both widgets are looked up once and used again after the next setMessage, so the bubble has
    // to show and hide them, not rebuild them.
    auto* compact = bubble->findChild<QLabel*>(u"replyStopped"_s);
    auto* by = bubble->findChild<QWidget*>(u"stoppedByUser"_s);
    ASSERT_TRUE(compact && by);
    // isVisibleTo asks whether the widget would show if the bubble did, so the check depends on
    // what the bubble hides, not on the window being on screen.
    EXPECT_TRUE(compact->isVisibleTo(bubble));
    EXPECT_EQ(compact->text(), u"Reply stopped."_s);
    EXPECT_TRUE(by->isVisibleTo(bubble));
    QStringList texts;
    // Collects all labels inside the row, so a second label next to "Stopped by user" would fail
    // the comparison too.
    for (auto* l : by->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, QStringList{u"Stopped by user"_s});
    EXPECT_LE(compact->parentWidget()->width(), 220);
    EXPECT_FALSE(bubble->findChild<QWidget*>(u"messageActions"_s)->isVisibleTo(bubble)) << "no menu";

    // Stopped after some text: the text, then "Stopped by user", with the menu.
    m.text = u"Half an answer"_s;
    bubble->setMessage(m, true);
    EXPECT_FALSE(compact->isVisibleTo(bubble));
    EXPECT_TRUE(by->isVisibleTo(bubble));
    EXPECT_TRUE(bubble->findChild<QWidget*>(u"messageActions"_s)->isVisibleTo(bubble));
}

TEST(AgentBubble, FollowUpChipsAreTheFirstThreeQuestions) {
    AgentMessageBubble bubble;
    ChatMessage m = agentReply(u"Done."_s, AgentActionState::idle);
    // The blank entry is skipped without using up one of the three places: of the four real
    // questions the first three become chips and "Export it" is left out.
    m.followUps = {u"  "_s, u"Draw a chart"_s, u"Forecast Q4"_s, u"Compare years"_s, u"Export it"_s};
    bubble.setMessage(m, true);
    QSignalSpy chosen(&bubble, &AgentMessageBubble::followUpChosen);
    QStringList chips;
    QAbstractButton* second = nullptr;
    for (auto* b : bubble.findChildren<QAbstractButton*>(u"followUpChip"_s)) {
        chips << b->text();
        if (b->text() == u"Forecast Q4"_s) second = b;
    }
    EXPECT_EQ(chips, (QStringList{u"Draw a chart"_s, u"Forecast Q4"_s, u"Compare years"_s}));
    ASSERT_TRUE(second);
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), u"Forecast Q4"_s);
}

TEST(AgentBubble, TimeCopyActionsAndTheirNotices) {
    ShownBubble shown;
    AgentMessageBubble* bubble = shown.bubble;
    ChatMessage m = agentReply(u"<p>Total: <b>3</b></p>"_s, AgentActionState::idle);
    // The blanks around the id are deliberate: the copied request id must come out trimmed, as
    // run_42.
    m.id = u" run_42 "_s;
    m.time = u"10:42"_s;
    bubble->setMessage(m, true);
    auto* time = bubble->findChild<QLabel*>(u"replyTime"_s);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->text(), u"10:42"_s);
    EXPECT_FALSE(time->isHidden());
    EXPECT_EQ(AgentMessageBubble::messageActions(m), (QStringList{u"Copy message"_s, u"Copy request ID"_s}));
    // Gives an empty string when no bar is showing, so a missing notice fails the comparison and
    // does not crash.
    const auto snack = [&] {
        auto* bar = tovik::ui::TovikSnackBar::current(bubble);
        return bar ? bar->message() : QString();
    };
    bubble->copyMessage();
    // The clipboard gets the text a reader sees: the tags of the reply are gone and "Total: 3" is
    // left.
    EXPECT_EQ(QApplication::clipboard()->text(), u"Total: 3"_s);
    EXPECT_EQ(snack(), u"Text copied to clipboard"_s);
    bubble->copyRequestId();
    EXPECT_EQ(QApplication::clipboard()->text(), u"run_42"_s);
    EXPECT_EQ(snack(), u"Request ID copied to clipboard"_s);

    // An id of blanks only counts as no id, so the action to copy it disappears. Resetting the
    // time hides the existing label, which is still the one found above.
    m.id = u"  "_s;
    m.time.reset();
    bubble->setMessage(m, true);
    EXPECT_EQ(AgentMessageBubble::messageActions(m), QStringList{u"Copy message"_s});
    EXPECT_TRUE(time->isHidden());
}

// Drags across the answer through the window, as the pointer does on screen.
struct AnswerPointer {
    QWidget* area;
    // A short drag goes by way of a detour, past the distance that tells a drag from a click.
    void drag(QPoint from, QPoint to) const {
        // Events go to the window, not to the widget, so Qt finds the target under the pointer as
        // it would for a real mouse. The handle exists only after the host has been shown.
        QWindow* window = area->window()->windowHandle();
        const auto at = [&](QPoint p) { return area->mapTo(area->window(), p); };
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(window, at(from + QPoint(0, 40)));
        QTest::mouseMove(window, at(to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
    }
    // Just inside the character at `offset` of the paragraph holding `words`.
    QPoint at(const QString& words, int offset = 0) const {
        for (auto* p : area->findChildren<tovik::markdown::MarkdownParagraph*>()) {
            const int i = int(p->text().indexOf(words));
            if (i < 0 || !p->isVisibleTo(area)) continue;
            // Takes the box of a single character and steps one pixel in from its left edge, so a
            // drag started or ended there puts the selection boundary before that character.
            // Ending on "stop", for example, selects up to and including the blank in front of it.
            const auto boxes = p->rangeBoxes(i + offset, i + offset + 1);
            if (!boxes.empty())
                return p->mapTo(area, QPointF(boxes[0].left() + 1, boxes[0].center().y()).toPoint());
        }
        // The failure is recorded here and a default point is returned, so the drag still runs,
        // though its result no longer matters.
        ADD_FAILURE() << "no text " << words.toStdString();
        return {};
    }
};

TEST(AgentBubble, TheAnswerIsSelectableAndCopiesItsClipboardText) {
    ShownBubble shown;
    AgentMessageBubble* bubble = shown.bubble;
    // An escaped tag shows as text: the selection holds it, so the clipboard gets the reader's
    // text of the selection instead.
    bubble->setMessage(
        agentReply(u"<p>Write &lt;b&gt;bold here.</p><p>Then stop.</p>"_s, AgentActionState::idle), true);
    tovik::test::settle();
    tovik::markdown::SelectionArea* area = bubble->selectionArea();
    ASSERT_TRUE(area);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(u"before"_s);

    // Nothing selected, or only blanks: copying leaves the clipboard alone.
    bubble->copySelection();
    EXPECT_EQ(clipboard->text(), u"before"_s);
    const AnswerPointer pointer{area};
    // Starts on the blank before the tag text and ends on the character right after it, so exactly
    // one blank is selected.
    pointer.drag(pointer.at(u" <b>"_s), pointer.at(u"<b>"_s));
    EXPECT_EQ(bubble->selectedText(), u" "_s);
    // The copy key goes to the area, so it is given the focus first; the later key press relies on
    // this as well.
    area->setFocus();
    QTest::keySequence(area, QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), u"before"_s);

    // A drag across both paragraphs; the copy key and the menu's Copy give the clipboard text.
    pointer.drag(pointer.at(u"Write"_s), pointer.at(u"stop"_s));
    const QString selected = bubble->selectedText();
    // Paragraphs are joined by a line break, and the escaped tag is plain text in the selection.
    // The end falls before "stop", which leaves "Then " with its blank.
    EXPECT_EQ(selected, u"Write <b>bold here.\nThen "_s);
    const QString expected = clipboardText(selected);
    // Shows that the conversion changes this selection; without a difference, the next checks
    // could not tell converted text from raw text.
    EXPECT_NE(expected, selected);
    QTest::keySequence(area, QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), expected);
    // Reset so that the menu's Copy cannot pass on what the copy key left behind.
    clipboard->setText(u"before"_s);
    // The caller owns the menu, so it is held in a smart pointer and freed at the end of the test.
    std::unique_ptr<QMenu> menu(area->createContextMenu(nullptr));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions()[0]->objectName(), u"copy"_s);
    menu->actions()[0]->trigger();
    EXPECT_EQ(clipboard->text(), expected);
    EXPECT_FALSE(tovik::ui::TovikSnackBar::current(bubble)) << "a selection copy shows nothing";
}

TEST(AgentBubble, ASelectionReadsTablesAsTabbedLinesAndImagesAsTheirText) {
    ShownBubble shown;
    AgentMessageBubble* bubble = shown.bubble;
    bubble->setMessage(
        agentReply(u"<p>Before.</p><table><tr><th>Name</th><th>Qty</th></tr><tr><td>Pears</td>"
                   "<td>12</td></tr></table><img src=\"file:///nonexistent/cat.png\" alt=\" A cat \">"
                   "<svg viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg><p>After.</p>"_s,
                   AgentActionState::idle),
        true);
    tovik::test::settle();
    tovik::markdown::SelectionArea* area = bubble->selectionArea();
    area->selectAll();
    // The drawing reads as nothing.
    EXPECT_EQ(bubble->selectedText(), u"Before.\nName\tQty\nPears\t12\nA cat\nAfter."_s);

    // A drag inside the table, from its first cell to the middle of the last one.
    auto* table = bubble->findChild<HtmlTablePreviewBody*>();
    ASSERT_TRUE(table);
    // The table has two rows, so half its height is one row, and half a row further is a row's
    // middle. At a height of 60 the drag would run from y 15 in the header to y 45 in the second
    // row.
    const int row = table->sizeHint().height() / 2;
    const QPoint from = table->mapTo(area, QPoint(2, row / 2));
    QFont cellFont = table->font();
    cellFont.setPixelSize(14);
    // Lands after the first digit of "12" in the second column by measuring a "1" in the cell
    // font, so the selection has to end in the middle of that cell's text.
    const int lastCell = table->columnWidths()[0] + 14 + QFontMetrics(cellFont).horizontalAdvance(u"1"_s);
    const QPoint to = table->mapTo(area, QPoint(lastCell, row + row / 2));
    AnswerPointer{area}.drag(from, to);
    EXPECT_EQ(bubble->selectedText(), u"Name\tQty\nPears\t1"_s);
}

TEST(AgentBubble, AStreamingAnswerGrowsUnderALiveSelection) {
    ShownBubble shown;
    AgentMessageBubble* bubble = shown.bubble;
    ChatMessage m = agentReply(u"First part stays.\n\nSecond part"_s, AgentActionState::thinking);
    bubble->setMessage(m, true);
    tovik::test::settle();
    const AnswerPointer pointer{bubble->selectionArea()};
    // From the start of "part" to the start of "stays" in the first paragraph, which selects "part
    // " with its blank.
    pointer.drag(pointer.at(u"part stays"_s), pointer.at(u"stays"_s));
    ASSERT_EQ(bubble->selectedText(), u"part "_s);
    // The pieces reach different parts of the answer: the second paragraph grows, then it ends and
    // a table follows, then a code block opens without its closing fence. The selection must
    // survive every one.
    for (const QString& more : {u" grows"_s, u" and grows.\n\n| a |\n|---|\n| 1 |"_s, u"\n\n```\ncode"_s}) {
        m.text += more;
        bubble->setMessage(m, true);
        tovik::test::settle();
        EXPECT_EQ(bubble->selectedText(), u"part "_s) << "the first paragraph is not rebuilt";
    }
    // Selecting to the end, into the code that is still arriving, then letting it grow.
    auto* area = bubble->selectionArea();
    // The end point lies 30 pixels below the area, past the last line, so the selection runs to
    // the end of the answer.
    pointer.drag(pointer.at(u"First"_s), QPoint(area->width() / 2, area->height() + 30));
    ASSERT_EQ(bubble->selectedText(), u"First part stays.\nSecond part grows and grows.\na\n1\ncode"_s);
    m.text += u" more"_s;
    m.state = AgentActionState::idle;
    bubble->setMessage(m, true);
    tovik::test::settle();
    // The code the selection ended in grew in its own field: the selection stays where it was.
    EXPECT_EQ(bubble->selectedText(), u"First part stays.\nSecond part grows and grows.\na\n1\ncode"_s);
}

// The event is built by hand to control the auto-repeat flag, which tells a held key from a new
// press. sendEvent delivers it before returning, so callers can check the result on the next line.
void press(QWidget* w, Qt::KeyboardModifiers mods, bool repeat) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, mods, u"\r"_s, repeat);
    QApplication::sendEvent(w, &e);
}

TEST(MessageComposer, EnterSendsOnceShiftEnterBreaksLines) {
    MessageComposer composer;
    composer.setAgentName(u"Ada"_s);
    EXPECT_EQ(composer.field()->placeholderText(), u"Message Ada..."_s);
    QSignalSpy sent(&composer, &MessageComposer::sendRequested);
    QPlainTextEdit* field = composer.field();

    press(field, Qt::NoModifier, false);  // empty: nothing
    EXPECT_EQ(sent.count(), 0);
    composer.setText(u"line"_s);
    // One press and two repeats give three line breaks: a held Shift+Enter keeps adding lines,
    // unlike a held Enter, which must not send again.
    press(field, Qt::ShiftModifier, false);
    press(field, Qt::ShiftModifier, true);
    press(field, Qt::ShiftModifier, true);
    EXPECT_EQ(composer.text(), u"line\n\n\n"_s);
    composer.setText(u"  hello  "_s);
    press(field, Qt::NoModifier, false);
    press(field, Qt::NoModifier, true);  // held Enter sends once
    ASSERT_EQ(sent.count(), 1);
    // The blanks around the text are removed on sending, and the field is emptied.
    EXPECT_EQ(sent[0][0].toString(), u"hello"_s);
    EXPECT_TRUE(composer.text().isEmpty());

    // While a reply runs, Enter neither sends nor clears the draft, but Shift+Enter still breaks
    // the line, so the next message can be written in the meantime.
    composer.setResponding(true);
    composer.setText(u"next"_s);
    press(field, Qt::NoModifier, false);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(composer.text(), u"next"_s);
    press(field, Qt::ShiftModifier, false);
    EXPECT_EQ(composer.text(), u"next\n"_s);
    composer.setAgentName(QString());
    EXPECT_EQ(composer.field()->placeholderText(), u"Add a message, or hit send"_s);
}

TEST(MessageComposer, SendStopAndAttachDrawIconsNotCharacters) {
    // "↑", "■" and "+" came from whatever font had them, in its own weight and place.
    MessageComposer composer;
    // Looks buttons up by accessible name, because they carry no text to search for.
    auto named = [&](const QString& name) -> QToolButton* {
        for (auto* b : composer.findChildren<QToolButton*>())
            if (b->accessibleName() == name) return b;
        return nullptr;
    };
    composer.setText(u"hi"_s);
    QToolButton* send = named(u"Send"_s);
    QToolButton* attach = named(u"Attach files"_s);
    ASSERT_TRUE(send && attach);
    // Taken before the reply starts: stop is the same button under another name and icon, so the
    // arrow could not be read afterwards.
    const QImage arrow = send->icon().pixmap(18, 18).toImage();
    composer.setResponding(true);
    QToolButton* stop = named(u"Stop reply"_s);
    ASSERT_EQ(stop, send);
    for (QToolButton* b : {send, attach}) {
        EXPECT_TRUE(b->text().isEmpty()) << b->accessibleName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->accessibleName().toStdString();
    }
    EXPECT_NE(stop->icon().pixmap(18, 18).toImage(), arrow) << "stop and send look different";
}

TEST(MessageComposer, TheSendButtonFadesBetweenEnabledAndDisabledOver180Ms) {
    MessageComposer composer;
    composer.setAccent(QColor(0x20, 0x60, 0xE0));
    composer.resize(480, 140);
    composer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&composer));
    QToolButton* send = nullptr;
    for (auto* b : composer.findChildren<QToolButton*>())
        if (b->accessibleName() == u"Send"_s) send = b;
    ASSERT_TRUE(send);
    // Inside the circle, beside the icon.
    auto fill = [&] { return QColor(send->grab().toImage().pixel(5, 16)); };
    const QColor disabled = fill();
    composer.setText(u"hi"_s);
    EXPECT_EQ(fill(), disabled) << "the change starts from the old look";
    QColor enabled;
    // The fill is compared with the accent to within 8 per channel. For blue 224 that accepts 217
    // to 231, and for red 32 it accepts 25 to 39, which leaves room for rounding in painting.
    ASSERT_TRUE(test::spinUntil([&] {
        enabled = fill();
        return qAbs(enabled.blue() - 0xE0) < 8 && qAbs(enabled.red() - 0x20) < 8;
    })) << fill().name().toStdString();
    EXPECT_NE(enabled, disabled);
    composer.setText(QString());
    // On the way back the colour must equal the first reading exactly, so the fade has to end at
    // the old look and not just near it.
    ASSERT_TRUE(test::spinUntil([&] { return fill() == disabled; }));
}

TEST(MessageComposer, TheFrameTakesTheAgentColourWhileTheFieldHasFocus) {
    // The frame was a fixed grey outline; focused it is 1.4 wide in the agent colour, over 200 ms.
    MessageComposer composer;
    composer.setAccent(QColor(0xE0, 0x10, 0x60));
    composer.resize(480, 140);
    composer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&composer));
    // Paints the composer and reads one pixel on the left side of the frame at half height, away
    // from the corners.
    auto edge = [&] {
        const QImage shot = composer.grab().toImage();
        const QRectF f = composer.frameRect();
        return QColor(shot.pixel(int(f.left()), int(f.center().y())));
    };
    // Adds up the differences of the three channels: ten off in each gives 30 and still counts as
    // near, while 14 in each gives 42 and does not.
    auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
    };
    EXPECT_FALSE(near(edge(), QColor(0xE0, 0x10, 0x60)));
    // The focus event is sent straight to the field, so the test does not depend on the window
    // system giving focus to the window.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(composer.field(), &in);
    EXPECT_LT(composer.focusLook(), 1.0) << "animates, no jump";
    // The look runs from 0 to 1, and an exact 1.0 means the animation has finished, so the edge is
    // read only after that.
    ASSERT_TRUE(test::spinUntil([&] { return composer.focusLook() == 1.0; }));
    EXPECT_TRUE(near(edge(), QColor(0xE0, 0x10, 0x60))) << edge().name().toStdString();
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(composer.field(), &out);
    ASSERT_TRUE(test::spinUntil([&] { return composer.focusLook() == 0.0; }));
    EXPECT_FALSE(near(edge(), QColor(0xE0, 0x10, 0x60)));
}

TEST(MessageComposer, AttachmentLimitsAndNotices) {
    const qint64 mb = 1024 * 1024;
    QList<PickedFile> twelve;
    // Each entry holds path, name and size in that order; no such files are needed on disk,
    // because the function works from these values alone.
    for (int i = 0; i < 12; ++i) twelve.append({u"/f/%1.txt"_s.arg(i), u"%1.txt"_s.arg(i), 10});
    // The number passed in becomes part of the ids: 5 gives att_5_0 to att_5_9 for the ten that
    // fit, and the remaining two are dropped.
    const AttachmentPick ten = addAttachments({}, twelve, 5);
    ASSERT_EQ(ten.added.size(), 10);
    EXPECT_EQ(ten.added[0].id, u"att_5_0"_s);
    EXPECT_EQ(ten.added[9].id, u"att_5_9"_s);
    EXPECT_EQ(ten.added[0].extension, u"txt"_s);
    const QList<ComposerAttachment> one = ten.added.mid(0, 1);  // /f/0.txt, 10 bytes

    struct Case {
        const char* name;
        QList<ComposerAttachment> existing;
        QList<PickedFile> picked;
        int added;
        QString notice;
    };
    const Case cases[] = {
        {"twelve into an empty composer", {}, twelve, 10, u"Only 10 attachments allowed — 2 weren't added"_s},
        {"the same path plus a 150 MB file",
         one,
         {{u"/f/0.txt"_s, u"0.txt"_s, 10}, {u"/f/big.iso"_s, u"big.iso"_s, 150 * mb}},
         0,
         u"2 files weren't added (duplicates or over 100MB)"_s},
        {"one file twice in one pick",
         {},
         {{u"/f/a.pdf"_s, u"a.pdf"_s, 7}, {u"/f/a.pdf"_s, u"a.pdf"_s, 7}},
         1,
         u"1 already added — 1 weren't added"_s},
        {"same name and size elsewhere",
         one,
         {{u"/g/0.txt"_s, u"0.txt"_s, 10}},
         0,
         u"1 already added — 1 weren't added"_s},
        {"same name, other size", one, {{u"/g/0.txt"_s, u"0.txt"_s, 11}}, 1, QString()},
        {"a single 101 MB file",
         {},
         {{u"/f/v.mp4"_s, u"v.mp4"_s, 101 * mb}},
         0,
         u"Files over 100MB not allowed — 1 weren't added"_s},
        {"exactly 100 MiB is accepted", {}, {{u"/f/edge"_s, u"edge"_s, kMaxAttachmentBytes}}, 1, QString()},
    };
    for (const Case& c : cases) {
        const AttachmentPick pick = addAttachments(c.existing, c.picked, 6);
        EXPECT_EQ(pick.added.size(), c.added) << c.name;
        EXPECT_EQ(pick.notice, c.notice) << c.name;
    }
    // A name without a dot gives the whole name as its extension.
    EXPECT_EQ(addAttachments({}, {{u"/f/edge"_s, u"edge"_s, 1}}, 6).added[0].extension, u"edge"_s);
}

TEST(MessageComposer, NoticeLivesWithTheAttachmentsAndTheAgent) {
    QTemporaryDir dir;
    // Real files are needed here because addFiles takes paths only. The file is closed when the
    // lambda returns, so its one byte is written by then.
    const auto file = [&](const QString& name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return f.fileName();
    };
    const QString a = file(u"a.txt"_s), b = file(u"b.txt"_s);
    MessageComposer composer;
    composer.setAgentId(u"ada"_s);
    // The third path repeats the first, so two files go in and the notice speaks of the one left
    // out.
    composer.addFiles({a, b, a});
    ASSERT_EQ(composer.attachments().size(), 2);
    EXPECT_EQ(composer.notice(), u"1 already added — 1 weren't added"_s);
    composer.removeAttachment(composer.attachments()[0].id);
    tovik::test::settle();
    EXPECT_EQ(composer.attachments().size(), 1);
    EXPECT_FALSE(composer.notice().isEmpty()) << "one of two removed: the notice stays";
    composer.removeAttachment(composer.attachments()[0].id);
    tovik::test::settle();
    EXPECT_TRUE(composer.notice().isEmpty()) << "the last one removed: the notice goes";

    // Fills attachments, notice and text, so that the switch to another agent has something to
    // clear in all three.
    composer.addFiles({a, a});
    composer.setText(u"draft"_s);
    composer.setAgentId(u"ada"_s);  // the same agent keeps everything
    EXPECT_EQ(composer.text(), u"draft"_s);
    // A different agent id empties the composer, so a draft or file meant for one agent cannot be
    // sent to another.
    composer.setAgentId(u"bo"_s);
    EXPECT_TRUE(composer.text().isEmpty());
    EXPECT_TRUE(composer.attachments().isEmpty());
    EXPECT_TRUE(composer.notice().isEmpty());

    // Enter with only an attachment sends an empty text with it.
    QSignalSpy sent(&composer, &MessageComposer::sendRequested);
    composer.addFiles({b});
    press(composer.field(), Qt::NoModifier, false);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent[0][0].toString(), QString());
    EXPECT_EQ(sent[0][1].value<QList<ComposerAttachment>>().size(), 1);
    EXPECT_TRUE(composer.attachments().isEmpty());
}

// Dictation that the test drives by hand.
struct HandSpeech : tovik::core::SpeechInput {
    // Filled by start and called by the test in place of a speech engine; calling either before
    // start has run would call an empty function.
    OnResult onResult;
    OnError onError;
    int starts = 0, stops = 0;
    // Returns at once after storing the two callbacks it needs; the level and done callbacks are
    // dropped. Listening then lasts until the test reports an error or stop is called.
    QCoro::Task<void> start(OnResult r, OnLevel, OnError e, OnDone) override {
        ++starts;
        onResult = std::move(r);
        onError = std::move(e);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }
};

TEST(MessageComposer, DictationListensReplacesTheTextAndGivesWayToTheStopButton) {
    using namespace tovik;
    // Built before anything is registered in the locator, so it finds no dictation service.
    MessageComposer without;
    EXPECT_FALSE(without.offersDictation()) << "no dictation service, no voice button";
    EXPECT_TRUE(without.voiceButton()->isHidden());

    auto speech = std::make_shared<HandSpeech>();
    // Each call makes a new cubit, but all of them share the one speech object, so the test's
    // handle reaches whichever cubit the composer uses.
    locator().registerFactory<core::PromptSpeechCubit>(
        [speech] { return std::make_shared<core::PromptSpeechCubit>(speech); });
    locator().registerSingleton<core::AppPermissionService>(
        std::make_shared<core::PermissionHandlerService>());
    // The test keeps its own handle to change a switch later, while the composer is already
    // showing.
    auto general = std::make_shared<core::GeneralCubit>();
    locator().registerSingleton<core::GeneralCubit>(general);
    {
        // This scope ends before the services are unregistered, so the host and its composer are
        // gone while the locator still holds them.
        QWidget host;
        auto* composer = new MessageComposer(&host);
        host.resize(600, 200);
        host.show();
        composer->setAgentName(u"Ada"_s);
        composer->setText(u"Hello"_s);
        ASSERT_TRUE(composer->offersDictation());
        EXPECT_FALSE(composer->voiceButton()->isHidden());
        EXPECT_EQ(composer->voiceButton()->toolTip(), u"Voice input"_s);
        composer->toggleVoice();
        // Waiting for the waveform makes sure listening has begun, and with it that start has
        // stored the callback used below.
        ASSERT_TRUE(test::spinUntil([&] { return composer->waveform() != nullptr; }));
        EXPECT_EQ(composer->field()->placeholderText(), u"Listening..."_s);
        EXPECT_EQ(composer->voiceButton()->toolTip(), u"Stop voice input"_s);
        // The recognised word is added to the text already in the field with a blank between them,
        // so "Hello" becomes "Hello world".
        speech->onResult(u"world"_s, false);
        ASSERT_TRUE(test::spinUntil([&] { return composer->text() == u"Hello world"_s; }));
        EXPECT_EQ(composer->field()->textCursor().position(), composer->text().size()) << "caret at the end";
        // An error ends the listening: the waveform goes, the message shows in a snack bar and the
        // usual placeholder returns.
        speech->onError(u"The microphone could not start."_s);
        ASSERT_TRUE(test::spinUntil([&] { return composer->waveform() == nullptr; }));
        ASSERT_TRUE(test::spinUntil([&] { return ui::TovikSnackBar::current(composer) != nullptr; }));
        EXPECT_EQ(ui::TovikSnackBar::current(composer)->message(), u"The microphone could not start."_s);
        EXPECT_EQ(composer->text(), u"Hello world"_s) << "what was recognised stays";
        EXPECT_EQ(composer->field()->placeholderText(), u"Message Ada..."_s);

        // Sending stops a running dictation.
        composer->toggleVoice();
        ASSERT_TRUE(test::spinUntil([&] { return composer->isListening(); }));
        press(composer->field(), Qt::NoModifier, false);
        // The count covers the whole test, so 1 means that sending stopped the dictation and that
        // the earlier error did not call stop.
        EXPECT_EQ(speech->stops, 1);

        composer->setResponding(true);
        EXPECT_TRUE(composer->voiceButton()->isHidden()) << "the stop button stands alone while a reply runs";
        composer->setResponding(false);
        EXPECT_FALSE(composer->voiceButton()->isHidden());
        // The switch is turned off while the composer is on screen, and the voice button must hide
        // without a rebuild.
        general->setGptVisibility(
            core::GptVisibilityConfig().with(core::GptSwitch::promptAttachmentsVoiceInput, false));
        ASSERT_TRUE(test::spinUntil([&] { return composer->voiceButton()->isHidden(); }));
    }
    // The locator is shared by the whole process; services left in it would offer dictation to
    // composers in other tests. They are removed in the reverse order of their registration.
    locator().unregister<core::GeneralCubit>();
    locator().unregister<core::AppPermissionService>();
    locator().unregister<core::PromptSpeechCubit>();
}

}  // namespace
