/*
 * Builds the agent screen and keeps it in step with the bloc: states arrive through the stream and
 * are pushed into the roster, header, feed, composer and side panels, while clicks and scrolling
 * go back as events. Qt layouts place the roster, the header and the inside of the message column;
 * arrangeChatArea places the chat pane, browser and live panel by hand after a loaded state, a
 * browser change or a resize. The browser widgets exist only when a browser with a cubit is passed
 * in. On teardown the subscriptions end first, then the foreground binder, then the bloc.
 */
#include "rovivod_ai/src/views/agent_chat_frame.h"

#include "core/theme/theme_scope.h"

#include "kiv_webview/src/webview_manager.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"
#include "rovivod_ai/src/widgets/common/outlined_box.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

// The cubit and the session manager both come from the service locator, so they need to be
// registered before this is called.
AgentChatFrameBrowser appChatFrameBrowser() {
    chat::installAgentBrowser();
    AgentChatFrameBrowser b;
    b.cubit = locator().get<BrowserPanelCubit>();
    b.environment.sessions = locator().get<BrowserSessionManager>();
    b.environment.makeWebView = [](std::shared_ptr<kiv_webview::WebViewController> c,
                                   QWidget* parent) -> QWidget* {
        return chat::makeAgentBrowserView(std::move(c), parent);
    };
    b.environment.recordSurfaceMetrics = [](QSizeF size, double ratio) {
        kiv_webview::WebviewManager::instance().recordSurfaceMetrics(size, ratio);
    };
    return b;
}

// Without a browser neither _pane nor _swap is built, and the messages take the plain layout even
// below kWideChatArea.
AgentChatFrame::AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent)
    : AgentChatFrame(std::move(bloc), std::nullopt, parent) {}

