#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <bitset>
#include <variant>
#include <vector>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/macro.h"
#include "kiv_latex/tex/register_ref.h"

namespace tovik::latex {

// A value of the table's scoped state store. monostate never sits in the store: it is the
// "absent" marker of a save map.
using StateValue = std::variant<std::monostate, bool, qint64, QString, TexLength, TexGlue, TokenList,
                                RegisterRef, Macro, QStringList>;

// The built-in and fixed layers merged into one map, shared by the tables that have those layers.
struct MergedLayers;

// Names and their values (a formula's own definitions, or its state), in the order first set. A
// formula sets a few as a rule: they are found by a scan, and only a table that holds more builds an
// index; clearing keeps the room (a hash made and freed at every parse that sets something cost more
// than the rest of its set-up).
template <typename V>
class NamedValues {
  public:
    bool isEmpty() const { return _entries.empty(); }
    // The value, or null; valid until the next change.
    const V* find(const QString& name) const;
    // The value under the name that is kind and then rest; keyRoom holds the key when the index is
    // asked (a scan compares the parts).
    const V* find(QChar kind, const QString& rest, QString& keyRoom) const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    // Replaces the name's value, or adds the name last; true when it is new.
    bool set(const QString& name, V value);
    // Removes the name; the last entry takes its place (the order holds while nothing is removed).
    void remove(const QString& name);
    void clear();
    const std::vector<std::pair<QString, V>>& entries() const { return _entries; }

  private:
    qsizetype indexOf(const QString& name) const;
    void buildIndex();
    static constexpr size_t kScanned = 8;
    std::vector<std::pair<QString, V>> _entries;
    QHash<QString, qsizetype> _index;  // once there are more than kScanned
};

// The scoped dictionary of one parse: user definitions over the extension, built-in and fallback
// layers, TeX grouping for definitions and named state values.
class MacroTable {
  public:
    explicit MacroTable(MacroMapPtr base);

    // Layers; each setter forgets the merged view.
    void setExtensions(MacroMapPtr map);
    void setFallbacks(MacroMapPtr map);
    const MacroMapPtr& base() const { return _base; }
    const MacroMapPtr& extensions() const { return _extensions; }
    const MacroMapPtr& fallbacks() const { return _fallbacks; }

    // The definition the name has now (invalid when none).
    Macro operator[](const QString& name);
    // Whether the name has a definition now (operator[] without the copy).
    bool defines(const QString& name) { return lookUp(name).isValid(); }
    // The definition the name has now, without the copy (a count taken and dropped with atomics);
    // valid until the table next changes or is asked again.
    const Macro& definition(const QString& name) { return lookUp(name); }
    Macro inherited(const QString& name);
    void set(const QString& name, Macro definition, bool global = false);

    // Inline: most groups save nothing, and closing one then costs a count.
    void beginGroup() { ++_depth; }
    void endGroup() {
        if (_depth == 0) return;
        if (_saveStack.empty() || _saveStack.back().depth != _depth) {
            --_depth;
            return;
        }
        restoreGroup();
    }
    int depth() const { return _depth; }

    bool hasAnyState() const { return !_state.isEmpty(); }
    bool hasState(const QString& name) const { return _state.contains(name); }
    StateValue state(const QString& name) const {
        const StateValue* v = _state.find(name);
        return v ? *v : StateValue();
    }
    void setState(const QString& name, StateValue value, bool global = false);
    // The same under a key of a one-letter kind and a name ('b' a register's binding, 'v' its value),
    // put together in the table's own buffer for a look-up and once for a change, not by appending
    // to a literal: a formula with registers asks them for every control word. findState gives the
    // value in place (or null), valid until the state next changes.
    const StateValue* findState(QChar kind, const QString& name) const;
    bool hasState(QChar kind, const QString& name) const { return findState(kind, name) != nullptr; }
    void setState(QChar kind, const QString& name, StateValue value, bool global = false);

    bool hasOwn(const QString& name);
    bool hasUserDefinition(const QString& name) const;
    QStringList definedNames() const;

    void forget();
    // Back to what a new table with these layers is (no definitions, no state, no open group),
    // keeping the merged view when the layers are the ones it has: a thread's parses reuse one.
    void reset(const MacroMapPtr& base, const MacroMapPtr& extensions, const MacroMapPtr& fallbacks);
    // Drops the definitions, the state and the groups (what one parse leaves), keeping the layers.
    void clearDefinitions();

    // Entries of the process-wide merged cache (for tests).
    static int mergedCacheSize();

  private:
    struct SaveMap {
        int depth = 0;  // the group the values were saved in
        std::vector<std::pair<QString, StateValue>>
            entries;  // a saved definition is a StateValue holding a Macro
        // A group saves a few values as a rule: those are found by a scan, and only a group that
        // saves more builds an index (a hash costs allocations to build and to free).
        QHash<QString, int> index;
        static constexpr size_t kScanned = 8;
        int find(const QString& key) const {
            if (entries.size() > kScanned) {
                const auto it = index.constFind(key);
                return it == index.cend() ? -1 : *it;
            }
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == key) return int(i);
            return -1;
        }
        void add(const QString& key, const StateValue& value) {
            entries.emplace_back(key, value);
            if (entries.size() == kScanned + 1) {
                for (size_t i = 0; i < entries.size(); ++i) index.insert(entries[i].first, int(i));
            } else if (entries.size() > kScanned + 1) {
                index.insert(key, int(entries.size() - 1));
            }
        }
    };
    // Whether the innermost group has saved the key already.
    bool savedInGroup(const QString& key) const {
        return !_saveStack.empty() && _saveStack.back().depth == _depth && _saveStack.back().find(key) >= 0;
    }
    void save(const QString& key, const StateValue& before);
    // Closes the innermost group, which saved values.
    void restoreGroup();
    void overwriteSaved(const QString& key, const StateValue& value);
    const MergedLayers* merged();
    // The parser asks for the same token's name several times in a row: the same text shares its
    // data, so the last answer is checked by address first.
    const Macro& lookUp(const QString& name) {
        if (_lastValid && name.constData() == _lastData && name.size() == _lastSize)
            return _lastAnswer ? *_lastAnswer : _lastDefinition;
        return lookUpAnew(name);
    }
    const Macro& lookUpAnew(const QString& name);

    MacroMapPtr _base, _extensions, _fallbacks;
    NamedValues<Macro> _user;
    // The stored names (by id, see Lexer::storeName) that _user holds: the look-up of any other
    // stored name needs no hash of it, nor a copy of its definition, while the formula defines some.
    std::bitset<Lexer::kMaxNameIds> _userNames;
    std::vector<int> _userNameIds;  // the bits set, to clear them
    void noteUserName(const QString& name);
    // Most groups change nothing: only a group that saves a value gets a map, so opening and
    // closing the others costs a count.
    std::vector<SaveMap> _saveStack;
    int _depth = 0;
    NamedValues<StateValue> _state;
    mutable QString _stateKey;  // findState's key for an index, kept for its room
    std::shared_ptr<const MergedLayers> _merged;
    bool _mergedKnown = false;
    // The last answer: for the name whose text is at _lastData (_lastName holds that text unless it
    // is an interned name, whose storage never goes), the definition at _lastAnswer, or
    // _lastDefinition when that is null.
    const QChar* _lastData = nullptr;
    qsizetype _lastSize = 0;
    const Macro* _lastAnswer = nullptr;
    QString _lastName;
    Macro _lastDefinition;
    bool _lastValid = false;
};

}  // namespace tovik::latex
