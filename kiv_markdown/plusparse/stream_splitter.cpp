#include "kiv_markdown/plusparse/stream_splitter.h"

#include "kiv_markdown/plusparse/scanner.h"

#include <vector>

namespace tovik::markdown {

namespace {

// The lines of the current segment with what continuesAfterBlank asks of them kept at hand:
// the non-blank lines whose indentation no later line undercuts, as a stack of increasing
// indentation, so the backward walk becomes a search instead of a rescan of the segment.
class Segment {
  public:
    void add(QStringView line) {
        _lines.push_back(line);
        if (isBlank(line)) return;
        const int w = indentWidth(line);
        while (!_stack.empty() && _stack.back().first >= w) _stack.pop_back();
        _stack.emplace_back(w, line);
    }
    bool empty() const { return _lines.empty(); }
    QString join() const {
        QString s;
        for (std::size_t k = 0; k < _lines.size(); ++k) {
            if (k) s += u'\n';
            s += _lines[k];
        }
        return s;
    }
    void clear() {
        _lines.clear();
        _stack.clear();
    }
    bool continuesAfterBlank(QStringView line) const {
        const int w = indentWidth(line);
        if (w == 0) return false;
        // The last line indented less than w is the topmost stack entry below w.
        auto it = std::lower_bound(_stack.begin(), _stack.end(), w,
                                   [](const std::pair<int, QStringView>& e, int v) { return e.first < v; });
        if (it == _stack.begin()) return false;
        const QStringView t = trimmedLeft(std::prev(it)->second);
        if (unorderedMarker(t) || orderedMarker(t)) return true;
        if (w < 4) return false;
        return startsWithText(t, u"[^");
    }

  private:
    std::vector<QStringView> _lines;
    std::vector<std::pair<int, QStringView>> _stack;
};

}  // namespace

QStringList splitStreamSegments(const QString& input) {
    QString normalized;
    QStringView text = input;
    if (input.contains(u'\r')) {
        normalized = input;
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normalized.replace(u'\r', u'\n');
        text = normalized;
    }
    const std::vector<QStringView> lines = splitLines(text);
    const int n = int(lines.size());
    // Index of the next non-blank line at or after each line, filled backwards once.
    std::vector<int> nextNonBlank(std::size_t(n) + 1, -1);
    for (int k = n - 1; k >= 0; --k) nextNonBlank[k] = isBlank(lines[k]) ? nextNonBlank[k + 1] : k;

    QStringList out;
    Segment current;
    std::optional<FenceResult> fence;
    bool comment = false, math = false;
    for (int k = 0; k < n; ++k) {
        const QStringView line = lines[k];
        if (fence) {
            current.add(line);
            if (closesFence(trimmed(line), *fence)) fence.reset();
        } else if (math) {
            current.add(line);
            if (line.contains(u"\\]")) math = false;
        } else if (comment) {
            current.add(line);
            if (line.contains(u"-->")) comment = false;
        } else if (!isBlank(line)) {
            current.add(line);
            const QStringView stripped = trimmedLeft(line);
            if ((fence = fenceOpen(stripped))) {
            } else if (startsWithText(stripped, u"<!--") && !stripped.mid(4).contains(u"-->")) {
                comment = true;
            } else if (startsWithText(stripped, u"\\[")) {
                QStringView rest = stripped;
                while (startsWithText(rest, u"\\[")) rest = rest.mid(2);
                if (!rest.contains(u"\\]")) math = true;
            }
        } else {
            const int next = nextNonBlank[k + 1];
            if (!current.empty() && next >= 0 && current.continuesAfterBlank(lines[next])) {
                current.add(line);
            } else if (!current.empty()) {
                out.append(current.join());
                current.clear();
            }
        }
    }
    if (!current.empty()) out.append(current.join());
    return out;
}

const QStringList& MarkdownSegmentCache::update(const QString& text, bool checkedGrowth) {
    if (checkedGrowth ? text.size() == _text.size() : text == _text) {
        _unchanged = _segments.size();
        return _segments;
    }
    qsizetype tail = 0;
    _unchanged = 0;
    // A growth of a text without carriage returns is checked for one only in what it appended.
    const bool grown = !_segments.isEmpty() && !_hasCarriageReturn &&
                       (checkedGrowth || text.startsWith(_text)) &&
                       !QStringView(text).sliced(_text.size()).contains(u'\r');
    if (grown) {
        // From where the segment would end with the text: with the default start Qt also tries one
        // place past the end, and reads the unit there (a text whose storage goes on, as an earlier
        // snapshot of a growing text does, would match there).
        const qsizetype p = _text.lastIndexOf(_segments.back(), _text.size() - _segments.back().size());
        if (p >= 0) {
            _unchanged = _segments.size() - 1;
            tail = p;
        }
    }
    _segments.resize(_unchanged);
    _segments.append(splitStreamSegments(text.mid(tail)));
    // A growth is appended to the cache's own copy: sharing the caller's text would have the
    // caller's next append copy all of it.
    if (grown) {
        _text.append(QStringView(text).sliced(_text.size()));
    } else {
        _hasCarriageReturn = text.contains(u'\r');
        _text = text;
    }
    return _segments;
}

}  // namespace tovik::markdown
