// Line breaking: the penalty pass over chunks, the total-fit breaker, centred broken layouts and
// fraction refits, and paragraphs of text in fixed-width cells with words, hyphens and their
// source offsets.
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/layout/hyphenation.h"
#include "kiv_latex/layout/linebreak.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;

namespace {

// Additive operators. A break at one costs 300, against 600 for the multiplicative set below, so
// sums are split before products; a binary operator in neither set costs 400.
bool isLowBin(const QString& t) {
    static const QSet<QString> set = {"+", "-", "\u2212", "\u00B1", "\u2213", "\u2214"};
    return set.contains(t);
}
bool isHighBin(const QString& t) {
    static const QSet<QString> set = {"\u00D7", "\u00B7", "\u22C5", "\u2217", "*",      "\u2218", "\u00F7",
                                      "\u2297", "\u2299", "\u2298", "\u22C6", "\u2219", "\u2A2F", "/"};
    return set.contains(t);
}

// QChar::isSpace does not count U+FEFF, so it is added by hand.
bool isWhiteSpace(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF);
}

}  // namespace

// Gives chunks that may end a line a penalty; a chunk left without one is no break candidate in
// _breakLines. It looks at typed chunks alone, so glue between two atoms does not hide one from
// the other.
void Engine::_penaltyPass(std::vector<Chunk>& chunks, const Pieces& pieces, LineBreaking policy) {
    int base = 0;
    // One glue with a penalty makes breaks at atoms 400 dearer, so that breaks at the glue itself,
    // such as the 100 of a word space, are preferred.
    for (const Piece& p : pieces)
        if (const Glue* g = std::get_if<Glue>(&p); g && g->penalty) base = 400;
    std::vector<size_t> atoms;
    for (size_t k = 0; k < chunks.size(); ++k)
        if (chunks[k].type) atoms.push_back(k);
    // Bracket depth of each atom. A closing chunk steps down before it is recorded and an opening
    // one steps up afterwards, so both delimiters count as outside their group. The clamp at 0
    // keeps an unmatched closing delimiter from making later breaks cheaper.
    std::vector<int> depth(atoms.size());
    int running = 0;
    for (size_t a = 0; a < atoms.size(); ++a) {
        const Chunk& c = chunks[atoms[a]];
        if (c.depthDelta < 0) running = std::max(0, running - 1);
        depth[a] = running;
        if (c.depthDelta > 0) ++running;
    }
    // A chunk can be given a penalty more than once, or bring its own; the lowest one wins.
    auto put = [&chunks](size_t k, int value) {
        chunks[k].penalty = chunks[k].penalty ? std::min(*chunks[k].penalty, value) : value;
    };
    const bool tex = policy == LineBreaking::tex;
    for (size_t a = 0; a < atoms.size(); ++a) {
        const Chunk& c = chunks[atoms[a]];
        // A plus inside one bracket pair costs 5000 + 300 = 5300. Two pairs deep the value is at
        // least 10000, which _breakLines treats as no break.
        const int value = base + 5000 * depth[a];
        const std::optional<AtomType> next = a + 1 < atoms.size() ? chunks[atoms[a + 1]].type : std::nullopt;
        const std::optional<AtomType> prev = a > 0 ? chunks[atoms[a - 1]].type : std::nullopt;
        std::optional<int> added;
        if (*c.type == AtomType::rel) added = 0;
        if (*c.type == AtomType::bin) {
            const QString t = c.text.value_or(QString());
            added = isLowBin(t) ? 300 : isHighBin(t) ? 600 : 400;
        }
        if (added) {
            // The policy decides which side the operator lands on. Under tex the penalty goes on
            // the operator's own chunk, which then ends the line; otherwise it goes on the atom
            // before, and the operator opens the next line.
            if (tex) {
                if (!next || *next == AtomType::rel || *next == AtomType::close || *next == AtomType::punct)
                    continue;
                put(atoms[a], value + *added);
            } else {
                // An operator after nothing, or after another operator, a relation, an opening
                // delimiter or punctuation, is treated as a sign: in "= -b" no break comes between
                // the two.
                if (!prev || *prev == AtomType::bin || *prev == AtomType::rel || *prev == AtomType::open ||
                    *prev == AtomType::punct)
                    continue;
                put(atoms[a - 1], value + *added);
            }
            continue;
        }
        if (!next) continue;
        if (*c.type == AtomType::punct && *next != AtomType::close && *next != AtomType::punct)
            put(atoms[a], value + 500);
        else if (c.depthDelta < 0 && chunks[atoms[a + 1]].depthDelta >= 1)
            put(atoms[a], value + 1500);
    }
    // This runs last so that noBreak beats both the penalties set above and one the chunk came
    // with.
    for (Chunk& c : chunks)
        if (c.noBreak) c.penalty.reset();
}

