/*
 * Builds the agent workspace screen: a roster at the left and a work area that shows a chat, the
 * schedules or an empty view, or one of the two at a time when the width is compact. State changes
 * from the bloc arrive in onBloc, which stores the loaded state in _last, redraws from it and then
 * reacts to counters in it that have moved. Roster changes arrive in onRoster and can send the
 * selected agent's tasks back to the bloc as a refresh request. The arrange methods decide which
 * area is visible and record its name in _area, and bindForeground reads that name afterwards, so
 * it has to run last. User actions go out as bloc events, while the dialogs and the connect flow
 * are coroutines that check whether the view still exists after they were suspended.
 */
#include "rovivod_ai/src/views/operator_workspace_view.h"

#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "rovivod_ai/src/widgets/dialogs/rovivod_settings_dialog.h"

#include "core/connectivity/internet_connection_service.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_scope.h"
#include "platform/async/completer.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/welcome_views.h"
#include "rovivod_ai/src/widgets/common/outlined_box.h"
#include "rovivod_ai/src/widgets/common/workspace_placeholders.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/dialogs/agent_design_dialog.h"
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"
#include "rovivod_ai/src/widgets/sidebar/roster_sidebar.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/states/no_internet_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace {

// Compared with the width of the whole view: at 599 the roster and the chat take turns, at 600
// they stand side by side.
constexpr int kCompactBelow = 600;
// Compared with the width of the work area or the chat area, not of the view. Beside the 300 wide
// sidebar, a view of 1060 leaves exactly 760 and counts as wide.
constexpr int kWideFrom = 760;
// How long the header shows the burst state after an agent was created, in milliseconds.
constexpr int kBurstMs = 2400;

// Gives null instead of failing when the type is not registered, so callers have to cope with a
// missing service.
template <typename T>
std::shared_ptr<T> registered() {
    return locator().isRegistered<T>() ? locator().get<T>() : nullptr;
}

// A pane card whose drawn frame is inset 8 above and below, `right` at the right and 0 at the
// left, like the chat card; the card's shadow lies in those insets.
class PaneCardHolder final : public QWidget {
  public:
    // The card is placed by hand in resizeEvent instead of by a layout, because it has to reach
    // beyond the visible frame to draw its shadow.
    PaneCardHolder(QWidget* child, int right, QWidget* parent)
        : QWidget(parent), _right(right), _card(new WorkspacePaneCard(child, this)) {}
    // Without a layout of its own, this widget has to pass the card's minimum on, or a parent
    // layout would not know of it.
    QSize minimumSizeHint() const override { return _card->minimumSizeHint(); }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // The insets give the visible frame, then the shadow reach is added around it. In a holder
        // of 400 by 300 with 8 at the right, the frame is 392 by 284 starting at (0, 8), and the
        // card widget is larger by the reach.
        _card->setGeometry(rect().marginsRemoved(QMargins(0, 8, _right, 8)) +
                           WorkspacePaneCard::shadowReach());
    }

  private:
    int _right;
    QWidget* _card;
};

QWidget* paneCard(QWidget* child, int right, QWidget* parent) {
    return new PaneCardHolder(child, right, parent);
}

QWidget* offlineView(std::function<QCoro::Task<void>()> retry) {
    ui::NoInternetWidget::Options o;
    o.title = u"Internet not found"_s;
    o.message = u"Please connect to a Wi-Fi or mobile data network to continue."_s;
    o.retryLabel = u"Retry Connection"_s;
    o.compact = false;
    o.offlineBadge = true;
    o.maxWidth = 440;
    o.retry = std::move(retry);
    return new ui::NoInternetWidget(std::move(o));
}

}  // namespace

