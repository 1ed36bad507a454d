#include "kiv_markdown/plusparse/block_parser.h"

#include "kiv_markdown/plusparse/inline_parser.h"
#include "kiv_markdown/plusparse/limits.h"
#include "kiv_markdown/plusparse/scanner.h"

#include <algorithm>
#include <deque>
#include <span>
#include <unordered_map>

namespace tovik::markdown {

std::optional<MarkdownAlertType> alertFromMarker(QStringView line) {
    qsizetype a = 0, b = line.size();
    while (a < b && isPatternSpace(line[a].unicode())) ++a;
    while (b > a && isPatternSpace(line[b - 1].unicode())) --b;
    const QStringView t = line.mid(a, b - a);
    if (t.size() < 4 || !startsWithText(t, u"[!") || !t.endsWith(u']')) return std::nullopt;
    const QStringView name = t.mid(2, t.size() - 3);
    static constexpr std::pair<const char16_t*, MarkdownAlertType> kNames[] = {
        {u"note", MarkdownAlertType::note},           {u"tip", MarkdownAlertType::tip},
        {u"important", MarkdownAlertType::important}, {u"warning", MarkdownAlertType::warning},
        {u"caution", MarkdownAlertType::caution},
    };
    for (const auto& [n, type] : kNames) {
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0) return type;
    }
    return std::nullopt;
}

