#include "rovivod_ai/src/views/agent_chat_frame.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

AgentChatFrame::AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent)
    : QWidget(parent),
      _bloc(std::move(bloc)),
      _roster(new QScrollArea(this)),
      _rosterList(nullptr),
      _title(new QLabel(this)),
      _status(new QLabel(this)),
      _feed(new chat::ChatFeed(this)),
      _composer(new chat::MessageComposer(this)) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    setObjectName(u"agentChatFrame"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#agentChatFrame { background: %1; }"_s.arg(scheme.surfaceContainerLow.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    _roster->setFixedWidth(260);
    _roster->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _roster->setWidgetResizable(true);
    _roster->setObjectName(u"agentRoster"_s);
    _roster->setAccessibleName(u"Agents"_s);
    _feed->setAccessibleName(u"Conversation"_s);
    _roster->setStyleSheet(
        u"#agentRoster { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
            scheme.surface.name(), scheme.outlineVariant.name()));
    auto* rosterBody = new QWidget;
    rosterBody->setObjectName(u"agentRosterBody"_s);
    rosterBody->setStyleSheet(u"#agentRosterBody { background: transparent; }"_s);
    _rosterList = new QVBoxLayout(rosterBody);
    _rosterList->setContentsMargins(6, 6, 6, 6);
    _rosterList->setSpacing(2);
    _rosterSpinner = new ui::TovikSpinner(8, scheme.onSurfaceVariant, rosterBody);
    _rosterSpinner->setFixedSize(40, 28);
    _rosterSpinner->hide();
    _rosterList->addWidget(_rosterSpinner, 0, Qt::AlignHCenter);
    _rosterList->addStretch(1);
    _roster->setWidget(rosterBody);
    _roster->viewport()->setAutoFillBackground(false);
    row->addWidget(_roster);
    auto* chatPane = new QWidget(this);
    chatPane->setObjectName(u"chatPane"_s);
    chatPane->setAttribute(Qt::WA_StyledBackground);
    chatPane->setStyleSheet(u"#chatPane { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        scheme.surfaceContainerLowest.name(), scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(chatPane);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 20, 0);
    QFont tf = _title->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    _title->setFont(tf);
    header->addWidget(_title, 1);
    header->addWidget(_status);
    column->addLayout(header);
    column->addWidget(_feed, 1);
    auto* composerRow = new QHBoxLayout;
    // 20 beside the composer's frame: 12 of them are the composer's own room for its shadow.
    composerRow->setContentsMargins(20 - chat::MessageComposer::framePadding().left(), 0,
                                    20 - chat::MessageComposer::framePadding().right(), 0);
    composerRow->addWidget(_composer);
    column->addLayout(composerRow);
    row->addWidget(chatPane, 1);

    connect(_composer, &chat::MessageComposer::sendRequested, this,
            [this](const QString& text, const QList<ComposerAttachment>& files) {
                _bloc->add(UserMessageSent(text, files));
                _feed->scrollToNewest();
            });
    connect(_composer, &chat::MessageComposer::stopRequested, this,
            [this] { _bloc->add(UserMessageStopRequested()); });
    connect(_feed, &chat::ChatFeed::permissionDecided, this, [this](const QString& id, PermissionDecision d) {
        _bloc->add(PermissionDecisionSubmitted(id, d));
    });
    connect(_feed, &chat::ChatFeed::optionSelected, this, [this](const QString& id, const QString& option) {
        _bloc->add(OptionPromptSelected(id, option));
    });
    connect(_feed, &chat::ChatFeed::followUpChosen, this, [this](const QString& q) {
        _bloc->add(UserMessageSent(q));
        _feed->scrollToNewest();
    });
    connect(_feed, &chat::ChatFeed::loadOlderRequested, this, [this] { _bloc->add(LoadMoreMessages()); });
    connect(_feed, &chat::ChatFeed::linkActivated, this, &AgentChatFrame::openLink);
    connect(_feed, &chat::ChatFeed::retryRequested, this, [this] {
        if (const auto* l = std::get_if<RovivodAiLoaded>(&_bloc->state()))
            _bloc->add(AgentSelected(l->activeAgent(), true));
    });
    // Until the workspace's connect flow exists: an app's sign-in page opens in the browser.
    _feed->setConnectApp(
        [self = QPointer<AgentChatFrame>(this)](QString, AgentConnectApp app) -> QCoro::Task<void> {
            const QString url = app.connectUrl.value_or(QString()).trimmed();
            if (self && (url.startsWith(u"https://"_s) || url.startsWith(u"http://"_s)))
                chat::openChatLink(self, url);
            co_return;
        });
    connect(_roster->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMoreAgents(); });
    connect(_roster->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadMoreAgents(); });

    QPointer<AgentChatFrame> self(this);
    _sub = _bloc->stream().listen([self](const RovivodAiState& s) {
        if (self) self->render(s);
    });
    render(_bloc->state());
    if (std::holds_alternative<RovivodAiInitial>(_bloc->state())) _bloc->add(RovivodAiInitialized());
}

