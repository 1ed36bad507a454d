/*
 * Turns source text into a flat run of scoped tokens by walking it with a stack of open region
 * frames. The scan loop asks for the next match of the innermost frame, lets the end of an
 * enclosing embedded region cut in, emits text through TokenBuffer, then opens or closes a frame.
 * Scope names get process-wide ids under a lock, and a ScopeTable maps these to scope ids of its
 * own. Highlighter starts a whole text at the grammar's root, or a line at the frames and table
 * its given state carries.
 */
#include "kiv_highlight/src/engine/scanner.h"

#include "kiv_highlight/src/engine/compiler_p.h"
#include "kiv_highlight/src/engine/limits.h"
#include "kiv_highlight/src/registry.h"
#include "platform/regex/char_sets.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace tovik::highlight {

namespace {
struct ScopeNames {
    std::mutex lock;
    QHash<QString, int> ids;
    QStringList names;
};
// Allocated once and never deleted, so it stays usable while other static objects are destroyed.
ScopeNames& scopeNames() {
    static auto* names = new ScopeNames();
    return *names;
}
}  // namespace

// Lookup and insertion share one lock, so two threads asking for the same new name get one id. An
// empty name that is not null gets an id too.
int scopeNameId(const QString& name) {
    if (name.isNull()) return -1;
    ScopeNames& n = scopeNames();
    std::lock_guard lock(n.lock);
    const auto it = n.ids.constFind(name);
    if (it != n.ids.cend()) return it.value();
    const int id = int(n.names.size());
    n.names.append(name);
    n.ids.insert(name, id);
    return id;
}

QString scopeNameOf(int id) {
    ScopeNames& n = scopeNames();
    std::lock_guard lock(n.lock);
    return id >= 0 && id < n.names.size() ? n.names[id] : QString();
}

// A negative id means no scope of its own, so the parent comes back and nothing is added. The same
// parent and name give the same scope id again.
int ScopeTable::pushId(int parent, int globalNameId) {
    if (globalNameId < 0) return parent;
    // Slots for names this table has not met hold -1; once filled, a slot spares the process-wide
    // lock that scopeNameOf takes.
    if (std::size_t(globalNameId) >= _localName.size()) _localName.resize(std::size_t(globalNameId) + 1, -1);
    int& local = _localName[std::size_t(globalNameId)];
    if (local < 0) local = nameId(scopeNameOf(globalNameId));
    // Packs parent and local name into one key: parent 2 with name 3 gives 2 * 65536 + 3 = 131075.
    const std::int64_t key = std::int64_t(parent) * 65536 + local;
    const auto it = _children.constFind(key);
    if (it != _children.cend()) return it.value();
    const int id = int(_parents.size());
    _parents.push_back(parent);
    _scopeNames.push_back(local);
    _children.insert(key, id);
    return id;
}

int LineState::depth() const {
    return _d ? int(_d->frames.size()) : 0;
}

const std::shared_ptr<ScopeTable>& LineState::scopeTable() const {
    static const std::shared_ptr<ScopeTable> none;
    return _d ? _d->table : none;
}

// Scope ids have meaning only within their table, so states of different tables are unequal even
// with like frames. Two invalid states are equal.
bool LineState::operator==(const LineState& other) const {
    if (_d == other._d) return true;
    if (!_d || !other._d) return false;
    return _d->table == other._d->table && _d->frames == other._d->frames;
}

int ScopeTable::nameId(const QString& name) {
    const auto it = _nameIndex.constFind(name);
    if (it != _nameIndex.cend()) return it.value();
    const int id = int(_names.size());
    _names.append(name);
    _nameIndex.insert(name, id);
    return id;
}

int ScopeTable::push(int parent, const QString& name) {
    const std::int64_t key = std::int64_t(parent) * 65536 + nameId(name);
    const auto it = _children.constFind(key);
    if (it != _children.cend()) return it.value();
    const int id = int(_parents.size());
    _parents.push_back(parent);
    _scopeNames.push_back(nameId(name));
    _children.insert(key, id);
    return id;
}

QString ScopeTable::path(int scope) const {
    QStringList parts;
    for (int s = scope; s > 0; s = _parents[std::size_t(s)])
        parts.prepend(_names[_scopeNames[std::size_t(s)]]);
    return parts.join(u'>');
}

