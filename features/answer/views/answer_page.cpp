/*
 * Builds and runs the answer screen: a scrolling thread of turns under an app bar, with a
 * follow-up field, a prompt rail or pill, a jump button and at times a report beside it. The
 * constructor wires the widgets, listens to the cubit and only then submits the prompt. Later
 * states reach onState, which matches the turn views to them through syncTurns, tells the pin
 * scroll what changed and refreshes the controls through updateChrome, which ends in layoutPage.
 * Scroll states go their own way, to the tail spacer and the jump button. Stream listeners check a
 * lifetime token that the destructor ends.
 */
#include "features/answer/views/answer_page.h"

#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/answer/public/answer_route.h"
#include "features/answer/public/guest_answer_session.h"
#include "features/answer/views/answer_page_chrome.h"
#include "features/answer/views/answer_pin_scroll.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_sources_page.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_thread_shimmer.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_prompt_field.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::answer {

AnswerPage::AnswerPage(prompt_bar::AnswerPrompt prompt, std::function<void()> onHistoryChanged,
                       AnswerPageDeps deps, QWidget* parent)
    : QWidget(parent),
      _prompt(std::move(prompt)),
      _onHistoryChanged(std::move(onHistoryChanged)),
      _deps(std::move(deps)),
      _scrollCubit(std::make_unique<AnswerScrollCubit>()) {
    setObjectName(QStringLiteral("answer"));
    // updateChrome calls signedIn without testing it, so it has to be filled before the first
    // call.
    if (!_deps.signedIn) _deps.signedIn = [] { return core::UserProvider::isLoggedIn(); };
    // The hooks fill only what the caller left empty. When none are registered, both functions
    // stay as they were given and no deletions are listened for.
    if (locator().isRegistered<AnswerHistoryHooks>()) {
        const auto history = locator().get<AnswerHistoryHooks>();
        if (!_deps.deleteChat) _deps.deleteChat = history->deleteChat;
        if (!_deps.shareChat) _deps.shareChat = history->shareChat;
        _deletions = history->deleted.stream().listen([this, alive = _lifetime.token()](const QString& chatId) {
            if (alive) onChatDeleted(chatId);
        });
    }
    // The caller's factory wins over the locator. The cubit has to exist before the pin scroll,
    // which is built with a reference to it.
    _cubit = _deps.makeCubit ? _deps.makeCubit() : locator().get<AnswerCubit>();

    // The thread.
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the layout below centre the column
    // again after each resize.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(_content);
    _centre = centre;
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(_content);
    column->setMaximumWidth(page_chrome::kMaxColumn);
    // The column takes 100 of 102 parts of the width until it meets its maximum; what is left then
    // goes evenly to the two stretches, which centres it.
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    _turnColumn = new QVBoxLayout(column);
    _turnColumn->setContentsMargins(0, 0, 0, 0);
    _turnColumn->setSpacing(0);
    auto* top = new QWidget(column);
    // The app bar lies over the scroll area, so this spacer keeps the first turn clear of it. It
    // also holds index 0 of the column, from which syncTurns counts.
    top->setFixedHeight(page_chrome::kTopBar);
    _turnColumn->addWidget(top);
    _placeholder = new QWidget(column);
    _turnColumn->addWidget(_placeholder);
    auto* end = new QWidget(column);
    end->setFixedHeight(120);
    _turnColumn->addWidget(end);
    _tail = new QWidget(column);
    _tail->setFixedHeight(0);
    _turnColumn->addWidget(_tail);
    _turnColumn->addStretch(1);
    _scroll->setWidget(_content);
    AnswerPinScroll::Thread thread;
    thread.scroll = _scroll;
    thread.content = _content;
    thread.tail = _tail;
    thread.topBar = page_chrome::kTopBar;
    // The view is looked up by id at each call, so the pin scroll needs no pointer to a view that
    // syncTurns may delete.
    thread.turnView = [this](int turnId) { return turnView(turnId); };
    _pin = std::make_unique<AnswerPinScroll>(std::move(thread), *_cubit, *_scrollCubit);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScrolled(); });
    // Only a maximum that crosses zero lays the page out: 0 to 40 does, 40 to 90 does not. The
    // layout can change the range again, so _barShown is stored first and a nested signal with the
    // bar still shown does not start another round.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // The bar comes or goes: the column keeps its centre (layoutPage).
        if ((maximum > 0) != _barShown) {
            _barShown = maximum > 0;
            layoutPage();
        }
        onScrolled();
    });

    // The app bar.
    _appBar = new page_chrome::AppBar(this);
    _backButton = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::arrowBack), [this] { leave(); }, QStringLiteral("Back"), _appBar);
    {
        // The title menu: the round three-dot button opens the design system's action
        // menu with "Share" and a destructive "Delete", each with its icon.
        auto* dots = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::moreHoriz), {}, QString());
        dots->setFocusPolicy(Qt::NoFocus);
        ui::TovikActionMenu::Options menu;
        ui::TovikActionMenuItem shareItem;
        shareItem.value = QStringLiteral("share");
        shareItem.label = QStringLiteral("Share");
        shareItem.iconAsset = QStringLiteral("assets/svgs/share.svg");
        ui::TovikActionMenuItem deleteItem;
        deleteItem.value = QStringLiteral("delete");
        deleteItem.label = QStringLiteral("Delete");
        deleteItem.iconAsset = QStringLiteral("assets/svgs/trash.svg");
        deleteItem.destructive = true;
        menu.items = {shareItem, deleteItem};
        // Every value but "share" ends in deleteAnswer, so a third menu item needs a branch of its
        // own.
        menu.onSelected = [this](const QVariant& v) {
            if (v.toString() == QStringLiteral("share"))
                share();
            else
                deleteAnswer();
        };
        menu.child = dots;
        menu.tooltip = QStringLiteral("More");
        auto* trigger = new ui::TovikActionMenu(std::move(menu), _appBar);
        trigger->setFixedSize(dots->sizeHint());
        _menuButton = trigger;
    }
    // The home screen's button, with the page's own way to sign in.
    _getStarted = routes::getStartedButton([this] { openLogin(); });
    // The button is made without a parent and now belongs to the bar. Qt hides a widget when its
    // parent changes; updateChrome shows it again for a guest.
    _getStarted->setParent(_appBar);

    // The floating actions.
    _pill = new page_chrome::PromptsPill(
        [this] {
            // The list is built when the pill is pressed, so it shows the turns of that moment.
            // Plain text is extracted for text answers only; other kinds carry an empty string.
            QList<AnswerPromptLibraryItem> items;
            for (const auto& t : _cubit->state().turns) {
                const auto f = AnswerTurnFacts::of(t);
                const auto kind = answerPromptKindOf(f.playableVideo, t.html, t.prompt.query, t.prompt.tool);
                items << AnswerPromptLibraryItem{
                    t.prompt.query, kind == AnswerPromptKind::text ? answerPlainText(t.html) : QString(),
                    kind};
            }
            showAnswerPromptLibrary(
                this, [this](int i) { scrollToTurn(i); }, items);
        },
        this);
    _jump = new page_chrome::JumpButton(
        glyph::arrowDownward, QStringLiteral("Scroll to bottom"), [this] { scrollToEnd(); }, this);
    _jump->hide();
    static_cast<page_chrome::JumpButton*>(_jump)->onFrame = [this] { layoutPage(); };

    // The follow-up field: the home prompt bar with the follow-up hints.
    _text = new QTextDocument(this);
    // The field works on the page's own document, which is how the page can put a draft back below
    // and read unsent text in openLogin.
    prompt_bar::HomePromptBar::Settings o;
    o.controller = _text;
    o.hintVariants = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("Ask a follow-up..."), QStringLiteral("Ask anything..."),
                    QStringLiteral("Dig deeper into this topic..."),
                    QStringLiteral("Ask for more details or examples..."),
                    QStringLiteral("What would you like to know next?...")});
    o.animateHints = true;
    o.isIncognito = _prompt.isIncognito;
    o.onSubmit = [this](prompt_bar::AnswerPrompt p) { submit(std::move(p)); };
    o.onStop = [this] { _cubit->stop(); };
    o.signedIn = _deps.signedIn;
    // The field gets a sign-in handler only if the page has one, since openLogin would otherwise
    // return without doing anything.
    if (_deps.openLogin) o.openLogin = [this] { openLogin(); };
    _field = new prompt_bar::HomePromptBar(o, this);
    // A chat reopened after the guest's sign-in gets back what they had typed here.
    if (_prompt.chatId && locator().isRegistered<GuestAnswerSession>()) {
        const QString draft = locator().get<GuestAnswerSession>()->takeDraft(*_prompt.chatId);
        if (!draft.isEmpty()) _text->setPlainText(draft);
    }

    _rail = new AnswerPromptRail(
        {}, [this](int i) { scrollToTurn(i); }, this);
    _rail->hide();

    // States.
    auto previous = std::make_shared<AnswerState>(_cubit->state());
    // The state in which an answer ends reaches the history in the same turn, whose list is then
    // built again: the answer's final render waits for the next turn of the loop (a zero timer,
    // after the frame between), so that the two do not hold one frame between them. States that
    // come meanwhile are shown with it, from the one shown last.
    auto deferredFrom = std::make_shared<std::optional<AnswerState>>();
    // Say A is answering, B has ended and C follows B before the timer fires. B stores A as the
    // starting point, C only replaces *previous, and the timer then calls onState(A, C), so no
    // change between them is lost.
    _states = _cubit->stream().listen([this, previous, deferredFrom, alive = _lifetime.token()](
                                          const AnswerState& next) {
        if (!alive) return;
        const AnswerState before = *previous;
        *previous = next;
        if (*deferredFrom) return;
        // An answer ends only when the same last turn leaves the answering status; a new turn with
        // another id is shown at once.
        const bool ends = !before.turns.isEmpty() && !next.turns.isEmpty() &&
                          before.turns.last().id == next.turns.last().id &&
                          before.turns.last().status == AnswerEntryStatus::answering &&
                          next.turns.last().status != AnswerEntryStatus::answering;
        if (!ends) {
            onState(before, next);
            return;
        }
        *deferredFrom = before;
        // With the page as its context, the timer does not fire once the page is destroyed.
        QTimer::singleShot(0, this, [this, previous, deferredFrom] {
            const AnswerState from = std::move(**deferredFrom);
            // Cleared before onState, so that a state sent from within that call is handled as a
            // new one and not swallowed by the early return above.
            deferredFrom->reset();
            onState(from, *previous);
        });
    });
    auto scrollStates = _scrollCubit->stream();
    scrollStates.listen([this, alive = _lifetime.token()](const AnswerScrollState& s) {
        if (!alive) return;
        // The spacer under the last turn gives the pin scroll room to move. Its height is rounded
        // to whole pixels, so 123.6 becomes 124.
        _tail->setFixedHeight(int(std::lround(s.tailSpacer)));
        static_cast<page_chrome::JumpButton*>(_jump)->reveal(!s.isAtBottom && !_cubit->state().turns.isEmpty());
    });

    // The listener is already in place, so states sent during submit are seen. The two calls after
    // it draw the current state whether or not the stream has delivered it yet.
    _cubit->submit(_prompt);
    syncTurns(_cubit->state());
    updateChrome();
    // Pinning waits for one turn of the event loop, and is left out if no answer is running by
    // then, as for a saved thread that is merely opened.
    QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
        if (!alive) return;
        if (_cubit->state().isAnswering()) _pin->armLatestPin();
    });
}