namespace {

bool startsBlock(QStringView t) {
    // Every kind of block opens with a mark; a letter opens none.
    if (!t.isEmpty() && ((t[0] >= u'a' && t[0] <= u'z') || (t[0] >= u'A' && t[0] <= u'Z'))) return false;
    return fenceOpen(t) || startsWithText(t, u"\\[") || isHeading(t) || isHr(t) || t.startsWith(u'>') ||
           checkboxMarker(t) || radioMarker(t) || unorderedMarker(t) || orderedMarker(t);
}

// The cells of a table line, into `cells` (a list the caller keeps, so that rows cost no list each).
void splitPipes(QStringView line, std::vector<QStringView>& cells) {
    QStringView t = trimmed(line);
    if (t.startsWith(u'|')) t = t.mid(1);
    if (t.endsWith(u'|')) t.chop(1);
    cells.clear();
    if (!containsUnit(t, u'\\') && !containsUnit(t, u'`')) {
        qsizetype start = 0;
        for (qsizetype k = indexOfUnit(t, u'|'); k >= 0; k = indexOfUnit(t, u'|', start)) {
            cells.push_back(t.mid(start, k - start));
            start = k + 1;
        }
        cells.push_back(t.mid(start));
        return;
    }
    const int n = int(t.size());
    int start = 0;
    int i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c == u'`') {
            if (auto span = codeSpanAt(t, i)) {
                i = span->close + span->run;
            } else {
                while (i < n && t[i] == u'`') ++i;
            }
        } else if (c == u'\\') {
            if (i + 1 < n && t[i + 1] == u'(') {
                const qsizetype e = indexOfNeedle(t, i + 2, u"\\)");
                i = e >= 0 ? int(e) + 2 : i + 2;
            } else {
                i += 2;
            }
        } else if (c == u'|') {
            cells.push_back(t.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    cells.push_back(t.mid(std::min(start, n)));
}

// Whether a line may be a table's separator row, by its first unit: the row's units are "|", "-",
// ":" and spaces, so most lines below a text line are settled without a scan.
bool mayBeTableSeparator(QStringView line) {
    const QStringView t = trimmedLeft(line);
    return !t.isEmpty() && (t[0] == u'|' || t[0] == u'-' || t[0] == u':');
}

bool isTableSeparator(QStringView line, std::vector<QStringView>& cells) {
    const QStringView t = trimmed(line);
    if (!containsUnit(t, u'-') || !containsUnit(t, u'|')) return false;
    splitPipes(t, cells);
    if (cells.empty()) return false;
    for (QStringView c : cells) {
        const QStringView x = trimmed(c);
        if (x.isEmpty() || !containsUnit(x, u'-')) return false;
        for (QChar ch : x) {
            if (ch != u'-' && ch != u':') return false;
        }
    }
    return true;
}

class BlockParser {
  public:
    BlockParser(const MarkdownDefinitions& defs, MdDocument& doc) : _defs(defs), _doc(doc) {}
    void parse(const std::vector<QStringView>& lines, NodeId parent, int depth);

  private:
    QStringView _join(std::span<const QStringView> lines);
    // A payload's text, in the document's shared blocks (an empty one as QStringView::toString
    // makes it, not null).
    QString _copy(QStringView v) { return v.isEmpty() ? v.toString() : _doc.sharedText(v); }
    QString _joinedString(std::span<const QStringView> lines);
    // Inline nesting starts afresh in every block: its depth is bounded on its own.
    void _inlineInto(NodeId parent, QStringView text, int /*blockDepth*/) {
        parseInline(text, _defs, _doc, parent);
    }
    bool _tryTable(const std::vector<QStringView>& lines, int& i, NodeId parent);
    void _list(const std::vector<QStringView>& lines, int& i, NodeId parent, bool ordered, int depth);
    bool _footnotes(const std::vector<QStringView>& lines, int& i, NodeId parent, int depth);

    struct Indent {
        int width = 0;
        bool blank = false;
    };
    Indent _indentOf(QStringView line);

    // A list of lines for a parse one level deeper, cleared: each level keeps its own while the
    // levels below it run, so that a block costs no list of its own.
    std::vector<QStringView>& _linesFor(int depth) {
        while (_linesByDepth.size() <= std::size_t(depth)) _linesByDepth.emplace_back();
        std::vector<QStringView>& v = _linesByDepth[std::size_t(depth)];
        v.clear();
        return v;
    }

    const MarkdownDefinitions& _defs;
    MdDocument& _doc;
    QString _joined;  // the joined text of a paragraph that is not one stretch of the source
    std::deque<std::vector<QStringView>> _linesByDepth;   // a deque: growing moves no list in use
    std::vector<QStringView> _paragraph, _parts, _cells;  // lists no deeper parse is given
    // Long runs of spaces and tabs that open a line, by the line's end: a nested list item reads
    // the lines below it again at every level, and a deeply indented line cost its whole indent
    // at each. `from` is the earliest start measured; views of the line start at or after it.
    struct Run {
        const char16_t* from = nullptr;
        const char16_t* end = nullptr;  // the first unit that is neither space nor tab
        int tabs = 0;
    };
    std::unordered_map<const char16_t*, Run> _runs;
};

BlockParser::Indent BlockParser::_indentOf(QStringView line) {
    constexpr qsizetype kShort = 16;  // shorter runs are measured directly
    const char16_t* const p = line.utf16();
    const char16_t* const e = p + line.size();
    const auto indent = [](char16_t c) { return c == u' ' || c == u'\t'; };
    const char16_t* const limit = line.size() > kShort ? p + kShort : e;
    const char16_t* s = p;
    while (s < limit && indent(*s)) ++s;
    int tabs = 0;
    if (s == limit && s < e && indent(*s)) {
        Run& run = _runs[e];
        if (!run.end || p < run.from || p > run.end) {
            const char16_t* q = s;
            while (q < e && indent(*q)) ++q;
            run = {p, q, int(std::count(p, q, u'\t'))};
        }
        s = run.end;
        tabs = p == run.from || run.tabs == 0 ? run.tabs : int(std::count(p, s, u'\t'));
    } else {
        tabs = int(std::count(p, s, u'\t'));
    }
    // Spaces count one column and tabs four, as indentWidth counts them.
    return {int(s - p) + 3 * tabs, isBlank(QStringView(s, e))};
}

// The lines as one view of the source when they are one stretch of it, each followed by its "\n".
std::optional<QStringView> stretchOf(std::span<const QStringView> lines) {
    // Compared as addresses: a blank line may be an empty view without data, and stepping from a
    // null pointer (or past a buffer's end) is undefined.
    const auto at = [](QStringView v) { return reinterpret_cast<quintptr>(v.data()); };
    if (lines.empty() || !lines.front().data()) return std::nullopt;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const QStringView& a = lines[k - 1];
        if (!a.data() || !lines[k].data() || at(a) + quintptr(a.size() + 1) * sizeof(QChar) != at(lines[k]))
            return std::nullopt;
    }
    const QChar* begin = lines.front().data();
    return QStringView(begin, lines.back().data() + lines.back().size() - begin);
}

QString joinedCopy(std::span<const QStringView> lines) {
    QString s;
    qsizetype total = 0;
    for (QStringView l : lines) total += l.size() + 1;
    s.reserve(total);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) s += u'\n';
        s += lines[k];
    }
    return s;
}

