#include "kiv_latex/tex/macro_table.h"

#include <atomic>
#include <mutex>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/limits.h"

namespace tovik::latex {
namespace {

const QChar kStatePrefix(u'\0');

// A prefix and a name in one allocation.
QString prefixed(QChar prefix, const QString& name) {
    QString s(name.size() + 1, Qt::Uninitialized);
    QChar* d = s.data();
    d[0] = prefix;
    std::copy(name.cbegin(), name.cend(), d + 1);
    return s;
}

const MacroMapPtr& emptyMap() {
    static const MacroMapPtr* const m = new MacroMapPtr(processMacros(new MacroMap()));
    return *m;
}

// The merged layer maps, keyed by the serials of (extensions, base, fallbacks); the shared
// pointers keep every keyed map alive, so a serial never names a dead map.
struct MergedCache {
    struct Entry {
        MacroMapPtr ext, base, fall;
        std::shared_ptr<const MergedLayers> merged;
    };
    std::mutex lock;
    std::vector<Entry> entries;
    std::vector<Entry> process;  // merged maps of process-lifetime layers, never freed
};
constexpr int kProcessMerged = 16;
// Never destroyed: the maps kept for the process stay reachable from it, and a parse still running
// while the process exits finds it whole.
MergedCache& mergedCache() {
    static MergedCache* c = new MergedCache;
    return *c;
}

}  // namespace

const MacroMapPtr& builtinMacros();

// The map never changes once built, so the answer for an interned name is looked up once per
// process and kept by the name's id; the slots are filled on first use by whichever thread asks
// (two threads storing at once store the same pointer).
struct MergedLayers {
    MacroMap map;
    std::unique_ptr<std::atomic<const Macro*>[]> byName {
        new std::atomic<const Macro*>[ Lexer::kMaxNameIds ]()
    };
    Macro none;

    explicit MergedLayers(const MacroMap& m) : map(m) {}
    const Macro& definition(int id, const QString& name) const {
        const Macro* d = byName[size_t(id)].load(std::memory_order_acquire);
        if (!d) {
            d = map.find(name);
            if (!d) d = &none;
            byName[size_t(id)].store(d, std::memory_order_release);
        }
        return *d;
    }
};

template <typename V>
qsizetype NamedValues<V>::indexOf(const QString& name) const {
    if (_entries.size() > kScanned) return _index.value(name, -1);
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].first == name) return qsizetype(i);
    return -1;
}

template <typename V>
const V* NamedValues<V>::find(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : &_entries[size_t(i)].second;
}

template <typename V>
const V* NamedValues<V>::find(QChar kind, const QString& rest, QString& keyRoom) const {
    if (_entries.size() > kScanned) {
        // resize keeps the room: after the first look-up, the key is written without an allocation.
        keyRoom.resize(rest.size() + 1);
        QChar* d = keyRoom.data();
        d[0] = kind;
        std::copy(rest.cbegin(), rest.cend(), d + 1);
        return find(keyRoom);
    }
    for (const auto& [name, value] : _entries)
        if (name.size() == rest.size() + 1 && name[0] == kind && QStringView(name).sliced(1) == rest)
            return &value;
    return nullptr;
}

template <typename V>
bool NamedValues<V>::set(const QString& name, V value) {
    if (const qsizetype i = indexOf(name); i >= 0) {
        _entries[size_t(i)].second = std::move(value);
        return false;
    }
    _entries.emplace_back(name, std::move(value));
    if (_entries.size() == kScanned + 1)
        buildIndex();
    else if (_entries.size() > kScanned + 1)
        _index.insert(name, qsizetype(_entries.size() - 1));
    return true;
}

template <typename V>
void NamedValues<V>::remove(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i < 0) return;
    // The last entry takes the removed one's place: no shift, and one index entry to move.
    const bool indexed = _entries.size() > kScanned;
    if (indexed) _index.remove(name);
    if (size_t(i) + 1 != _entries.size()) {
        _entries[size_t(i)] = std::move(_entries.back());
        if (indexed) _index.insert(_entries[size_t(i)].first, i);
    }
    _entries.pop_back();
    if (indexed && _entries.size() <= kScanned) _index.clear();
}

template <typename V>
void NamedValues<V>::buildIndex() {
    for (size_t i = 0; i < _entries.size(); ++i) _index.insert(_entries[i].first, qsizetype(i));
}

