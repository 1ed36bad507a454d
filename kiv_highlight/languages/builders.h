#pragma once

#include "kiv_highlight/src/grammar/grammar.h"

// Small builders the grammar tables are written with.
namespace tovik::highlight::lang {

struct Names {
    QString name;
    QStringList aliases;
    QStringList extensions;
    QStringList fileNames = {};
    QStringList interpreters = {};
};

inline QStringList words(const char* list) {
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

GrammarPtr grammar(const Names& names, RuleList patterns, std::map<QString, RuleList> repository = {},
                   bool caseInsensitive = false, EditingSyntax editing = {}, QStringList detect = {});

EditingSyntax editing(const char* line, const char* blockOpen, const char* blockClose, const char* quotes);

RulePtr lineComment(const char* start, bool afterSpace = false, const char* scope = "comment");
RulePtr blockComment(const char* open, const char* close, const char* scope = "comment", bool nested = false);

struct StringOptions {
    QString prefix;
    QString escape = QStringLiteral("\\");
    bool doubled = false;
    bool multiline = false;
    bool greedyClose = false;
    RuleList patterns;
    QString scope = QStringLiteral("string");
};
RulePtr quoted(const QString& quote, StringOptions o = {});

// The grammar tables' shorthands: a pattern text, a token rule with an optional scope (and capture
// scopes), and string options for multi-line strings (escape `esc`, inner `p`).
inline QString s(const char* p) {
    return QString::fromUtf8(p);
}
inline RulePtr t(const char* p, const char* scope = nullptr, CaptureMap c = {}) {
    return token(s(p), scope ? s(scope) : QString(), std::move(c));
}
inline StringOptions ml(RuleList p = {}, const char* esc = "\\") {
    StringOptions o;
    o.multiline = true;
    o.escape = esc ? s(esc) : QString();
    o.patterns = std::move(p);
    return o;
}

// A name as the brace and script languages spell it (not after "$" or a word character).
inline constexpr const char* kWord = R"((?<![\w$])[A-Za-z_]\w*)";

RulePtr numbers(bool hex, bool bin, bool oct, const char* separator = nullptr, const char* suffix = "");
RulePtr operators(const char* chars);
RulePtr annotation();
RulePtr preprocessor(const char* marker);
RulePtr keywords(const char* pattern, std::vector<std::pair<const char*, const char*>> table,
                 std::vector<std::pair<const char*, const char*>> fallback = {});

// The two member tokens of brace languages: a name after a dot before "(" is a function, any
// other name after a dot has no scope (member names are never keywords).
RuleList memberTokens();
// Fallback of brace languages' keyword rules: a call, and optionally a capitalised type.
std::vector<std::pair<const char*, const char*>> callAndType(bool types);

}  // namespace tovik::highlight::lang
