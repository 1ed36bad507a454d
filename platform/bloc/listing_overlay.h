#pragma once
// What a state holder changed while a listing was on its way. A listing asked for before a change
// (a delete, a create, an edit) and answered after it knows nothing of the change: shown as it
// came, it would undo it, listing the deleted item again or leaving out the new one. Each listing
// takes a ticket when it is asked for; when it lands (or fails, or is dropped) it gets back the
// changes noted since its own ticket, and a change is forgotten once no listing asked before it is
// still on its way. Two listings that overlap each get what came after their own start.
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace tovik {

template <typename Key, typename Value>
struct ListingChange {
    Key key;
    Value value;
};

template <typename Key, typename Value>
class ListingOverlay {
  public:
    using Change = ListingChange<Key, Value>;
    using Ticket = quint64;

    // A listing is asked for now; hand the ticket back to landed() on every way the listing ends.
    [[nodiscard]] Ticket started() {
        _onItsWay.append(++_serial);
        return _serial;
    }

    bool onItsWay() const { return !_onItsWay.isEmpty(); }

    // A change made here. The latest change of a key replaces an earlier one: it is what the key
    // now is for every listing asked before it. Nothing is kept while no listing is on its way, as
    // every later listing is answered with the change already made.
    void note(const Key& key, Value value) {
        if (_onItsWay.isEmpty()) return;
        _noted.removeIf([&](const Noted& n) { return n.change.key == key; });
        _noted.append(Noted{++_serial, Change{key, std::move(value)}});
    }

    // The listing of `ticket` landed, failed or was dropped: the changes noted after it was asked
    // for, oldest first. A ticket handed back twice gets nothing the second time.
    QList<Change> landed(Ticket ticket) {
        QList<Change> since;
        const qsizetype at = _onItsWay.indexOf(ticket);
        if (at < 0) return since;
        _onItsWay.removeAt(at);
        for (const Noted& n : std::as_const(_noted))
            if (n.serial > ticket) since.append(n.change);
        if (_onItsWay.isEmpty()) {
            _noted.clear();
        } else {
            const Ticket oldest = *std::min_element(_onItsWay.cbegin(), _onItsWay.cend());
            _noted.removeIf([&](const Noted& n) { return n.serial < oldest; });
        }
        return since;
    }

  private:
    struct Noted {
        Ticket serial;
        Change change;
    };

    Ticket _serial = 0;       // counts tickets and changes alike: a change after a ticket is larger
    QList<Ticket> _onItsWay;  // the tickets of the listings on their way
    QList<Noted> _noted;      // oldest first
};

// Applies changes of the kept-or-removed form (nullopt: removed) to what a listing brought, in the
// order they were made: a kept item takes the place of the listed item of its key, or comes first
// when none is listed; a removed key leaves the list. `keyed` is either the key of an item
// (`&Item::id`, or a function of the item) or a test `keyed(item, key)` for items that answer to
// more than one key.
template <typename Item, typename Key, typename Keyed>
void applyListingChanges(QList<Item>& listed, const QList<ListingChange<Key, std::optional<Item>>>& changes,
                         Keyed keyed) {
    const auto matches = [&](const Item& item, const Key& key) -> bool {
        if constexpr (std::is_invocable_r_v<bool, Keyed&, const Item&, const Key&>)
            return std::invoke(keyed, item, key);
        else
            return std::invoke(keyed, item) == key;
    };
    for (const auto& change : changes) {
        if (!change.value) {
            listed.removeIf([&](const Item& item) { return matches(item, change.key); });
            continue;
        }
        const auto at = std::find_if(listed.begin(), listed.end(),
                                     [&](const Item& item) { return matches(item, change.key); });
        if (at != listed.end())
            *at = *change.value;
        else
            listed.prepend(*change.value);
    }
}

}  // namespace tovik