// Puts the chunks from..to, both inclusive, into left-to-right painting order. Neighbours that
// share a run number are right-to-left text and come out reversed: A, R1, R2, R3, B becomes A, R3,
// R2, R1, B. It must work on a finished line, since reversing before breaking would put the end of
// the text on the first line.
std::vector<Box> Engine::_visualOrder(const std::vector<Chunk>& chunks, size_t from, size_t to) {
    std::vector<Box> out;
    for (size_t k = from; k <= to && k < chunks.size();) {
        if (!chunks[k].run) {
            out.push_back(chunks[k].box);
            ++k;
            continue;
        }
        size_t e = k;
        while (e + 1 <= to && e + 1 < chunks.size() && chunks[e + 1].run == chunks[k].run) ++e;
        for (size_t j = e + 1; j-- > k;) out.push_back(chunks[j].box);
        k = e + 1;
    }
    return out;
}

// Chooses breaks by dynamic programming over the whole text, not line by line, and returns one box
// per line, at least one even for no chunks. The cost of a line is its badness, the penalty at its
// end and a flat 1000.
std::vector<Box> Engine::_breakLines(std::vector<Chunk>& chunks, double w, bool justify) {
    const size_t n = chunks.size();
    if (n == 0) return {Box()};
    // Prefix sums give the width of a range by one subtraction, which the nested search below
    // relies on.
    std::vector<double> prefix(n + 1, 0);
    for (size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + chunks[k].box.width();
    auto first = [&](size_t from, size_t to) {
        size_t k = from;
        while (k <= to && chunks[k].discardable) ++k;
        return k;
    };
    // Signed, because k drops to from - 1 when the whole range is discardable, and that is -1 for
    // from 0.
    auto last = [&](size_t from, size_t to) -> qint64 {
        qint64 k = qint64(to);
        while (k >= qint64(from) && chunks[size_t(k)].discardable) --k;
        return k;
    };
    auto width = [&](size_t from, size_t to) {
        const size_t f = first(from, to);
        const qint64 l = last(from, to);
        if (f > to || l < qint64(f)) return 0.0;
        return prefix[size_t(l) + 1] - prefix[f];
    };
    // Candidates: a virtual start (index -1), every breakable chunk but the last, and the last chunk.
    std::vector<qint64> cand{-1};
    // A penalty of 10000 or more bans a break. The last chunk is left out here because it is added
    // below whatever its penalty.
    for (size_t k = 0; k + 1 < n; ++k)
        if (chunks[k].penalty && *chunks[k].penalty < 10000) cand.push_back(qint64(k));
    cand.push_back(qint64(n) - 1);
    const size_t m = cand.size();
    const double inf = std::numeric_limits<double>::infinity();
    // cost[j] is the cheapest way to set everything up to candidate j, and pred[j] the candidate
    // that ended the line before.
    std::vector<double> cost(m, inf);
    std::vector<size_t> pred(m, 0);
    cost[0] = 0;
    for (size_t j = 1; j < m; ++j) {
        const size_t end = size_t(cand[j]);
        // Starts are tried from the nearest backwards, so the line under test keeps taking in more
        // chunks.
        for (size_t i = j; i-- > 0;) {
            // Candidate i + 1 lies inside the line from i to j. If it is a forced break, neither
            // this start nor an earlier one may run across it.
            if (i < j - 1 && chunks[size_t(cand[i + 1])].penalty &&
                *chunks[size_t(cand[i + 1])].penalty <= -10000)
                break;
            if (!std::isfinite(cost[i])) continue;
            const size_t start = size_t(cand[i] + 1);
            const double avail = w;  // every indent is 0 in this system
            double natural = width(start, end);
            // A break box, such as a hyphen, takes up room only when the line really ends at it.
            if (j != m - 1 && chunks[end].breakBox) natural += chunks[end].breakBox->width();
            double badness = 0;
            if (avail < natural) {
                bool refits = false;
                // An overfull line is still accepted at no badness if one chunk can be laid out
                // narrower and the rest fills less than 80% of the width: for width 10 and a line
                // of 14 with a refittable chunk of 8, the rest is 6, below 8.
                for (size_t k = start; k <= end && !refits; ++k)
                    if (chunks[k].refit && natural - chunks[k].box.width() < 0.8 * avail) refits = true;
                if (!refits) {
                    // A line that could be broken inside is dropped. Up to 1.5 times the width the
                    // search goes on, since an earlier start may bring in a chunk that refits.
                    if (j - i > 1) {
                        if (natural > 1.5 * w) break;
                        continue;
                    }
                    // A stretch with no break inside must be taken even when too wide, or the text
                    // after it could not be reached. The huge cost, 1005000 for an excess of 0.5,
                    // keeps it a last resort.
                    badness = (natural - avail) * 10000 + 1000000;
                }
            } else if (j == m - 1) {
                // A last line is charged only when it fills under 40% of the width: at 20%, r is
                // 0.5 and the badness 250. Text that fits on a single line is exempt.
                if (i != 0) {
                    const double r = (0.4 - natural / avail) / 0.4;
                    badness = r > 0 ? 1000 * r * r : 0;
                }
            } else {
                // Slack counts squared, so an even spread wins: 10% empty costs 10, 50% costs 250.
                const double f = (avail - natural) / avail;
                badness = 1000 * f * f;
            }
            const double penalty = j == m - 1 ? 0 : double(chunks[end].penalty.value_or(0));
            // The flat 1000 per line favours layouts with fewer lines.
            const double total = cost[i] + badness + penalty + 1000;
            if (total < cost[j]) {
                cost[j] = total;
                pred[j] = i;
            }
        }
    }
    std::vector<std::pair<size_t, size_t>> lines;
    // pred is followed from the end back to the virtual start, so the lines come out last first.
    for (size_t j = m - 1; j > 0; j = pred[j]) lines.emplace_back(size_t(cand[pred[j]] + 1), size_t(cand[j]));
    std::reverse(lines.begin(), lines.end());
    std::vector<Box> out;
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto [start, end] = lines[l];
        const bool lastLine = l + 1 == lines.size();
        const size_t f = first(start, end);
        const qint64 e = last(start, end);
        if (f > end || e < qint64(f)) {
            out.push_back(Box());
            continue;
        }
        const double natural = width(start, end);
        // A trimmed copy: discardable chunks at both ends are gone, and the refits and stretching
        // below leave chunks as they were.
        std::vector<Chunk> line(chunks.begin() + long(f), chunks.begin() + e + 1);
        if (natural > w)
            for (Chunk& c : line)
                if (c.refit) {
                    // The room is the line width less the rest of the line: width 10, natural 14
                    // and a chunk of 8 leave 4. The new box is taken only if it is narrower than
                    // the old one.
                    const double room = w - (natural - c.box.width());
                    if (room > 0) {
                        const Box r = c.refit(room);
                        if (r.width() < c.box.width()) c.box = r;
                    }
                }
        const bool forced = chunks[end].penalty && *chunks[end].penalty <= -10000;
        const double breakWidth = !lastLine && chunks[end].breakBox ? chunks[end].breakBox->width() : 0;
        // The last line and a line ended by a forced break keep their natural width.
        if (justify && !lastLine && !forced) {
            const double extra = w - natural - breakWidth;
            std::vector<size_t> stretch;
            // The first and last chunk are not stretched. The others share the extra evenly, so 6
            // over three spaces adds 2 to each.
            for (size_t k = 1; k + 1 < line.size(); ++k)
                if (line[k].stretchable) stretch.push_back(k);
            if (extra > 0 && !stretch.empty())
                for (size_t k : stretch)
                    line[k].box = Box::empty(line[k].box.width() + extra / double(stretch.size()));
        }
        std::vector<Box> boxes = _visualOrder(line, 0, line.size() - 1);
        // Added after the reordering, so the break box stands at the right end of the line.
        if (!lastLine && chunks[end].breakBox) boxes.push_back(*chunks[end].breakBox);
        out.push_back(boxes.empty() ? Box() : Box::hbox(boxes));
    }
    if (out.empty()) out.push_back(Box());
    return out;
}