AnswerPage::~AnswerPage() {
    // The scrolling goes first: its running motion would otherwise end on a page that is no
    // longer whole.
    _pin.reset();
    // Once the token is ended, a listener still called returns before it touches the page. Only
    // then are the subscriptions cancelled and the cubits closed.
    _lifetime.end();
    _states.cancel();
    _deletions.cancel();
    _cubit->close();
    _scrollCubit->close();
}

double AnswerPage::tailSpacer() const {
    return _scrollCubit->state().tailSpacer;
}

AnswerTurnView* AnswerPage::turnView(int turnId) const {
    auto it = _turns.find(turnId);
    return it == _turns.end() ? nullptr : it->second;
}

QList<AnswerTurnView*> AnswerPage::turnViews() const {
    QList<AnswerTurnView*> out;
    // Follows the order of the turns in the state, not that of the map, and skips a turn that has
    // no view yet.
    for (const auto& t : _cubit->state().turns)
        if (auto* v = turnView(t.id)) out << v;
    return out;
}

void AnswerPage::onState(const AnswerState& previous, const AnswerState& next) {
    const bool turnsChanged = previous.turns != next.turns;
    syncTurns(next);
    if (turnsChanged) {
        // A report whose turn is gone would have nothing left to show, so it is closed before
        // setState further down.
        if (_report && std::none_of(next.turns.begin(), next.turns.end(),
                                    [this](const AnswerEntry& t) { return t.id == _reportTurn; }))
            closeReport();
        _pin->turnsChanged();
    }
    // The signal stays in the state, so its id is compared: later states with the same id do not
    // tell the history again.
    if (next.signalId != previous.signalId && next.signal == AnswerSignal::historyChanged &&
        _onHistoryChanged)
        _onHistoryChanged();
    // The latest turn's layout may have changed.
    if (!next.turns.isEmpty()) {
        const auto& last = next.turns.last();
        // The order of the tests matters: with no previous turns the sizes already differ, so
        // last() is never called on an empty list.
        bool changed = previous.turns.size() != next.turns.size() || previous.turns.isEmpty() ||
                       previous.turns.last().id != last.id ||
                       (previous.turns.last().status == AnswerEntryStatus::answering) !=
                           (last.status == AnswerEntryStatus::answering);
        // While the answer is running, any difference in the last turn counts, as its text may
        // have grown. Once it has ended, a change that leaves its id and status alone does not get
        // here.
        if (!changed && last.status == AnswerEntryStatus::answering)
            changed = !(previous.turns.last() == last);
        if (changed) _pin->latestTurnChanged(last.status == AnswerEntryStatus::answering);
    }
    if (_report) _report->setState(next);
    updateChrome();
}