AgentChatFrame::AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc,
                               std::optional<AgentChatFrameBrowser> browser, QWidget* parent)
    : QWidget(parent),
      _bloc(std::move(bloc)),
      _browser(std::move(browser)),
      _roster(new QScrollArea(this)),
      _rosterList(nullptr),
      _feed(new chat::ChatFeed(this)),
      _composer(new chat::MessageComposer(this)) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    setObjectName(u"agentChatFrame"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    _roster->setFixedWidth(260);
    _roster->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _roster->setWidgetResizable(true);
    _roster->setObjectName(u"agentRoster"_s);
    _roster->setAccessibleName(u"Agents"_s);
    _feed->setAccessibleName(u"Conversation"_s);
    auto* rosterBody = new QWidget;
    rosterBody->setObjectName(u"agentRosterBody"_s);
    rosterBody->setStyleSheet(u"#agentRosterBody { background: transparent; }"_s);
    _rosterList = new QVBoxLayout(rosterBody);
    _rosterList->setContentsMargins(6, 6, 6, 6);
    _rosterList->setSpacing(2);
    _rosterSpinner = new ui::TovikSpinner(8, scheme.onSurfaceVariant, rosterBody);
    _rosterSpinner->setFixedSize(40, 28);
    _rosterSpinner->hide();
    // The spinner and the stretch stay last: renderRoster inserts its tiles from index 0, which
    // pushes both down.
    _rosterList->addWidget(_rosterSpinner, 0, Qt::AlignHCenter);
    _rosterList->addStretch(1);
    _roster->setWidget(rosterBody);
    _roster->viewport()->setAutoFillBackground(false);
    row->addWidget(_roster);
    _chatArea = new QWidget(this);
    _chatArea->setObjectName(u"chatArea"_s);
    // No layout manages the widgets placed inside the chat area and chatHost, so their resizes
    // have to reach eventFilter.
    _chatArea->installEventFilter(this);
    row->addWidget(_chatArea, 1);
    auto* chatPane = new OutlinedBox(_chatArea);
    _chatPane = chatPane;
    chatPane->setObjectName(u"chatPane"_s);
    auto* column = new QVBoxLayout(chatPane);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    _header = new AgentChatHeader(
        AgentChatHeaderActions{.back = {},
                               .moreOptions = {},
                               .pause = [this] { _bloc->add(IndexingPauseRequested()); },
                               .resume = [this] { _bloc->add(IndexingResumeRequested()); },
                               .cancel = [this] { _bloc->add(IndexingCancelRequested()); }},
        chatPane);
    column->addWidget(_header);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* chatHost = new QWidget(chatPane);
    chatHost->setObjectName(u"chatHost"_s);
    chatHost->installEventFilter(this);
    body->addWidget(chatHost, 1);
    _rightPanel = new AgentWorkspaceRightPanel(
        [this](const QString& text) {
            _bloc->add(UserMessageSent(text));
            _feed->scrollToNewest();
        },
        [this](const AgentItem& agent) {
            // A pick of the agent already on screen is dropped, so its conversation is not
            // selected anew.
            if (const auto* l = std::get_if<RovivodAiLoaded>(&_bloc->state());
                l && l->selectedAgentId == agent.id)
                return;
            _bloc->add(AgentSelected(agent));
        },
        chatPane);
    body->addWidget(_rightPanel);
    column->addLayout(body, 1);

    auto* messages = new OutlinedBox(chatHost);
    messages->setObjectName(u"messageColumn"_s);
    _messages = messages;
    // restyle works on _chatPane and _messages, so it can run only once both exist.
    restyle();
    auto* messageColumn = new QVBoxLayout(_messages);
    messageColumn->setContentsMargins(0, 8, 0, 12);
    messageColumn->setSpacing(8);
    // The feed and the composer were created as children of the frame and move here into the
    // bordered column that lays them out.
    _feed->setParent(_messages);
    _composer->setParent(_messages);
    messageColumn->addWidget(_feed, 1);
    auto* composerRow = new QHBoxLayout;
    // 20 beside the composer's frame: 12 of them are the composer's own room for its shadow.
    composerRow->setContentsMargins(20 - chat::MessageComposer::framePadding().left(), 0,
                                    20 - chat::MessageComposer::framePadding().right(), 0);
    composerRow->addWidget(_composer);
    messageColumn->addLayout(composerRow);
    _live = new AgentBrowserLivePanel([this] { _bloc->add(BrowserLivePanelDismissed()); }, chatHost);
    _binder = new ChatForegroundBinder(_bloc, this);
    // Both browser widgets start hidden; arrangeChatArea later decides whether the pane stands
    // beside the chat or goes into the swap.
    if (_browser && _browser->cubit) {
        _pane = new browser_pane::AgentWebBrowserPanel(
            _browser->cubit, _browser->environment, [this] { _bloc->add(BrowserLivePanelDismissed()); }, {},
            _chatArea);
        _pane->hide();
        _swap = new NarrowPaneSwap(_browser->cubit, chatHost);
        _swap->hide();
        QPointer<AgentChatFrame> self(this);
        // Opening, closing or resizing the panel through the cubit changes the split without a new
        // bloc state, so the frame listens here too.
        _browserSub = _browser->cubit->stream().listen([self](const BrowserPanelState&) {
            if (self) self->arrangeChatArea();
        });
    }

    sendChatRequestsTo(_bloc.get(), this, _composer, _feed, [this] { _feed->scrollToNewest(); });
    connect(_feed, &chat::ChatFeed::linkActivated, this, &AgentChatFrame::openLink);
    // Retry selects the active agent again with the event's flag set, unlike a roster click, which
    // ignores the agent already selected.
    connect(_feed, &chat::ChatFeed::retryRequested, this, [this] {
        if (const auto* l = std::get_if<RovivodAiLoaded>(&_bloc->state()))
            _bloc->add(AgentSelected(l->activeAgent(), true));
    });
    // Until the workspace's connect flow exists: an app's sign-in page opens in the browser.
    _feed->setConnectApp(
        [self = QPointer<AgentChatFrame>(this)](QString, AgentConnectApp app) -> QCoro::Task<void> {
            // Only an http or https scheme in lower case passes; a missing, blank or different
            // address does nothing.
            const QString url = app.connectUrl.value_or(QString()).trimmed();
            if (self && (url.startsWith(u"https://"_s) || url.startsWith(u"http://"_s)))
                chat::openChatLink(self, url);
            co_return;
        });
    connect(_roster->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMoreAgents(); });
    // The range changes when rows are added or the window is resized, so a roster too short to
    // scroll still asks for its next page.
    connect(_roster->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadMoreAgents(); });

    QPointer<AgentChatFrame> self(this);
    _sub = _bloc->stream().listen([self](const RovivodAiState& s) {
        if (self) self->render(s);
    });
    // The current state is drawn at once, without waiting for the stream to report a change.
    render(_bloc->state());
    // Only a bloc still in its initial state is started; one that has already moved on keeps what
    // it has.
    if (std::holds_alternative<RovivodAiInitial>(_bloc->state())) _bloc->add(RovivodAiInitialized());
}