// Creates the widgets once and connects them, then draws the bloc's current state. That first
// onBloc call touches the header, feed, composer, sidebar and panes, so it has to stay after their
// construction.
OperatorWorkspaceView::OperatorWorkspaceView(std::shared_ptr<RovivodAiBloc> bloc, Options options,
                                             QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _options(std::move(options)), _burst(new QTimer(this)) {
    setObjectName(u"operatorWorkspace"_s);
    // Without a catalog there is no connectors cubit: openSettings then returns at once, and
    // handleConnectApp cannot mark a card as connected.
    if (_options.catalog) {
        _connectors = std::make_shared<ConnectorsCubit>(_options.catalog);
        // The connect cards of the replies read the connectors from here.
        chat::provideConnectorsCubit(this, _connectors);
    }
    // Either use case may be null here when it is not registered; it is handed on as it is.
    _roster = std::make_shared<RosterPanelCubit>(registered<GetScheduledTasksUseCase>(),
                                                 registered<UpdateScheduledTaskUseCase>(),
                                                 RosterPanelCubit::Clock{nullptr, _options.rosterNow});
    _burst->setSingleShot(true);
    // The agent id is cleared before the redraw, so that renderChat falls back to the agent's
    // ordinary state.
    connect(_burst, &QTimer::timeout, this, [this] {
        _burstAgentId.reset();
        if (_last) renderChat(*_last);
    });

    _pages = new QStackedLayout(this);
    _loadedPage = new QWidget(this);
    _pages->addWidget(_loadedPage);
    _row = new QHBoxLayout(_loadedPage);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);

    // Callbacks that can run after the view is gone hold this pointer and test it before they
    // touch a member.
    QPointer<OperatorWorkspaceView> self(this);
    RosterSidebarActions actions;
    actions.onAgent = [this](const AgentItem& agent) {
        // Picking the selected agent again changes nothing while its chat is already beside the
        // roster. In the compact layout the pick still goes through, because the roster may be
        // covering that chat.
        if (_last && _last->selectedAgentId == agent.id && !_compact) return;
        _bloc->add(AgentSelected(agent, false));
    };
    actions.onCreate = [this] { openCreateDialog(); };
    actions.onSettings = [this] { openSettings(false); };
    actions.onConnectApps = [this] { openSettings(true); };
    actions.onBack = [this] { leave(); };
    actions.onLoadMore = [this] { _bloc->add(LoadMoreAgents()); };
    // Ends as soon as the event is handed to the bloc; it does not wait for the loading to finish.
    actions.onRetry = [self]() -> QCoro::Task<void> {
        if (self) self->_bloc->add(RovivodAiInitialized());
        co_return;
    };
    auto firstRun = [self]() -> QWidget* {
        // Only the compact roster offers the first-run view; the expanded one shows it in the work area.
        if (!self || !self->_compact) return nullptr;
        return new chat::AgentFirstRunView([self] {
            if (self) self->openCreateDialog();
        });
    };
    _sidebar = new AgentRosterSidebar(_roster, _bloc, actions, firstRun, std::nullopt, _loadedPage);
    _row->addWidget(_sidebar);

    _work = new QWidget(_loadedPage);
    _workStack = new QStackedLayout(_work);
    _row->addWidget(_work, 1);

    // Chat: the header over the chat column with the right panel beside it; from 760 the browser
    // pane stands beside the chat while the agent's browser is open, below that they share a pane.
    _chatPage = new QWidget(_work);
    auto* pageMargins = new QVBoxLayout(_chatPage);
    pageMargins->setContentsMargins(0, 0, 0, 0);
    _chatArea = new QWidget(_chatPage);
    _chatArea->setObjectName(u"workspaceChatArea"_s);
    // The chat area and the chat host can change size without the view being resized, for instance
    // when the sidebar hides, so their resize events are watched in eventFilter.
    _chatArea->installEventFilter(this);
    pageMargins->addWidget(_chatArea);
    _chatPane = new OutlinedBox(_chatArea);
    _chatPane->setObjectName(u"chatPane"_s);
    auto* column = new QVBoxLayout(_chatPane);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    _header = new AgentChatHeader(
        AgentChatHeaderActions{.back = [this] { _bloc->add(MobileChatClosed()); },
                               .moreOptions = [this] { openEditDialog(); },
                               .pause = [this] { _bloc->add(IndexingPauseRequested()); },
                               .resume = [this] { _bloc->add(IndexingResumeRequested()); },
                               .cancel = [this] { _bloc->add(IndexingCancelRequested()); }},
        _chatPane);
    column->addWidget(_header);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    _chatHost = new QWidget(_chatPane);
    _chatHost->setObjectName(u"chatHost"_s);
    _chatHost->installEventFilter(this);
    body->addWidget(_chatHost, 1);
    _rightPanel = new AgentWorkspaceRightPanel(
        [this](const QString& text) {
            // This text bypasses the composer, so no draft is recorded for it and a refusal puts
            // nothing back into the composer.
            _bloc->add(UserMessageSent(text));
            _feed->animateToNewest();
        },
        [this](const AgentItem& agent) {
            if (_last && _last->selectedAgentId == agent.id) return;
            _bloc->add(AgentSelected(agent, false));
        },
        _chatPane);
    body->addWidget(_rightPanel);
    column->addLayout(body, 1);
    _messages = new OutlinedBox(_chatHost);
    _messages->setObjectName(u"messageColumn"_s);
    // Needs both panes to exist. Later calls come from event() when the theme changes.
    restylePanes();
    auto* mv = new QVBoxLayout(_messages);
    mv->setContentsMargins(0, 8, 0, 12);
    mv->setSpacing(8);
    _feed = new chat::ChatFeed(_messages);
    _feed->setAccessibleName(u"Conversation"_s);
    mv->addWidget(_feed, 1);
    _composer = new chat::MessageComposer(_messages);
    auto* composerRow = new QHBoxLayout;
    // 20 beside the composer's frame: 12 of them are the composer's own room for its shadow.
    composerRow->setContentsMargins(20 - chat::MessageComposer::framePadding().left(), 0,
                                    20 - chat::MessageComposer::framePadding().right(), 0);
    composerRow->addWidget(_composer);
    mv->addLayout(composerRow);
    _live = new AgentBrowserLivePanel([this] { _bloc->add(BrowserLivePanelDismissed()); }, _chatHost);
    // The pane and the narrow swap exist only with a browser cubit; the code that uses them later
    // tests for null.
    if (_options.browser && _options.browser->cubit) {
        _pane = new browser_pane::AgentWebBrowserPanel(
            _options.browser->cubit, _options.browser->environment,
            [this] { _bloc->add(BrowserLivePanelDismissed()); }, {}, _chatArea);
        _pane->hide();
        _swap = new NarrowPaneSwap(_options.browser->cubit, _chatHost);
        _swap->hide();
        // A browser change alters only how the chat pieces are placed, so the feed and the header
        // are not filled again.
        _browserSub = _options.browser->cubit->stream().listen([self](const BrowserPanelState&) {
            if (self) self->arrangeChatArea();
        });
    }
    _workStack->addWidget(_chatPage);

    // Schedules: the detail view with the side panel at its right when there is room.
    auto* schedules = new QWidget;
    auto* sr = new QHBoxLayout(schedules);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->setSpacing(0);
    _detail = new ScheduleDetailView(_roster, _bloc, nullptr, schedules);
    sr->addWidget(_detail, 1);
    _sidePanel = new ScheduleSidePanel(_roster, 340, schedules);
    sr->addWidget(_sidePanel);
    _schedulesPane = paneCard(schedules, 8, _work);
    _workStack->addWidget(_schedulesPane);

    // No agents: the first-run or offline view.
    _emptyPane = new QWidget(_work);
    auto* ev = new QVBoxLayout(_emptyPane);
    ev->setContentsMargins(0, 0, 0, 0);
    _workStack->addWidget(_emptyPane);

    // Heard before the engine is told, which may answer at once.
    connect(_composer, &chat::MessageComposer::sendRequested, this,
            [this](const QString& text, const QList<ComposerAttachment>& files) {
                if (!_last) return;
                // The toast counter and the message count are taken as they stand before the send;
                // keepARefusedDraft compares later states with them to tell a refused message from
                // an accepted one.
                SentDraft d{_last->selectedAgentId,
                            text,
                            {},
                            _last->noInternetToastTrigger,
                            _last->currentMessages().size()};
                for (const ComposerAttachment& f : files) d.files << f.path;
                _sentDraft = std::move(d);
            });
    sendChatRequestsTo(_bloc.get(), this, _composer, _feed, [this] { _feed->animateToNewest(); });
    connect(_feed, &chat::ChatFeed::linkActivated, this,
            [this](const QString& url, const QString& label, const QList<AgentArtifact>& artifacts) {
                chat::openMessageLink(this, url, label, artifacts);
            });
    connect(_feed, &chat::ChatFeed::retryRequested, this, [this] {
        // The agent is already selected, so the true sets this apart from a pick in the roster,
        // which passes false.
        if (_last) _bloc->add(AgentSelected(_last->activeAgent(), true));
    });
    // The message id and the app are taken by value because the coroutine outlives the call that
    // started it.
    _feed->setConnectApp([self](QString messageId, AgentConnectApp app) -> QCoro::Task<void> {
        if (!self) co_return;
        QCoro::Task<void> flow = self->handleConnectApp(messageId, app);  // named before the await
        co_await std::move(flow);
    });

    _blocSub = _bloc->stream().listen([self](const RovivodAiState& s) {
        if (self) self->onBloc(s);
    });
    _rosterSub = _roster->stream().listen([self](const RosterPanelState& s) {
        if (self) self->onRoster(s);
    });
    // Back in the foreground (after a sleep, say): the due timer counts again from now.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) _roster->armScheduleTimer();
    });
    // Set before the first onBloc, since rendering reads it; resizeEvent corrects it when the
    // final width is known.
    _compact = width() < kCompactBelow;
    onBloc(_bloc->state());
    // Only an untouched bloc is started. One that is already loading or loaded keeps its state.
    if (std::holds_alternative<RovivodAiInitial>(_bloc->state())) _bloc->add(RovivodAiInitialized());
    // The roster's tasks, so that the due timer and the conversation refresh know them.
    QTimer::singleShot(0, this, [self] {
        if (self) self->_roster->loadTasks();
    });
}

