// The chat column over ChatMessage fixtures: which cards show and in what order, the streamed
// answer's hold-back, the composer's keys and attachment limits.
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;
using I = BubbleItem;
using tovik::reactive_revev::RevevState;

namespace {

ChatMessage agentReply(const QString& text, AgentActionState state) {
    ChatMessage m;
    m.id = u"m1"_s;
    m.sender = MessageSender::agent;
    m.text = text;
    m.state = state;
    return m;
}

AgentPermissionRequest permission() {
    AgentPermissionRequest r;
    r.id = u"p"_s;
    r.category = u"Folder access"_s;
    r.title = u"Allow access to notes"_s;
    return r;
}

AgentOptionPrompt prompt() {
    AgentOptionPrompt p;
    p.id = u"o"_s;
    p.title = u"Which folder?"_s;
    p.options = {{u"a"_s, u"A"_s, u"a"_s}};
    return p;
}

TEST(AgentBubbleItems, WorkingAndAnswerLayouts) {
    ChatMessage working = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    working.permissionRequest = permission();
    working.optionPrompt = prompt();
    working.artifacts = {{u"a.pdf"_s, u"https://x/a.pdf"_s}};
    EXPECT_EQ(agentBubbleItems(working, true),
              (QList<I>{I::workingLine, I::optionPrompt, I::permission, I::artifacts}));
    EXPECT_EQ(workingLabel(working), u"Working on it..."_s);
    working.statusText = u"  Reading notes "_s;
    EXPECT_EQ(workingLabel(working), u"Reading notes"_s);
    working.tools = {{u"c1"_s, u"read_file"_s, u"Reading"_s, u"start"_s, QString()}};
    EXPECT_EQ(agentBubbleItems(working, true).front(), I::toolSteps);

    ChatMessage answer = working;
    answer.text = u"Here is the table."_s;
    answer.state = AgentActionState::idle;
    answer.followUps = {u" "_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    answer.sources = {AgentWebSource{}};
    EXPECT_EQ(agentBubbleItems(answer, true),
              (QList<I>{I::toolSteps, I::answerCard, I::webSources, I::permission, I::optionPrompt,
                        I::artifacts, I::followUps}));
    EXPECT_FALSE(agentBubbleItems(answer, false).contains(I::followUps));  // only under the newest reply

    ChatMessage streaming = answer;
    streaming.state = AgentActionState::thinking;
    streaming.tools.clear();
    streaming.statusText = u"Writing"_s;
    EXPECT_EQ(agentBubbleItems(streaming, true).mid(0, 2), (QList<I>{I::statusLine, I::answerCard}));
    EXPECT_FALSE(agentBubbleItems(streaming, true).contains(I::followUps));

    ChatMessage stopped = agentReply(u"Reply stopped."_s, AgentActionState::idle);
    stopped.stopped = true;
    stopped.tools = working.tools;
    EXPECT_EQ(agentBubbleItems(stopped, true), QList<I>{I::answerCard});
    EXPECT_TRUE(agentBubbleItems(agentReply(u"Working on it..."_s, AgentActionState::idle), true).isEmpty());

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
    m.text += u"\n<table><tr><td>1</td>"_s;
    bubble.setMessage(m, true);
    EXPECT_EQ(bubble.content(), content);
    EXPECT_TRUE(content->showsPendingTable());
    EXPECT_EQ(content->segmentWidgets().size(), 1);
    m.text += u"</tr></table>"_s;
    m.state = AgentActionState::idle;
    bubble.setMessage(m, true);
    EXPECT_FALSE(content->showsPendingTable());
    ASSERT_EQ(content->replyLayout().views.size(), 2);
    EXPECT_EQ(content->replyLayout().views[1].kind, SegmentView::Kind::table);
}

TEST(AgentBubble, CardAnswersCarryTheMessageId) {
    AgentMessageBubble bubble;
    ChatMessage m = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    m.id = u"agent_thinking_7"_s;
    m.permissionRequest = permission();
    bubble.setMessage(m, true);
    QSignalSpy spy(&bubble, &AgentMessageBubble::permissionDecided);
    for (auto* b : bubble.findChildren<QAbstractButton*>()) {
        if (b->text() == u"Always allow"_s) QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), u"agent_thinking_7"_s);
    EXPECT_EQ(spy[0][1].value<PermissionDecision>(), PermissionDecision::alwaysAllow);
}

TEST(ChatFeed, KeepsBubblesByIdInMessageOrder) {
    ChatFeed feed;
    ChatMessage user;
    user.id = u"u1"_s;
    user.sender = MessageSender::user;
    user.text = u"hi"_s;
    ChatMessage reply = agentReply(u"Thinking..."_s, AgentActionState::thinking);
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    ASSERT_EQ(feed.bubbles().size(), 2);
    QWidget* first = feed.bubbles()[1];
    reply.text = u"Hello"_s;
    feed.setConversation(u"a"_s, u"Ada"_s, {user, reply}, false, false);
    EXPECT_EQ(feed.bubbles()[1], first);
    feed.setConversation(u"b"_s, u"Bo"_s, {}, false, false);
    EXPECT_TRUE(feed.bubbles().isEmpty());
}

TEST(ChatFeed, RepliesWithoutTheirOwnLookTakeTheAgents) {
    ChatFeed feed;
    ChatMessage plain = agentReply(u"Hello"_s, AgentActionState::idle);
    ChatMessage own = plain;
    own.id = u"m2"_s;
    own.agentColor = 0xFFEF4444;
    own.agentShape = AgentAvatarShape::flame;
    feed.setAgentLook({0xFF8B5CF6, AgentAvatarShape::medal});
    feed.setConversation(u"a"_s, u"Ada"_s, {plain, own}, false, false);
    ASSERT_EQ(feed.bubbles().size(), 2);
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
    EXPECT_EQ(bubble.findChildren<AgentAvatarWidget*>(), QList<AgentAvatarWidget*>{avatar});
    EXPECT_EQ(avatar->inputs().shape, AgentAvatarShape::cloud);
    EXPECT_EQ(avatar->inputs().color, 0xFF10B981u);
    EXPECT_EQ(avatar->inputs().size, 22);
    EXPECT_FALSE(avatar->inputs().followPointer);
    EXPECT_EQ(avatar->controller().state(), RevevState::thinking);

    m.text = u"Done."_s;
    m.state = AgentActionState::idle;
    bubble.setMessage(m, true);
    EXPECT_EQ(bubble.avatar(), avatar) << "one mascot for the life of the bubble";
    EXPECT_EQ(avatar->controller().state(), RevevState::burst) << "the end of a run shows a burst";
}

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
    press(field, Qt::ShiftModifier, false);
    press(field, Qt::ShiftModifier, true);
    press(field, Qt::ShiftModifier, true);
    EXPECT_EQ(composer.text(), u"line\n\n\n"_s);
    composer.setText(u"  hello  "_s);
    press(field, Qt::NoModifier, false);
    press(field, Qt::NoModifier, true);  // held Enter sends once
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent[0][0].toString(), u"hello"_s);
    EXPECT_TRUE(composer.text().isEmpty());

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

