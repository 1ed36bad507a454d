#pragma once

#include "kiv_highlight/src/engine/fast_pattern_p.h"
#include "kiv_highlight/src/grammar/grammar.h"
#include "platform/regex/regex.h"

#include <QtCore/QHash>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

// Grammars compiled into scanner states: per context one ordered list of alternatives, one
// combined expression over them with renumbered groups, a first-character dispatch and hashed
// keyword tables. States are compiled the first time the scanner enters them, and cached.
//
// Compiled grammars are shared by every thread: whatever is made on first use (states, the
// matchers of an alternative, the inner state of a region) is made under compileLock() and
// published through an atomic pointer, so a scan reads without locking once it is warm. Scope
// names are resolved to process-wide name ids here, so a scan never hashes a name.
namespace tovik::highlight {

std::recursive_mutex& compileLock();

// (group, scope name id) of a capture map, ascending by group.
using CaptureIds = std::vector<std::pair<int, int>>;
CaptureIds captureIds(const CaptureMap& map);

class CompiledGrammar;
struct CompiledState;
struct CompiledKeywords;

enum class AlternativeKind { end, token, region, keyword };

// One branch of a state's combined expression, with its two matchers made on first use.
// Built in place (it holds atomics) and never moved.
struct Alternative {
    CompiledGrammar* grammar = nullptr;
    AlternativeKind kind = AlternativeKind::token;
    int groupIndex = 0;
    QString pattern;
    const TokenRule* token = nullptr;
    const RegionRule* region = nullptr;
    CompiledKeywords* keywords = nullptr;
    bool needsCaptures = false;
    // Scope name ids (-1: none): the token's scope, or the region's scope, begin and end scopes.
    int scopeId = -1;
    int beginScopeId = -1;
    int endScopeId = -1;
    CaptureIds captures;  // of the token, the region's begin, or the end

    Alternative() = default;
    Alternative(const Alternative&) = delete;
    Alternative& operator=(const Alternative&) = delete;

    const Regex& alone();   // forward search
    const Regex& sticky();  // anchored at a position
    // Made on first use from the pattern, or from its tree when the caller has read it already.
    const FastPattern* fast();
    const FastPattern* fast(const regex::PatternTree& tree);
    std::atomic<CompiledState*> innerState{nullptr};

  private:
    std::atomic<const Regex*> _alone{nullptr};
    std::atomic<const Regex*> _sticky{nullptr};
    std::atomic<int> _fastDone{0};
    std::unique_ptr<Regex> _aloneStore;
    std::unique_ptr<Regex> _stickyStore;
    std::unique_ptr<FastPattern> _fast;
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
    // Which alternative last matched at each first character: a hint only, so relaxed.
    std::array<std::atomic<std::int16_t>, 129> lastHit{};

    // The alternative whose wrapping group took part in a match of `combined`.
    Alternative& matched(const RegexMatch& match, QStringView text);
};

struct CompiledKeywords {
    struct Fallback {
        const TokenRule* rule;
        Regex sticky;
        std::unique_ptr<FastPattern> fast;
        int scopeId = -1;
        CaptureIds captures;
    };
    QHash<QString, int> words;  // word -> scope name id
    QHash<std::uint32_t, std::vector<std::pair<QString, int>>> buckets;
    std::vector<Fallback> fallback;
    bool caseInsensitive = false;

    // The scope name id of text[start, end), or -1. Hashes the slice in place.
    int scopeOf(QStringView text, int start, int end) const;
};

class CompiledGrammar {
  public:
    static CompiledGrammar& of(const GrammarPtr& grammar);

    const GrammarPtr& grammar() const { return _grammar; }
    bool caseInsensitive() const { return _grammar->caseInsensitive; }
    CompiledState& root();
    // The inside of a region: with a null grammar the region's own rules, else that grammar's
    // root rules; `end` (when set) replaces the region's end pattern.
    CompiledState& stateFor(const RegionRule* region, const GrammarPtr& grammar,
                            const std::optional<QString>& end);
    CompiledState& inner(Alternative& alternative);
    Regex regExp(const QString& pattern, bool sticky = false) const;
    std::size_t innerStateCount() const { return _innerStates.size(); }

  private:
    explicit CompiledGrammar(GrammarPtr g) : _grammar(std::move(g)) {}
    using Key = std::tuple<const RegionRule*, bool, QString>;
    std::unique_ptr<CompiledState> compileState(const RuleList& rules, const RegionRule* region,
                                                const std::optional<QString>& end, bool embedded);
    void flatten(const RuleList& rules, std::vector<QString>& including, std::vector<const Rule*>& out);
    CompiledKeywords* keywordTable(const KeywordRule* rule);
    int countGroupsOf(const QString& pattern) const;

    GrammarPtr _grammar;
    std::atomic<CompiledState*> _rootPtr{nullptr};
    std::unique_ptr<CompiledState> _root;
    std::map<Key, std::unique_ptr<CompiledState>> _innerStates;
    std::map<Key, std::unique_ptr<CompiledState>> _embeddedStates;
    std::unordered_map<const KeywordRule*, std::unique_ptr<CompiledKeywords>> _keywordTables;
};

// The capture groups of a pattern; throws GrammarException-free std::invalid_argument holding
// the platform's message when the pattern does not compile.
int countGroups(const QString& pattern, bool caseSensitive);
// Back-references \k become \(k + offset), outside character classes.
QString shiftBackrefs(const QString& pattern, int offset);
// \1..\9 become the escaped text of that begin group (empty when the function gives null).
QString substituteBeginRefs(const QString& pattern, const std::function<QString(int)>& group);

}  // namespace tovik::highlight