// Collects a node's pieces with breaking switched on. _rowPieces and _textWords read the mode from
// members, so the old values are put back by a destructor, which also runs if layout throws.
Pieces Engine::_breakablePieces(NodeId id, const LayoutContext& ctx, bool justify) {
    const bool savedBreakable = _breakable, savedJustify = _justify;
    const int savedDepth = _rowDepth;
    struct Restore {
        Engine& e;
        bool b, j;
        int d;
        ~Restore() {
            e._breakable = b;
            e._justify = j;
            e._rowDepth = d;
        }
    } restore{*this, savedBreakable, savedJustify, savedDepth};
    _breakable = true;
    _justify = justify;
    _rowDepth = 0;
    Pieces pieces;
    // A row is opened so that breaks can fall between its children; any other node goes in as a
    // list of one, and a missing node gives no pieces.
    if (has(id) && node(id).kind == NodeKind::row) {
        const Children kids = childrenOf(id);
        _rowPieces(kids.data(), kids.size(), ctx, pieces);
    } else if (has(id)) {
        _rowPieces(&id, 1, ctx, pieces);
    }
    return pieces;
}

// Sets a node within the width by breaking it into centred lines. The unbroken box is returned
// when it already fits or when no break was found.
Box Engine::_brokenCentred(NodeId id, const LayoutContext& ctx, double width) {
    const Box plain = nodeBox(id, ctx);
    if (width >= plain.width()) return plain;
    Pieces pieces;
    {
        const bool saved = _breakable;
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{_breakable, saved};
        _breakable = true;
        if (has(id) && node(id).kind == NodeKind::row) {
            const Children kids = childrenOf(id);
            _rowPieces(kids.data(), kids.size(), ctx, pieces);
        } else if (has(id)) {
            _rowPieces(&id, 1, ctx, pieces);
        }
    }
    std::vector<Chunk> cs = chunks(pieces, LineBreaking::display);
    const std::vector<Box> lines = _breakLines(cs, width);
    if (lines.size() <= 1) return plain;
    double widest = 0;
    for (const Box& b : lines) widest = std::max(widest, b.width());
    std::vector<double> ys(lines.size(), 0);
    // Baselines are worked out upwards from the last line, which stays at 0, so the block shares
    // its baseline. Lines are 1.2 em apart, or further if depth and height would otherwise come
    // closer than 0.1.
    for (size_t k = lines.size() - 1; k-- > 0;)
        ys[k] = ys[k + 1] - std::max(1.2 * ctx.scale(), lines[k].depth() + lines[k + 1].height() + 0.1);
    std::vector<Box::Placed> placed;
    for (size_t k = 0; k < lines.size(); ++k)
        placed.push_back({lines[k], ys[k], (widest - lines[k].width()) / 2});
    return Box::vbox(placed, widest);
}

