/*
 * Builds macro definitions as shared data and gives macro maps the serials that mark them as
 * fixed. TeX source is kept as text until body() first needs its tokens, then lexed once under the
 * definition's own lock. Maps registered through fixedMacros or processMacros are later recognised
 * by serial alone, in a set guarded by one process-wide lock.
 */
#include "kiv_latex/tex/macro.h"

#include <QSet>
#include <atomic>

#include "kiv_latex/tex/lexer.h"

namespace tovik::latex {
namespace {

std::atomic<quint64> gNextSerial{1};

// Serials are only added; since none is handed out twice, one left by a dead map cannot match a
// newer map.
struct FixedRegistry {
    std::mutex lock;
    QSet<quint64> serials;
};
FixedRegistry& fixedRegistry() {
    static FixedRegistry r;
    return r;
}

}  // namespace

// Reads one digit per parameter, so "#12" counts as 1; "#1+#3" gives 3 even though #2 is absent.
int Macro::highestParameter(QStringView text) {
    int best = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'#') continue;
        const QChar next = text[i + 1];
        if (next == u'#') {
            ++i;  // a doubled # is a literal one, yet "##1" still counts as parameter 1
            if (i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9')
                best = std::max(best, text[i + 1].unicode() - '0');
            continue;
        }
        if (next >= u'1' && next <= u'9') best = std::max(best, next.unicode() - '0');
    }
    return best;
}

Macro Macro::parse(const QString& source, std::optional<int> numArgs,
                   std::optional<TokenList> optionalDefault,
                   std::optional<std::vector<TokenList>> delimiters) {
    auto d = std::make_shared<Data>();
    d->kind = MacroKind::token;
    d->source = source;
    d->numArgs = numArgs ? *numArgs : highestParameter(source);
    d->optionalDefault = std::move(optionalDefault);
    d->delimiters = std::move(delimiters);
    return Macro(std::move(d));
}

Macro Macro::fromTokens(TokenList body, int numArgs, std::optional<TokenList> optionalDefault,
                        std::optional<std::vector<TokenList>> delimiters) {
    auto d = std::make_shared<Data>();
    d->kind = MacroKind::token;
    d->body = std::move(body);
    d->lexed.store(true, std::memory_order_relaxed);  // published with the macro
    d->numArgs = numArgs;
    d->optionalDefault = std::move(optionalDefault);
    d->delimiters = std::move(delimiters);
    return Macro(std::move(d));
}

Macro Macro::function(MacroHandler handler) {
    auto d = std::make_shared<Data>();
    d->kind = MacroKind::function;
    d->handler = std::move(handler);
    return Macro(std::move(d));
}

Macro Macro::let(Token token) {
    auto d = std::make_shared<Data>();
    d->kind = MacroKind::let;
    d->token = std::move(token);
    return Macro(std::move(d));
}

Macro Macro::letCharacter(const Token& character) {
    Macro m = fromTokens({character}, 0);
    std::const_pointer_cast<Data>(m._d)->letChar = character;
    return m;
}

// Function and let macros have no source, so their body stays empty.
const TokenList& Macro::body() const {
    if (!_d->lexed.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> hold(_d->lexing);
        // Another thread may have lexed the body while this one waited for the lock.
        if (!_d->lexed.load(std::memory_order_relaxed)) {
            if (_d->source) _d->body = lexText(*_d->source);
            // Set after the body is written: the release pairs with the acquire above, so a thread
            // that skips the lock sees the whole list.
            _d->lexed.store(true, std::memory_order_release);
        }
    }
    return _d->body;
}

MacroMap::MacroMap() : _serial(gNextSerial++) {}
MacroMap::MacroMap(const MacroMap& o) : _map(o._map), _order(o._order), _serial(gNextSerial++) {}
// The new serial means a target registered as fixed no longer counts as fixed once its contents
// are replaced.
MacroMap& MacroMap::operator=(const MacroMap& o) {
    _map = o._map;
    _order = o._order;
    _serial = gNextSerial++;
    return *this;
}

// Redefining a name keeps its first place in the order. The serial does not change here, so a map
// must be filled before it is registered as fixed.
void MacroMap::set(const QString& name, Macro m) {
    auto it = _map.find(name);
    if (it == _map.end()) {
        _order.append(name);
        _map.insert(name, std::move(m));
    } else {
        *it = std::move(m);
    }
}

MacroMapPtr fixedMacros(MacroMapPtr map) {
    auto& r = fixedRegistry();
    std::lock_guard g(r.lock);
    r.serials.insert(map->serial());
    return map;
}

MacroMapPtr processMacros(const MacroMap* map) {
    auto& r = fixedRegistry();
    std::lock_guard g(r.lock);
    r.serials.insert(map->serial());
    // Aliasing an empty owner gives a handle that points at the map yet has a use count of 0,
    // which is what isProcessMacroMap tests.
    return MacroMapPtr(std::shared_ptr<const void>(), map);
}

bool isFixedMacroMap(const MacroMapPtr& map) {
    auto& r = fixedRegistry();
    std::lock_guard g(r.lock);
    return r.serials.contains(map->serial());
}

}  // namespace tovik::latex