AgentChatFrame::~AgentChatFrame() {
    _sub.cancel();
    // The page owns its bloc: leaving it ends a running reply, its tool calls and its cards.
    if (_bloc) _bloc->close();
}

void AgentChatFrame::render(const RovivodAiState& state) {
    if (const auto* failure = std::get_if<RovivodAiFailure>(&state)) {
        _title->setText(failure->message);
        return;
    }
    const auto* s = std::get_if<RovivodAiLoaded>(&state);
    if (!s) {
        _title->setText(u"Loading agents..."_s);
        return;
    }
    renderRoster(*s);
    const AgentItem agent = s->activeAgent();
    _title->setText(
        _title->fontMetrics().elidedText(agent.name, Qt::ElideRight, std::max(200, _feed->width() - 200)));
    _title->setToolTip(agent.name);
    const bool thinking = s->thinkingAgentIds.contains(s->selectedAgentId);
    const bool needsInput = s->needsInputAgentIds.contains(s->selectedAgentId);
    _status->setText(needsInput ? u"Needs your input"_s : thinking ? u"Working..."_s : QString());
    _composer->setAgentId(s->selectedAgentId);
    _composer->setAgentName(agent.name);
    _composer->setAccent(QColor::fromRgba(agent.color));
    _composer->setResponding(thinking);
    chat::AgentMessageAccent::set(_feed, QColor::fromRgba(agent.color));
    _feed->setAgentLook({agent.color, agent.shape});
    _feed->setEmptyStateInputs(agent.snippet, s->isOffline);
    _feed->setLoadingMore(s->isLoadingMoreMessages);
    _feed->setConversation(s->selectedAgentId, agent.name, s->currentMessages(), s->isLoadingMessages,
                           s->hasMoreCurrentMessages());
}

void AgentChatFrame::renderRoster(const RovivodAiLoaded& s) {
    QList<AgentTile*> order;
    QSet<QString> ids;
    for (const AgentItem& agent : s.agents) {
        if (ids.contains(agent.id)) continue;
        ids.insert(agent.id);
        const AgentTileInputs inputs{.agent = agent,
                                     .selected = agent.id == s.selectedAgentId,
                                     .thinking = s.thinkingAgentIds.contains(agent.id),
                                     .needsInput = s.needsInputAgentIds.contains(agent.id),
                                     .completed = s.completedAgentIds.contains(agent.id)};
        AgentTile* tile = _tileById.value(agent.id);
        if (tile) {
            tile->setInputs(inputs);
        } else {
            tile = new AgentTile(inputs, _roster->widget());
            connect(tile, &AgentTile::clicked, this, [this, tile] {
                const AgentItem picked = tile->inputs().agent;
                if (const auto* l = std::get_if<RovivodAiLoaded>(&_bloc->state());
                    l && l->selectedAgentId == picked.id)
                    return;
                _bloc->add(AgentSelected(picked));
            });
            _tileById.insert(agent.id, tile);
        }
        order << tile;
    }
    for (auto it = _tileById.begin(); it != _tileById.end();) {
        if (!ids.contains(it.key())) {
            it.value()->deleteLater();
            it = _tileById.erase(it);
        } else {
            ++it;
        }
    }
    _rosterSpinner->setVisible(s.isLoadingMoreAgents);
    const bool wasLoading = std::exchange(_rosterWasLoading, s.isLoadingMoreAgents);
    if (wasLoading && !s.isLoadingMoreAgents && s.hasMoreAgents)
        QTimer::singleShot(0, this, [this] { maybeLoadMoreAgents(); });
    if (order != _tiles) {
        // Rows sit above the closing stretch, in roster order.
        for (AgentTile* t : _tiles) _rosterList->removeWidget(t);
        for (qsizetype i = 0; i < order.size(); ++i) {
            _rosterList->insertWidget(int(i), order[i]);
            order[i]->show();
        }
        _tiles = order;
    }
}

void AgentChatFrame::maybeLoadMoreAgents() {
    const auto* s = std::get_if<RovivodAiLoaded>(&_bloc->state());
    if (!s || !s->hasMoreAgents || s->isLoadingMoreAgents) return;
    const QScrollBar* bar = _roster->verticalScrollBar();
    // Near the end of the list, or a list too short to scroll at all: the next page.
    if (bar->value() >= bar->maximum() - 150) _bloc->add(LoadMoreAgents());
}

void AgentChatFrame::openLink(const QString& url, const QString& label,
                              const QList<AgentArtifact>& artifacts) {
    chat::openMessageLink(this, url, label, artifacts);
}

}  // namespace tovik::rovivod_ai