// Lays out a fraction again for a narrower width by breaking numerator and denominator separately.
// The style rules here pick the contexts for the two parts, with continued fractions using display
// style for both.
Box Engine::_fracFit(NodeId id, const LayoutContext& given, double width) {
    const fields::Frac f = fields::frac(node(id));
    LayoutContext ctx = given;
    if (f.style) {
        ctx.style = *f.style;
        ctx.cramped = false;
    }
    LayoutContext numCtx = ctx.numerator(), denCtx = ctx.denominator();
    if (f.continued) {
        numCtx = ctx.withStyle(MathStyle::display);
        denCtx = ctx.withStyle(MathStyle::display).cramp();
    }
    // 0.24 em is held back from the parts: width 10 at scale 1 leaves 9.76.
    const double w = width - 0.24 * ctx.scale();
    return _frac(id, given, _brokenCentred(f.num, numCtx, w), _brokenCentred(f.den, denCtx, w));
}

// ---------------------------------------------------------------------------------------------
// Paragraphs

std::optional<std::vector<int>> Engine::_alignText(const QString& shown, const QString& slice) {
    // map[t] is the offset in the source slice where shown character t begins, with one extra
    // entry for the end, so shown characters from..to cover source map[from]..map[to]. An empty
    // result means the two could not be matched.
    std::vector<int> map(size_t(shown.size()) + 1, 0);
    if (shown == slice) {
        for (size_t k = 0; k < map.size(); ++k) map[k] = int(k);
        return map;
    }
    static const QRegularExpression word(QStringLiteral("[\\s\\w]"));
    qsizetype s = 0, t = 0;
    auto isAsciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    while (t < shown.size()) {
        if (s >= slice.size()) return std::nullopt;
        const QChar c = slice[s];
        if (c == shown[t]) {
            map[size_t(t)] = int(s);
            ++s;
            ++t;
            continue;
        }
        // One shown character may stand for several source characters; it maps to the first of
        // them.
        const qsizetype start = s;
        if (c == u'\\') {
            ++s;
            if (s < slice.size() && isAsciiLetter(slice[s])) {
                while (s < slice.size() && isAsciiLetter(slice[s])) ++s;
                while (s < slice.size() && slice[s] == u' ') ++s;
            } else if (s < slice.size()) {
                ++s;
            }
            // Skips a short braced argument. For source \'{e}t shown as "ét", s jumps from the
            // brace at 2 to 5, so the map is 0, 5 and finally 6.
            if (s < slice.size() && slice[s] == u'{') {
                const qsizetype close = slice.indexOf(u'}', s);
                if (close >= 0 && close - s <= 4) s = close + 1;
            } else if (s < slice.size() && isAsciiLetter(slice[s]) && slice[s] != shown[t]) {
                ++s;
            }
        } else if (c == u'-' || c == u'\'' || c == u'`') {
            while (s < slice.size() && slice[s] == c) ++s;
        } else if (c == u'~') {
            ++s;
        } else if (c == u'{' || c == u'}' || c == u' ') {
            // Braces and spaces without a shown counterpart are passed over without using up a
            // shown character.
            ++s;
            continue;
        } else {
            return std::nullopt;
        }
        map[size_t(t)] = int(start);
        ++t;
        // Further shown characters that are neither word characters nor spaces and do not match
        // the source belong to the same construct, such as three dots from one command, and share
        // its start.
        while (t < shown.size() && !(s < slice.size() && shown[t] == slice[s]) &&
               !word.match(shown, t, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption)
                    .hasMatch()) {
            map[size_t(t)] = int(start);
            ++t;
        }
    }
    map[size_t(shown.size())] = int(slice.size());
    return map;
}