template <typename V>
void NamedValues<V>::clear() {
    _entries.clear();
    _index.clear();
}

template class NamedValues<Macro>;
template class NamedValues<StateValue>;

MacroTable::MacroTable(MacroMapPtr base)
    : _base(std::move(base)), _extensions(emptyMap()), _fallbacks(emptyMap()) {}

void MacroTable::setExtensions(MacroMapPtr map) {
    _extensions = map ? std::move(map) : emptyMap();
    forget();
}

void MacroTable::setFallbacks(MacroMapPtr map) {
    _fallbacks = map ? std::move(map) : emptyMap();
    forget();
}

void MacroTable::forget() {
    _merged.reset();
    _mergedKnown = false;
    _lastValid = false;
}

void MacroTable::reset(const MacroMapPtr& base, const MacroMapPtr& extensions, const MacroMapPtr& fallbacks) {
    clearDefinitions();
    const MacroMapPtr& ext = extensions ? extensions : emptyMap();
    const MacroMapPtr& fall = fallbacks ? fallbacks : emptyMap();
    if (_base == base && _extensions == ext && _fallbacks == fall) return;
    _base = base;
    _extensions = ext;
    _fallbacks = fall;
    forget();
}

void MacroTable::clearDefinitions() {
    // The thread's kept table comes back cleared: the next parse's reset then has nothing to drop.
    if (!_lastValid && _depth == 0 && _user.isEmpty() && _saveStack.empty() && _state.isEmpty() &&
        _lastName.isNull() && !_lastDefinition.isValid())
        return;
    _user.clear();
    for (const int id : _userNameIds) _userNames.reset(size_t(id));
    _userNameIds.clear();
    _saveStack.clear();
    _depth = 0;
    _state.clear();
    // The last answer may be a definition just dropped, or a text whose address a new one reuses.
    _lastValid = false;
    _lastAnswer = nullptr;
    _lastName.clear();
    _lastDefinition = Macro();
}

int MacroTable::mergedCacheSize() {
    auto& c = mergedCache();
    std::lock_guard g(c.lock);
    return int(c.entries.size());
}

const MergedLayers* MacroTable::merged() {
    if (_mergedKnown) return _merged.get();
    _mergedKnown = true;
    // A thread's tables mostly have the same layers as its table before: that answer needs no lock.
    struct Last {
        MacroMapPtr ext, base, fall;
        std::shared_ptr<const MergedLayers> merged;
    };
    thread_local Last last;
    if (last.merged && last.ext == _extensions && last.base == _base && last.fall == _fallbacks) {
        _merged = last.merged;
        return _merged.get();
    }
    if (_base != builtinMacros()) return nullptr;
    if (!_extensions->isEmpty() && !isFixedMacroMap(_extensions)) return nullptr;
    if (!_fallbacks->isEmpty() && !isFixedMacroMap(_fallbacks)) return nullptr;
    auto& c = mergedCache();
    std::lock_guard g(c.lock);
    // Layers that all live for the process are only the few maps the code builds: their merged map
    // is kept for the process as well, under a handle that counts nothing. The bound is a guard only.
    const bool forProcess = isProcessMacroMap(_extensions) && isProcessMacroMap(_base) &&
                            isProcessMacroMap(_fallbacks) && int(c.process.size()) < kProcessMerged;
    auto& entries = forProcess ? c.process : c.entries;
    for (const auto& e : entries)
        if (e.ext == _extensions && e.base == _base && e.fall == _fallbacks) {
            _merged = e.merged;
            last = {_extensions, _base, _fallbacks, _merged};
            return _merged.get();
        }
    if (!forProcess && int(c.entries.size()) >= limits::kMergedLayerEntries) c.entries.clear();
    auto m = std::make_unique<MergedLayers>(*_fallbacks);
    for (const QString& n : _base->names()) m->map.set(n, _base->value(n));
    for (const QString& n : _extensions->names()) m->map.set(n, _extensions->value(n));
    _merged = forProcess ? std::shared_ptr<const MergedLayers>(std::shared_ptr<const void>(), m.release())
                         : std::shared_ptr<const MergedLayers>(std::move(m));
    entries.push_back({_extensions, _base, _fallbacks, _merged});
    last = {_extensions, _base, _fallbacks, _merged};
    return _merged.get();
}

