/*
 * Holds the directory's state; choices and searches change it by copying the current state,
 * editing the copy and emitting it. loadDeals has to succeed first, since those methods return at
 * once unless the state is loaded. Letters and categories share one generation counter and
 * searches have another: a coroutine remembers its number and drops its reply when the counter has
 * moved on. After a wait for the repository the lifetime token is checked before any member is
 * touched, because the cubit may be gone by then.
 */
#include "features/deals/presentation/blocs/deals_cubit.h"

namespace tovik::deals {

QString DealsState::filterLabel() const {
    // The letter wins over the category: with B and a category both chosen, the caption reads
    // "SHOWING STORES (LETTER B)".
    if (!selectedAlphabet.isEmpty()) return QStringLiteral("SHOWING STORES (LETTER ") + selectedAlphabet + u')';
    if (selectedCategory == kAllCategories) return QStringLiteral("SHOWING ALL STORES");
    return QStringLiteral("SHOWING STORES (") + selectedCategory + u')';
}

DealsCubit::DealsCubit(std::shared_ptr<DealsRepo> repo, std::shared_ptr<TimerSource> timers)
    : Cubit(DealsState{}), _repo(std::move(repo)), _timers(std::move(timers)) {}

QList<DealEntity> DealsCubit::applyFilters(const QList<DealEntity>& deals, const QString& letter,
                                           const QString& category) {
    QList<DealEntity> out;
    const bool byCategory = category != kAllCategories;
    for (const DealEntity& d : deals) {
        if (byCategory && d.category != category) continue;
        if (!letter.isEmpty() && !nameMatchesLetter(d.name, letter)) continue;
        out.append(d);
    }
    return out;
}

QCoro::Task<void> DealsCubit::loadDeals() {
    if (isClosed()) co_return;
    // Outdates a letter reply still under way, which belongs to the directory being replaced.
    ++_choiceGeneration;
    emitState(DealsState::loading());
    const auto alive = _lifetime.token();
    QString failure;
    QList<DealEntity> deals;
    QStringList categories;
    try {
        QCoro::Task<QList<DealEntity>> loading = _repo->getDeals(std::nullopt, std::nullopt);
        deals = co_await loading;
        if (!alive || isClosed()) co_return;  // the repository may be gone with the cubit
        QCoro::Task<QStringList> naming = _repo->getCategories();
        categories = co_await naming;
    } catch (const core::Failure& f) {
        failure = f.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!alive || isClosed()) co_return;
    if (!failure.isNull()) {
        emitState(DealsState::error(failure));
        co_return;
    }
    // A fresh state also resets letter, category and search, so the unfiltered list is the right
    // content for the grid.
    DealsState s;
    s.kind = DealsState::Kind::loaded;
    s.deals = deals;
    s.filteredDeals = std::move(deals);
    s.categories = std::move(categories);
    emitState(std::move(s));
}

QCoro::Task<void> DealsCubit::selectAlphabet(QString letter) {
    if (isClosed() || !state().isLoaded()) co_return;
    // Choosing the selected letter again switches it off: B and then B leaves no letter.
    if (letter == state().selectedAlphabet) letter.clear();
    const int mine = ++_choiceGeneration;
    DealsState s = state();
    const QList<DealEntity> local = applyFilters(s.deals, letter, s.selectedCategory);
    s.selectedAlphabet = letter;
    s.filteredDeals = local;
    const QString category = s.selectedCategory;
    // The matches found on the device are shown at once; the server's reply may replace them
    // later.
    emitState(std::move(s));
    if (letter.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    QList<DealEntity> fromServer;
    try {
        QCoro::Task<QList<DealEntity>> loading = _repo->getDeals(letter, category);
        fromServer = co_await loading;
    } catch (const std::exception&) {
        co_return;  // the local result stays
    }
    if (!alive || isClosed() || !state().isLoaded() || _choiceGeneration != mine) co_return;
    // Read again after the wait, since a search may have changed other fields; the generation
    // check covers only letter and category.
    DealsState now = state();
    now.filteredDeals = fromServer.isEmpty() ? local : fromServer;
    emitState(std::move(now));
}

void DealsCubit::selectCategory(const QString& category) {
    if (isClosed() || !state().isLoaded()) return;
    ++_choiceGeneration;
    DealsState s = state();
    s.selectedCategory = category;
    s.filteredDeals = applyFilters(s.deals, s.selectedAlphabet, category);
    emitState(std::move(s));
}

void DealsCubit::onSearchChanged(const QString& text) {
    if (isClosed() || !state().isLoaded()) return;
    // Ends the running delay, so that only the last text of a burst of typing is searched.
    _searchTimer.reset();
    const int mine = ++_searchGeneration;
    DealsState s = state();
    s.searchQuery = text;
    // "ab" is the shortest text that reaches the repository; a shorter one clears the old results
    // at once.
    if (text.size() >= 2) {
        s.isSearching = true;
        const QString category = s.selectedCategory;
        emitState(std::move(s));
        _searchTimer = _timers->singleShot(kSearchDelay, [this, alive = _lifetime.token(), category, text, mine] {
            if (alive) _search(category, text, mine);
        });
        return;
    }
    s.searchResults.clear();
    s.isSearching = false;
    emitState(std::move(s));
}

QCoro::Task<void> DealsCubit::_search(QString category, QString text, int generation) {
    const auto alive = _lifetime.token();
    std::optional<QList<DealEntity>> results;
    try {
        QCoro::Task<QList<DealEntity>> searching = _repo->searchDeals(category, text);
        results = co_await searching;
    } catch (const std::exception&) {
        results.reset();
    }
    if (!alive || isClosed() || !state().isLoaded() || _searchGeneration != generation) co_return;
    DealsState s = state();
    // A failed search keeps the previous results and only ends the busy mark.
    if (results) s.searchResults = std::move(*results);
    s.isSearching = false;
    emitState(std::move(s));
}

void DealsCubit::clearSearch() {
    if (isClosed() || !state().isLoaded()) return;
    _searchTimer.reset();
    ++_searchGeneration;
    DealsState s = state();
    s.searchQuery.clear();
    s.searchResults.clear();
    s.isSearching = false;
    emitState(std::move(s));
}

void DealsCubit::recordExitClick(const DealEntity& deal) {
    _repo->recordExitClick(deal.name, deal.redirectLink);
}

QCoro::Task<void> DealsCubit::close() {
    _searchTimer.reset();
    ++_searchGeneration;
    ++_choiceGeneration;
    co_await Cubit::close();
}

}  // namespace tovik::deals