OperatorWorkspaceView::~OperatorWorkspaceView() {
    // The subscriptions go first, so that closing the roster and the bloc below cannot call back
    // into a view that is being torn down.
    _blocSub.cancel();
    _rosterSub.cancel();
    _browserSub.cancel();
    // The chat leaves the screen: the engine stops following it before the bloc closes.
    delete std::exchange(_binder, nullptr);
    // A pending burst would otherwise still want to redraw the chat.
    _burst->stop();
    // The screen's state holders live exactly as long as it does.
    _roster->close();
    if (_connectors) _connectors->close();
    // The page owns its bloc: leaving it ends a running reply, its tool calls and its cards.
    _bloc->close();
}

void OperatorWorkspaceView::restylePanes() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _chatPane->setLook({scheme.surfaceContainerLowest, scheme.outlineVariant, ui::CornerRadii::all(14)});
    // Fill only: the outline and the rounded corners belong to the chat pane around it.
    _messages->setLook({scheme.surfaceContainerLowest, {}, {}});
}

bool OperatorWorkspaceView::event(QEvent* e) {
    if (e->type() == core::ThemeScope::themeChangedEvent()) {
        // The theme event can arrive while the constructor is still at work. The message column is
        // created after the chat pane, so testing it covers both.
        if (_messages) restylePanes();
        // The first-run and offline views take their colours when built: the one placed is built
        // anew, once every widget heard of the change.
        if (_emptyContent)
            QTimer::singleShot(0, this, [this] {
                // Asked again because the content may have been dropped between the event and this
                // later turn.
                if (!_emptyContent) return;
                _emptyContent->hide();
                _emptyContent->deleteLater();
                // With the pointer cleared, setEmpty builds new content even though the area's
                // name has not changed.
                _emptyContent = nullptr;
                arrangeAreas();
            });
    }
    return QWidget::event(e);
}

void OperatorWorkspaceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    // In the expanded layout the sidebar is transparent, so this fill is also what shows behind
    // the roster.
    p.fillRect(rect(), _compact ? scheme.surface : scheme.surfaceContainerLow);
}

void OperatorWorkspaceView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool compact = width() < kCompactBelow;
    if (compact != _compact) {
        _compact = compact;
        // Crossing the limit needs a full render, since the header's back button depends on the
        // compact flag as well as the placing. Within one layout, arranging is enough.
        render();
        update();
    } else {
        arrange();
    }
}

// The bloc hears of the end of the session before the callback runs, because the callback may take
// the view down.
void OperatorWorkspaceView::leave() {
    _bloc->add(AgentSessionDisposed());
    if (_options.onBack) _options.onBack();
}

// A send refused offline adds nothing to the conversation, and the composer emptied itself when it
// sent: the text and the files go back into it, so that what the person wrote is not lost.
void OperatorWorkspaceView::keepARefusedDraft(const RovivodAiLoaded& s) {
    if (!_sentDraft) return;
    // With 4 messages at the send, a state with 5 means the message was taken, and the draft is
    // dropped. The same holds when another agent is selected by then.
    if (s.selectedAgentId != _sentDraft->agentId || s.currentMessages().size() != _sentDraft->messages) {
        _sentDraft.reset();  // taken, or another agent's chat
        return;
    }
    // The count is unchanged, so the outcome is still open. If the counter stood at 2 at the send,
    // a state with 2 keeps the draft waiting and one with 3 means it was refused.
    if (s.noInternetToastTrigger <= _sentDraft->toastTrigger) return;
    // After the composer's own clearing, when the engine answered within the send.
    QTimer::singleShot(0, this, [this, d = *_sentDraft] {
        if (!_last || _last->selectedAgentId != d.agentId) return;
        // Anything typed or attached in the meantime wins over the old draft.
        if (!_composer->text().isEmpty() || !_composer->attachments().isEmpty()) return;
        _composer->setText(d.text);
        if (!d.files.isEmpty()) _composer->addFiles(d.files);
    });
    // The queued call holds its own copy, so clearing here makes sure that a draft is restored at
    // most once.
    _sentDraft.reset();
}

void OperatorWorkspaceView::onBloc(const RovivodAiState& state) {
    const auto* loaded = std::get_if<RovivodAiLoaded>(&state);
    const bool wasLoaded = _last.has_value();
    if (!loaded) {
        // Forgetting the loaded state clears the way for a later load to count as a first one, so
        // that maybeShowIntro is reached again.
        _last.reset();
        render();
        return;
    }
    const RovivodAiLoaded previous = _last.value_or(RovivodAiLoaded{});
    // Has to come before render, which fills the sidebar and the chat from _last and not from the
    // argument.
    _last = *loaded;
    render();
    if (!wasLoaded) maybeShowIntro();
    // The counter rises with a refused action, so remembering the highest value seen shows the
    // message once per rise, however often the same state is delivered again.
    if (loaded->noInternetToastTrigger > _lastToastTrigger) {
        _lastToastTrigger = loaded->noInternetToastTrigger;
        ui::TovikSnackBar::showError(this, u"Internet not found. Please connect to a Wi-Fi or mobile data."_s,
                                     ui::TovikIcon::material(0xe648));
    }
    keepARefusedDraft(*loaded);
    // Runs on a change of agent only; scrolling on each state would pull the reader down while
    // older messages are being read.
    if (_lastSelectedAgent != loaded->selectedAgentId) {
        _lastSelectedAgent = loaded->selectedAgentId;
        dispatchScheduleRefresh();
        _feed->scrollToNewest();
    }
    if (loaded->scheduleCaughtUpTick != _lastCaughtUpTick) {
        _lastCaughtUpTick = loaded->scheduleCaughtUpTick;
        // The due mark is cleared before the tasks are loaded again, so the reload starts from a
        // roster that no longer counts this agent as due.
        if (loaded->scheduleCaughtUpAgentId && !loaded->scheduleCaughtUpAgentId->isEmpty())
            _roster->clearDueAgent(*loaded->scheduleCaughtUpAgentId);
        _roster->loadTasks();
    }
    if (loaded->scheduleTaskReloadTick != _lastReloadTick) {
        _lastReloadTick = loaded->scheduleTaskReloadTick;
        _roster->loadTasks();
    }
    Q_UNUSED(previous);
}

void OperatorWorkspaceView::onRoster(const RosterPanelState& state) {
    // Qt lists share their data when copied, so an unchanged list keeps its address and size. This
    // detects a replaced list without comparing tasks; a new list with equal contents counts as
    // changed.
    const qsizetype identity =
        qsizetype(reinterpret_cast<quintptr>(state.tasks.constData())) ^ state.tasks.size();
    const bool tasksChanged = identity != _lastTasksIdentity;
    if (state.dueTick != _lastDueTick) {
        // Stored before the reload, so that the state the reload produces does not count as a new
        // due tick.
        _lastDueTick = state.dueTick;
        _roster->loadTasks();
        dispatchScheduleRefresh();
    } else if (tasksChanged) {
        // The else keeps a state that carries both a new tick and new tasks from asking for two
        // refreshes.
        dispatchScheduleRefresh();
    }
    _lastTasksIdentity = identity;
    // The roster's tab decides between schedules and chat, so a switch of tab takes effect here.
    arrange();
}