// Lines joined with "\n" and trimmed, as an owned string.
QString trimmedJoin(std::span<const QStringView> lines) {
    const QString joined = joinedCopy(lines);
    const QStringView t = trimmed(joined);
    return t.size() == joined.size() ? joined : t.toString();
}

// Lines joined with "\n": a view of the source when the lines are one stretch of it.
QStringView BlockParser::_join(std::span<const QStringView> lines) {
    if (lines.empty()) return {};
    if (const auto stretch = stretchOf(lines)) return *stretch;
    // The view lives until the next paragraph: the inline parse copies what it keeps.
    _joined.truncate(0);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) _joined += u'\n';
        _joined += lines[k];
    }
    return _joined;
}

// The same as an owned string, copied once.
QString BlockParser::_joinedString(std::span<const QStringView> lines) {
    if (lines.empty()) return {};
    if (const auto stretch = stretchOf(lines)) return stretch->toString();
    return joinedCopy(lines);
}

bool BlockParser::_tryTable(const std::vector<QStringView>& lines, int& i, NodeId parent) {
    const int n = int(lines.size());
    if (i + 1 >= n || !mayBeTableSeparator(lines[i + 1]) || !containsUnit(lines[i], u'|')) return false;
    if (!isTableSeparator(lines[i + 1], _cells)) return false;
    MdTable table;
    for (QStringView c : _cells) {
        const QStringView x = trimmed(c);
        const bool l = x.startsWith(u':'), r = x.endsWith(u':');
        table.aligns.append(l && r ? MdAlign::center
                            : r    ? MdAlign::right
                            : l    ? MdAlign::left
                                   : MdAlign::none);
    }
    const NodeId t = _doc.append(parent, std::move(table));
    auto row = [&](QStringView line) {
        const NodeId r = _doc.append(t, MdTableRow{});
        splitPipes(line, _cells);
        for (QStringView c : _cells) _inlineInto(_doc.append(r, MdTableCell{}), trimmed(c), 0);
    };
    row(lines[i]);
    int k = i + 2;
    while (k < n) {
        const QStringView x = trimmed(lines[k]);
        if (x.isEmpty() || !containsUnit(x, u'|')) break;
        row(lines[k]);
        ++k;
    }
    i = k;
    return true;
}

struct ItemLatex {
    QString tex;
    int next = 0;
};

// `parts` is the caller's list, cleared here: the formula's lines, joined once (a copy per line
// was most of a long formula's cost).
std::optional<ItemLatex> listItemBlockLatex(const std::vector<QStringView>& lines, int i, QStringView rest,
                                            std::vector<QStringView>& parts) {
    QStringView r = trimmedLeft(rest);
    if (!startsWithText(r, u"\\[")) return std::nullopt;
    while (startsWithText(r, u"\\[")) r = r.mid(2);
    if (indexOfNeedle(r, 0, u"\\]") >= 0) return std::nullopt;
    parts.clear();
    if (!isBlank(r)) parts.push_back(r);
    const int n = int(lines.size());
    int k = i;
    for (; k < n; ++k) {
        const qsizetype e = indexOfNeedle(lines[k], 0, u"\\]");
        if (e >= 0) {
            const QStringView before = lines[k].first(e);
            if (!isBlank(before)) parts.push_back(before);
            ++k;
            break;
        }
        parts.push_back(lines[k]);
    }
    return ItemLatex{trimmedJoin(parts), k};
}

