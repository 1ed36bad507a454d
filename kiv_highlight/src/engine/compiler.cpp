/*
 * Turns grammars into states that can be matched against text, compiling each on first use.
 * CompiledGrammar::of() gives one compiled form per grammar, and root() and inner() lead to its
 * states. A state holds the ordered alternatives left after flattening, one combined pattern and,
 * where possible, a table by first character. The caches are filled under one recursive lock;
 * atomics let later readers skip it on the common paths. Bad patterns, unknown includes and
 * include cycles raise GrammarException.
 */
#include "kiv_highlight/src/engine/compiler_p.h"

#include "kiv_highlight/src/engine/first_chars_p.h"
#include "kiv_highlight/src/engine/limits.h"
#include "kiv_highlight/src/engine/scanner.h"

#include <stdexcept>

namespace tovik::highlight {

// Recursive because calls nest under it: stateFor() holds it while of() locks again, and compiling
// a state reaches fast(), which locks too.
std::recursive_mutex& compileLock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

CaptureIds captureIds(const CaptureMap& map) {
    CaptureIds ids;
    ids.reserve(map.size());
    for (const auto& [group, name] : map) ids.emplace_back(group, scopeNameId(name));
    return ids;
}

namespace {

// m is set in both cases, since grammar patterns such as '|$ need ^ and $ to match at every line.
QString flagsFor(bool caseInsensitive, bool sticky) {
    QString f = caseInsensitive ? u"im"_qs : u"m"_qs;
    if (sticky) f += u'y';
    return f;
}

// Expansions of block rules, one per rule object; the rule is held so its address stays unique.
// Read and filled under compileLock().
// Never destroyed: nesting regions make cyclic rule graphs that are meant to live as long as
// the process, and they stay reachable through this cache until the very end.
std::unordered_map<const Rule*, std::pair<RulePtr, RuleList>>& expansions() {
    static auto* cache = new std::unordered_map<const Rule*, std::pair<RulePtr, RuleList>>();
    return *cache;
}

// The caller must hold compileLock(). The cached list owns its rules, and flatten() hands out raw
// pointers to them, which would dangle if the list were a temporary. Later inserts do not move the
// returned list.
const RuleList& expansionOf(const RulePtr& rule) {
    auto& cache = expansions();
    auto it = cache.find(rule.get());
    if (it == cache.end()) {
        RuleList list = static_cast<const BlockRule&>(*rule).expand();
        it = cache.emplace(rule.get(), std::make_pair(rule, std::move(list))).first;
    }
    return it->second.second;
}

// FNV-1a over UTF-16 units, not bytes. With fold only A to Z are lowered, so F (70) is hashed as f
// (102).
std::uint32_t fnv(QStringView s, bool fold) {
    std::uint32_t h = 2166136261u;
    for (QChar ch : s) {
        std::uint32_t u = ch.unicode();
        if (fold && u >= 65 && u <= 90) u += 32;
        h ^= u;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// The acquire load serves later callers without the lock; the second test under the lock keeps two
// threads from building twice. The pointer is published only once the Regex is complete.
const Regex& Alternative::alone() {
    if (const Regex* r = _alone.load(std::memory_order_acquire)) return *r;
    std::lock_guard lock(compileLock());
    if (!_aloneStore) {
        _aloneStore = std::make_unique<Regex>(grammar->regExp(pattern));
        _alone.store(_aloneStore.get(), std::memory_order_release);
    }
    return *_aloneStore;
}

const Regex& Alternative::sticky() {
    if (const Regex* r = _sticky.load(std::memory_order_acquire)) return *r;
    std::lock_guard lock(compileLock());
    if (!_stickyStore) {
        _stickyStore = std::make_unique<Regex>(grammar->regExp(pattern, true));
        _sticky.store(_stickyStore.get(), std::memory_order_release);
    }
    return *_stickyStore;
}

// Null is a valid result, meaning no fast matcher could be made. A separate done flag is therefore
// needed to tell that from not tried yet.
const FastPattern* Alternative::fast() {
    if (_fastDone.load(std::memory_order_acquire)) return _fast.get();
    std::lock_guard lock(compileLock());
    if (!_fastDone.load(std::memory_order_relaxed)) {
        _fast = compileFastPattern(pattern, grammar->caseInsensitive(), needsCaptures);
        _fastDone.store(1, std::memory_order_release);
    }
    return _fast.get();
}

const FastPattern* Alternative::fast(const regex::PatternTree& tree) {
    if (_fastDone.load(std::memory_order_acquire)) return _fast.get();
    std::lock_guard lock(compileLock());
    if (!_fastDone.load(std::memory_order_relaxed)) {
        _fast = compileFastPattern(tree, grammar->caseInsensitive(), needsCaptures);
        _fastDone.store(1, std::memory_order_release);
    }
    return _fast.get();
}

// Lists, for each first character, the alternatives that can start with it, so fewer need trying.
// Null means no table: there are no alternatives, or a broad one has no fast matcher.
std::unique_ptr<Dispatch> Dispatch::build(std::deque<Alternative>& alts, const CompiledGrammar& grammar) {
    if (alts.empty()) return nullptr;
    std::vector<FirstChars> sets;
    sets.reserve(alts.size());
    for (Alternative& a : alts) {
        // One reading of the pattern serves its first characters and, when it is broad, its fast matcher.
        const regex::PatternTree tree = regex::parsePattern(a.pattern, false);
        sets.push_back(firstCharsOf(tree, grammar.caseInsensitive()));
        const FirstChars& s = sets.back();
        // Broad means at least 96 of the 128 ASCII characters, so the alternative would sit in
        // most rows. Patterns tied to a line start are exempt, as they stay out of the ordinary
        // table.
        if (!s.lineStartOnly && s.asciiCount() >= 96 && !a.fast(tree)) return nullptr;
    }
    auto d = std::make_unique<Dispatch>();
    // Alternatives are appended in order, so each row keeps the rule priority.
    for (std::size_t k = 0; k < alts.size(); ++k) {
        const FirstChars& s = sets[k];
        Alternative* a = &alts[k];
        for (int c = 0; c < 128; ++c) {
            if (!s.has(c)) continue;
            d->lineStartTable[std::size_t(c)].push_back(a);
            if (!s.lineStartOnly) d->table[std::size_t(c)].push_back(a);
        }
        if (s.nonAscii) {
            d->lineStartNonAscii.push_back(a);
            if (!s.lineStartOnly) d->nonAscii.push_back(a);
        }
        // At the end of the text there is no character to look up, yet a pattern such as '|$ can
        // still match.
        if (s.atEnd) d->atEnd.push_back(a);
    }
    return d;
}

// Each alternative is one group of the combined pattern, and only the winner's group is set. The
// alternative that last won for the same character is tried first; slot 128 serves non-ASCII
// characters and the text's end.
Alternative& CompiledState::matched(const RegexMatch& match, QStringView text) {
    const qsizetype at = match.index();
    int c = 128;
    if (at < text.size() && text[at].unicode() < 128) c = text[at].unicode();
    Alternative& hit = alternatives[std::size_t(lastHit[std::size_t(c)].load(std::memory_order_relaxed))];
    if (match.hasCaptured(hit.groupIndex)) return hit;
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        if (match.hasCaptured(alternatives[k].groupIndex)) {
            // The stored index is a guess that is checked before use, so relaxed order is enough.
            // Its 16 bits limit a state to 32768 alternatives.
            lastHit[std::size_t(c)].store(std::int16_t(k), std::memory_order_relaxed);
            return alternatives[k];
        }
    }
    throw std::logic_error("match did not come from any alternative");
}

// Stored words are already lowered when case is ignored, so only the text is folded, by the same A
// to Z rule as in fnv(); the two must agree. end is exclusive, and -1 means no listed word.
int CompiledKeywords::scopeOf(QStringView text, int start, int end) const {
    const QStringView slice = text.mid(start, end - start);
    const auto it = buckets.constFind(fnv(slice, caseInsensitive));
    if (it == buckets.cend()) return -1;
    for (const auto& [word, scope] : it.value()) {
        if (word.size() != slice.size()) continue;
        bool same = true;
        for (qsizetype k = 0; k < slice.size() && same; ++k) {
            char16_t u = slice[k].unicode();
            if (caseInsensitive && u >= 65 && u <= 90) u += 32;
            same = u == word[k].unicode();
        }
        if (same) return scope;
    }
    return -1;
}

CompiledGrammar& CompiledGrammar::of(const GrammarPtr& grammar) {
    // Keyed by address; the compiled grammar holds the grammar, so the address is never reused.
    static auto& cache = *new std::unordered_map<const Grammar*, std::unique_ptr<CompiledGrammar>>();
    std::lock_guard lock(compileLock());
    auto it = cache.find(grammar.get());
    if (it == cache.end())
        it = cache.emplace(grammar.get(), std::unique_ptr<CompiledGrammar>(new CompiledGrammar(grammar)))
                 .first;
    return *it->second;
}

Regex CompiledGrammar::regExp(const QString& pattern, bool sticky) const {
    Regex r(pattern, flagsFor(caseInsensitive(), sticky));
    r.setLimits(limits::regexLimits());
    return r;
}

// The wrapper group is non-capturing and adds nothing to the count: (<)(script) gives 2.
int countGroups(const QString& pattern, bool caseSensitive) {
    const Regex r(u"(?:"_qs + pattern + u")|"_qs, caseSensitive ? u"m"_qs : u"im"_qs);
    if (!r.isValid()) throw std::invalid_argument(r.errorString().toStdString());
    return r.captureCount();
}

int CompiledGrammar::countGroupsOf(const QString& pattern) const {
    try {
        return countGroups(pattern, !caseInsensitive());
    } catch (const std::invalid_argument& e) {
        throw GrammarException(
            _grammar->name, u"invalid pattern /"_qs + pattern + u"/: "_qs + QString::fromStdString(e.what()));
    }
}

// offset is the number of the group wrapped around the pattern in the combined one. With offset 5
// the pattern's own group 1 becomes group 6, so \1 is rewritten as \6.
QString shiftBackrefs(const QString& pattern, int offset) {
    if (offset == 0 || !pattern.contains(u'\\')) return pattern;
    QString out;
    out.reserve(pattern.size() + 8);
    bool inClass = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            if (i + 1 >= n) {
                out += c;
                continue;
            }
            const QChar d = pattern[i + 1];
            // Other escapes are copied as a pair, so the second backslash of \\1 does not start a
            // reference. In a character class a digit escape is no reference either.
            if (inClass || d < u'1' || d > u'9') {
                out += c;
                out += d;
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            long long k = 0;
            while (j < n && pattern[j] >= u'0' && pattern[j] <= u'9')
                k = k * 10 + (pattern[j++].unicode() - u'0');
            out += u'\\' + QString::number(k + offset);
            i = j - 1;
            continue;
        }
        if (c == u'[') inClass = true;
        if (c == u']') inClass = false;
        out += c;
    }
    return out;
}

// Puts the text caught by the begin pattern into an end pattern: with EOT in group 1, ^\s*\1\b
// becomes ^\s*EOT\b. A null string adds nothing. Only one digit is read, so \12 is group 1
// followed by a 2.
QString substituteBeginRefs(const QString& pattern, const std::function<QString(int)>& group) {
    if (!pattern.contains(u'\\')) return pattern;
    QString out;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < n) {
            const QChar d = pattern[i + 1];
            if (d >= u'1' && d <= u'9') {
                const QString t = group(d.unicode() - u'0');
                if (!t.isNull()) out += escapeLiteral(t);
            } else {
                out += c;
                out += d;
            }
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Puts the rules of blocks and includes in place, so the written order survives as priority. A
// region is added whole and its body is not entered, so $self inside one is no cycle.
void CompiledGrammar::flatten(const RuleList& rules, std::vector<QString>& including,
                              std::vector<const Rule*>& out) {
    for (const RulePtr& r : rules) {
        switch (r->kind()) {
            case RuleKind::block:
                flatten(expansionOf(r), including, out);
                break;
            case RuleKind::include: {
                const QString& name = static_cast<const IncludeRule&>(*r).name;
                const RuleList* entry = nullptr;
                if (name == u"$self") {
                    entry = &_grammar->patterns;
                } else {
                    const auto it = _grammar->repository.find(name);
                    if (it == _grammar->repository.end()) {
                        throw GrammarException(_grammar->name, u"unknown include \""_qs + name + u'"');
                    }
                    entry = &it->second;
                }
                // including is the path down to here, not all names seen: an entry may be included
                // twice side by side, but not within itself.
                if (std::find(including.begin(), including.end(), name) != including.end()) {
                    throw GrammarException(_grammar->name, u"include cycle through \""_qs + name + u'"');
                }
                including.push_back(name);
                flatten(*entry, including, out);
                including.pop_back();
                break;
            }
            default:
                out.push_back(r.get());
        }
    }
}

CompiledKeywords* CompiledGrammar::keywordTable(const KeywordRule* rule) {
    auto it = _keywordTables.find(rule);
    if (it != _keywordTables.end()) return it->second.get();
    auto t = std::make_unique<CompiledKeywords>();
    t->caseInsensitive = caseInsensitive();
    QStringList order;
    for (const auto& [scope, words] : rule->words) {
        const int id = scopeNameId(scope);
        for (const QString& w : words) {
            const QString key = caseInsensitive() ? w.toLower() : w;
            // A word under two scopes takes the last one but enters order once, so the buckets
            // hold it once.
            if (!t->words.contains(key)) order.append(key);
            t->words.insert(key, id);
        }
    }
    for (const auto& f : rule->fallback) {
        // Called only to reject a bad pattern; the count is not used.
        countGroupsOf(f->pattern);
        t->fallback.push_back({f.get(), regExp(f->pattern, true),
                               compileFastPattern(f->pattern, caseInsensitive(), !f->captures.empty()),
                               scopeNameId(f->scope), captureIds(f->captures)});
    }
    // The words are lowered by now where needed, so this equals the folded hash in scopeOf().
    for (const QString& w : order) t->buckets[fnv(w, false)].emplace_back(w, t->words.value(w));
    return _keywordTables.emplace(rule, std::move(t)).first->second.get();
}

// region is null for a root state. end, when set, replaces the region's own end pattern, which is
// needed once its back references have been filled in.
std::unique_ptr<CompiledState> CompiledGrammar::compileState(const RuleList& rules, const RegionRule* region,
                                                             const std::optional<QString>& end,
                                                             bool embedded) {
    auto state = std::make_unique<CompiledState>();
    state->embedded = embedded;
    state->grammar = this;
    QStringList wrapped;
    // Group 0 is the whole match. Each step adds the pattern's own groups plus one, so patterns
    // with 2, 0 and 1 groups get wrapper groups 1, 4 and 5.
    int g = 1;
    auto add = [&](AlternativeKind kind, const QString& pattern, const Rule* rule) {
        const int n = countGroupsOf(pattern);
        wrapped.append(u'(' + shiftBackrefs(pattern, g) + u')');
        Alternative& a = state->alternatives.emplace_back();
        a.grammar = this;
        a.kind = kind;
        a.groupIndex = g;
        a.pattern = pattern;
        const CaptureMap* captures = nullptr;
        switch (kind) {
            case AlternativeKind::end:
                a.region = static_cast<const RegionRule*>(rule);
                captures = &a.region->endCaptures;
                break;
            case AlternativeKind::region:
                a.region = static_cast<const RegionRule*>(rule);
                captures = &a.region->beginCaptures;
                a.needsCaptures = a.region->languageGroup.has_value() || a.region->endRefersToBegin;
                break;
            case AlternativeKind::token:
                a.token = static_cast<const TokenRule*>(rule);
                captures = &a.token->captures;
                a.scopeId = scopeNameId(a.token->scope);
                break;
            case AlternativeKind::keyword:
                a.keywords = keywordTable(static_cast<const KeywordRule*>(rule));
                break;
        }
        if (a.region) {
            a.scopeId = scopeNameId(a.region->scope);
            a.beginScopeId = scopeNameId(a.region->beginScope);
            a.endScopeId = scopeNameId(a.region->endScope);
        }
        if (captures) {
            a.captures = captureIds(*captures);
            if (!captures->empty()) a.needsCaptures = true;
        }
        g += n + 1;
    };
    // The end goes first, so it wins over an inner rule that matches at the same place, such as an
    // operator rule taking the closing brace.
    if (region) add(AlternativeKind::end, end ? *end : region->end, region);
    std::vector<QString> including;
    std::vector<const Rule*> flat;
    flatten(rules, including, flat);
    for (const Rule* r : flat) {
        switch (r->kind()) {
            case RuleKind::keyword:
                add(AlternativeKind::keyword, static_cast<const KeywordRule*>(r)->pattern, r);
                break;
            case RuleKind::region:
                add(AlternativeKind::region, static_cast<const RegionRule*>(r)->begin, r);
                break;
            case RuleKind::token:
                add(AlternativeKind::token, static_cast<const TokenRule*>(r)->pattern, r);
                break;
            default:
                throw std::logic_error("includes and blocks are flattened first");
        }
    }
    if (!wrapped.isEmpty()) {
        state->combined = regExp(wrapped.join(u'|'));
        if (!state->combined->isValid()) {
            throw GrammarException(_grammar->name, u"invalid pattern /"_qs + state->combined->source() +
                                                       u"/: "_qs + state->combined->errorString());
        }
    }
    state->dispatch = Dispatch::build(state->alternatives, *this);
    return state;
}

CompiledState& CompiledGrammar::root() {
    if (CompiledState* s = _rootPtr.load(std::memory_order_acquire)) return *s;
    std::lock_guard lock(compileLock());
    if (!_root) {
        _root = compileState(_grammar->patterns, nullptr, std::nullopt, false);
        _rootPtr.store(_root.get(), std::memory_order_release);
    }
    return *_root;
}

// Without a grammar the region's own patterns are used and must be set. Otherwise the embedded
// grammar compiles and stores the state, so its includes and case rule apply, even to the region's
// end pattern.
CompiledState& CompiledGrammar::stateFor(const RegionRule* region, const GrammarPtr& grammar,
                                         const std::optional<QString>& end) {
    std::lock_guard lock(compileLock());
    // The flag tells a missing end from an empty one. The end text is part of the key, so heredocs
    // labelled EOT and SQL get separate states.
    const Key key{region, end.has_value(), end.value_or(QString())};
    if (!grammar) {
        auto it = _innerStates.find(key);
        if (it == _innerStates.end()) {
            auto s = compileState(*region->patterns, region, end, false);
            it = _innerStates.emplace(key, std::move(s)).first;
        }
        return *it->second;
    }
    CompiledGrammar& g = of(grammar);
    auto it = g._embeddedStates.find(key);
    if (it == g._embeddedStates.end()) {
        auto s = g.compileState(grammar->patterns, region, end, true);
        it = g._embeddedStates.emplace(key, std::move(s)).first;
    }
    return *it->second;
}

// a must be a region alternative. A state whose end has back references is not kept in the
// alternative; the references are dropped here, since the begin text is not at hand.
CompiledState& CompiledGrammar::inner(Alternative& a) {
    if (a.region->endRefersToBegin) {
        const QString end = substituteBeginRefs(a.region->end, [](int) { return QString(); });
        return stateFor(a.region, a.region->embeddedGrammar, end);
    }
    if (CompiledState* s = a.innerState.load(std::memory_order_acquire)) return *s;
    CompiledState& s = stateFor(a.region, a.region->embeddedGrammar, std::nullopt);
    // Threads that race here store the same pointer, since stateFor() gives one state per key.
    a.innerState.store(&s, std::memory_order_release);
    return s;
}

}  // namespace tovik::highlight