void AnswerPage::syncTurns(const AnswerState& state) {
    const bool shopping = answerIsShoppingThread(state.turns);
    // Views of turns that are gone.
    for (auto it = _turns.begin(); it != _turns.end();) {
        const bool kept = std::any_of(state.turns.begin(), state.turns.end(),
                                      [&](const AnswerEntry& t) { return t.id == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        // deleteLater keeps the view alive until control is back in the event loop, since the
        // state change may have been started by one of the view's own callbacks.
        it->second->deleteLater();
        if (auto s = _separators.find(it->first); s != _separators.end()) {
            s->second->deleteLater();
            _separators.erase(s);
        }
        it = _turns.erase(it);
    }
    AnswerTurnCallbacks cb;
    cb.onAsk = [this](const QString& q) { ask(q); };
    cb.onOpenReport = [this](int id, const QString& title) { openReport(id, title); };
    cb.onLogin = [this] { openLogin(); };
    cb.onRetry = [this](int id) { _cubit->retry(id); };
    cb.onLikeStatus = [this](int id, int s) { _cubit->setTurnLikeStatus(id, s); };
    // The turn is looked up when the sources are opened, so they are current, and an id that is
    // gone opens nothing. Turn 3 gets the prefix "turn_3_".
    cb.onOpenSources = [this](int id, AnswerMediaTab tab) {
        for (const auto& t : _cubit->state().turns)
            if (t.id == id)
                openAnswerSources(this, t.sources, t.images, tab, QStringLiteral("turn_%1_").arg(id));
    };
    // The next free place in the column. Three turns give: spacer 0, turn 1, separator 2, turn 3,
    // separator 4, turn 5; the placeholder, the end space and the tail are pushed behind them.
    int at = 1;  // after the top spacer
    for (int i = 0; i < state.turns.size(); ++i) {
        const AnswerEntry& e = state.turns[i];
        AnswerTurnView* view = turnView(e.id);
        if (!view) {
            // Each view gets a copy of the callbacks that holds its own id by value, because e
            // refers into a state the view may outlive.
            AnswerTurnCallbacks mine = cb;
            const int id = e.id;
            mine.onAskSelection = [this, id](const QString& text) { askAboutSelection(text, id); };
            view = new AnswerTurnView(e.id, mine, _turnColumn->parentWidget());
            _turns[e.id] = view;
        }
        if (i > 0) {
            QWidget*& sep = _separators[e.id];
            if (!sep) sep = new page_chrome::Separator(shopping, _turnColumn->parentWidget());
            // A widget already in its place is left alone. One that is not stands further down or
            // is new, since the places before at are filled, so taking it out does not shift at.
            if (_turnColumn->indexOf(sep) != at) {
                _turnColumn->removeWidget(sep);
                _turnColumn->insertWidget(at, sep);
            }
            ++at;
        }
        if (_turnColumn->indexOf(view) != at) {
            _turnColumn->removeWidget(view);
            _turnColumn->insertWidget(at, view);
        }
        ++at;
        view->setEntry(&e, state.chatId, shopping, i == state.turns.size() - 1, i);
    }
    // The question and the loading placeholder while a saved thread opens.
    const bool placeholder =
        state.turns.isEmpty() && (state.isLoadingThread || !_prompt.query.trimmed().isEmpty());
    // The placeholder's content is built once, on first need, and afterwards only shown or hidden.
    // A blank query leaves out the question card and keeps the shimmer.
    if (placeholder && !_placeholder->layout()) {
        auto* l = new QVBoxLayout(_placeholder);
        l->setContentsMargins(16, 16, 16, 0);
        if (!_prompt.query.trimmed().isEmpty())
            l->addWidget(new AnswerQueryCard(_prompt.query, 0, false, _placeholder));
        auto* loading = new AnswerThreadShimmer(_placeholder);
        loading->setObjectName(QStringLiteral("thread-shimmer"));
        l->addWidget(loading);
        l->addStretch();
    }
    _placeholder->setVisible(placeholder);
    if (auto* loading = _placeholder->findChild<QWidget*>(QStringLiteral("thread-shimmer")))
        loading->setVisible(state.isLoadingThread);
}

void AnswerPage::updateChrome() {
    const AnswerState& s = _cubit->state();
    const bool signedIn = _deps.signedIn();
    // A thread opened from history may have a prompt without the incognito flag, so the first turn
    // is asked as well.
    const bool incognito = _prompt.isIncognito || (!s.turns.isEmpty() && s.turns.first().prompt.isIncognito);
    _menuButton->setVisible(signedIn && !s.isSpaceChat() && !incognito && !s.turns.isEmpty());
    _getStarted->setVisible(!signedIn);
    // The follow-up field's responding flag and context label.
    auto* field = static_cast<prompt_bar::HomePromptBar*>(_field);
    prompt_bar::HomePromptBar::Settings o = field->settings();
    const bool responding = s.showPromptStop();
    // updateChrome runs after every state, also while an answer grows, so the field gets new
    // settings only when one of these three values differs.
    if (o.isResponding != responding || o.selectedContext != _pendingContext || o.isIncognito != incognito) {
        o.isResponding = responding;
        o.isIncognito = incognito;
        o.selectedContext = _pendingContext;
        o.selectedContextIndex = _pendingContextIndex;
        // Clearing runs updateChrome again, which finds the context changed and hands the field
        // settings without it.
        o.onClearContext = [this] {
            _pendingContext.reset();
            _pendingContextIndex.reset();
            updateChrome();
        };
        field->setSettings(o);
    }
    QList<AnswerPromptLibraryItem> items;
    // Memos of turns still present are moved into a new map that then replaces the old one; those
    // of removed turns are dropped with it.
    std::map<int, AnswerPromptKindMemo> kinds;
    for (const auto& t : s.turns) {
        const auto f = AnswerTurnFacts::of(t);
        AnswerPromptKindMemo& memo = kinds[t.id];
        if (auto it = _kinds.find(t.id); it != _kinds.end()) memo = std::move(it->second);
        items << AnswerPromptLibraryItem{t.prompt.query, QString(),
                                         memo.of(f.playableVideo, t.html, t.prompt.query, t.prompt.tool)};
    }
    _kinds = std::move(kinds);
    _rail->setItems(items);
    _rail->setActiveIndex(s.activeIndex);
    static_cast<page_chrome::PromptsPill*>(_pill)->setCount(int(s.turns.size()));
    layoutPage();
}

void AnswerPage::layoutPage() {
    const int w = width(), h = height();
    // At a width of 840 the page gets 420, the report starts at 421 with 419, and the pixel column
    // at 420 is left for the divider that paintEvent draws.
    const bool side = _report && w >= 840;
    const int pageW = side ? w / 2 : w;
    if (_report) {
        _report->setVisible(side);
        if (side) _report->setGeometry(pageW + 1, 0, w - pageW - 1, h);
    }
    const int turns = int(_cubit->state().turns.size());
    const bool rail = showPromptRail(turns, pageW) && !side;
    // The rail stands beside the column, never over it: the column centres in what it leaves.
    const int railRoom = rail ? page_chrome::kRailLeft + page_chrome::kRailWidth + page_chrome::kRailRight : 0;
    const int area = pageW - railRoom;
    const int column = std::min(page_chrome::kMaxColumn, area);
    const int left = (area - column) / 2;
    // A shown scroll bar narrows the viewport on the right; as much room on the left keeps the
    // column centred over the follow-up field and the app bar, and keeps it from stepping aside
    // when a growing answer first outgrows the window.
    QScrollBar* bar = _scroll->verticalScrollBar();
    const int barRoom = bar->maximum() > 0 ? bar->sizeHint().width() : 0;
    _centre->setContentsMargins(barRoom, 0, railRoom, 0);
    // The field is at least 56 high and grows upwards, since its bottom stays 8 above the window's
    // edge. In a window 800 high, a field of 56 starts at 736.
    const int fieldH = std::max(56, _field->sizeHint().height());
    const int fieldTop = h - 8 - fieldH;
    _field->setGeometry(left + 20, fieldTop, column - 40, fieldH);
    // The pill keeps a band of its own above the field: over the thread it hid what lay beneath
    // it (a map's zoom, a table's copy button, a place's directions, answer text).
    const bool pill = turns >= 2 && !rail;
    // With the field at 736 and a pill 40 high the band is 48, so the thread ends at 684 and the
    // pill fills 692 to 732. Without a pill the thread runs down to 732.
    const int band = pill ? _pill->height() + 8 : 0;
    _scroll->setGeometry(0, 0, pageW, fieldTop - 4 - band);
    _appBar->setGeometry(0, 0, pageW, page_chrome::kTopBar + 8);
    _backButton->move(left + 12, 8);
    _menuButton->move(left + column - 12 - 40, 8);
    _getStarted->adjustSize();
    _getStarted->move(left + column - 12 - _getStarted->width(), 8);
    _appBar->raise();
    _pill->setVisible(pill);
    const int right = left + column - 16;
    const int y = fieldTop - 4 - band - (pill ? 8 : 16);
    if (_jump->isVisible()) {
        // The button slides up as it appears: at 0 it stands 8 pixels below its place, at 0.25 it
        // is 6 below, and at 1 it has arrived.
        const double v = static_cast<page_chrome::JumpButton*>(_jump)->revealed();
        _jump->move(right - _jump->width(), y - _jump->height() + int(std::lround((1 - v) * 8)));
    }
    _pill->move(right - _pill->width(), fieldTop - 4 - _pill->height());
    _pill->raise();
    _jump->raise();
    _rail->setVisible(rail);
    if (rail) {
        // The rail is at most 300 high and centred in the room under the app bar. With 500 free
        // and a hint of 240 it starts 130 below the bar; the max keeps a very low window from
        // giving a negative height.
        const int top = page_chrome::kTopBar, avail = std::max(0, h - top - 16);
        const int railH = std::min({300, avail, _rail->sizeHint().height()});
        _rail->setGeometry(pageW - page_chrome::kRailRight - page_chrome::kRailWidth, top + (avail - railH) / 2,
                           page_chrome::kRailWidth, railH);
        _rail->raise();
    }
}

void AnswerPage::resizeEvent(QResizeEvent*) {
    layoutPage();
    // Told after layoutPage, so that the pin scroll works with the new size of the scroll area.
    _pin->resized();
}

void AnswerPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& s = ui::schemeOf(this);
    // The theme's page ground, as under the thread: the scheme's own background (#121212 in both
    // dark themes) showed as a band behind the follow-up field.
    const QColor page = ui::themeOf(this).pageBackground;
    p.fillRect(rect(), page.isValid() ? page : s.background.isValid() ? s.background : s.surface);
    // Uses the same limit of 840 as layoutPage; the two must change together, or the line would be
    // drawn with no report beside it.
    if (_report && width() >= 840)
        p.fillRect(QRect(width() / 2, 0, 1, height()), paint::scaleAlpha(outlineVariantOf(s), 0.45));
}

void AnswerPage::openLogin() {
    if (!_deps.openLogin) return;
    // The sign-in reopens the chat in a new page: what was typed and not sent goes along.
    const QString typed = _text->toPlainText();
    // Trimming only decides whether there is something to keep; the text itself is held as typed.
    // It is stored before the handler runs, because the new page asks for it in its constructor.
    if (!typed.trimmed().isEmpty() && locator().isRegistered<GuestAnswerSession>())
        locator().get<GuestAnswerSession>()->holdDraft(_cubit->state().chatId, typed);
    _deps.openLogin();
}

// Only the sign-in handler is set here; the constructor finds the other dependencies itself. The
// page is returned without a parent, so the caller has to take ownership.
QWidget* makeAnswerPage(prompt_bar::AnswerPrompt prompt, std::function<void()> onHistoryChanged,
                        std::function<void()> openLogin) {
    AnswerPageDeps deps;
    deps.openLogin = std::move(openLogin);
    return new AnswerPage(std::move(prompt), std::move(onHistoryChanged), std::move(deps));
}

}  // namespace tovik::answer
