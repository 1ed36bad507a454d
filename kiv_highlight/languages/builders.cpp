/*
 * Turns the short arguments used in the grammar tables into shared rule objects and complete
 * Grammar objects. A table calls the rule builders first, gathers their results into a pattern
 * list and a named repository, and hands both to grammar(), which moves them into a new Grammar.
 * The builders keep no state between calls.
 */
#include "kiv_highlight/languages/builders.h"

namespace tovik::highlight::lang {

GrammarPtr grammar(const Names& names, RuleList patterns, std::map<QString, RuleList> repository,
                   bool caseInsensitive, EditingSyntax editing, QStringList detect) {
    auto g = std::make_shared<Grammar>();
    g->name = names.name;
    g->aliases = names.aliases;
    g->extensions = names.extensions;
    g->fileNames = names.fileNames;
    g->interpreters = names.interpreters;
    g->patterns = std::move(patterns);
    g->repository = std::move(repository);
    g->caseInsensitive = caseInsensitive;
    g->editing = std::move(editing);
    g->detectPatterns = std::move(detect);
    return g;
}

// A null line or blockOpen leaves that member at its default. A non-null blockOpen is always
// paired with blockClose, so pass both or neither.
EditingSyntax editing(const char* line, const char* blockOpen, const char* blockClose, const char* quotes) {
    EditingSyntax e;
    if (line) e.lineComment = QString::fromLatin1(line);
    if (blockOpen)
        e.blockComment = std::make_pair(QString::fromLatin1(blockOpen), QString::fromLatin1(blockClose));
    e.quotes = QString::fromLatin1(quotes);
    return e;
}

RulePtr lineComment(const char* start, bool afterSpace, const char* scope) {
    return std::make_shared<LineComment>(QString::fromLatin1(start), QString::fromLatin1(scope), afterSpace);
}

RulePtr blockComment(const char* open, const char* close, const char* scope, bool nested) {
    return std::make_shared<BlockComment>(QString::fromLatin1(open), QString::fromLatin1(close),
                                          QString::fromLatin1(scope), nested);
}

RulePtr quoted(const QString& quote, StringOptions o) {
    auto s = std::make_shared<QuotedString>();
    s->quote = quote;
    s->prefix = o.prefix;
    s->escape = o.escape;
    s->doubled = o.doubled;
    s->multiline = o.multiline;
    s->greedyClose = o.greedyClose;
    // The options arrive by value, so moving the list out leaves the caller's StringOptions
    // intact.
    s->patterns = std::move(o.patterns);
    s->scope = o.scope;
    return s;
}

RulePtr numbers(bool hex, bool bin, bool oct, const char* separator, const char* suffix) {
    auto n = std::make_shared<Numbers>();
    n->hex = hex;
    n->bin = bin;
    n->oct = oct;
    // Null keeps the default separator of Numbers, whereas the suffix below is overwritten on
    // every call.
    if (separator) n->separator = QString::fromLatin1(separator);
    n->suffix = QString::fromLatin1(suffix);
    return n;
}

RulePtr operators(const char* chars) {
    return std::make_shared<Operators>(QString::fromLatin1(chars));
}
RulePtr annotation() {
    return std::make_shared<Annotation>();
}
RulePtr preprocessor(const char* marker) {
    return std::make_shared<Preprocessor>(QString::fromLatin1(marker));
}

RulePtr keywords(const char* pattern, std::vector<std::pair<const char*, const char*>> table,
                 std::vector<std::pair<const char*, const char*>> fallback) {
    auto k = std::make_shared<KeywordRule>();
    k->pattern = QString::fromLatin1(pattern);
    for (const auto& [scope, list] : table) k->words.emplace_back(QString::fromLatin1(scope), words(list));
    // The pair order flips here: table entries are scope then words, fallback entries are pattern
    // then scope. Both are const char*, so the compiler won't notice a swap.
    for (const auto& [p, scope] : fallback) {
        k->fallback.push_back(
            std::make_shared<TokenRule>(QString::fromLatin1(p), QString::fromLatin1(scope)));
    }
    return k;
}

RuleList memberTokens() {
    // The second pattern also matches names followed by "(", so the call pattern has to come
    // first: in ".size()" the name is a function, in ".size" it has no scope.
    return {token(u"(?<=\\.)[A-Za-z_$][\\w$]*(?=\\s*\\()"_qs, u"function"_qs),
            token(u"(?<=\\.)[A-Za-z_$][\\w$]*"_qs)};
}

std::vector<std::pair<const char*, const char*>> callAndType(bool types) {
    std::vector<std::pair<const char*, const char*>> f{{"[A-Za-z_]\\w*(?=\\s*\\()", "function"}};
    if (types) f.emplace_back("[A-Z][A-Za-z0-9_]*", "type");
    return f;
}

}  // namespace tovik::highlight::lang
