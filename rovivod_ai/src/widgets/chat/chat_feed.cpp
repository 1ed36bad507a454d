#include "rovivod_ai/src/widgets/chat/chat_feed.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/chat_box_shimmer.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/user_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/welcome_views.h"
#include "ui_kit/components/states/no_internet_widget.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <algorithm>

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

ChatFeed::ChatFeed(QWidget* parent)
    : QScrollArea(parent),
      _body(new QWidget),
      _list(new QVBoxLayout(_body)),
      _loadSlot(new QWidget(_body)),
      _loadSpinner(nullptr),
      _loadButton(nullptr) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setContentsMargins(20, 16, 20, 16);
    _list->setSpacing(14);
    // A short conversation sits at the bottom, under the slot that loads earlier messages.
    _list->addStretch(1);
    auto* slot = new QHBoxLayout(_loadSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    _loadSpinner = new ui::TovikSpinner(9, std::nullopt, _loadSlot);
    _loadSpinner->setFixedSize(18, 18);
    auto* button = new QToolButton(_loadSlot);
    button->setObjectName(u"loadEarlier"_s);
    button->setText(u"Load earlier messages"_s);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setIcon(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ChatIcons::arrowUpward), 16,
                             core::ThemeScope::refOf(this)->scheme.onSurfaceVariant, devicePixelRatioF())));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [this] {
        if (_hasMore && !_loadingMore) emit loadOlderRequested();
    });
    _loadButton = button;
    slot->addStretch(1);
    slot->addWidget(_loadSpinner);
    slot->addWidget(_loadButton);
    slot->addStretch(1);
    _list->addWidget(_loadSlot);
    _loadSlot->hide();
    setWidget(_body);
    // The body fills itself (the viewport's colour), so it is opaque: the viewport under it is not
    // painted, and a scroll (the wheel, or following a growing reply) moves what is on screen and
    // paints only the strip it uncovers instead of the whole view.
    _body->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        _fromBottom = verticalScrollBar()->maximum() - v;
        rememberTopLine();
        maybeLoadOlder();
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (newestScroll()) return;  // the running scroll aims at the new end itself
        if (property("followNewest").toBool())
            verticalScrollBar()->setValue(max);
        else if (const int at = topLineAt(); at >= 0)
            verticalScrollBar()->setValue(at);
        else
            verticalScrollBar()->setValue(max - _fromBottom);
    });
}

void ChatFeed::rememberTopLine() {
    const int top = verticalScrollBar()->value();
    _topPart = _topMessage = nullptr;
    for (QWidget* w : _order) {
        if (!w->isVisibleTo(_body) || w->geometry().bottom() < top) continue;
        _topMessage = w;
        _intoTopMessage = top - w->y();
        // The innermost part across the message's width at that line (a bubble leaves room at
        // one side).
        for (const double across : {0.5, 0.25, 0.75}) {
            QWidget* part = w->childAt(int(w->width() * across), std::max(0, top - w->y()));
            if (!part) continue;
            _topPart = part;
            _intoTopPart = top - part->mapTo(_body, QPoint(0, 0)).y();
            break;
        }
        return;
    }
}

int ChatFeed::topLineAt() const {
    if (_topPart && _topPart->isVisibleTo(_body))
        return _topPart->mapTo(_body, QPoint(0, 0)).y() + _intoTopPart;
    if (_topMessage && _topMessage->isVisibleTo(_body)) return _topMessage->y() + _intoTopMessage;
    return -1;
}

void ChatFeed::maybeLoadOlder() {
    // Near the oldest shown message of a conversation taller than the view.
    const QScrollBar* bar = verticalScrollBar();
    if (_hasMore && !_loadingMore && bar->maximum() > 0 && bar->value() <= 80) emit loadOlderRequested();
}

QString ChatFeed::loadEarlierState() const {
    if (_loadSlot->isHidden()) return QString();
    return _loadSpinner->isHidden() ? u"button"_s : u"spinner"_s;
}

void ChatFeed::updateLoadEarlierSlot() {
    _loadSlot->setVisible(!_order.isEmpty() && (_hasMore || _loadingMore));
    _loadSpinner->setVisible(_loadingMore);
    _loadButton->setVisible(!_loadingMore);
}

void ChatFeed::showEmptyState(const QString& kind, const QString& agentName) {
    const QString key = kind + u'\x01' + agentName + u'\x01' + _snippet + u'\x01' +
                        QString::number(_look.color) + u'\x01' + QString::number(int(_look.shape));
    if (key == _emptyKey) return;
    _emptyKey = key;
    _emptyKind = kind;
    _emptyAgent = agentName;
    if (_empty) {
        _list->removeWidget(_empty);
        _empty->deleteLater();
        _empty = nullptr;
    }
    if (kind.isEmpty()) {
        _list->setStretch(0, 1);
        return;
    }
    if (kind == u"loading"_s) {
        _empty = new ChatBoxShimmer(_look.color, _look.shape, _body);
    } else if (kind == u"offline"_s) {
        ui::NoInternetWidget::Options o;
        o.title = u"Internet not found"_s;
        o.message = u"Please connect to a Wi-Fi or mobile data network to continue."_s;
        o.retryLabel = u"Retry Connection"_s;
        o.offlineBadge = true;
        o.maxWidth = 440;
        QPointer<ChatFeed> self(this);
        o.retry = [self]() -> QCoro::Task<void> {
            if (self) emit self->retryRequested();
            co_return;
        };
        _empty = new ui::NoInternetWidget(o, _body);
    } else {
        _empty = new AgentWelcomeView(
            agentName, _snippet, _look.color, _look.shape,
            [this](const QString& prompt) { emit followUpChosen(prompt); }, _body);
    }
    _empty->setObjectName(_empty->objectName().isEmpty() ? u"chatEmptyState"_s : _empty->objectName());
    _list->addWidget(_empty, 1);
    _list->setStretch(0, 0);
    _empty->show();
}

