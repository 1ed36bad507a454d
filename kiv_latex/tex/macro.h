#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "kiv_latex/tex/token.h"

namespace tovik::latex {

class MacroExpander;

enum class MacroKind : quint8 { token, function, let };

using MacroHandler = std::function<TokenList(MacroExpander&, const Token&)>;

// One definition: a macro written in TeX (TokenMacro), one implemented by a routine
// (FunctionMacro), or a \let copy of a token that is no macro (LetMacro). A cheap shared handle;
// the default handle is invalid and stands for "no definition".
class Macro {
  public:
    Macro() = default;

    // TeX text, lexed on first use; numArgs defaults to the highest #n in the text.
    static Macro parse(const QString& source, std::optional<int> numArgs = std::nullopt,
                       std::optional<TokenList> optionalDefault = std::nullopt,
                       std::optional<std::vector<TokenList>> delimiters = std::nullopt);
    static Macro fromTokens(TokenList body, int numArgs,
                            std::optional<TokenList> optionalDefault = std::nullopt,
                            std::optional<std::vector<TokenList>> delimiters = std::nullopt);
    static Macro function(MacroHandler handler);
    static Macro let(Token token);
    // A parameterless macro whose body is one character token; \ifx takes it for that character.
    static Macro letCharacter(const Token& character);

    // The largest d of any "#d" (d 1..9) in the text; "##" and "#0" count for nothing.
    static int highestParameter(QStringView text);

    bool isValid() const { return bool(_d); }
    MacroKind kind() const { return _d->kind; }
    bool isToken() const { return _d && _d->kind == MacroKind::token; }
    bool isFunction() const { return _d && _d->kind == MacroKind::function; }
    bool isLet() const { return _d && _d->kind == MacroKind::let; }

    const std::optional<QString>& source() const { return _d->source; }
    const TokenList& body() const;
    int numArgs() const { return _d->numArgs; }
    const std::optional<TokenList>& optionalDefault() const { return _d->optionalDefault; }
    const std::optional<std::vector<TokenList>>& delimiters() const { return _d->delimiters; }
    const MacroHandler& handler() const { return _d->handler; }
    const Token& token() const { return _d->token; }
    // The character a letCharacter macro stands for.
    const std::optional<Token>& letChar() const { return _d->letChar; }

    // Identity of the definition (same shared data); the key of identity sets of definitions.
    bool sameAs(const Macro& o) const { return _d == o._d; }
    const void* identity() const { return _d.get(); }

  private:
    struct Data {
        MacroKind kind = MacroKind::token;
        std::optional<QString> source;
        mutable TokenList body;
        // Whether body holds the lexed source. A flag and a lock rather than std::call_once, which
        // made a futex call for every definition a formula made (each \def, at each parse).
        mutable std::atomic<bool> lexed{false};
        mutable std::mutex lexing;
        int numArgs = 0;
        std::optional<TokenList> optionalDefault;
        std::optional<std::vector<TokenList>> delimiters;
        MacroHandler handler;
        Token token;
        std::optional<Token> letChar;
    };
    explicit Macro(std::shared_ptr<Data> data) : _d(std::move(data)) {}
    std::shared_ptr<const Data> _d;
};

// A function macro that calls F(expander, token, Fixed...): one routine serves a family of
// commands that differ by a constant (\newcommand and \renewcommand, \advance and \divide).
// A routine that returns nothing expands to nothing.
template <auto F, auto... Fixed>
Macro boundMacro() {
    return Macro::function([](MacroExpander& e, const Token& t) -> TokenList {
        if constexpr (std::is_void_v<decltype(F(e, t, Fixed...))>) {
            F(e, t, Fixed...);
            return {};
        } else {
            return F(e, t, Fixed...);
        }
    });
}

// An insertion-ordered map from control-sequence name to definition. Each map has a serial id,
// which the process-wide caches key on instead of its address.
class MacroMap {
  public:
    MacroMap();
    MacroMap(const MacroMap& o);
    MacroMap& operator=(const MacroMap& o);

    void set(const QString& name, Macro m);
    Macro value(const QString& name) const { return _map.value(name); }
    // The stored definition, or null; valid while the map lives unchanged.
    const Macro* find(const QString& name) const {
        const auto it = _map.constFind(name);
        return it == _map.cend() ? nullptr : &*it;
    }
    bool contains(const QString& name) const { return _map.contains(name); }
    const QStringList& names() const { return _order; }
    qsizetype size() const { return _order.size(); }
    bool isEmpty() const { return _order.isEmpty(); }
    quint64 serial() const { return _serial; }

  private:
    QHash<QString, Macro> _map;
    QStringList _order;
    quint64 _serial;
};

using MacroMapPtr = std::shared_ptr<const MacroMap>;

// Registers a map as fixed (never changed again) and returns it; fixed maps may be merged and cached.
MacroMapPtr fixedMacros(MacroMapPtr map);
bool isFixedMacroMap(const MacroMapPtr& map);

// A fixed map that is never freed, as a handle that owns nothing: every parse copies the built-in
// layers a few times, and such a copy touches no reference count (an atomic, shared by all threads).
// The map must be allocated for the rest of the process and never changed; it is registered fixed.
MacroMapPtr processMacros(const MacroMap* map);
// Whether the handle is one of processMacros (no owner, so nothing counts it).
inline bool isProcessMacroMap(const MacroMapPtr& map) {
    return map && map.use_count() == 0;
}

}  // namespace tovik::latex