// Keeps ends strictly ascending: a position at or before the last is ignored, so callers may close
// a stretch that turns out empty. Neighbours of one scope merge: add(3, 1), add(5, 1), add(8, 2)
// leave ends 5, 8 and scopes 1, 2.
void TokenBuffer::add(int position, int scope) {
    if (position <= _last) return;
    if (!ends.empty() && scopes.back() == scope) {
        ends.back() = position;
    } else {
        ends.push_back(position);
        scopes.push_back(scope);
    }
    _last = position;
}

// Empty text still has one line, and a final line feed opens an empty last one: "a\nb\n" gives 0,
// 2, 4.
std::vector<std::int32_t> computeLineStarts(QStringView text) {
    std::vector<std::int32_t> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') starts.push_back(std::int32_t(i + 1));
    }
    return starts;
}

// The first call fills a mutable member despite const, so it must not run while another thread
// asks the same result for lines.
const std::vector<std::int32_t>& HighlightResult::lineStarts() const {
    if (!_lineStarts) _lineStarts = computeLineStarts(_text);
    return *_lineStarts;
}

int HighlightResult::lineEnd(int line) const {
    const auto& starts = lineStarts();
    const int start = starts[std::size_t(line)];
    int end = std::size_t(line) + 1 < starts.size() ? starts[std::size_t(line) + 1] - 1 : int(_text.size());
    if (end > start && _text[end - 1] == u'\r') --end;
    return end;
}

QString HighlightResult::dump() const {
    QString out;
    int start = 0;
    for (std::size_t k = 0; k < _ends.size(); ++k) {
        QString piece = _text.mid(start, _ends[k] - start);
        // Backslashes go first; done later, those added for the other escapes would be doubled as
        // well.
        piece.replace(u'\\', u"\\\\"_qs)
            .replace(u'\n', u"\\n"_qs)
            .replace(u'\t', u"\\t"_qs)
            .replace(u'\r', u"\\r"_qs);
        out += _table->path(_scopes[k]) + u':' + piece + u'\n';
        start = _ends[k];
    }
    return out;
}

namespace {

// A match from either engine: the platform's, or the fast matcher's (groups from its groupSlots).
struct Found {
    int start = -1;
    int end = -1;
    std::optional<RegexMatch> re;
    const FastPattern* fast = nullptr;
    std::vector<int> groupSlots;  // the fast matcher's groups

    explicit operator bool() const { return start >= 0; }
    bool empty() const { return start == end; }
    // Gives -1 for a group that does not exist. Fast groups lie in pairs, so group 2 starts in
    // slot 2 and ends in slot 3.
    int groupStart(int g) const {
        if (g == 0) return start;
        if (re) return g <= re->groupCount() ? int(re->capturedStart(g)) : -1;
        if (fast && g <= fast->groupCount()) return groupSlots[std::size_t(2 * (g - 1))];
        return -1;
    }
    int groupEnd(int g) const {
        if (g == 0) return end;
        if (re) return g <= re->groupCount() ? int(re->capturedEnd(g)) : -1;
        if (fast && g <= fast->groupCount()) return groupSlots[std::size_t(2 * (g - 1) + 1)];
        return -1;
    }
    QString group(QStringView text, int g) const {
        const int s = groupStart(g), e = groupEnd(g);
        if (s < 0 || e < 0) return QString();
        return text.mid(s, e - s).toString();
    }
};

Found fromRegex(std::optional<RegexMatch> m) {
    Found f;
    if (!m) return f;
    f.start = int(m->index());
    f.end = int(m->end());
    f.re = std::move(m);
    return f;
}

Found attempt(Alternative& a, const QString& text, int at) {
    if (const FastPattern* fp = a.fast()) {
        // Most attempts fail: they write their groups to a scratch of this thread, and only a
        // match copies them out.
        thread_local std::vector<int> scratch;
        const int e = fp->match(text, at, scratch);
        if (e < 0) return {};
        Found f;
        f.start = at;
        f.end = e;
        f.fast = fp;
        if (fp->groupCount() > 0) f.groupSlots = scratch;
        return f;
    }
    return fromRegex(a.sticky().exec(text, at));
}

using regex::isLineTerminator;

// One open region, linked to the one around it. embedOwner finds the nearest frame, itself
// included, whose state is embedded, and keeps the answer, since a frame's parents do not change.
struct Frame {
    CompiledState* state;
    int scope;
    Frame* parent;
    int depth;
    mutable bool ownerKnown = false;
    mutable Frame* owner = nullptr;
    Frame* embedOwner() {
        if (!ownerKnown) {
            ownerKnown = true;
            owner = state->embedded ? this : (parent ? parent->embedOwner() : nullptr);
        }
        return owner;
    }
};

class Scanner {
  public:
    Scanner(const QString& text, ScopeTable& table, TokenBuffer& tokens, const LanguageRegistry& registry)
        : _text(text), _table(table), _tokens(tokens), _registry(registry) {}
    // Scans from the given open frames (outermost first); returns those open at the end.
    std::vector<LineState::Frame> scan(const std::vector<LineState::Frame>& open);