bool ChatFeed::event(QEvent* event) {
    // The empty states take their colours when built: a theme change builds the one shown anew,
    // once every widget has heard of the change.
    if (event->type() == core::ThemeScope::themeChangedEvent() && _empty) {
        QTimer::singleShot(0, this, [this] {
            if (!_empty) return;
            _emptyKey.clear();
            showEmptyState(_emptyKind, _emptyAgent);
        });
    }
    return QScrollArea::event(event);
}

bool ChatFeed::nearBottom() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() - bar->value() < 80;
}

void ChatFeed::scrollToNewest() {
    if (_scroll) _scroll->stop();
    setProperty("followNewest", true);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatFeed::animateToNewest() {
    QPointer<ChatFeed> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (!ui::animates(self)) {
            self->scrollToNewest();
            return;
        }
        if (!self->_scroll) {
            auto* a = new QVariantAnimation(self);
            a->setObjectName(u"scrollToNewest"_s);
            a->setDuration(250);
            QEasingCurve easeOut(QEasingCurve::BezierSpline);
            easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
            a->setEasingCurve(easeOut);
            a->setStartValue(0.0);
            a->setEndValue(1.0);
            ChatFeed* feed = self;
            // Towards the newest message as it stands now: a reply that grows meanwhile is followed.
            connect(a, &QVariantAnimation::valueChanged, feed, [feed](const QVariant& t) {
                QScrollBar* bar = feed->verticalScrollBar();
                bar->setValue(feed->_scrollFrom +
                              qRound((bar->maximum() - feed->_scrollFrom) * t.toDouble()));
            });
            connect(a, &QVariantAnimation::finished, feed, [feed] {
                feed->setProperty("followNewest", true);
                feed->verticalScrollBar()->setValue(feed->verticalScrollBar()->maximum());
            });
            self->_scroll = a;
        }
        self->_scroll->stop();
        self->_scrollFrom = self->verticalScrollBar()->value();
        self->_scroll->start();
    });
}

const QVariantAnimation* ChatFeed::newestScroll() const {
    return _scroll && _scroll->state() == QAbstractAnimation::Running ? _scroll : nullptr;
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
        for (QWidget* w : _order) {
            _list->removeWidget(w);
            w->deleteLater();
        }
        _order.clear();
        _byId.clear();
        _agentId = agentId;
    }
    _hasMore = hasMore;
    QSet<QString> ids;
    for (const ChatMessage& m : messages) ids.insert(m.id);
    // A message kept only here (a run's placeholder, the text just sent) that comes back from the
    // service under the service's id, in the same place, keeps its bubble: building a long reply's
    // views anew took about a second, and the avatar's end-of-run burst plays in the bubble it ran in.
    for (qsizetype i = 0; i < messages.size() && i < _order.size(); ++i) {
        const ChatMessage& m = messages[i];
        if (_byId.contains(m.id)) continue;
        QWidget* w = _order[i];
        const QString kept = _byId.key(w);
        if (kept.isEmpty() || ids.contains(kept) || !conversation::isLocalOnlyMessageId(kept)) continue;
        if ((qobject_cast<AgentMessageBubble*>(w) != nullptr) != (m.sender == MessageSender::agent)) continue;
        _byId.remove(kept);
        _byId.insert(m.id, w);
    }
    QList<QWidget*> order;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage& m = messages[i];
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
            static_cast<UserMessageBubble*>(w)->setMessage(m, QColor::fromRgba(_look.color));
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
    // Two messages of one id: the bubble the second replaced is on its way out and stays out of
    // the list, and no bubble stands twice.
    QSet<QWidget*> placed;
    const QSet<QWidget*> live(_byId.cbegin(), _byId.cend());
    order.removeIf([&](QWidget* w) {
        if (!live.contains(w) || placed.contains(w)) return true;
        placed.insert(w);
        return false;
    });
    // Bubbles sit under the opening stretch and the top slot, in message order.
    // Compared element by element: Qt 6.4's QList == passes memcmp a null pointer for an empty list.
    if (!std::equal(order.begin(), order.end(), _order.begin(), _order.end())) {
        for (QWidget* w : _order) _list->removeWidget(w);
        for (qsizetype i = 0; i < order.size(); ++i) _list->insertWidget(int(i) + 2, order[i]);
        _order = order;
    }
    updateLoadEarlierSlot();
    // Loading wins over offline, and offline over the welcome; a shown conversation stays.
    showEmptyState(!messages.isEmpty() ? QString()
                   : isLoading         ? u"loading"_s
                   : _offline          ? u"offline"_s
                                       : u"welcome"_s,
                   agentName);
    if (follow)
        QTimer::singleShot(0, this, [this] {
            if (!newestScroll()) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        });
}

}  // namespace tovik::rovivod_ai::chat