// Turns a text group into word atoms, glue and hyphen break pieces for the line breaker. Children
// that are not text become a single atom that cannot be broken.
void Engine::_textWords(NodeId group, const LayoutContext& given, Pieces& out) {
    const LayoutContext ctx = given.textModeHere();
    const double scale = ctx.scale();
    const double space = _shaper->shape(QStringLiteral(" "), ctx.textFont).width;
    const NodeId body = fields::textgroup(node(group)).body;
    const Children kids = has(body) && node(body).kind == NodeKind::row ? childrenOf(body) : Children();
    const QString& source = _result->source().text();
    for (NodeId k : kids) {
        if (node(k).kind != NodeKind::text) {
            Atom a = _makeAtom(_textNode(k, ctx), AtomType::ord, given);
            out.push_back(std::move(a));
            continue;
        }
        const QString t = fields::text(node(k)).text;
        std::optional<int> run;
        // A fresh number per text node keeps two adjacent right-to-left nodes from being reversed
        // as one run. Words and glue both carry it, so the run is not interrupted at spaces.
        if (isRtlText(t)) run = ++_rtlRunCounter;
        std::vector<int> cuts{0};
        for (const LineBreakOpportunity& o : lineBreaks(t)) cuts.push_back(o.offset);
        cuts.push_back(int(t.size()));
        const SourceSpan span = node(k).span;
        // A span outside the source gives an empty slice. Non-empty text then fails to align, and
        // its parts carry the info of the whole node.
        const QString slice = span.end <= source.size() && span.start >= 0 && span.start <= span.end
                                  ? source.mid(span.start, span.end - span.start)
                                  : QString();
        const auto map = _alignText(t, slice);
        const ItemInfo whole = info(k);
        auto partInfo = [&](int from, int to) {
            if (!map) return whole;
            return whole.withSpan({span.start + (*map)[size_t(from)], span.start + (*map)[size_t(to)]});
        };
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            const int a = cuts[c], b = cuts[c + 1];
            int end = b;
            while (end > a && isWhiteSpace(t[end - 1])) --end;
            // White space is split off the word, so that it can become glue and vanish at a line
            // end.
            const int trailing = b - end;
            if (end > a) {
                const QString word = t.mid(a, end - a);
                std::vector<int> points;
                // Words are hyphenated only in justified, left-to-right text.
                if (_justify && !run) {
                    static const QRegularExpression letters(QStringLiteral("[A-Za-z]+"));
                    const auto m = letters.match(word);
                    // The points count from the first run of ASCII letters, so its start is added:
                    // in "(table)" a point at 2 becomes 3, giving "(ta" and "ble)".
                    if (m.hasMatch())
                        for (int p : hyphenationPoints(m.captured(0)))
                            points.push_back(int(m.capturedStart(0)) + p);
                }
                int from = 0;
                // The word's end closes the last part, so a word without hyphenation points comes
                // out as one atom.
                points.push_back(int(word.size()));
                for (size_t pi = 0; pi < points.size(); ++pi) {
                    const int to = points[pi];
                    const ItemInfo pinfo = partInfo(a + from, a + to);
                    // The hyphen goes between two parts and is painted only if the line ends
                    // there. Its 300 makes it dearer than a break at a space.
                    if (pi > 0)
                        out.push_back(BreakPiece{
                            300,
                            _shapeText(QStringLiteral("-"), ctx.textFont, ctx, pinfo).decorate(ctx.color)});
                    Atom atom = _makeAtom(
                        _shapeText(word.mid(from, to - from), ctx.textFont, ctx, pinfo).decorate(ctx.color),
                        AtomType::ord, given);
                    atom.run = run;
                    out.push_back(std::move(atom));
                    from = to;
                }
            }
            // Spaces become glue at 100. A break opportunity without a space gets zero-width glue
            // at 50, except after the last segment, where the node ends.
            if (trailing > 0)
                out.push_back(Glue{Box::empty(space * scale * trailing), 100, run});
            else if (c + 2 < cuts.size())
                out.push_back(Glue{Box(), 50, run});
        }
    }
}