// Collects what the roster knows of the selected agent's schedule into one request. With no loaded
// state or no selected agent there is nothing to ask for.
void OperatorWorkspaceView::dispatchScheduleRefresh() {
    if (!_last || _last->selectedAgentId.isEmpty()) return;
    const RosterPanelState& r = _roster->state();
    const QString agent = _last->selectedAgentId;
    ConversationRefreshRequested e;
    e.agentId = agent;
    for (const ScheduledTask& t : r.tasks) {
        if (t.agentId != agent) continue;
        e.tasks.append(t);
        // A task without a known due time gets no entry, so the receiver can tell a missing time
        // from a real one.
        if (const auto it = r.dueAtByTaskId.constFind(t.id); it != r.dueAtByTaskId.constEnd())
            e.dueAtByTaskId.insert(t.id, *it);
    }
    e.isDue = r.dueAgentIds.contains(agent);
    if (const auto it = r.latestDueAtByAgent.constFind(agent); it != r.latestDueAtByAgent.constEnd())
        e.latestDueAt = *it;
    _bloc->add(std::move(e));
}

// The loading and failure pages return from renderPages without arranging anything, so
// bindForeground is called here too; otherwise the binder would outlive the chat on screen.
void OperatorWorkspaceView::render() {
    renderPages();
    bindForeground();
}

// The bloc's current state picks the page, while the contents of the loaded page come from _last.
void OperatorWorkspaceView::renderPages() {
    const RovivodAiState& state = _bloc->state();
    if (std::holds_alternative<RovivodAiInitial>(state) || std::holds_alternative<RovivodAiLoading>(state)) {
        // The loading page is built once and reused.
        if (!_loadingPage) {
            _loadingPage = new RovivodWorkspaceShimmer([this] { leave(); }, this);
            _pages->addWidget(_loadingPage);
        }
        _pages->setCurrentWidget(_loadingPage);
        _area = u"loading"_s;
        return;
    }
    if (std::holds_alternative<RovivodAiFailure>(state)) {
        // The failure page is built anew for each failure, because the connection may have come or
        // gone since the last one.
        if (_failurePage) {
            _pages->removeWidget(_failurePage);
            _failurePage->deleteLater();
        }
        const auto net = registered<core::InternetConnectionService>();
        QPointer<OperatorWorkspaceView> self(this);
        // The offline page needs a registered connection service that reports no connection.
        // Without the service the general error page is shown.
        if (net && !net->isConnected()) {
            _failurePage = offlineView([self]() -> QCoro::Task<void> {
                if (self) self->_bloc->add(RovivodAiInitialized());
                co_return;
            });
            _area = u"offline"_s;
        } else {
            ui::TovikPageError::Options o;
            o.title = u"Failed to load workspace"_s;
            o.message = u"The workspace could not be loaded. Please try again."_s;
            o.retry = [self] {
                if (self) self->_bloc->add(RovivodAiInitialized());
            };
            o.back = [self] {
                if (self) self->leave();
            };
            o.headline = u"Unable to load"_s;
            _failurePage = new ui::TovikPageError(std::move(o));
            _area = u"failure"_s;
        }
        _pages->addWidget(_failurePage);
        _pages->setCurrentWidget(_failurePage);
        return;
    }
    // A resize can come between the state's change and its delivery to this view.
    if (const auto* loadedNow = std::get_if<RovivodAiLoaded>(&state); loadedNow && !_last) _last = *loadedNow;
    if (!_last) return;
    // Has to precede arrange, because arrangeAreas does nothing while another page is current.
    _pages->setCurrentWidget(_loadedPage);
    const RovivodAiLoaded& s = *_last;
    RosterSidebarInputs in;
    in.agents = s.agents;
    in.selectedAgentId = s.selectedAgentId;
    in.thinking = s.currentAgentState() == AgentActionState::thinking;
    in.thinkingIds = s.thinkingAgentIds;
    in.needsInputIds = s.needsInputAgentIds;
    in.completedIds = s.completedAgentIds;
    in.hasMoreAgents = s.hasMoreAgents;
    in.isLoadingMoreAgents = s.isLoadingMoreAgents;
    in.offline = s.isOffline;
    _sidebar->setInputs(in);
    renderChat(s);
    arrange();
}

// The lighter path for a new size or tab: the sidebar's inputs stay as they are and only the
// placing and the foreground chat are settled again.
void OperatorWorkspaceView::arrange() {
    arrangeAreas();
    bindForeground();
}

void OperatorWorkspaceView::bindForeground() {
    // The engine follows the chat a person can see: none on the roster, the scheduler, first run.
    const bool chatShown = _last && _pages->currentWidget() == _loadedPage && _area == u"chat"_s;
    if (!chatShown) {
        delete std::exchange(_binder, nullptr);
        return;
    }
    // One binder serves for as long as a chat is visible; a change of agent reaches it through
    // renderChat.
    if (_binder) return;
    _binder = new ChatForegroundBinder(_bloc, this);
    _binder->setAgentId(_last->activeAgent().id);
}

