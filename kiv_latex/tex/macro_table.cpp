#include "kiv_latex/tex/macro_table.h"

#include <mutex>

#include "kiv_latex/tex/limits.h"

namespace tovik::latex {
namespace {

const QChar kStatePrefix(u'\0');

MacroMapPtr emptyMap() {
    static const MacroMapPtr m = fixedMacros(std::make_shared<const MacroMap>());
    return m;
}

// The merged layer maps, keyed by the serials of (extensions, base, fallbacks); the shared
// pointers keep every keyed map alive, so a serial never names a dead map.
struct MergedCache {
    struct Entry {
        MacroMapPtr ext, base, fall;
        std::shared_ptr<const MacroMap> merged;
    };
    std::mutex lock;
    std::vector<Entry> entries;
};
MergedCache& mergedCache() {
    static MergedCache c;
    return c;
}

}  // namespace

MacroMapPtr builtinMacros();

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

const MacroMap* MacroTable::merged() {
    if (mergedKnown_) return merged_.get();
    mergedKnown_ = true;
    if (base_ != builtinMacros()) return nullptr;
    if (!extensions_->isEmpty() && !isFixedMacroMap(extensions_)) return nullptr;
    if (!fallbacks_->isEmpty() && !isFixedMacroMap(fallbacks_)) return nullptr;
    auto& c = mergedCache();
    std::lock_guard g(c.lock);
    for (const auto& e : c.entries)
        if (e.ext == extensions_ && e.base == base_ && e.fall == fallbacks_) {
            merged_ = e.merged;
            return merged_.get();
        }
    if (int(c.entries.size()) >= limits::kMergedLayerEntries) c.entries.clear();
    auto m = std::make_shared<MacroMap>(*fallbacks_);
    for (const QString& n : base_->names()) m->set(n, base_->value(n));
    for (const QString& n : extensions_->names()) m->set(n, extensions_->value(n));
    c.entries.push_back({extensions_, base_, fallbacks_, m});
    merged_ = std::move(m);
    return merged_.get();
}

Macro MacroTable::inherited(const QString& name) {
    if (const MacroMap* m = merged()) return m->value(name);
    if (Macro d = extensions_->value(name); d.isValid()) return d;
    if (Macro d = base_->value(name); d.isValid()) return d;
    return fallbacks_->value(name);
}

const Macro& MacroTable::lookUp(const QString& name) {
    // The parser asks for the same token's name several times in a row: the same text shares its
    // data, so the cache is checked by address before it compares text.
    if (lastValid_ && name.size() == lastName_.size() &&
        (name.constData() == lastName_.constData() || name == lastName_))
        return lastDefinition_;
    Macro answer;
    if (!user_.isEmpty()) {
        auto it = user_.constFind(name);
        if (it != user_.cend()) {
            answer = *it;
        } else {
            answer = inherited(name);
        }
    } else {
        answer = inherited(name);
    }
    lastName_ = name;
    lastDefinition_ = std::move(answer);
    lastValid_ = true;
    return lastDefinition_;
}

Macro MacroTable::operator[](const QString& name) {
    return lookUp(name);
}

bool MacroTable::defines(const QString& name) {
    return lookUp(name).isValid();
}

void MacroTable::save(const QString& key, const StateValue& before) {
    SaveMap& top = saveStack_.back();
    if (top.index.contains(key)) return;
    top.index.insert(key, int(top.entries.size()));
    top.entries.emplace_back(key, before);
}

void MacroTable::overwriteSaved(const QString& key, const StateValue& value) {
    for (SaveMap& m : saveStack_) {
        auto it = m.index.constFind(key);
        if (it != m.index.cend()) m.entries[size_t(*it)].second = value;
    }
}

void MacroTable::set(const QString& name, Macro definition, bool global) {
    if (!global) {
        if (!saveStack_.empty() && !saveStack_.back().index.contains(name)) {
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
        if (!saveStack_.empty() && !saveStack_.back().index.contains(key)) save(key, state_.value(name));
    } else {
        overwriteSaved(key, value);
    }
    state_.insert(name, std::move(value));
}

void MacroTable::beginGroup() {
    saveStack_.emplace_back();
}

void MacroTable::endGroup() {
    if (saveStack_.empty()) return;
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
