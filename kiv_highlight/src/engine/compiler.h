#pragma once

#include "kiv_highlight/src/engine/fast_pattern.h"
#include "kiv_highlight/src/grammar/grammar.h"
#include "platform/regex/regex.h"

#include <QtCore/QHash>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>

// Grammars compiled into scanner states: per context one ordered list of alternatives, one
// combined expression over them with renumbered groups, a first-character dispatch and hashed
// keyword tables. States are compiled the first time the scanner enters them, and cached.
namespace tovik::highlight {

class CompiledGrammar;
struct CompiledState;
struct CompiledKeywords;

enum class AlternativeKind { end, token, region, keyword };

// One branch of a state's combined expression, with its two matchers made on first use.
struct Alternative {
    CompiledGrammar* grammar = nullptr;
    AlternativeKind kind = AlternativeKind::token;
    int groupIndex = 0;
    QString pattern;
    const TokenRule* token = nullptr;
    const RegionRule* region = nullptr;
    CompiledKeywords* keywords = nullptr;
    std::vector<int> captureOrder;
    bool needsCaptures = false;
    CompiledState* innerState = nullptr;

    const Regex& alone();   // forward search
    const Regex& sticky();  // anchored at a position
    FastPattern* fast();

  private:
    std::optional<Regex> alone_;
    std::optional<Regex> sticky_;
    std::unique_ptr<FastPattern> fast_;
    bool fastDone_ = false;
};

struct Dispatch {
    std::array<std::vector<Alternative*>, 128> table;
    std::vector<Alternative*> nonAscii;
    std::array<std::vector<Alternative*>, 128> lineStartTable;
    std::vector<Alternative*> lineStartNonAscii;
    std::vector<Alternative*> atEnd;

    // Null when there are no alternatives, or one can begin almost anywhere without a fast matcher.
    static std::unique_ptr<Dispatch> build(std::deque<Alternative>& alternatives,
                                           const CompiledGrammar& grammar);
};

struct CompiledState {
    bool embedded = false;
    CompiledGrammar* grammar = nullptr;
    std::optional<Regex> combined;
    std::deque<Alternative> alternatives;  // stable addresses
    std::unique_ptr<Dispatch> dispatch;
    std::array<std::int16_t, 129> lastHit{};

    // The alternative whose wrapping group took part in a match of `combined`.
    Alternative& matched(const RegexMatch& match, QStringView text);
};

struct CompiledKeywords {
    struct Fallback {
        const TokenRule* rule;
        Regex sticky;
        std::unique_ptr<FastPattern> fast;
    };
    QHash<QString, QString> words;
    QHash<std::uint32_t, std::vector<std::pair<QString, QString>>> buckets;
    std::vector<Fallback> fallback;
    bool caseInsensitive = false;

    // The scope of text[start, end), or a null QString. Hashes the slice in place.
    QString scopeOf(QStringView text, int start, int end) const;
};

class CompiledGrammar {
  public:
    static CompiledGrammar& of(const GrammarPtr& grammar);

    const GrammarPtr& grammar() const { return grammar_; }
    bool caseInsensitive() const { return grammar_->caseInsensitive; }
    CompiledState& root();
    // The inside of a region: with a null grammar the region's own rules, else that grammar's
    // root rules; `end` (when set) replaces the region's end pattern.
    CompiledState& stateFor(const RegionRule* region, const GrammarPtr& grammar,
                            const std::optional<QString>& end);
    CompiledState& inner(Alternative& alternative);
    Regex regExp(const QString& pattern, bool sticky = false) const;
    std::size_t innerStateCount() const { return innerStates_.size(); }

  private:
    explicit CompiledGrammar(GrammarPtr g) : grammar_(std::move(g)) {}
    using Key = std::tuple<const RegionRule*, bool, QString>;
    std::unique_ptr<CompiledState> compileState(const RuleList& rules, const RegionRule* region,
                                                const std::optional<QString>& end, bool embedded);
    void flatten(const RuleList& rules, std::vector<QString>& including, std::vector<const Rule*>& out);
    CompiledKeywords* keywordTable(const KeywordRule* rule);
    int countGroupsOf(const QString& pattern) const;

    GrammarPtr grammar_;
    std::unique_ptr<CompiledState> root_;
    std::map<Key, std::unique_ptr<CompiledState>> innerStates_;
    std::map<Key, std::unique_ptr<CompiledState>> embeddedStates_;
    std::unordered_map<const KeywordRule*, std::unique_ptr<CompiledKeywords>> keywordTables_;
};

// The capture groups of a pattern; throws GrammarException-free std::invalid_argument holding
// the platform's message when the pattern does not compile.
int countGroups(const QString& pattern, bool caseSensitive);
// Back-references \k become \(k + offset), outside character classes.
QString shiftBackrefs(const QString& pattern, int offset);
// \1..\9 become the escaped text of that begin group (empty when the function gives null).
QString substituteBeginRefs(const QString& pattern, const std::function<QString(int)>& group);

}  // namespace tovik::highlight
