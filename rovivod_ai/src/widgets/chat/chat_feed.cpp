#include "rovivod_ai/src/widgets/chat/chat_feed.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

ChatFeed::ChatFeed(QWidget* parent) : QScrollArea(parent), _body(new QWidget), _list(new QVBoxLayout(_body)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setContentsMargins(20, 16, 20, 16);
    _list->setSpacing(18);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _loading = new QLabel(u"Loading messages..."_s, _body);
    _loading->setAlignment(Qt::AlignCenter);
    _welcome = new QLabel(_body);
    _welcome->setAlignment(Qt::AlignCenter);
    _welcome->setWordWrap(true);
    QPalette p = _welcome->palette();
    p.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    _welcome->setPalette(p);
    _loading->setPalette(p);
    _list->addWidget(_loading);
    _list->addStretch(1);
    _list->addWidget(_welcome);
    _list->addStretch(1);
    setWidget(_body);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == 0 && _hasMore) emit loadOlderRequested();
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (property("followNewest").toBool()) verticalScrollBar()->setValue(max);
    });
}

bool ChatFeed::nearBottom() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() - bar->value() < 80;
}

void ChatFeed::scrollToNewest() {
    setProperty("followNewest", true);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QWidget* ChatFeed::bubbleFor(const ChatMessage& message) {
    if (QWidget* w = _byId.value(message.id)) {
        const bool agent = qobject_cast<AgentMessageBubble*>(w) != nullptr;
        if (agent == (message.sender == MessageSender::agent)) return w;
        _byId.remove(message.id);
        _order.removeAll(w);
        w->deleteLater();
    }
    QWidget* w = nullptr;
    if (message.sender == MessageSender::agent) {
        auto* b = new AgentMessageBubble(_body);
        connect(b, &AgentMessageBubble::permissionDecided, this, &ChatFeed::permissionDecided);
        connect(b, &AgentMessageBubble::optionSelected, this, &ChatFeed::optionSelected);
        connect(b, &AgentMessageBubble::followUpChosen, this, &ChatFeed::followUpChosen);
        connect(b, &AgentMessageBubble::linkActivated, this, &ChatFeed::linkActivated);
        w = b;
    } else {
        w = new UserMessageBubble(_body);
    }
    _byId.insert(message.id, w);
    return w;
}

void ChatFeed::setConversation(const QString& agentId, const QString& agentName,
                               const QList<ChatMessage>& messages, bool isLoading, bool hasMore) {
    const bool follow = agentId != _agentId || nearBottom();
    setProperty("followNewest", follow);
    if (agentId != _agentId) {
        for (QWidget* w : _order) w->deleteLater();
        _order.clear();
        _byId.clear();
        _agentId = agentId;
    }
    _hasMore = hasMore;
    QList<QWidget*> order;
    QSet<QString> ids;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage& m = messages[i];
        ids.insert(m.id);
        QWidget* w = bubbleFor(m);
        if (auto* agent = qobject_cast<AgentMessageBubble*>(w)) {
            const bool newest = i == messages.size() - 1;
            agent->setAgentLook(_look);
            ConnectAppAction action;
            if (newest && _connectApp)
                action = [connect = _connectApp, id = m.id](AgentConnectApp app) { return connect(id, app); };
            agent->setConnectAction(action);
            agent->setMessage(m, newest);
        } else {
            static_cast<UserMessageBubble*>(w)->setMessage(m);
        }
        order << w;
    }
    for (auto it = _byId.begin(); it != _byId.end();) {
        if (!ids.contains(it.key())) {
            it.value()->deleteLater();
            it = _byId.erase(it);
        } else {
            ++it;
        }
    }
    // Bubbles sit between the loading line and the first stretch, in message order.
    for (QWidget* w : _order) _list->removeWidget(w);
    for (qsizetype i = 0; i < order.size(); ++i) _list->insertWidget(int(i) + 1, order[i]);
    _order = order;
    _loading->setVisible(isLoading && messages.isEmpty());
    _welcome->setText(agentName.isEmpty()
                          ? u"Start a conversation."_s
                          : u"Say hello to "_s + agentName + u". Ask anything, or hand over a task."_s);
    _welcome->setVisible(!isLoading && messages.isEmpty());
    if (follow)
        QTimer::singleShot(0, this,
                           [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
}

}  // namespace tovik::rovivod_ai::chat