void OperatorWorkspaceView::arrangeAreas() {
    if (!_last || _pages->currentWidget() != _loadedPage) return;
    const RovivodAiLoaded& s = *_last;
    const bool schedulerTab = _roster->state().tab == RosterPanelTab::scheduler;
    QPointer<OperatorWorkspaceView> self(this);
    auto setEmpty = [&](const QString& kind) {
        // Content of the right kind is kept, so repeated arranging does not rebuild it. The test
        // reads the previous area, so _area may only be set after this call.
        if (_area == kind && _emptyContent) return;
        // Deleted later and not at once, because a button inside this content may be what led
        // here.
        if (_emptyContent) _emptyContent->deleteLater();
        QWidget* content = kind == u"offline"_s ? offlineView([self]() -> QCoro::Task<void> {
            if (self) self->_bloc->add(RovivodAiInitialized());
            co_return;
        })
                                                : static_cast<QWidget*>(new chat::AgentFirstRunView([self] {
                                                      if (self) self->openCreateDialog();
                                                  }));
        _emptyContent = paneCard(content, 8, _emptyPane);
        _emptyPane->layout()->addWidget(_emptyContent);
    };
    // Without a colour the compact sidebar falls back to its own background; transparent lets the
    // view's fill show through.
    _sidebar->setBackground(_compact ? std::nullopt : std::optional<QColor>(QColor(Qt::transparent)));
    if (_compact) {
        _sidebar->setFixedWidth(QWIDGETSIZE_MAX);
        // A fixed width sets the minimum and the maximum together. The minimum has to return to 0,
        // or the sidebar would demand the full QWIDGETSIZE_MAX.
        _sidebar->setMinimumWidth(0);
        _sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
        // In the compact layout the scheduler lives in the sidebar, so its tab hides the chat even
        // when the chat is marked as open.
        const bool chatOpen = s.isMobileChatOpen && !schedulerTab;
        _sidebar->setVisible(!chatOpen);
        _work->setVisible(chatOpen);
        if (chatOpen) {
            _workStack->setCurrentWidget(_chatPage);
            _area = u"chat"_s;
            if (_last) renderChat(*_last);
        } else {
            _area = u"roster"_s;
        }
        return;
    }
    _sidebar->setFixedWidth(300);
    _sidebar->show();
    _work->show();
    if (schedulerTab) {
        _workStack->setCurrentWidget(_schedulesPane);
        // At a view width of 1060 the work area has 760 and the side panel shows; at 1059 only the
        // detail view remains.
        _sidePanel->setVisible(_work->width() >= kWideFrom);
        _area = u"schedules"_s;
    } else if (s.agents.isEmpty()) {
        const QString kind = s.isOffline ? u"offline"_s : u"firstRun"_s;
        // Called before _area takes the new name, as setEmpty compares the two.
        setEmpty(kind);
        _workStack->setCurrentWidget(_emptyPane);
        _area = kind;
    } else {
        _workStack->setCurrentWidget(_chatPage);
        _area = u"chat"_s;
    }
    arrangeChatArea();
}

// Passes the full set of inputs on each call and keeps no difference, so it can be repeated with
// the same state, as the burst timer and the compact layout do.
void OperatorWorkspaceView::renderChat(const RovivodAiLoaded& s) {
    const AgentItem agent = s.activeAgent();
    const bool thinking = s.thinkingAgentIds.contains(s.selectedAgentId);
    // Thinking outranks the burst, and the burst outranks the agent's ordinary state. An agent
    // that starts to reply one second after its creation shows thinking at once.
    const AgentActionState headerState = thinking ? AgentActionState::thinking
                                         : (_burstAgentId && *_burstAgentId == agent.id)
                                             ? AgentActionState::burst
                                             : s.currentAgentState();
    _header->setInputs({.agent = agent,
                        .state = headerState,
                        .isIndexing = s.isIndexing,
                        .isIndexingPaused = s.isIndexingPaused,
                        .indexingFileCount = s.indexingFileCount,
                        .hasBack = _compact});
    if (_binder) _binder->setAgentId(agent.id);
    _rightPanel->setInputs(
        {.messages = s.currentMessages(),
         .agents = s.agents,
         .selectedAgentId = s.selectedAgentId.isEmpty() ? std::nullopt : std::optional(s.selectedAgentId),
         .thinking = s.thinkingAgentIds,
         .needsInput = s.needsInputAgentIds,
         .completed = s.completedAgentIds});
    const std::optional<QString> shot = s.currentBrowserScreenshot();
    // An empty screenshot counts as none; otherwise browserShown would make room for a browser
    // with no picture.
    _screenshot = shot && !shot->isEmpty() ? shot : std::nullopt;
    _live->setInputs(_screenshot, s.currentBrowserClosedMessage());
    if (_options.browser && _options.browser->cubit &&
        _options.browser->cubit->state().agentId != s.selectedAgentId && !s.selectedAgentId.isEmpty()) {
        // The pane follows the selected agent after this turn, while the screen still stands.
        QPointer<OperatorWorkspaceView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->_options.browser || !self->_last) return;
            // Compared again with the newest selection, since it may have changed, or an earlier
            // queued call may have done the switch.
            if (self->_options.browser->cubit->state().agentId != self->_last->selectedAgentId)
                self->_options.browser->cubit->selectAgent(self->_last->selectedAgentId);
        });
    }
    if (_swap) _swap->setScreenshot(_screenshot);
    _composer->setAgentId(s.selectedAgentId);
    _composer->setAgentName(agent.name);
    _composer->setAccent(QColor::fromRgba(agent.color));
    _composer->setResponding(thinking);
    chat::AgentMessageAccent::set(_feed, QColor::fromRgba(agent.color));
    _feed->setAgentLook({agent.color, agent.shape});
    _feed->setEmptyStateInputs(agent.snippet, s.isOffline);
    _feed->setLoadingMore(s.isLoadingMoreMessages);
    _feed->setConversation(s.selectedAgentId, agent.name, s.currentMessages(), s.isLoadingMessages,
                           s.hasMoreCurrentMessages());
}

