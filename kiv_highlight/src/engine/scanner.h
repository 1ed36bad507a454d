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
    ScopeTable() : parents_{-1}, scopeNames_{-1} {}
    int nameId(const QString& name);
    int push(int parent, const QString& name);
    // The same by process-wide name id: no hashing of the name.
    int pushId(int parent, int globalNameId);
    const QStringList& names() const { return names_; }
    const std::vector<int>& parents() const { return parents_; }
    const std::vector<int>& scopeNames() const { return scopeNames_; }
    int scopeCount() const { return int(parents_.size()); }
    // "comment.doc > keyword"-style path of a scope, for dumps.
    QString path(int scope) const;

  private:
    QStringList names_;
    QHash<QString, int> nameIndex_;
    std::vector<int> parents_;
    std::vector<int> scopeNames_;
    QHash<std::int64_t, int> children_;
    std::vector<int> localName_;  // process-wide name id -> index in names_, -1 when not yet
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
        ends_.reserve(std::size_t(capacity));
        scopes_.reserve(std::size_t(capacity));
    }
    void add(int position, int scope);  // ends the current stretch at position
    int last() const { return last_; }
    int count() const { return int(ends_.size()); }
    std::vector<std::int32_t> ends_;
    std::vector<std::int32_t> scopes_;

  private:
    int last_ = 0;
};

std::vector<std::int32_t> computeLineStarts(QStringView text);

class HighlightResult {
  public:
    HighlightResult(QString text, std::shared_ptr<const ScopeTable> table, std::vector<std::int32_t> ends,
                    std::vector<std::int32_t> scopes)
        : text_(std::move(text)),
          table_(std::move(table)),
          ends_(std::move(ends)),
          scopes_(std::move(scopes)) {}

    const QString& text() const { return text_; }
    const ScopeTable& scopeTable() const { return *table_; }
    const std::shared_ptr<const ScopeTable>& sharedScopeTable() const { return table_; }
    int tokenCount() const { return int(ends_.size()); }
    const std::vector<std::int32_t>& tokenEnds() const { return ends_; }
    const std::vector<std::int32_t>& tokenScopes() const { return scopes_; }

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
    QString text_;
    std::shared_ptr<const ScopeTable> table_;
    std::vector<std::int32_t> ends_;
    std::vector<std::int32_t> scopes_;
    mutable std::optional<std::vector<std::int32_t>> lineStarts_;
};

template <typename Visit>
void HighlightResult::forEachSegment(int line, Visit visit) const {
    const int start = lineStart(line), end = lineEnd(line);
    if (start == end) return;
    const auto first = std::upper_bound(ends_.begin(), ends_.end(), start);
    for (auto it = first; it != ends_.end(); ++it) {
        const int tokenStart = it == ends_.begin() ? 0 : *(it - 1);
        if (tokenStart >= end) break;
        visit(std::max(tokenStart, start), std::min(int(*it), end), scopes_[std::size_t(it - ends_.begin())]);
    }
}

class Highlighter {
  public:
    explicit Highlighter(const LanguageRegistry& registry) : registry_(registry) {}
    // Throws GrammarException for a bad grammar; nothing partial is returned.
    HighlightResult highlight(const QString& code, const GrammarPtr& grammar) const;

    // Line by line: the state before the first line (a new scope table), and one line (with
    // its line feed, when it has one) scanned from a state. Throws GrammarException as above.
    LineState startState(const GrammarPtr& grammar) const;
    LineTokens highlightLine(const QString& line, const LineState& state) const;

  private:
    const LanguageRegistry& registry_;
};

}  // namespace tovik::highlight