void BlockParser::_list(const std::vector<QStringView>& lines, int& i, NodeId parent, bool ordered,
                        int depth) {
    const int n = int(lines.size());
    const int width = _indentOf(lines[i]).width;
    NodeId listNode = kNoNode;
    int k = i;
    while (k < n) {
        const QStringView line = lines[k];
        if (_indentOf(line).width != width) break;
        const QStringView t = trimmedLeft(line);
        QStringView rest;
        std::int64_t number = 0;
        if (ordered) {
            auto m = orderedMarker(t);
            if (!m) break;
            rest = m->rest;
            number = m->number;
        } else {
            auto m = unorderedMarker(t);
            if (!m) break;
            rest = *m;
        }
        if (listNode == kNoNode) {
            listNode =
                ordered ? _doc.append(parent, MdOrderedList{number}) : _doc.append(parent, MdUnorderedList{});
        }
        ++k;
        auto latex = listItemBlockLatex(lines, k, rest, _parts);
        if (latex) k = latex->next;
        const int markerWidth = int(t.size() - rest.size());
        std::vector<QStringView>& cont = _linesFor(depth);
        while (k < n) {
            const QStringView l = lines[k];
            const Indent in = _indentOf(l);
            if (in.blank) {
                cont.push_back(QStringView());
            } else if (in.width > width) {
                cont.push_back(stripIndent(l, width + markerWidth));
            } else {
                break;
            }
            ++k;
        }
        while (!cont.empty() && cont.back().isEmpty()) cont.pop_back();
        const NodeId item =
            _doc.append(listNode, MdListItem{ordered ? std::optional<std::int64_t>(number) : std::nullopt});
        if (latex) {
            _doc.append(item, MdBlockLatex{latex->tex});
        } else if (auto box = checkboxMarker(rest)) {
            _inlineInto(_doc.append(item, MdCheckbox{box->state}), box->rest, depth);
        } else if (auto radio = radioMarker(rest)) {
            _inlineInto(_doc.append(item, MdRadio{radio->state}), radio->rest, depth);
        } else {
            _inlineInto(item, rest, depth);
        }
        if (!cont.empty()) parse(cont, item, depth + 1);
    }
    i = k;
}

bool BlockParser::_footnotes(const std::vector<QStringView>& lines, int& i, NodeId parent, int depth) {
    const int n = int(lines.size());
    NodeId group = kNoNode;
    int k = i;
    int next = i;
    while (k < n) {
        auto f = footnoteDefinitionAt(lines, k);
        if (!f) break;
        const auto number = _defs.footnote(f->label);
        if (!number) break;
        if (group == kNoNode) group = _doc.append(parent, MdFootnoteDefinitions{});
        const NodeId note = _doc.append(group, MdFootnote{*number});
        if (!f->body.empty()) parse(f->body, note, depth + 1);
        next = std::max(f->next, k + 1);
        k = next;
        while (k < n && isBlank(lines[k])) ++k;
    }
    if (group == kNoNode) return false;
    i = next;
    return true;
}

