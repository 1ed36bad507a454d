/*
 * Keeps the shown list of spaces in step with the server while several requests may be on their
 * way at once. A change marks the list as submitting, awaits its use case and applies the answer
 * to the list shown by then, not to the one it started from. Since a listing can be older than a
 * change already answered, changes are noted in `_changedDuringLoad` and laid over listings as
 * they land. After each await a handler must check `emitter.isDone()` before it touches the bloc
 * or emits.
 */
#include "features/space/presentation/blocs/space_bloc.h"

#include "features/space/presentation/blocs/space_error_text.h"

namespace tovik::space {
namespace {

bool matchesId(const SpaceEntity& s, const QString& id) {
    // A space may be named by either id; an absent public id matches nothing.
    return s.id == id || (s.spaceId && *s.spaceId == id);
}

QString quotedTitle(const QString& title) {
    return u'"' + title + u'"';
}

// The list shown as a change starts, now marked as submitting; none while no list shows.
std::optional<SpaceLoaded> startSubmitting(const SpaceState& state, Emitter<SpaceState>& emitter) {
    const auto* loaded = std::get_if<SpaceLoaded>(&state);
    if (!loaded) return std::nullopt;
    // Copied before the emit, which replaces the state that `loaded` points into. The returned
    // copy is not marked as submitting, so falling back to it later does not leave the mark on.
    std::optional<SpaceLoaded> start = *loaded;
    emitter(start->submitting());
    return start;
}

// The list a change's answer applies to: the one shown now, as another change may have answered
// while this one was on its way (built on the list of its start, it undid that change: a deleted
// space came back, a new one went away). None when that change emptied the list; the list of its
// start while the list is loading.
std::optional<SpaceLoaded> shownNow(const SpaceState& state, const std::optional<SpaceLoaded>& start) {
    if (const auto* loaded = std::get_if<SpaceLoaded>(&state)) return *loaded;
    if (std::holds_alternative<SpaceEmpty>(state)) return std::nullopt;
    // An error state also ends here; the result is then none if no list was shown at the start
    // either.
    return start;
}

}  // namespace

// States are built by copying the last one, so without this an old notification would travel on
// into the next state.
SpaceLoaded SpaceLoaded::cleared() const {
    SpaceLoaded copy = *this;
    copy.notificationMessage.reset();
    return copy;
}

SpaceLoaded SpaceLoaded::submitting() const {
    SpaceLoaded copy = cleared();
    copy.isSubmitting = true;
    return copy;
}

// Sets the message and ends the submitting mark together, which is how both a success and a
// failure close a change.
SpaceLoaded SpaceLoaded::notified(QString message) const {
    SpaceLoaded copy = *this;
    copy.isSubmitting = false;
    copy.notificationMessage = std::move(message);
    return copy;
}

QList<SpaceEntity> SpaceLoaded::filteredSpaces() const {
    // An empty query lets every space through, and a space without a description can match by
    // title only: " Paris " finds "paris trip".
    const QString query = searchQuery.toLower().trimmed();
    QList<SpaceEntity> out;
    for (const SpaceEntity& s : spaces) {
        if (activeFilter == SpaceFilter::shared && !s.isPublic) continue;
        if (activeFilter == SpaceFilter::private_ && s.isPublic) continue;
        if (!query.isEmpty() && !s.title.toLower().contains(query) &&
            !(s.description && s.description->toLower().contains(query)))
            continue;
        out.append(s);
    }
    return out;
}

int SpaceLoaded::sharedCount() const {
    return int(std::count_if(spaces.begin(), spaces.end(), [](const SpaceEntity& s) { return s.isPublic; }));
}

int SpaceLoaded::privateCount() const {
    return totalCount() - sharedCount();
}

// Starts out with no data; nothing is fetched until an event asks for it.
SpaceBloc::SpaceBloc(SpaceBlocUseCases useCases) : Bloc(SpaceInitial{}), _useCases(std::move(useCases)) {
    on<LoadSpacesEvent>(
        [this](const LoadSpacesEvent&, Emitter<SpaceState>& emitter) { return load(false, emitter); });
    on<RefreshSpacesEvent>(
        [this](const RefreshSpacesEvent&, Emitter<SpaceState>& emitter) { return load(true, emitter); });
    on<CreateSpaceEvent>(
        [this](const CreateSpaceEvent& e, Emitter<SpaceState>& emitter) { return create(e, emitter); });
    on<UpdateSpaceEvent>(
        [this](const UpdateSpaceEvent& e, Emitter<SpaceState>& emitter) { return update(e, emitter); });
    on<DeleteSpaceEvent>(
        [this](const DeleteSpaceEvent& e, Emitter<SpaceState>& emitter) { return remove(e, emitter); });
    on<RemoveSpaceFromListEvent>([this](const RemoveSpaceFromListEvent& e, Emitter<SpaceState>& emitter) {
        removeFromList(e.id, emitter);
    });
    on<ShareSpaceEvent>(
        [this](const ShareSpaceEvent& e, Emitter<SpaceState>& emitter) { return share(e, emitter); });
    on<SearchSpacesEvent>([this](const SearchSpacesEvent& e, Emitter<SpaceState>& emitter) {
        if (const auto* loaded = std::get_if<SpaceLoaded>(&state())) {
            SpaceLoaded next = loaded->cleared();
            // Set on a cleared copy, so a new search does not repeat the last notification. While
            // no list shows, the query is dropped.
            next.searchQuery = e.query;
            emitter(std::move(next));
        }
    });
    on<FilterSpacesEvent>([this](const FilterSpacesEvent& e, Emitter<SpaceState>& emitter) {
        if (const auto* loaded = std::get_if<SpaceLoaded>(&state())) {
            SpaceLoaded next = loaded->cleared();
            next.activeFilter = e.filter;
            emitter(std::move(next));
        }
    });
}

QCoro::Task<void> SpaceBloc::load(bool refresh, Emitter<SpaceState>& emitter) {
    // Lets only the load started last emit: if loads 5 and 6 overlap, load 5 finds 6 in the
    // counter when it lands and stops.
    const quint64 generation = ++_loadGeneration;
    // Taken before the request goes out, so that a change answered at any point of the wait falls
    // within it.
    const auto ticket = _changedDuringLoad.started();
    // A refresh leaves the present list on screen while it waits.
    if (!refresh) emitter(SpaceLoading{});
    std::exception_ptr error;
    QList<SpaceEntity> spaces;
    try {
        QCoro::Task<QList<SpaceEntity>> loading = _useCases.list->call();
        spaces = co_await loading;
    } catch (...) {
        // Kept until the checks below are through, so that a failed load which was overtaken shows
        // no error.
        error = std::current_exception();
    }
    // Closed meanwhile, or a newer load started: this answer is stale.
    if (emitter.isDone()) co_return;
    // Comes before the two early returns below, so a failed or overtaken load hands in its ticket
    // too.
    const auto changed = _changedDuringLoad.landed(ticket);
    if (generation != _loadGeneration) co_return;
    if (error) {
        emitter(SpaceError{errorText(error)});
        co_return;
    }
    // Laid over before the test for empty, as a noted change may remove the last space or add the
    // first.
    applyListingChanges(spaces, changed, matchesId);
    if (spaces.isEmpty()) {
        emitter(SpaceEmpty{});
        co_return;
    }
    SpaceLoaded next;
    next.spaces = std::move(spaces);
    // The state is read again after the await, so a search or filter set during a refresh is kept.
    // A plain load goes back to the defaults.
    if (const auto* loaded = std::get_if<SpaceLoaded>(&state()); refresh && loaded) {
        next.searchQuery = loaded->searchQuery;
        next.activeFilter = loaded->activeFilter;
    }
    emitter(std::move(next));
}

// The event is taken by value, here and in the coroutines below, because it is read after the
// await, when the caller's event may be gone.
QCoro::Task<void> SpaceBloc::create(CreateSpaceEvent e, Emitter<SpaceState>& emitter) {
    const std::optional<SpaceLoaded> start = startSubmitting(state(), emitter);
    std::exception_ptr error;
    SpaceEntity created;
    try {
        QCoro::Task<SpaceEntity> creating = _useCases.create->call(e.title, e.description, e.instructions);
        created = co_await creating;
    } catch (...) {
        error = std::current_exception();
    }
    if (emitter.isDone()) co_return;
    const std::optional<SpaceLoaded> shown = shownNow(state(), start);
    if (error) {
        if (shown)
            emitter(shown->notified(QStringLiteral("Failed to create space: ") + errorText(error)));
        else
            emitter(SpaceError{errorText(error)});
        co_return;
    }
    // Noted so that a listing still on its way, perhaps read before the space existed, does not
    // drop it.
    _changedDuringLoad.note(created.id, created);
    // With no list to build on, as after `SpaceEmpty`, a new one begins with this space alone.
    SpaceLoaded next = shown ? shown->cleared() : SpaceLoaded{};
    next.spaces.prepend(created);
    emitter(next.notified(QStringLiteral("Space ") + quotedTitle(created.title) +
                          QStringLiteral(" created successfully")));
}

QCoro::Task<void> SpaceBloc::update(UpdateSpaceEvent e, Emitter<SpaceState>& emitter) {
    const std::optional<SpaceLoaded> start = startSubmitting(state(), emitter);
    std::exception_ptr error;
    SpaceEntity updated;
    try {
        QCoro::Task<SpaceEntity> updating =
            _useCases.update->call(e.id, e.title, e.description, e.instructions);
        updated = co_await updating;
    } catch (...) {
        error = std::current_exception();
    }
    if (emitter.isDone()) co_return;
    if (error) {
        if (const auto shown = shownNow(state(), start))
            emitter(shown->notified(QStringLiteral("Failed to update space: ") + errorText(error)));
        co_return;
    }
    // Noted before the ticket below is taken: it is meant for loads already on their way, while
    // the listing fetched next is requested after the update was answered.
    _changedDuringLoad.note(updated.id, updated);
    QList<SpaceEntity> list;
    // Stays false when the listing fails. That does not fail the update, which has already
    // succeeded; the shown list is patched instead.
    bool fetched = false;
    // The list fetched after the update is a listing too: changes answered while it is on its way stand.
    const auto ticket = _changedDuringLoad.started();
    try {
        QCoro::Task<QList<SpaceEntity>> loading = _useCases.list->call();
        list = co_await loading;
        fetched = true;
    } catch (...) {
    }
    if (emitter.isDone()) co_return;
    const auto changed = _changedDuringLoad.landed(ticket);
    // Read only after the second await, as the list may have changed again during it.
    const std::optional<SpaceLoaded> shown = shownNow(state(), start);
    if (fetched) {
        applyListingChanges(list, changed, matchesId);
    } else if (shown) {
        // Replaced in place, so the space keeps its position in the list.
        list = shown->spaces;
        for (SpaceEntity& s : list)
            if (s.id == updated.id) s = updated;
    } else if (start) {
        list = {};  // the list was emptied meanwhile, the updated space with it
    } else {
        // No list was known at the start or now, so the updated space stands alone.
        list = {updated};
    }
    if (list.isEmpty()) {
        emitter(SpaceEmpty{});
        co_return;
    }
    // Taken from the shown list for its search and filter; its spaces are replaced.
    SpaceLoaded next = shown ? shown->cleared() : SpaceLoaded{};
    next.spaces = std::move(list);
    emitter(next.notified(QStringLiteral("Space ") + quotedTitle(updated.title) +
                          QStringLiteral(" updated successfully")));
}

QCoro::Task<void> SpaceBloc::remove(DeleteSpaceEvent e, Emitter<SpaceState>& emitter) {
    const std::optional<SpaceLoaded> start = startSubmitting(state(), emitter);
    std::exception_ptr error;
    try {
        QCoro::Task<void> deleting = _useCases.remove->call(e.id);
        co_await deleting;
    } catch (...) {
        error = std::current_exception();
    }
    if (emitter.isDone()) co_return;
    // Only a confirmed deletion is noted, with no value to mark the space as gone. This happens
    // even when no list shows, for the sake of a load on its way.
    if (!error) _changedDuringLoad.note(e.id, std::nullopt);
    const std::optional<SpaceLoaded> shown = start ? shownNow(state(), start) : std::nullopt;
    if (!shown) co_return;
    if (error) {
        emitter(shown->notified(QStringLiteral("Failed to delete space: ") + errorText(error)));
        co_return;
    }
    SpaceLoaded next = *shown;
    // The event may carry either id, hence `matchesId`.
    next.spaces.removeIf([&](const SpaceEntity& s) { return matchesId(s, e.id); });
    if (next.spaces.isEmpty())
        emitter(SpaceEmpty{});
    else
        emitter(next.notified(QStringLiteral("Space deleted successfully")));
}

// Sends no request, so the space must already be deleted. The note comes before the check for a
// list, so that a load in progress learns of it too.
void SpaceBloc::removeFromList(const QString& id, Emitter<SpaceState>& emitter) {
    _changedDuringLoad.note(id, std::nullopt);
    const auto* loaded = std::get_if<SpaceLoaded>(&state());
    if (!loaded) return;
    SpaceLoaded next = *loaded;
    next.spaces.removeIf([&](const SpaceEntity& s) { return matchesId(s, id); });
    if (next.spaces.isEmpty()) {
        emitter(SpaceEmpty{});
        return;
    }
    // Set directly and not through `notified`, which would also end the submitting mark while
    // another change may still be waiting for its answer.
    next.notificationMessage = QStringLiteral("Space deleted successfully");
    emitter(std::move(next));
}

QCoro::Task<void> SpaceBloc::share(ShareSpaceEvent e, Emitter<SpaceState>& emitter) {
    const std::optional<SpaceLoaded> start = startSubmitting(state(), emitter);
    std::exception_ptr error;
    std::optional<QString> message;
    try {
        QCoro::Task<std::optional<QString>> sharing = _useCases.share->call(e.email, e.spaceId);
        message = co_await sharing;
    } catch (...) {
        error = std::current_exception();
    }
    if (emitter.isDone()) co_return;
    const std::optional<SpaceLoaded> shown = start ? shownNow(state(), start) : std::nullopt;
    if (!shown) co_return;
    if (error) {
        emitter(shown->notified(QStringLiteral("Failed to share space: ") + serverMessageOrText(error)));
        co_return;
    }
    SpaceLoaded next = *shown;
    for (SpaceEntity& s : next.spaces)
        if (matchesId(s, e.spaceId)) {
            // The reply brings only a message, so the shared status is set here by hand.
            s.isPublic = true;
            s.shareUserStatus = QStringLiteral("approved");
            // Noted under the space's own id, whichever id the event matched.
            _changedDuringLoad.note(s.id, s);
        }
    // The server's message wins; the fixed text stands in when there is none.
    emitter(next.notified(message.value_or(QStringLiteral("Invite sent to ") + e.email)));
}

}  // namespace tovik::space
