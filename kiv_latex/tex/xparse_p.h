#pragma once

#include <optional>
#include <vector>

#include "kiv_latex/tex/macro.h"

namespace tovik::latex {

class MacroExpander;

namespace xparse {

// How a definition command treats a name that exists already.
enum class Define { mustBeNew, mustExist, ifMissing, always };

// One argument type of a signature.
struct Arg {
    QChar type;
    std::optional<Token> open, close;  // t: the test token; r R d D: the delimiters
    std::vector<TokenList> defaults;   // O R D: one; E: one per embellishment
    TokenList embellishments;          // e and E
};

struct Spec {
    std::vector<Arg> args;
    // The number of arguments delivered: an e or E entry gives one per embellishment.
    int count() const;
};

// The argument of an absent optional type: the tokens of "-NoValue-".
TokenList noValue(SourceSpan span);
// Reports "invalidArgumentSpec" at the span and gives none when the signature is unusable.
std::optional<Spec> parseSpec(MacroExpander& e, const TokenList& tokens, SourceSpan span);
// One token list per argument the signature delivers, read after the invoking token.
std::vector<TokenList> readArgs(MacroExpander& e, const Spec& spec, const Token& cmd);
// Whether a definition of the name goes ahead in the mode; warns "redefinition" where LaTeX
// would complain. `word` is "command" or "environment".
bool mayDefine(MacroExpander& e, const Token& cmd, const QString& name, bool exists, Define mode,
               const QString& word);

// \NewDocumentEnvironment and kin, \newenvironment and kin.
void addDocumentEnvironments(MacroMap& m);

}  // namespace xparse
}  // namespace tovik::latex