Macro MacroTable::inherited(const QString& name) {
    if (const MergedLayers* m = merged()) {
        if (const int id = Lexer::nameId(name); id >= 0) return m->definition(id, name);
        return m->map.value(name);
    }
    if (Macro d = _extensions->value(name); d.isValid()) return d;
    if (Macro d = _base->value(name); d.isValid()) return d;
    return _fallbacks->value(name);
}

const Macro& MacroTable::lookUpAnew(const QString& name) {
    _lastAnswer = nullptr;
    if (const MergedLayers* m = _mergedKnown ? _merged.get() : merged()) {
        if (const int id = Lexer::nameId(name); id >= 0 && (_user.isEmpty() || !_userNames.test(size_t(id))))
            _lastAnswer = &m->definition(id, name);
    }
    if (_lastAnswer) {
        _lastData = name.constData();
    } else {
        const Macro* own = _user.find(name);
        _lastDefinition = own ? *own : inherited(name);
        _lastName = name;  // holds the text at _lastData
        _lastData = _lastName.constData();
    }
    _lastSize = name.size();
    _lastValid = true;
    return _lastAnswer ? *_lastAnswer : _lastDefinition;
}

Macro MacroTable::operator[](const QString& name) {
    return lookUp(name);
}

void MacroTable::save(const QString& key, const StateValue& before) {
    if (_saveStack.empty() || _saveStack.back().depth != _depth)
        _saveStack.push_back(SaveMap{_depth, {}, {}});
    SaveMap& top = _saveStack.back();
    if (top.find(key) >= 0) return;
    top.add(key, before);
}

void MacroTable::overwriteSaved(const QString& key, const StateValue& value) {
    for (SaveMap& m : _saveStack) {
        if (const int i = m.find(key); i >= 0) m.entries[size_t(i)].second = value;
    }
}

void MacroTable::set(const QString& name, Macro definition, bool global) {
    if (!global) {
        if (_depth > 0 && !savedInGroup(name)) {
            const Macro* own = _user.find(name);
            save(name, StateValue(own ? *own : inherited(name)));
        }
    } else {
        overwriteSaved(name, StateValue(definition));
    }
    if (_user.set(name, std::move(definition))) noteUserName(name);
    _lastValid = false;
}

void MacroTable::noteUserName(const QString& name) {
    // Stored here if it is new, so that a token of the same name met later has this id too.
    if (const int id = Lexer::storeName(name); id >= 0 && !_userNames.test(size_t(id))) {
        _userNames.set(size_t(id));
        _userNameIds.push_back(id);
    }
}

void MacroTable::setState(const QString& name, StateValue value, bool global) {
    const QString key = prefixed(kStatePrefix, name);
    if (!global) {
        if (_depth > 0 && !savedInGroup(key)) save(key, state(name));
    } else {
        overwriteSaved(key, value);
    }
    _state.set(name, std::move(value));
}

const StateValue* MacroTable::findState(QChar kind, const QString& name) const {
    if (_state.isEmpty()) return nullptr;
    return _state.find(kind, name, _stateKey);
}

void MacroTable::setState(QChar kind, const QString& name, StateValue value, bool global) {
    setState(prefixed(kind, name), std::move(value), global);
}

void MacroTable::restoreGroup() {
    --_depth;
    SaveMap top = std::move(_saveStack.back());
    _saveStack.pop_back();
    if (top.entries.empty()) return;
    for (auto& [key, value] : top.entries) {
        if (key.startsWith(kStatePrefix)) {
            const QString name = key.mid(1);
            if (std::holds_alternative<std::monostate>(value))
                _state.remove(name);
            else
                _state.set(name, std::move(value));
        } else {
            Macro* m = std::get_if<Macro>(&value);
            if (_user.set(key, m ? *m : Macro())) noteUserName(key);
        }
    }
    _lastValid = false;
}

bool MacroTable::hasOwn(const QString& name) {
    if (const Macro* own = _user.find(name)) return own->isValid();
    return _extensions->value(name).isValid() || _base->value(name).isValid();
}

bool MacroTable::hasUserDefinition(const QString& name) const {
    const Macro* own = _user.find(name);
    return own && own->isValid();
}

QStringList MacroTable::definedNames() const {
    QStringList out;
    for (const auto& [n, m] : _user.entries())
        if (m.isValid()) out.append(n);
    return out;
}

}  // namespace tovik::latex
