#pragma once

#include "kiv_highlight/src/grammar/grammar.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The run-time half of the highlighter: one pass over the code with a stack of open regions,
// giving a flat run of tokens, each a stretch of the code with one scope id.
namespace tovik::highlight {

class LanguageRegistry;
struct CompiledState;

// Process-wide ids of scope names, given out when grammars are compiled (-1 for a null name).
int scopeNameId(const QString& name);
QString scopeNameOf(int id);

// The scopes of one result; a scope id stands for a path of names, 0 being the root.
class ScopeTable {
  public:
    ScopeTable() : _parents{-1}, _scopeNames{-1} {}
    int nameId(const QString& name);
    int push(int parent, const QString& name);
    // The same by process-wide name id: no hashing of the name.
    int pushId(int parent, int globalNameId);
    const QStringList& names() const { return _names; }
    const std::vector<int>& parents() const { return _parents; }
    const std::vector<int>& scopeNames() const { return _scopeNames; }
    int scopeCount() const { return int(_parents.size()); }
    // "comment.doc > keyword"-style path of a scope, for dumps.
    QString path(int scope) const;

  private:
    QStringList _names;
    QHash<QString, int> _nameIndex;
    std::vector<int> _parents;
    std::vector<int> _scopeNames;
    QHash<std::int64_t, int> _children;
    std::vector<int> _localName;  // process-wide name id -> index in names_, -1 when not yet
};

// Where a line leaves the scanner: the open regions (with embedded grammars) from the outside
// in, each with its scope. A cheap shared value; equal states give equal output for equal text
// from here on, so an editor stops re-highlighting at the first line whose state is unchanged.
// The scope ids belong to the table the state carries, shared by the states of one document.
class LineState {
  public:
    LineState() = default;  // invalid
    bool isValid() const { return bool(_d); }
    int depth() const;
    const std::shared_ptr<ScopeTable>& scopeTable() const;
    bool operator==(const LineState& other) const;

    struct Frame {
        CompiledState* state;
        int scope;
        bool operator==(const Frame&) const = default;
    };
    struct Data {
        std::shared_ptr<ScopeTable> table;
        std::vector<Frame> frames;
    };

  private:
    friend class Highlighter;
    explicit LineState(std::shared_ptr<const Data> d) : _d(std::move(d)) {}
    std::shared_ptr<const Data> _d;
};

// The tokens of one line: ends relative to the line's start, with their scope ids.
struct LineTokens {
    std::vector<std::int32_t> ends;
    std::vector<std::int32_t> scopes;
    LineState next;
};

class TokenBuffer {
  public:
    explicit TokenBuffer(int capacity) {
        ends.reserve(std::size_t(capacity));
        scopes.reserve(std::size_t(capacity));
    }
    void add(int position, int scope);  // ends the current stretch at position
    int last() const { return _last; }
    int count() const { return int(ends.size()); }
    std::vector<std::int32_t> ends;
    std::vector<std::int32_t> scopes;

  private:
    int _last = 0;
};

std::vector<std::int32_t> computeLineStarts(QStringView text);

class HighlightResult {
  public:
    HighlightResult(QString text, std::shared_ptr<const ScopeTable> table, std::vector<std::int32_t> ends,
                    std::vector<std::int32_t> scopes)
        : _text(std::move(text)),
          _table(std::move(table)),
          _ends(std::move(ends)),
          _scopes(std::move(scopes)) {}

    const QString& text() const { return _text; }
    const ScopeTable& scopeTable() const { return *_table; }
    const std::shared_ptr<const ScopeTable>& sharedScopeTable() const { return _table; }
    int tokenCount() const { return int(_ends.size()); }
    const std::vector<std::int32_t>& tokenEnds() const { return _ends; }
    const std::vector<std::int32_t>& tokenScopes() const { return _scopes; }

    // Lines: starts at 0 and after every line feed; ends drop the line feed and a carriage return.
    int lineCount() const { return int(lineStarts().size()); }
    int lineStart(int line) const { return lineStarts()[std::size_t(line)]; }
    int lineEnd(int line) const;
    template <typename Visit>
    void forEachSegment(int line, Visit visit) const;
    const std::vector<std::int32_t>& lineStarts() const;

    // "scope.path:text" per token, one a line: the reference dump of tests.
    QString dump() const;

  private:
    QString _text;
    std::shared_ptr<const ScopeTable> _table;
    std::vector<std::int32_t> _ends;
    std::vector<std::int32_t> _scopes;
    mutable std::optional<std::vector<std::int32_t>> _lineStarts;
};

template <typename Visit>
void HighlightResult::forEachSegment(int line, Visit visit) const {
    const int start = lineStart(line), end = lineEnd(line);
    if (start == end) return;
    const auto first = std::upper_bound(_ends.begin(), _ends.end(), start);
    for (auto it = first; it != _ends.end(); ++it) {
        const int tokenStart = it == _ends.begin() ? 0 : *(it - 1);
        if (tokenStart >= end) break;
        visit(std::max(tokenStart, start), std::min(int(*it), end), _scopes[std::size_t(it - _ends.begin())]);
    }
}

class Highlighter {
  public:
    explicit Highlighter(const LanguageRegistry& registry) : _registry(registry) {}
    // Throws GrammarException for a bad grammar; nothing partial is returned.
    HighlightResult highlight(const QString& code, const GrammarPtr& grammar) const;

    // Line by line: the state before the first line (a new scope table), and one line (with
    // its line feed, when it has one) scanned from a state. Throws GrammarException as above.
    LineState startState(const GrammarPtr& grammar) const;
    LineTokens highlightLine(const QString& line, const LineState& state) const;

  private:
    const LanguageRegistry& _registry;
};

}  // namespace tovik::highlight
