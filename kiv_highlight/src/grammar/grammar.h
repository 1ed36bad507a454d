#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// What a grammar author writes: a named list of rules and a repository of named rule lists.
// Four plain kinds (token, region, keyword, include) are what the compiler turns into scanner
// states; block rules are shorthands that expand into plain rules. Grammars and rules are
// built once and never change: the compiler caches its work per object.
namespace tovik::highlight {

struct Grammar;
using GrammarPtr = std::shared_ptr<const Grammar>;

enum class RuleKind { token, region, keyword, include, block };

struct Rule {
    virtual ~Rule() = default;
    virtual RuleKind kind() const = 0;
};
using RulePtr = std::shared_ptr<const Rule>;
using RuleList = std::vector<RulePtr>;
// Group number (1 and up, within the rule's own pattern) to scope name, ascending.
using CaptureMap = std::map<int, QString>;

// A null QString scope leaves the text in the scope of its surroundings.
struct TokenRule final : Rule {
    TokenRule(QString p, QString s = QString(), CaptureMap c = {})
        : pattern(std::move(p)), scope(std::move(s)), captures(std::move(c)) {}
    RuleKind kind() const override { return RuleKind::token; }
    QString pattern;
    QString scope;
    CaptureMap captures;
};

struct RegionRule final : Rule {
    RuleKind kind() const override { return RuleKind::region; }
    QString begin;
    QString end;
    QString scope;
    QString beginScope;
    QString endScope;
    CaptureMap beginCaptures;
    CaptureMap endCaptures;
    // Shared and filled after construction, so that a region may hold itself (nesting).
    std::shared_ptr<RuleList> patterns = std::make_shared<RuleList>();
    GrammarPtr embeddedGrammar;
    std::optional<int> languageGroup;
    bool endRefersToBegin = false;
};

struct KeywordRule final : Rule {
    RuleKind kind() const override { return RuleKind::keyword; }
    std::vector<std::pair<QString, QStringList>> words;  // scope -> words, in order
    QString pattern;
    std::vector<std::shared_ptr<const TokenRule>> fallback;
};

struct IncludeRule final : Rule {
    explicit IncludeRule(QString n) : name(std::move(n)) {}
    RuleKind kind() const override { return RuleKind::include; }
    QString name;  // a repository key, or "$self"
};

struct BlockRule : Rule {
    RuleKind kind() const override { return RuleKind::block; }
    // A new list each call; the compiler calls it once per object and keeps the result.
    virtual RuleList expand() const = 0;
};

struct LineComment final : BlockRule {
    LineComment(QString s, QString sc, bool a = false)
        : start(std::move(s)), scope(std::move(sc)), afterSpace(a) {}
    RuleList expand() const override;
    QString start;
    QString scope;
    bool afterSpace;
};

struct BlockComment final : BlockRule {
    BlockComment(QString o, QString c, QString s, bool n = false, RuleList p = {})
        : open(std::move(o)), close(std::move(c)), nested(n), scope(std::move(s)), patterns(std::move(p)) {}
    RuleList expand() const override;
    QString open;
    QString close;
    bool nested;
    QString scope;
    RuleList patterns;
};

struct QuotedString final : BlockRule {
    RuleList expand() const override;
    QString quote;
    QString prefix;  // null: none
    QString escape;  // null: none
    bool doubled = false;
    bool multiline = false;
    bool greedyClose = false;
    RuleList patterns;
    QString scope = QStringLiteral("string");
};

struct Interpolation final : BlockRule {
    Interpolation(QString o, QString c, RuleList p)
        : open(std::move(o)), close(std::move(c)), patterns(std::move(p)) {}
    RuleList expand() const override;
    QString open;
    QString close;
    RuleList patterns;
    QString scope = QStringLiteral("interpolation");
};

struct Numbers final : BlockRule {
    RuleList expand() const override;
    bool hex = false;
    bool bin = false;
    bool oct = false;
    QString separator;  // null: none
    QString suffix;     // empty: none
    QString scope = QStringLiteral("number");
};

struct Operators final : BlockRule {
    explicit Operators(QString c) : chars(std::move(c)) {}
    RuleList expand() const override;
    QString chars;
    QString scope = QStringLiteral("operator");
};

struct Annotation final : BlockRule {
    RuleList expand() const override;
    QString prefix = QStringLiteral("@");
    QString scope = QStringLiteral("meta");
};

struct Preprocessor final : BlockRule {
    explicit Preprocessor(QString m) : marker(std::move(m)) {}
    RuleList expand() const override;
    QString marker;
    QString scope = QStringLiteral("meta");
};

// Perl quote-like operators (q qq qw m s tr y ...).
struct QuoteLike final : BlockRule {
    RuleList expand() const override;
    QString operators;
    QString scope;
    bool interpolated = false;
    QString suffix;
};

// Ruby percent literals (%w %i %q %Q %r ...).
struct PercentLiteral final : BlockRule {
    RuleList expand() const override;
    QString letters;
    QString scope;
    bool interpolated = false;
    QString suffix;
};

// Elixir sigils.
struct Sigils final : BlockRule {
    RuleList expand() const override;
};

struct EditingSyntax {
    QString lineComment;  // null: none
    std::optional<std::pair<QString, QString>> blockComment;
    QString brackets = QStringLiteral("()[]{}");
    QString quotes;
    bool operator==(const EditingSyntax&) const = default;
    QString toString() const;
};

struct Grammar {
    QString name;
    QStringList aliases;
    QStringList extensions;
    QStringList fileNames;
    RuleList patterns;
    std::map<QString, RuleList> repository;
    bool caseInsensitive = false;
    // Descriptive data that the highlighter never reads.
    QStringList interpreters;
    QStringList detectPatterns;
    EditingSyntax editing;
    QString toString() const { return u"Grammar("_qs + name + u')'; }
};

class GrammarException : public std::runtime_error {
  public:
    GrammarException(QString grammar, QString message);
    const QString& grammar() const { return _grammar; }
    const QString& message() const { return _message; }
    QString toString() const { return u"GrammarException("_qs + _grammar + u"): "_qs + _message; }

  private:
    QString _grammar;
    QString _message;
};

// Literal escaping: a backslash before each of $ ( ) * + . ? [ \ ] ^ { | }.
QString escapeLiteral(QStringView text);
// Class escaping: a backslash before each of \ ] [ ^ -.
QString escapeClass(QStringView text);

// Shared constants: the backslash escape token and the "#{...}" interpolation.
RulePtr backslashEscape();
RulePtr hashInterpolation();

// Small constructors for grammar tables.
inline RulePtr token(QString pattern, QString scope = QString(), CaptureMap captures = {}) {
    return std::make_shared<TokenRule>(std::move(pattern), std::move(scope), std::move(captures));
}
inline RulePtr include(QString name) {
    return std::make_shared<IncludeRule>(std::move(name));
}
std::shared_ptr<RegionRule> region(QString begin, QString end, QString scope, RuleList patterns = {});

}  // namespace tovik::highlight