  private:
    struct Hit {
        Found match;
        Alternative* alternative = nullptr;
        int groupBase = 0;
    };
    Hit find(CompiledState& state, int p);
    Found embedEnd(Frame* owner, int p);
    CompiledState& enter(CompiledState& state, Alternative& a, const Found& m, int groupBase);
    void emitCaptured(const Found& m, int groupBase, int scope, const CaptureIds& captures);
    void keyword(CompiledKeywords& keywords, const Found& m, int scope);

    const QString& _text;
    ScopeTable& _table;
    TokenBuffer& _tokens;
    const LanguageRegistry& _registry;
    // Closed frames are not removed, and push_back on a deque moves no element, so Frame pointers
    // stay valid and distinct as cache keys.
    std::deque<Frame> _frames;
    std::unordered_map<Frame*, std::pair<int, Found>> _embedEndCache;
};

// Finds the next match at or after p. Without a dispatch table one combined expression searches,
// and groupBase shifts a rule's group numbers into it; with one, each position tries the
// alternatives listed for its code unit, first match winning.
Scanner::Hit Scanner::find(CompiledState& state, int p) {
    const int n = int(_text.size());
    if (!state.dispatch) {
        if (!state.combined) return {};
        Found f = fromRegex(state.combined->exec(_text, p));
        if (!f) return {};
        Alternative& a = state.matched(*f.re, _text);
        return {std::move(f), &a, a.groupIndex};
    }
    const Dispatch& d = *state.dispatch;
    // The start of the text counts as a line start, so a line scanned by itself must be passed
    // from its beginning.
    char16_t prev = p > 0 ? _text[p - 1].unicode() : u'\n';
    for (int a = p; a < n; ++a) {
        const char16_t c = _text[a].unicode();
        const bool lineStart = isLineTerminator(prev);
        const std::vector<Alternative*>& list = c > 127 ? (lineStart ? d.lineStartNonAscii : d.nonAscii)
                                                        : (lineStart ? d.lineStartTable[c] : d.table[c]);
        for (Alternative* alt : list) {
            Found f = attempt(*alt, _text, a);
            if (f) return {std::move(f), alt, 0};
        }
        prev = c;
    }
    for (Alternative* alt : d.atEnd) {
        Found f = fromRegex(alt->sticky().exec(_text, n));
        if (f) return {std::move(f), alt, 0};
    }
    return {};
}

// Finds where an embedded region would end, whatever is open inside it. A cached search from q
// serves a later p if it found nothing or its match starts at p or after: searched from 10 and
// found at 40, it serves 25 but not 41.
Found Scanner::embedEnd(Frame* o, int p) {
    auto it = _embedEndCache.find(o);
    if (it != _embedEndCache.end()) {
        const auto& [q, m] = it->second;
        if (p >= q && (!m || m.start >= p)) return m;
    }
    Found m = fromRegex(o->state->alternatives.front().alone().exec(_text, p));
    _embedEndCache[o] = {p, m};
    return m;
}

// Picks the state for the inside of a region. An end built from the begin match, or a language
// named in it that changes the grammar, needs stateFor; otherwise inner will do. An empty or
// unresolved name keeps the region's own embedded grammar.
CompiledState& Scanner::enter(CompiledState& state, Alternative& a, const Found& m, int groupBase) {
    const RegionRule& region = *a.region;
    std::optional<QString> end;
    if (region.endRefersToBegin) {
        end = substituteBeginRefs(region.end, [&](int k) { return m.group(_text, k + groupBase); });
    }
    GrammarPtr g = region.embeddedGrammar;
    if (region.languageGroup) {
        const QString name = m.group(_text, *region.languageGroup + groupBase).trimmed();
        if (!name.isEmpty()) {
            if (GrammarPtr found = _registry.resolve(name)) g = found;
        }
    }
    if (!end && g == region.embeddedGrammar) return state.grammar->inner(a);
    return state.grammar->stateFor(&region, g, end);
}

// Paints the match with scope and its captures with scopes below it. Each capture is placed by
// searching for its text from the end of the previous one, so they run left to right without
// overlap; one that would pass the match's end is skipped.
void Scanner::emitCaptured(const Found& m, int groupBase, int scope, const CaptureIds& captures) {
    if (captures.empty()) {
        _tokens.add(m.end, scope);
        return;
    }
    int cursor = m.start;
    for (const auto& [k, nameId] : captures) {
        const QString g = m.group(_text, groupBase + k);
        if (g.isEmpty()) continue;
        const qsizetype h = _text.indexOf(g, cursor);
        if (h < 0 || h + g.size() > m.end) continue;
        _tokens.add(int(h), scope);
        _tokens.add(int(h + g.size()), _table.pushId(scope, nameId));
        cursor = int(h + g.size());
    }
    _tokens.add(m.end, scope);
}

// Asks the word lists first, then tries the fallbacks in order from the word's start. If none
// matches any text, the word stays in the surrounding scope.
void Scanner::keyword(CompiledKeywords& keywords, const Found& m, int scope) {
    const int name = keywords.scopeOf(_text, m.start, m.end);
    if (name >= 0) {
        _tokens.add(m.end, _table.pushId(scope, name));
        return;
    }
    for (auto& f : keywords.fallback) {
        Found hit;
        if (f.fast) {
            std::vector<int> groupSlots;
            const int e = f.fast->match(_text, m.start, groupSlots);
            if (e >= 0) hit = Found{m.start, e, std::nullopt, f.fast.get(), std::move(groupSlots)};
        } else {
            hit = fromRegex(f.sticky.exec(_text, m.start));
        }
        if (!hit || hit.empty()) continue;
        emitCaptured(hit, 0, _table.pushId(scope, f.scopeId), f.captures);
        return;
    }
    _tokens.add(m.end, scope);
}

// Needs at least one open frame, because the innermost is used without a check.
std::vector<LineState::Frame> Scanner::scan(const std::vector<LineState::Frame>& open) {
    const int n = int(_text.size());
    _embedEndCache.clear();
    Frame* frame = nullptr;
    for (const LineState::Frame& f : open) {
        _frames.push_back(Frame{f.state, f.scope, frame, frame ? frame->depth + 1 : 0});
        frame = &_frames.back();
    }
    int emptyCount = 0, emptyAt = -1;
    int p = 0;
    while (p < n) {
        Hit hit = find(*frame->state, p);
        Frame* endOwner = nullptr;
        if (Frame* o = frame->embedOwner()) {
            Found e = embedEnd(o, p);
            if (e) {
                const int c = e.start;
                const Found& f = hit.match;
                // The embedded region's end at c wins over no match, a deeper frame's match from c
                // on, a match running across c, and a non-empty match at c.
                const bool takeOver = !f || (frame != o && f.start >= c) || (f.start < c && f.end > c) ||
                                      (f.start == c && !f.empty());
                if (takeOver) {
                    // The match is cut at the end: with c = 10 and a match from 7 to 14, only 7 to
                    // 10 is emitted, in the token's scope, or in the frame's if it is no token.
                    if (f && f.start < c) {
                        _tokens.add(f.start, frame->scope);
                        const bool scoped = hit.alternative->kind == AlternativeKind::token;
                        _tokens.add(
                            c, scoped ? _table.pushId(frame->scope, hit.alternative->scopeId) : frame->scope);
                    }
                    hit = Hit{std::move(e), &o->state->alternatives.front(), 0};
                    endOwner = o;
                }
            }
        }
        if (!hit.match) break;
        const int s = hit.match.start, e = hit.match.end;
        p = e;
        Alternative& alt = *hit.alternative;
        bool passOver = false;
        // An empty match does not advance p. Tokens and keywords are passed over at once; region
        // begins and ends may change the frame, so 32 in a row at one position are obeyed and the
        // 33rd skips a code unit.
        if (s == e) {
            if (s == emptyAt) {
                ++emptyCount;
            } else {
                emptyAt = s;
                emptyCount = 1;
            }
            passOver = emptyCount > limits::kMaxEmptyMatches || alt.kind == AlternativeKind::token ||
                       alt.kind == AlternativeKind::keyword;
        }
        _tokens.add(s, frame->scope);
        if (passOver) {
            p = std::min(s + 1, n);
            _tokens.add(p, frame->scope);
            emptyCount = 0;
            continue;
        }
        switch (alt.kind) {
            case AlternativeKind::keyword:
                keyword(*alt.keywords, hit.match, frame->scope);
                break;
            case AlternativeKind::region: {
                if (frame->depth >= limits::kMaxRegionDepth) {
                    _tokens.add(e, frame->scope);
                    break;
                }
                const int rs = _table.pushId(frame->scope, alt.scopeId);
                const int bs = _table.pushId(rs, alt.beginScopeId);
                emitCaptured(hit.match, hit.groupBase, bs, alt.captures);
                CompiledState& next = enter(*frame->state, alt, hit.match, hit.groupBase);
                _frames.push_back(Frame{&next, rs, frame, frame->depth + 1});
                frame = &_frames.back();
                break;
            }
            case AlternativeKind::token: {
                const int ts = _table.pushId(frame->scope, alt.scopeId);
                emitCaptured(hit.match, hit.groupBase, ts, alt.captures);
                break;
            }
            case AlternativeKind::end: {
                // If an embedded region's end cut in, its owner closes together with everything
                // still open inside it.
                Frame* f = endOwner ? endOwner : frame;
                const int es = _table.pushId(f->scope, alt.endScopeId);
                emitCaptured(hit.match, hit.groupBase, es, alt.captures);
                if (!f->parent) throw std::logic_error("end of a region without a parent frame");
                frame = f->parent;
                break;
            }
        }
        // A keyword fallback can match further than the word itself, so scanning resumes behind
        // whatever was emitted.
        p = std::max(p, _tokens.last());
    }
    _tokens.add(n, frame->scope);
    std::vector<LineState::Frame> out;
    // Follows parent links because _frames still holds closed frames; the chain comes innermost
    // first, hence the reversal.
    for (Frame* f = frame; f; f = f->parent) out.push_back({f->state, f->scope});
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

HighlightResult Highlighter::highlight(const QString& code, const GrammarPtr& grammar) const {
    CompiledGrammar& compiled = CompiledGrammar::of(grammar);
    auto table = std::make_shared<ScopeTable>();
    TokenBuffer tokens(std::max<int>(16, int(code.size() / 6)));
    Scanner scanner(code, *table, tokens, _registry);
    scanner.scan({{&compiled.root(), 0}});
    return HighlightResult(code, std::move(table), std::move(tokens.ends), std::move(tokens.scopes));
}

LineState Highlighter::startState(const GrammarPtr& grammar) const {
    auto d = std::make_shared<LineState::Data>();
    d->table = std::make_shared<ScopeTable>();
    d->frames.push_back({&CompiledGrammar::of(grammar).root(), 0});
    return LineState(std::move(d));
}

// New scopes go into the table the state carries, so ids of earlier lines keep their meaning. The
// table takes no lock: states sharing one must not be scanned on two threads at once.
LineTokens Highlighter::highlightLine(const QString& line, const LineState& state) const {
    if (!state.isValid()) throw std::invalid_argument("highlightLine needs a state from startState");
    TokenBuffer tokens(std::max<int>(4, int(line.size() / 6)));
    Scanner scanner(line, *state._d->table, tokens, _registry);
    auto d = std::make_shared<LineState::Data>();
    d->table = state._d->table;
    d->frames = scanner.scan(state._d->frames);
    LineTokens out{std::move(tokens.ends), std::move(tokens.scopes), LineState()};
    if (d->frames == state._d->frames) {
        out.next = state;  // the same value: comparing the next line's state is one pointer
    } else {
        out.next = LineState(std::move(d));
    }
    return out;
}

}  // namespace tovik::highlight