// Cancelling first keeps late states from rendering into a frame that is being taken apart. The
// binder has to go before close(): its destructor reports that no chat is in front, and it skips
// that on a closed bloc. Left to Qt's child cleanup, it would be destroyed after the close.
AgentChatFrame::~AgentChatFrame() {
    _sub.cancel();
    _browserSub.cancel();
    // The chat leaves the screen: the engine stops following it before the bloc closes.
    delete std::exchange(_binder, nullptr);
    // The page owns its bloc: leaving it ends a running reply, its tool calls and its cards.
    if (_bloc) _bloc->close();
}

// Failure and loading change only the agent name in the header; the roster, feed and panels keep
// what the last loaded state gave them. A loaded state is pushed to the parts in turn, without
// working out what changed.
void AgentChatFrame::render(const RovivodAiState& state) {
    AgentChatHeaderInputs header = _header->inputs();
    if (const auto* failure = std::get_if<RovivodAiFailure>(&state)) {
        header.agent.name = failure->message;
        _header->setInputs(header);
        return;
    }
    const auto* s = std::get_if<RovivodAiLoaded>(&state);
    if (!s) {
        header.agent.name = u"Loading agents..."_s;
        _header->setInputs(header);
        return;
    }
    renderRoster(*s);
    const AgentItem agent = s->activeAgent();
    const bool thinking = s->thinkingAgentIds.contains(s->selectedAgentId);
    _header->setInputs({.agent = agent,
                        .state = thinking ? AgentActionState::thinking : AgentActionState::idle,
                        .isIndexing = s->isIndexing,
                        .isIndexingPaused = s->isIndexingPaused,
                        .indexingFileCount = s->indexingFileCount,
                        .hasBack = false});
    if (_binder) _binder->setAgentId(agent.id);
    // An empty selected id means no selection and is handed over as nullopt.
    _rightPanel->setInputs(
        {.messages = s->currentMessages(),
         .agents = s->agents,
         .selectedAgentId = s->selectedAgentId.isEmpty() ? std::nullopt : std::optional(s->selectedAgentId),
         .thinking = s->thinkingAgentIds,
         .needsInput = s->needsInputAgentIds,
         .completed = s->completedAgentIds});
    const std::optional<QString> shot = s->currentBrowserScreenshot();
    // An empty screenshot counts as none, so browserShown needs to test only the optional.
    _screenshot = shot && !shot->isEmpty() ? shot : std::nullopt;
    _live->setInputs(_screenshot, s->currentBrowserClosedMessage());
    if (_browser && _browser->cubit && _browser->cubit->state().agentId != s->selectedAgentId &&
        !s->selectedAgentId.isEmpty()) {
        // The pane follows the selected agent after this turn, while the frame still stands.
        QPointer<AgentChatFrame> self(this);
        // By the time this runs another agent may have been picked, so the id is read again from
        // the bloc and compared once more.
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->_browser) return;
            const auto* l = std::get_if<RovivodAiLoaded>(&self->_bloc->state());
            if (l && self->_browser->cubit->state().agentId != l->selectedAgentId)
                self->_browser->cubit->selectAgent(l->selectedAgentId);
        });
    }
    // Once it has its pieces, the swap lays them out here even while it is hidden in the wide
    // layout. arrangeChatArea has to come after it to have the last word on their geometry.
    if (_swap) _swap->setScreenshot(_screenshot);
    arrangeChatArea();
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

// Measured on the chat area, not the window. With 24 px of margins, the 260 px roster and 12 px of
// spacing, a frame 1056 px wide leaves exactly 760 and counts as wide; 1055 does not.
bool AgentChatFrame::isWide() const {
    return _chatArea->width() >= kWideChatArea;
}

