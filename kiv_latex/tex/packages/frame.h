#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/macro.h"

// The shared frame of the emulated LaTeX packages: commands read their arguments by a small
// signature language and answer with pieces (TeX texts, arguments, token lists) that become tokens.
namespace tovik::latex::pkg {

// One piece of a command's output.
struct Piece {
    enum class Kind : quint8 { text, argument, tokens };
    Kind kind = Kind::text;
    QString text;
    MacroArgument argument;
    TokenList tokens;

    Piece(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT: pieces read like a sum of texts
    Piece(QString t) : text(std::move(t)) {}              // NOLINT
    Piece(const MacroArgument& a) : kind(Kind::argument), argument(a) {}  // NOLINT
    Piece(TokenList t) : kind(Kind::tokens), tokens(std::move(t)) {}      // NOLINT
};
using Pieces = std::vector<Piece>;

// The values a signature read, in signature order: a flag, an argument or none.
class Args {
  public:
    using Value = std::variant<std::monostate, bool, MacroArgument>;
    std::vector<Value> values;

    const MacroArgument& operator[](size_t i) const { return std::get<MacroArgument>(values.at(i)); }
    bool has(size_t i) const { return i < values.size() && std::holds_alternative<MacroArgument>(values[i]); }
    bool flag(size_t i) const {
        return i < values.size() && std::holds_alternative<bool>(values[i]) && std::get<bool>(values[i]);
    }
    const MacroArgument* get(size_t i) const {
        return has(i) ? &std::get<MacroArgument>(values[i]) : nullptr;
    }
};

using Builder = std::function<Pieces(MacroExpander&, const Args&)>;

// Thrown by a builder whose output would pass what the parse may still produce: the command then
// ends the parse with the expander's "maxTokens" error over its own span, and the output is never
// built.
struct OverBudget {};
// Throws OverBudget unless `tokens` more tokens of `chars` characters in all fit the parse's budget.
void checkBudget(const MacroExpander& e, qint64 tokens, qint64 chars);
// What the parse may still produce: its remaining tokens, and a bound on characters that a token
// list within that budget may reasonably take.
qint64 remainingTokens(const MacroExpander& e);
qint64 remainingChars(const MacroExpander& e);

// The entries of a signature text ("s", "m", "g", "o", "t\big", "d()", "O{...}").
QStringList signatureEntries(const QString& signature);
// A command reading its arguments by the signature and answering the builder's pieces.
Macro xparse(const QString& signature, Builder builder);
// Tokens of pieces; new tokens span from the command to the end of its last argument, and the
// output stops after an argument the end of the input cut short.
TokenList out(const Token& by, int end, const Pieces& pieces);
// The tokens of a TeX text alone (cached per thread, emptied at 2048 texts; long generated texts are
// not kept). The list stays valid until the next call.
const TokenList& lexed(const QString& text);
// Empties this thread's cache of lexed texts. A fuzz target calls it after each input, so that an
// input leaves the heap as it found it and the leak check has nothing to re-run.
void forgetLexed();
// The text of tokens, a blank after a control word that a letter follows.
QString text(const TokenList& tokens);
inline QString text(const MacroArgument& a) {
    return text(a.tokens);
}
// Reads up to the close character outside braces (and outside nested open/close pairs).
MacroArgument until(MacroExpander& e, QChar open, QChar close);
// Whether the next raw token (after blanks) is the character; consumes only the blanks.
bool nextIs(MacroExpander& e, QChar c);
// Consumes a star that follows at once.
bool star(MacroExpander& e);
// Splits at commas outside braces; each piece trimmed.
QStringList splitCommas(const QString& text);
// The same tokens without spaces at both ends.
TokenList trimmed(TokenList tokens);
// open + A + close, or nothing for none.
Pieces grp(const MacroArgument* a, const char* open, const char* close);
// Appends pieces.
inline void add(Pieces& to, Pieces more) {
    if (to.empty()) {
        to = std::move(more);
        return;
    }
    // Grown at once, still geometrically: a long list added piece by piece moved the whole
    // of `to` at every doubling.
    if (to.capacity() - to.size() < more.size()) to.reserve(std::max(2 * to.capacity(), to.size() + more.size()));
    for (Piece& p : more) to.push_back(std::move(p));
}
// A command that reads by the signature and expands to nothing.
Macro ignore(const QString& signature);
// Settings that package commands keep in the macro table and extend at each call (\difdef,
// \intervalconfig) are copied whole every time: bounded, so that a thousand calls stay linear.
// Real settings hold a few hundred tokens.
inline constexpr int kMaxSettingsTokens = 1024;
// What one \difdef copies for all the forms it names.
inline constexpr qsizetype kMaxSettingsCopies = 8192;

// The key-value items of an option text: comma items outside braces, trimmed and unbraced, each
// split at its first "=" outside braces (none for an item without one or starting with "=").
struct KeyVal {
    QString key;
    std::optional<QString> value;
};
std::vector<KeyVal> keyvals(const QString& text);

}  // namespace tovik::latex::pkg