// Sets text in a cell of fixed width: pieces become chunks, chunks become lines, and the lines are
// stacked. Justified text needs the flag twice, for hyphenation while pieces are made and for
// stretching while lines are built.
Box Engine::_paragraph(NodeId id, const LayoutContext& ctx, QChar position, QChar align, double width) {
    Pieces pieces = _breakablePieces(id, ctx, align == u'j');
    std::vector<Chunk> cs = chunks(pieces, LineBreaking::display);
    const std::vector<Box> lines = _breakLines(cs, width, align == u'j');
    std::vector<double> ys(lines.size(), 0);
    for (size_t k = 1; k < lines.size(); ++k)
        ys[k] = ys[k - 1] + std::max(1.2 * ctx.scale(), lines[k - 1].depth() + lines[k].height() + 0.1);
    double shift = 0;
    // By default the first line's baseline is the cell's; b moves the last line's baseline there.
    if (position == u'b') shift = -ys.back();
    // For m the middle of the block goes on the math axis. One line of height 8 and depth 2 with
    // axis 2.5 shifts by 0.5, so it spans -7.5 to 2.5 around -2.5.
    if (position == u'm')
        shift = -ctx.c(C::axisHeight) - (ys.back() + lines.back().depth() - lines.front().height()) / 2;
    std::vector<Box::Placed> placed;
    for (size_t k = 0; k < lines.size(); ++k) {
        const double x = align == u'c'   ? (width - lines[k].width()) / 2
                         : align == u'r' ? width - lines[k].width()
                                         : 0;
        placed.push_back({lines[k], ys[k] + shift, x});
    }
    // The box takes the given width, not that of its widest line.
    return Box::vbox(placed, width);
}

}  // namespace tovik::latex::layout