// Either an open panel or a screenshot alone is enough. Without a cubit the answer is false, and a
// screenshot is left to the live panel.
bool AgentChatFrame::browserShown() const {
    return _browser && _browser->cubit && (_browser->cubit->state().session.panelOpen || _screenshot);
}

void AgentChatFrame::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), core::ThemeScope::refOf(this)->scheme.surfaceContainerLow);
}

void AgentChatFrame::restyle() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _roster->setStyleSheet(
        u"#agentRoster { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
            scheme.surface.name(), scheme.outlineVariant.name()));
    static_cast<OutlinedBox*>(_chatPane)->setLook(
        {scheme.surfaceContainerLowest, scheme.outlineVariant, ui::CornerRadii::all(14)});
    static_cast<OutlinedBox*>(_messages)->setLook({scheme.surfaceContainerLowest, {}, {}});
}

bool AgentChatFrame::event(QEvent* e) {
    // The test of _messages holds back a theme change that arrives before the panes are built.
    if (e->type() == core::ThemeScope::themeChangedEvent() && _messages) restyle();
    return QWidget::event(e);
}

bool AgentChatFrame::eventFilter(QObject* watched, QEvent* event) {
    // chatHost gets its size from the layout inside chatPane, which may run after arrangeChatArea
    // has placed that pane. Its own resize therefore starts another pass, so that the messages fit
    // the final size. The event is passed on, not consumed.
    if (event->type() == QEvent::Resize && (watched == _chatArea || watched->objectName() == u"chatHost"_s))
        arrangeChatArea();
    return QWidget::eventFilter(watched, event);
}

void AgentChatFrame::arrangeChatArea() {
    if (!_chatArea || !_messages) return;
    // In the narrow layout the messages sit inside the swap, so the host is one level further up;
    // otherwise the swap would be taken for its own host.
    QWidget* chatHost =
        _messages->parentWidget() == _swap ? _swap->parentWidget() : _messages->parentWidget();
    const AgentChatArea pieces{_chatArea, chatHost, _chatPane, _messages, _live, _pane, _swap, _rightPanel};
    const bool shown = browserShown();
    // _pane is built only together with a cubit, so the state can be read once _pane is set. A
    // closed browser takes no width.
    const double fraction = shown && _pane ? _browser->cubit->state().widthFraction : 0.0;
    arrangeAgentChatArea(pieces, isWide(), shown, fraction, _screenshot, _wasWide);
}

// Tiles are matched to agents by id: known ones get new inputs, new ones are created and those
// whose id is gone are dropped. The rows in the layout are touched last, and only when the order
// differs from the one shown.
void AgentChatFrame::renderRoster(const RovivodAiLoaded& s) {
    QList<AgentTile*> order;
    QSet<QString> ids;
    for (const AgentItem& agent : s.agents) {
        // A repeated id keeps its first entry; a second one would put the same tile into the order
        // twice.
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
                // The agent is read from the tile at click time, as setInputs may have replaced it
                // since the tile was made.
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
            // Deletion waits for the event loop because _tiles still holds this pointer and the
            // code below takes it out of the layout. A dropped tile makes order differ from
            // _tiles, so that code does run.
            it.value()->deleteLater();
            it = _tileById.erase(it);
        } else {
            ++it;
        }
    }
    _rosterSpinner->setVisible(s.isLoadingMoreAgents);
    // Scroll signals during the load were ignored, and the new rows may still leave the bar near
    // its end, so a finished load checks again. The check is deferred to give the layout a turn to
    // update the range.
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
    // With a maximum of 1000 the request goes out from 850 on; a list that cannot scroll has
    // maximum 0, and 0 >= -150 holds.
    const QScrollBar* bar = _roster->verticalScrollBar();
    // Near the end of the list, or a list too short to scroll at all: the next page.
    if (bar->value() >= bar->maximum() - 150) _bloc->add(LoadMoreAgents());
}

void AgentChatFrame::openLink(const QString& url, const QString& label,
                              const QList<AgentArtifact>& artifacts) {
    chat::openMessageLink(this, url, label, artifacts);
}

}  // namespace tovik::rovivod_ai
