#include "kiv_latex/tex/macro_table.h"

#include <atomic>
#include <mutex>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/limits.h"

namespace tovik::latex {
namespace {

const QChar kStatePrefix(u'\0');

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

MacroMapPtr builtinMacros();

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

MacroTable::MacroTable(MacroMapPtr base)
    : base_(std::move(base)), extensions_(emptyMap()), fallbacks_(emptyMap()) {}

void MacroTable::setExtensions(MacroMapPtr map) {
    extensions_ = map ? std::move(map) : emptyMap();
    forget();
}

void MacroTable::setFallbacks(MacroMapPtr map) {
    fallbacks_ = map ? std::move(map) : emptyMap();
    forget();
}

void MacroTable::forget() {
    merged_.reset();
    mergedKnown_ = false;
    lastValid_ = false;
}

int MacroTable::mergedCacheSize() {
    auto& c = mergedCache();
    std::lock_guard g(c.lock);
    return int(c.entries.size());
}

const MergedLayers* MacroTable::merged() {
    if (mergedKnown_) return merged_.get();
    mergedKnown_ = true;
    // A thread's tables mostly have the same layers as its table before: that answer needs no lock.
    struct Last {
        MacroMapPtr ext, base, fall;
        std::shared_ptr<const MergedLayers> merged;
    };
    thread_local Last last;
    if (last.merged && last.ext == extensions_ && last.base == base_ && last.fall == fallbacks_) {
        merged_ = last.merged;
        return merged_.get();
    }
    if (base_ != builtinMacros()) return nullptr;
    if (!extensions_->isEmpty() && !isFixedMacroMap(extensions_)) return nullptr;
    if (!fallbacks_->isEmpty() && !isFixedMacroMap(fallbacks_)) return nullptr;
    auto& c = mergedCache();
    std::lock_guard g(c.lock);
    // Layers that all live for the process are only the few maps the code builds: their merged map
    // is kept for the process as well, under a handle that counts nothing. The bound is a guard only.
    const bool forProcess = isProcessMacroMap(extensions_) && isProcessMacroMap(base_) &&
                            isProcessMacroMap(fallbacks_) && int(c.process.size()) < kProcessMerged;
    auto& entries = forProcess ? c.process : c.entries;
    for (const auto& e : entries)
        if (e.ext == extensions_ && e.base == base_ && e.fall == fallbacks_) {
            merged_ = e.merged;
            last = {extensions_, base_, fallbacks_, merged_};
            return merged_.get();
        }
    if (!forProcess && int(c.entries.size()) >= limits::kMergedLayerEntries) c.entries.clear();
    auto m = std::make_unique<MergedLayers>(*fallbacks_);
    for (const QString& n : base_->names()) m->map.set(n, base_->value(n));
    for (const QString& n : extensions_->names()) m->map.set(n, extensions_->value(n));
    merged_ = forProcess ? std::shared_ptr<const MergedLayers>(std::shared_ptr<const void>(), m.release())
                         : std::shared_ptr<const MergedLayers>(std::move(m));
    entries.push_back({extensions_, base_, fallbacks_, merged_});
    last = {extensions_, base_, fallbacks_, merged_};
    return merged_.get();
}

Macro MacroTable::inherited(const QString& name) {
    if (const MergedLayers* m = merged()) {
        if (const int id = Lexer::nameId(name); id >= 0) return m->definition(id, name);
        return m->map.value(name);
    }
    if (Macro d = extensions_->value(name); d.isValid()) return d;
    if (Macro d = base_->value(name); d.isValid()) return d;
    return fallbacks_->value(name);
}

const Macro& MacroTable::lookUpAnew(const QString& name) {
    lastAnswer_ = nullptr;
    if (user_.isEmpty()) {
        if (const MergedLayers* m = mergedKnown_ ? merged_.get() : merged()) {
            if (const int id = Lexer::nameId(name); id >= 0) lastAnswer_ = &m->definition(id, name);
        }
    }
    if (lastAnswer_) {
        lastData_ = name.constData();
    } else {
        auto it = user_.constFind(name);
        lastDefinition_ = it != user_.cend() ? *it : inherited(name);
        lastName_ = name;  // holds the text at lastData_
        lastData_ = lastName_.constData();
    }
    lastSize_ = name.size();
    lastValid_ = true;
    return lastAnswer_ ? *lastAnswer_ : lastDefinition_;
}

Macro MacroTable::operator[](const QString& name) {
    return lookUp(name);
}

void MacroTable::save(const QString& key, const StateValue& before) {
    if (saveStack_.empty() || saveStack_.back().depth != depth_)
        saveStack_.push_back(SaveMap{depth_, {}, {}});
    SaveMap& top = saveStack_.back();
    if (top.find(key) >= 0) return;
    top.add(key, before);
}

void MacroTable::overwriteSaved(const QString& key, const StateValue& value) {
    for (SaveMap& m : saveStack_) {
        if (const int i = m.find(key); i >= 0) m.entries[size_t(i)].second = value;
    }
}

void MacroTable::set(const QString& name, Macro definition, bool global) {
    if (!global) {
        if (depth_ > 0 && !savedInGroup(name)) {
            auto it = user_.constFind(name);
            save(name, StateValue(it != user_.cend() ? *it : inherited(name)));
        }
    } else {
        overwriteSaved(name, StateValue(definition));
    }
    if (!user_.contains(name)) userOrder_.append(name);
    user_.insert(name, std::move(definition));
    lastValid_ = false;
}

void MacroTable::setState(const QString& name, StateValue value, bool global) {
    const QString key = kStatePrefix + name;
    if (!global) {
        if (depth_ > 0 && !savedInGroup(key)) save(key, state_.value(name));
    } else {
        overwriteSaved(key, value);
    }
    state_.insert(name, std::move(value));
}

void MacroTable::restoreGroup() {
    --depth_;
    SaveMap top = std::move(saveStack_.back());
    saveStack_.pop_back();
    if (top.entries.empty()) return;
    for (auto& [key, value] : top.entries) {
        if (key.startsWith(kStatePrefix)) {
            const QString name = key.mid(1);
            if (std::holds_alternative<std::monostate>(value))
                state_.remove(name);
            else
                state_.insert(name, std::move(value));
        } else {
            Macro* m = std::get_if<Macro>(&value);
            if (!user_.contains(key)) userOrder_.append(key);
            user_.insert(key, m ? *m : Macro());
        }
    }
    lastValid_ = false;
}

bool MacroTable::hasOwn(const QString& name) {
    auto it = user_.constFind(name);
    if (it != user_.cend()) return it->isValid();
    return extensions_->value(name).isValid() || base_->value(name).isValid();
}

bool MacroTable::hasUserDefinition(const QString& name) const {
    auto it = user_.constFind(name);
    return it != user_.cend() && it->isValid();
}

QStringList MacroTable::definedNames() const {
    QStringList out;
    for (const QString& n : userOrder_)
        if (user_.value(n).isValid()) out.append(n);
    return out;
}

}  // namespace tovik::latex