// Either an open panel or a cloud screenshot is enough, but without a browser cubit the answer is
// no even when a screenshot exists.
bool OperatorWorkspaceView::browserShown() const {
    return _options.browser && _options.browser->cubit &&
           (_options.browser->cubit->state().session.panelOpen || _screenshot);
}

bool OperatorWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the watched widget through the base class.
    if (event->type() == QEvent::Resize && (watched == _chatArea || watched == _chatHost)) arrangeChatArea();
    return QWidget::eventFilter(watched, event);
}

void OperatorWorkspaceView::arrangeChatArea() {
    // The chat area is watched before the message column exists, so a resize during construction
    // has to end here.
    if (!_chatArea || !_messages) return;
    const AgentChatArea pieces{_chatArea, _chatHost, _chatPane,   _messages, _live,
                               _pane,     _swap,     _rightPanel, !_compact};
    const bool shown = browserShown();
    // The fraction matters only with a pane to place; otherwise 0 is passed.
    const double fraction = shown && _pane ? _options.browser->cubit->state().widthFraction : 0.0;
    // _wasWide goes in by reference and carries the last arrangement from call to call, which
    // limits moving widgets between hosts to real changes.
    arrangeAgentChatArea(pieces, _chatArea->rect().width() >= kWideFrom, shown, fraction, _screenshot,
                         _wasWide);
}

// Stopping first gives a second agent created within the 2400 ms its full time. The header shows
// the burst only while this agent is the active one, so it also appears if the selection catches
// up before the timer ends.
void OperatorWorkspaceView::triggerBurst(const QString& agentId) {
    _burst->stop();
    _burstAgentId = agentId;
    if (_last) renderChat(*_last);
    _burst->start(kBurstMs);
}

void OperatorWorkspaceView::maybeShowIntro() {
    // The order of the tests counts: the exchange sets the flag on the first pass, so the stored
    // mark is read at most once per view, and not at all when the introduction is switched off.
    if (!_options.showIntroduction || std::exchange(_introChecked, true) ||
        core::isIntroduced(core::FeatureIntro::rovivod))
        return;
    // Marked first, so that closing the application while it shows does not show it again.
    core::markIntroduced(core::FeatureIntro::rovivod);
    QList<ui::TovikFeatureIntroItem> items{
        {std::nullopt, u"assets/svgs/squares_four_plus.svg"_s, u"Create an agent in seconds"_s,
         u"Give it a name and task, and it is ready to go"_s},
        {std::nullopt, u"assets/svgs/plug.svg"_s, u"Connect your apps"_s,
         u"Gmail, Slack, Jira, Drive and more, all in one flow"_s},
        {std::nullopt, u"assets/svgs/calendar.svg"_s, u"Run on autopilot"_s,
         u"Schedule tasks and get results while you focus"_s},
    };
    const QStringList images{u"assets/webps/rovivod_intro_files.webp"_s,
                             u"assets/webps/rovivod_intro_laptop.webp"_s,
                             u"assets/webps/rovivod_intro_schedule.webp"_s};
    QPointer<OperatorWorkspaceView> self(this);
    // Opened in a later turn of the event loop, so that the state being handled in onBloc is
    // finished first.
    QTimer::singleShot(0, this, [self, items, images] {
        if (self)
            ui::TovikFeatureIntroDialog::show(self, items, images, u"and let them get things done for you"_s,
                                              u"Meet your Agents"_s);
    });
}

QCoro::Task<void> OperatorWorkspaceView::openCreateDialog() {
    QPointer<OperatorWorkspaceView> self(this);
    // The submit coroutine holds the bloc itself, so it can still be waiting for the answer after
    // the view has gone.
    auto bloc = _bloc;
    AgentDesignDialog::Submit create = [self, bloc](QString name, AgentAvatarShape shape,
                                                    ArgbColor color) -> QCoro::Task<void> {
        // The completer travels inside the event: the bloc fills it with the new agent, and the
        // coroutine sleeps until then.
        auto done = std::make_shared<Completer<AgentItem>>();
        bloc->add(CustomAgentCreated(name, shape, color, done));
        const AgentItem created = co_await done->future();
        // The wait may have outlasted the view, and the burst and the feed belong to it.
        if (!self) co_return;
        self->triggerBurst(created.id);
        self->_feed->animateToNewest();
    };
    QCoro::Task<void> shown = AgentDesignDialog::showCreate(this, create);  // named before the await
    co_await std::move(shown);
}

