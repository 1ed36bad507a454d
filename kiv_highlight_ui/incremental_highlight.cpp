/*
 * Splits a text into lines and scans only those whose text or entry state differs from the old
 * line at the same index. Each line's end state enters the next, so a change spreads down until a
 * line matches again.
 */
#include "kiv_highlight_ui/incremental_highlight.h"

namespace tovik::highlight {

IncrementalHighlight::IncrementalHighlight(const Highlighter& highlighter, GrammarPtr grammar)
    : _highlighter(highlighter), _grammar(std::move(grammar)), _start(_highlighter.startState(_grammar)) {}

void IncrementalHighlight::setText(const QString& text) {
    std::vector<Line> old = std::move(_lines);
    _lines.clear();
    _lastScanned = 0;
    LineState state = _start;
    qsizetype start = 0;
    std::size_t i = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        // The line feed belongs to its line; only the last line may lack one.
        end = end < 0 ? text.size() : end + 1;
        const QStringView piece = QStringView(text).mid(start, end - start);
        // A line with the same text entered in the same state gives what it gave before.
        if (i < old.size() && old[i].before == state && old[i].text == piece) {
            _lines.push_back(std::move(old[i]));
        } else {
            Line line{piece.toString(), state, {}};
            line.tokens = _highlighter.highlightLine(line.text, state);
            ++_lastScanned;
            _lines.push_back(std::move(line));
        }
        state = _lines.back().tokens.next;
        start = end;
        ++i;
    }
    _totalScanned += _lastScanned;
}

}  // namespace tovik::highlight
