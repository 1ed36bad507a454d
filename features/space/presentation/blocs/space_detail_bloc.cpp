/*
 * Runs the work behind one space's screen: reading its detail, switching tabs, and carrying out
 * the actions offered there. The constructor binds each event to a handler; loads go to load,
 * while each server change is wrapped in an Action and handed to run, which marks the state busy,
 * makes the call and emits the outcome. Both share _currentSpaceId and _loadGeneration, so a load
 * has to have finished before an action can do anything. The generation counter decides which
 * answer from load may still be shown.
 */
#include "features/space/presentation/blocs/space_detail_bloc.h"

#include "core/errors/exceptions.h"
#include "features/space/presentation/blocs/space_error_text.h"
#include "platform/text/trim.h"

namespace tovik::space {
namespace {

// Fits a use case without a result to Action::call. The task is taken by value, so this frame owns
// the call while it is awaited, and the nullopt makes run fall back to the action's own success
// text.
QCoro::Task<std::optional<QString>> noMessage(QCoro::Task<void> call) {
    co_await call;
    co_return std::nullopt;
}

// A coroutine of its own, so that its arguments live in its frame and not in a lambda's captures.
QCoro::Task<std::optional<QString>> updated(std::shared_ptr<UpdateSpaceUseCase> useCase, QString id,
                                            QString title, std::optional<QString> description,
                                            std::optional<QString> instructions) {
    // The entity that comes back is not used: the page gets the new title and texts from the
    // reload in run.
    QCoro::Task<SpaceEntity> updating =
        useCase->call(std::move(id), std::move(title), std::move(description), std::move(instructions));
    co_await updating;
    co_return std::nullopt;
}

}  // namespace

// Works for event types with a chatId and use cases called with a chat id and a space id. It is
// defined here because only the constructor below instantiates it.
template <typename E, typename UseCase>
void SpaceDetailBloc::onThreadAction(std::shared_ptr<UseCase> useCase, QString success,
                                     QString failurePrefix) {
    // Everything is captured by value, since the handler stays registered long after this function
    // has returned.
    on<E>([this, useCase, success, failurePrefix](const E& e, Emitter<SpaceDetailState>& emitter) {
        // The space id is the one last given to load, read when run makes the call; the entity
        // passed in is ignored. The chat id is copied out of the event.
        Action a{[this, useCase, chat = e.chatId](const SpaceDetailEntity&) {
                     return noMessage(useCase->call(chat, _currentSpaceId));
                 },
                 success, failurePrefix};
        // The action is moved into run's coroutine frame, so it outlives this handler's local
        // variable.
        return run(std::move(a), emitter);
    });
}

SpaceDetailBloc::SpaceDetailBloc(SpaceDetailUseCases useCases)
    : Bloc(SpaceDetailInitial{}), _useCases(std::move(useCases)) {
    using Em = Emitter<SpaceDetailState>;
    on<LoadSpaceDetailEvent>(
        [this](const LoadSpaceDetailEvent& e, Em& emitter) { return load(e.spaceId, false, emitter); });
    on<RefreshSpaceDetailEvent>(
        [this](const RefreshSpaceDetailEvent& e, Em& emitter) { return load(e.spaceId, true, emitter); });
    // Needs no server call: a tab change outside the loaded state is ignored, and cleared() keeps
    // an earlier notification from being carried along.
    on<SwitchDetailTabEvent>([this](const SwitchDetailTabEvent& e, Em& emitter) {
        if (const auto* loaded = std::get_if<SpaceDetailLoaded>(&state())) {
            SpaceDetailLoaded next = loaded->cleared();
            next.activeTabIndex = e.tabIndex;
            emitter(std::move(next));
        }
    });
    onThreadAction<RemoveThreadFromSpaceEvent>(_useCases.removeThread,
                                               QStringLiteral("Thread removed from space"),
                                               QStringLiteral("Failed to remove thread: "));
    onThreadAction<ShareThreadWithSpaceEvent>(_useCases.shareThread,
                                              QStringLiteral("Thread shared with space"),
                                              QStringLiteral("Failed to share thread: "));
    onThreadAction<MakeThreadPrivateEvent>(_useCases.makePrivate, QStringLiteral("Thread made private"),
                                           QStringLiteral("Failed to update thread: "));
    on<RespondToInvitationEvent>([this](const RespondToInvitationEvent& e, Em& emitter) {
        // Copied out because both the server call and the choice of success text depend on it.
        const bool accept = e.accept;
        Action a{
            [this, accept](const SpaceDetailEntity& s) {
                return noMessage(_useCases.respond->call(accept, s.shareReqId.value_or(QString()), s.id));
            },
            accept ? QStringLiteral("You have joined this space!") : QStringLiteral("Invitation declined"),
            QStringLiteral("Failed to respond to invite: ")};
        return run(std::move(a), emitter);
    });
    on<UpdateSpaceDetailInfoEvent>([this](const UpdateSpaceDetailInfoEvent& e, Em& emitter) {
        Action a{[this, e](const SpaceDetailEntity& s) {
                     return updated(_useCases.update, s.id, e.title, e.description, e.instructions);
                 },
                 QStringLiteral("Space updated successfully"), QStringLiteral("Failed to update space: ")};
        return run(std::move(a), emitter);
    });
    // The trailing false turns the reload off: there is no detail left to read, so run ends in a
    // state with isDeleted set instead.
    on<DeleteSpaceDetailEvent>([this](const DeleteSpaceDetailEvent&, Em& emitter) {
        Action a{[this](const SpaceDetailEntity& s) { return noMessage(_useCases.remove->call(s.id)); },
                 QStringLiteral("Space deleted successfully"), QStringLiteral("Failed to delete space: "),
                 false};
        return run(std::move(a), emitter);
    });
    on<ShareSpaceDetailEvent>([this](const ShareSpaceDetailEvent& e, Em& emitter) {
        // Trimmed once, so the address sent and the one named in the notification are the same.
        const QString email = text::trim(e.email);
        Action a{[this, email](const SpaceDetailEntity& s) {
                     // A missing or empty spaceId falls back to the entity's id.
                     const QString target = s.spaceId && !s.spaceId->isEmpty() ? *s.spaceId : s.id;
                     // Returned without noMessage: a text from this call replaces "Invite sent to
                     // ...". The two flags below ask for a reload and for the server's own message
                     // on failure.
                     return _useCases.share->call(email, target);
                 },
                 QStringLiteral("Invite sent to ") + email, QStringLiteral("Failed to share space: "), true,
                 true};
        return run(std::move(a), emitter);
    });
}

// Reads the detail and emits loaded or error. The id is taken by value because the coroutine can
// outlast the event it came from.
QCoro::Task<void> SpaceDetailBloc::load(QString spaceId, bool refresh, Emitter<SpaceDetailState>& emitter) {
    // Set before the first await, so that thread actions and the reload in run address this space.
    _currentSpaceId = spaceId;
    // For example, a load takes 1 and a refresh started before its answer takes 2; when the first
    // answer lands, 1 no longer equals 2 and it is dropped.
    const quint64 generation = ++_loadGeneration;
    // A refresh leaves the present content up while it waits.
    if (!refresh) emitter(SpaceDetailLoading{});
    // Held until after the staleness check, so that a late failure is dropped just like a late
    // answer.
    std::exception_ptr error;
    SpaceDetailEntity detail;
    try {
        QCoro::Task<SpaceDetailEntity> loading = _useCases.detail->call(spaceId);
        detail = co_await loading;
    } catch (...) {
        error = std::current_exception();
    }
    // Closed meanwhile, or a newer load started: this answer is stale.
    if (emitter.isDone() || generation != _loadGeneration) co_return;
    if (error) {
        // The page shows it under "Failed to load space": the service's own words ("Space not
        // found"), not the exception's debug form.
        emitter(SpaceDetailError{core::userMessageOf(error).value_or(errorText(error))});
        co_return;
    }
    SpaceDetailLoaded next;
    next.space = std::move(detail);
    // The tab is read from the state as it is after the await, so a switch made during a refresh
    // survives. A first load starts on tab 0.
    if (const auto* loaded = std::get_if<SpaceDetailLoaded>(&state()); refresh && loaded)
        next.activeTabIndex = loaded->activeTabIndex;
    emitter(std::move(next));
}

// Carries one action from the busy state to its result. Nothing happens unless a detail is loaded,
// since the call needs the entity.
QCoro::Task<void> SpaceDetailBloc::run(Action action, Emitter<SpaceDetailState>& emitter) {
    const auto* current = std::get_if<SpaceDetailLoaded>(&state());
    if (!current) co_return;
    // A copy, because emitting replaces the state that current points into. It also keeps the
    // entity alive while the call refers to it.
    SpaceDetailLoaded start = *current;
    SpaceDetailLoaded busy = start.cleared();
    busy.isActionInProgress = true;
    emitter(busy);

    std::exception_ptr error;
    std::optional<QString> serverMessage;
    try {
        QCoro::Task<std::optional<QString>> calling = action.call(start.space);
        serverMessage = co_await calling;
    } catch (...) {
        error = std::current_exception();
    }
    if (emitter.isDone()) co_return;
    if (error) {
        // Back to the content from before the action, with the reason as notification. The
        // generation is left alone here, so a refresh already under way may still land.
        SpaceDetailLoaded failed = start.cleared();
        failed.isActionInProgress = false;
        failed.notificationMessage =
            action.failurePrefix +
            (action.serverMessageOnFailure ? serverMessageOrText(error) : errorText(error));
        emitter(std::move(failed));
        co_return;
    }
    // A load or refresh asked before the change is older than what follows: dropped when it lands,
    // it would undo the change (a removed thread listed again, the old title, a deleted space shown).
    ++_loadGeneration;
    // A text from the server wins over the fixed one.
    const QString success = serverMessage.value_or(action.success);
    if (!action.reload) {
        SpaceDetailLoaded deleted = start.cleared();
        deleted.isActionInProgress = false;
        deleted.isDeleted = true;
        deleted.notificationMessage = success;
        emitter(std::move(deleted));
        co_return;
    }
    std::optional<SpaceDetailEntity> reloaded;
    try {
        // Asks the use case directly rather than through load, so the page keeps its content
        // instead of going through the loading state.
        QCoro::Task<SpaceDetailEntity> loading = _useCases.detail->call(_currentSpaceId);
        reloaded = co_await loading;
    } catch (...) {
    }
    if (emitter.isDone()) co_return;
    SpaceDetailLoaded next = start.cleared();
    next.isActionInProgress = false;
    next.notificationMessage = success;
    // The change is made on the server either way; a failed reload keeps the older detail,
    // marked stale, rather than inviting a second try with a failure text.
    next.isStale = !reloaded;
    if (reloaded) next.space = std::move(*reloaded);
    emitter(std::move(next));
}

}  // namespace tovik::space