QCoro::Task<void> OperatorWorkspaceView::openEditDialog() {
    if (!_last) co_return;
    // A copy, because _last can change while the dialog is open. Saving and deleting keep to the
    // agent the dialog was opened for, even if another one is selected by then.
    const AgentItem agent = _last->activeAgent();
    auto bloc = _bloc;
    const QString id = agent.id;
    AgentDesignDialog::Submit save = [bloc, id](QString name, AgentAvatarShape shape,
                                                ArgbColor color) -> QCoro::Task<void> {
        auto done = std::make_shared<Completer<AgentItem>>();
        bloc->add(AgentUpdated(id, name, shape, color, done));
        // Waiting here keeps the dialog's save task running until the bloc has answered.
        const AgentItem updated = co_await done->future();
        Q_UNUSED(updated);
    };
    AgentDesignDialog::Delete remove = [bloc, id]() -> QCoro::Task<void> {
        auto done = std::make_shared<Completer<Nothing>>();
        bloc->add(AgentDeleted(id, done));
        // Nothing carries no data; the wait only marks the moment the deletion is done.
        const Nothing finished = co_await done->future();
        Q_UNUSED(finished);
    };
    QCoro::Task<void> shown =
        AgentDesignDialog::showEdit(this, agent, remove, save);  // named before the await
    co_await std::move(shown);
}

QCoro::Task<void> OperatorWorkspaceView::openSettings(bool connectorsTab) {
    if (!_options.catalog) co_return;
    QPointer<OperatorWorkspaceView> self(this);
    RovivodSettingsDialog::Options o;
    o.catalog = _options.catalog;
    o.initialTab = connectorsTab ? RovivodSettingsTab::connectors : RovivodSettingsTab::permissions;
    // A sign-in needs the agents tab in view; afterwards the workspace's own list is stale.
    o.onConnectStarted = [self] {
        if (self) self->_roster->selectTab(RosterPanelTab::agents);
    };
    o.onConnectFinished = [self] {
        if (self && self->_connectors) self->_connectors->load();
    };
    QCoro::Task<void> shown = RovivodSettingsDialog::show(this, std::move(o));  // named before the await
    co_await std::move(shown);
    // Loaded once more after closing, because connections can change in the dialog without a
    // sign-in having finished.
    if (self && self->_connectors) self->_connectors->load();
}

namespace {

// Either the id or the name is enough, ignoring case and spaces around the app's values: " Slack "
// matches "slack". An empty value matches nothing, so two blank ids do not pair up.
bool connectorMatchesApp(const AgentConnector& c, const AgentConnectApp& app) {
    const QString id = app.id.trimmed().toLower();
    const QString name = app.name.trimmed().toLower();
    return (!id.isEmpty() && id == c.id.toLower()) || (!name.isEmpty() && name == c.name.toLower());
}

}  // namespace

// Leads an app card in a reply through connecting, then tells the bloc to mark that card. The mark
// is sent only if the connector list confirms the connection, whichever way it was made.
QCoro::Task<void> OperatorWorkspaceView::handleConnectApp(QString messageId, AgentConnectApp app) {
    QPointer<OperatorWorkspaceView> self(this);
    // Held by the coroutine, so the cubit object stays alive across the waits even if the view
    // does not.
    auto connectors = _connectors;
    bool opensForm = app.id.trimmed() == u"bitbucket_server"_s ||
                     app.name.trimmed().compare(u"Bitbucket Server"_s, Qt::CaseInsensitive) == 0;
    // A connector whose type is form also takes the dialog path, provided the list is already
    // loaded and names the app.
    if (connectors && !opensForm)
        for (const AgentConnector& c : connectors->state().connectors)
            if (c.connectType == AgentConnectorConnectType::form && connectorMatchesApp(c, app))
                opensForm = true;
    if (opensForm && connectors) {
        QCoro::Task<void> form =
            BitbucketServerConnectDialog::show(this, connectors);  // named before the await
        co_await std::move(form);
    } else {
        if (!_options.connectApp) {
            // Without the connector flow the app's own sign-in page opens in the browser.
            const QString url = app.connectUrl.value_or(QString()).trimmed();
            // Only web addresses are opened; an empty address or another scheme does nothing. The
            // card is not marked, since nothing here learns how the sign-in ended.
            if (url.startsWith(u"https://"_s) || url.startsWith(u"http://"_s)) chat::openChatLink(this, url);
            co_return;
        }
        QCoro::Task<bool> connecting = _options.connectApp(app);  // named before the await
        const bool connected = co_await std::move(connecting);
        if (!self || !connected || !connectors) co_return;
        // The list has to be fresh before the check below, which would otherwise read the state
        // from before the sign-in.
        QCoro::Task<void> loading = connectors->load();
        co_await std::move(loading);
    }
    if (!self || !connectors) co_return;
    // A dialog closed without connecting also arrives here; the app is then missing among the
    // connected ones and the card stays as it was.
    const bool linked =
        std::any_of(connectors->state().connectors.cbegin(), connectors->state().connectors.cend(),
                    [&](const AgentConnector& c) { return c.connected && connectorMatchesApp(c, app); });
    if (!linked) co_return;
    ConnectAppRequested marked;
    // The message id together with the app's values tells the bloc which card is meant; a missing
    // path or address is sent as an empty string.
    marked.messageId = messageId;
    marked.appId = app.id;
    marked.appName = app.name;
    marked.title = app.title;
    marked.connectPath = app.connectPath.value_or(QString());
    marked.connectUrl = app.connectUrl.value_or(QString());
    marked.connected = true;
    self->_bloc->add(std::move(marked));
}

}  // namespace tovik::rovivod_ai
