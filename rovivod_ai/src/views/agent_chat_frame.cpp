#include "rovivod_ai/src/views/agent_chat_frame.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

AgentChatFrame::AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent)
    : QWidget(parent),
      _bloc(std::move(bloc)),
      _roster(new QListWidget(this)),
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
    _roster->setFixedWidth(240);
    _roster->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _roster->setTextElideMode(Qt::ElideRight);
    _roster->setObjectName(u"agentRoster"_s);
    _roster->setStyleSheet(
        u"#agentRoster { background: %1; border: 1px solid %2; border-radius: 14px; padding: 6px; }"
        " #agentRoster::item { padding: 10px; border-radius: 10px; }"
        " #agentRoster::item:selected { background: %3; color: %4; }"_s.arg(
            scheme.surface.name(), scheme.outlineVariant.name(), scheme.surfaceContainerHigh.name(),
            scheme.onSurface.name()));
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
    composerRow->setContentsMargins(20, 0, 20, 0);
    composerRow->addWidget(_composer);
    column->addLayout(composerRow);
    row->addWidget(chatPane, 1);

    connect(_roster, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r < 0 || r >= _agents.size()) return;
        if (const auto* s = std::get_if<RovivodAiLoaded>(&_bloc->state());
            s && s->selectedAgentId == _agents[r].id)
            return;
        _bloc->add(AgentSelected(_agents[r]));
    });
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
    if (_agents != s->agents) {
        _agents = s->agents;
        QSignalBlocker block(_roster);
        _roster->clear();
        for (const AgentItem& a : _agents) _roster->addItem(a.name);
    }
    int selected = -1;
    for (qsizetype i = 0; i < _agents.size(); ++i) {
        if (_agents[i].id == s->selectedAgentId) selected = int(i);
    }
    {
        QSignalBlocker block(_roster);
        _roster->setCurrentRow(selected);
    }
    const AgentItem agent = s->activeAgent();
    _title->setText(
        _title->fontMetrics().elidedText(agent.name, Qt::ElideRight, std::max(200, _feed->width() - 200)));
    _title->setToolTip(agent.name);
    const bool thinking = s->thinkingAgentIds.contains(s->selectedAgentId);
    const bool needsInput = s->needsInputAgentIds.contains(s->selectedAgentId);
    _status->setText(needsInput ? u"Needs your input"_s : thinking ? u"Working..."_s : QString());
    _composer->setAgentName(agent.name);
    _composer->setAccent(QColor::fromRgba(agent.color));
    _composer->setResponding(thinking);
    chat::AgentMessageAccent::set(_feed, QColor::fromRgba(agent.color));
    _feed->setConversation(s->selectedAgentId, agent.name, s->currentMessages(), s->isLoadingMessages,
                           s->hasMoreCurrentMessages());
}

void AgentChatFrame::openLink(const QString& url, const QString& label,
                              const QList<AgentArtifact>& artifacts) {
    chat::openMessageLink(this, url, label, artifacts);
}

}  // namespace tovik::rovivod_ai