void BlockParser::parse(const std::vector<QStringView>& lines, NodeId parent, int depth) {
    const int n = int(lines.size());
    if (depth >= limits::kMaxBlockDepth) {
        // Too deep to trust: the remaining lines as they are, one literal paragraph.
        std::vector<QStringView> kept;
        for (QStringView l : lines) {
            if (!isBlank(l)) kept.push_back(trimmedLeft(l));
        }
        if (!kept.empty()) {
            const NodeId p = _doc.append(parent, MdParagraph{});
            _doc.append(p, MdText{_joinedString(kept)});
        }
        return;
    }
    int commentLine = -1;   // a comment opened here ...
    CommentEnd commentEnd;  // ... ends here
    int i = 0;
    while (i < n) {
        const QStringView line = lines[i];
        const QStringView text = trimmedLeft(line);
        if (text.isEmpty()) {
            ++i;
            continue;
        }
        // A line that opens with a letter starts no block but a table or a paragraph: every other
        // kind is told by a mark it opens with.
        const char16_t lead = text[0].unicode();
        const bool plain = (lead >= u'a' && lead <= u'z') || (lead >= u'A' && lead <= u'Z');
        if (plain && _tryTable(lines, i, parent)) continue;
        if (!plain) {
            if (auto fence = fenceOpen(text)) {
                int k = i + 1;
                while (k < n && !closesFence(trimmed(lines[k]), *fence)) ++k;
                const bool closed = k < n;
                const std::span<const QStringView> body(lines.data() + i + 1, std::size_t(k - i - 1));
                _doc.append(parent, MdCodeBlock{_copy(fence->info), _joinedString(body), closed});
                i = closed ? k + 1 : k;
                continue;
            }
            if (startsWithText(text, u"<!--")) {
                CommentEnd end;
                const qsizetype open = indexOfNeedle(line, 0, u"<!--");
                const bool closedHere = indexOfNeedle(line, int(open) + 4, u"-->") >= 0;
                if (commentLine >= 0 && i > commentLine && i < commentEnd.next - 1 && !closedHere) {
                    end = commentEnd;
                } else {
                    end = htmlCommentEnd(lines, i);
                    commentLine = i;
                    commentEnd = end;
                }
                if (isBlank(end.rest)) {
                    i = end.next;
                    continue;
                }
            }
            if (auto def = linkDefinitionAt(line)) {
                if (_defs.link(def->label)) {
                    ++i;
                    continue;
                }
            }
            if (text.startsWith(u'[') && _footnotes(lines, i, parent, depth)) continue;
            if (startsWithText(text, u"\\[")) {
                QStringView rest = text;
                while (startsWithText(rest, u"\\[")) rest = rest.mid(2);
                const qsizetype e = indexOfNeedle(rest, 0, u"\\]");
                if (e >= 0) {
                    _doc.append(parent, MdBlockLatex{_copy(trimmed(rest.first(e)))});
                    ++i;
                    continue;
                }
                std::vector<QStringView>& parts = _parts;
                parts.clear();
                if (!isBlank(rest)) parts.push_back(rest);
                int k = i + 1;
                for (; k < n; ++k) {
                    const qsizetype c = indexOfNeedle(lines[k], 0, u"\\]");
                    if (c >= 0) {
                        const QStringView before = lines[k].first(c);
                        if (!isBlank(before)) parts.push_back(before);
                        ++k;
                        break;
                    }
                    parts.push_back(lines[k]);
                }
                _doc.append(parent, MdBlockLatex{trimmedJoin(parts)});
                i = k;
                continue;
            }
            if (auto h = isHeading(text)) {
                _inlineInto(_doc.append(parent, MdHeading{h->level}), h->text, depth);
                ++i;
                continue;
            }
            if (isHr(text)) {
                _doc.append(parent, MdHorizontalRule{});
                ++i;
                continue;
            }
            if (text.startsWith(u'>')) {
                std::vector<QStringView>& taken = _linesFor(depth);
                int k = i;
                for (; k < n && !isBlank(lines[k]); ++k) {
                    const QStringView t = trimmedLeft(lines[k]);
                    if (t.startsWith(u'>')) {
                        QStringView r = t.mid(1);
                        if (r.startsWith(u' ')) r = r.mid(1);
                        taken.push_back(r);
                    } else {
                        if (isHr(t) || setextUnderlineLevel(lines[k])) break;
                        taken.push_back(t);
                    }
                }
                const auto alert = alertFromMarker(taken.front());
                const NodeId quote = _doc.append(parent, MdBlockQuote{alert});
                parse(taken, quote, depth + 1);
                if (alert) {
                    taken.erase(taken.begin());  // the lines after the marker line
                    parse(taken, _doc.append(quote, MdAlert{*alert}), depth + 1);
                }
                i = k;
                continue;
            }
            if (_tryTable(lines, i, parent)) continue;
            if (auto box = checkboxMarker(text)) {
                _inlineInto(_doc.append(parent, MdCheckbox{box->state}), box->rest, depth);
                ++i;
                continue;
            }
            if (auto radio = radioMarker(text)) {
                _inlineInto(_doc.append(parent, MdRadio{radio->state}), radio->rest, depth);
                ++i;
                continue;
            }
            if (unorderedMarker(text)) {
                _list(lines, i, parent, false, depth);
                continue;
            }
            if (orderedMarker(text)) {
                _list(lines, i, parent, true, depth);
                continue;
            }
        }
        std::vector<QStringView>& taken = _paragraph;
        taken.assign(1, text);
        int level = 0;
        int k = i + 1;
        for (; k < n && !isBlank(lines[k]); ++k) {
            if (const int l = setextUnderlineLevel(lines[k])) {
                level = l;
                ++k;
                break;
            }
            const QStringView t = trimmedLeft(lines[k]);
            if (startsBlock(t)) break;
            taken.push_back(t);
        }
        const QStringView joined = _join(taken);
        _inlineInto(level ? _doc.append(parent, MdHeading{level}) : _doc.append(parent, MdParagraph{}),
                    joined, depth);
        i = k;
    }
}

}  // namespace

void parseBlocks(const std::vector<QStringView>& lines, const MarkdownDefinitions& definitions,
                 MdDocument& document, NodeId parent, int depth) {
    BlockParser(definitions, document).parse(lines, parent, depth);
}

MdDocument parseDocument(QStringView text, const MarkdownDefinitions& definitions) {
    MdDocument doc;
    std::vector<QStringView> lines;
    if (splitLinesWithoutReturns(text, lines)) {
        parseBlocks(lines, definitions, doc, doc.root());
    } else {
        QString s = text.toString();
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(u'\r', u'\n');
        parseBlocks(splitLines(s), definitions, doc, doc.root());
    }
    return doc;
}

}  // namespace tovik::markdown
