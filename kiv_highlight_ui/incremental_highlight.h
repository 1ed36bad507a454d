#pragma once

#include "kiv_highlight/src/engine/scanner.h"

#include <QtCore/QString>

#include <vector>

// The highlight of a text that changes a little at a time (code growing while an answer
// streams, one edited line): one line state per line, and a change re-scans from the first
// changed line only until a line leaves the state it left before.
namespace tovik::highlight {

class IncrementalHighlight {
  public:
    struct Line {
        QString text;  // with its line feed, when it has one
        LineState before;
        LineTokens tokens;
    };

    IncrementalHighlight(const Highlighter& highlighter, GrammarPtr grammar);

    // Throws GrammarException when the grammar does not compile.
    void setText(const QString& text);
    const std::vector<Line>& lines() const { return _lines; }
    const std::shared_ptr<ScopeTable>& scopeTable() const { return _start.scopeTable(); }
    // Lines scanned by the last setText, and by all of them.
    int lastScanned() const { return _lastScanned; }
    long long totalScanned() const { return _totalScanned; }

  private:
    const Highlighter& _highlighter;
    GrammarPtr _grammar;
    LineState _start;
    std::vector<Line> _lines;
    int _lastScanned = 0;
    long long _totalScanned = 0;
};

}  // namespace tovik::highlight