TEST(MessageComposer, AttachmentLimitsAndNotices) {
    QList<std::pair<QString, qint64>> eleven;
    for (int i = 0; i < 11; ++i) eleven.append({u"/f/%1.txt"_s.arg(i), 10});
    AttachmentPick pick = addAttachments({}, eleven, 5);
    EXPECT_EQ(pick.added.size(), 10);
    EXPECT_EQ(pick.notice, u"Only 10 attachments allowed — 1 weren't added"_s);
    EXPECT_EQ(pick.added[0].id, u"att_5_0"_s);
    EXPECT_EQ(pick.added[0].extension, u"txt"_s);

    const QList<ComposerAttachment> existing = pick.added.mid(0, 2);
    EXPECT_EQ(addAttachments(existing, {{u"/f/0.txt"_s, 10}}, 6).notice,
              u"1 already added — 1 weren't added"_s);
    EXPECT_EQ(addAttachments(existing, {{u"/f/big"_s, kMaxAttachmentBytes + 1}}, 6).notice,
              u"Files over 100MB not allowed — 1 weren't added"_s);
    EXPECT_EQ(
        addAttachments(existing, {{u"/f/0.txt"_s, 1}, {u"/f/big"_s, kMaxAttachmentBytes + 1}}, 6).notice,
        u"2 files weren't added (duplicates or over 100MB)"_s);
    const AttachmentPick exact = addAttachments({}, {{u"/f/edge"_s, kMaxAttachmentBytes}}, 6);
    EXPECT_EQ(exact.added.size(), 1);
    EXPECT_TRUE(exact.notice.isEmpty());
    EXPECT_EQ(exact.added[0].extension, u"edge"_s);  // no dot: the whole name
}

}  // namespace
