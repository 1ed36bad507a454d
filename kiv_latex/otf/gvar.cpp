/*
 * Shifts a glyph's points to the chosen design coordinates using the font's gvar table. apply()
 * finds the glyph's data and walks its tuples; scalar() weighs each tuple against the coordinates,
 * points() and deltas() unpack which points move and by how much, and infer() fills in the points
 * a tuple leaves out. The weighted deltas of all tuples add up in the caller's xs and ys. The
 * table header is read on first use and kept.
 */
#include "kiv_latex/otf/gvar_p.h"

#include "kiv_latex/otf/be_types_p.h"
#include "kiv_latex/otf/ops_budget_p.h"

namespace tovik::otf {

GlyphVariations::GlyphVariations(const FontReader& reader, qint64 gvar, std::vector<double> coordinates)
    : _reader(reader), _offset(gvar), _coordinates(std::move(coordinates)) {}

const GlyphVariations::Header& GlyphVariations::header() {
    if (!_header) {
        const FontReader& r = _reader;
        // The two table offsets are stored as absolute positions, so later code adds nothing but
        // its own index to them.
        _header = Header{r.u16(_offset + 4), _offset + r.u32(_offset + 8), r.u16(_offset + 12),
                         _offset + r.u32(_offset + 16), bool(r.u16(_offset + 14) & 1)};
    }
    return *_header;
}

// Multiplies one factor per axis, each rising from 0 at the start to 1 at the peak and falling
// back to 0 at the end. Without explicit start and end, the region runs between 0 and the peak.
// With peak 1 and coordinate 0.5 the factor is 0.5, and two such axes give 0.25. Axes without a
// coordinate count as 0.
double GlyphVariations::scalar(qint64 peak, std::optional<qint64> start, std::optional<qint64> end) {
    double result = 1;
    const qint64 axes = header().axisCount;
    for (qint64 i = 0; i < axes && result != 0; ++i) {
        const double p = _reader.f2dot14(peak + 2 * i);
        const double s = start ? _reader.f2dot14(*start + 2 * i) : std::min(p, 0.0);
        const double e = end ? _reader.f2dot14(*end + 2 * i) : std::max(p, 0.0);
        const double v = size_t(i) < _coordinates.size() ? _coordinates[size_t(i)] : 0.0;
        double factor;
        // The order of the tests matters: the last two branches are reached only with v strictly
        // between s and e and different from p, so neither divisor is zero. With s = 0, p = 0.5, e
        // = 1 and v = 0.75 the factor is 0.25 / 0.5 = 0.5.
        if (p == 0 || v == p)
            factor = 1;
        else if (v == 0)
            factor = 0;
        else if (p < s || p > e || (s < 0 && e > 0))
            factor = 1;
        else if (v <= s || v >= e)
            factor = 0;
        else if (v < p)
            factor = (v - s) / (p - s);
        else
            factor = (e - v) / (e - p);
        result *= factor;
    }
    return result;
}

// Returns the point numbers and the position just after them. No list at all means every point,
// which differs from a list that is empty.
std::pair<std::optional<std::vector<int>>, qint64> GlyphVariations::points(qint64 p) const {
    const quint32 first = _reader.u8(p++);
    if (first == 0) return {std::nullopt, p};
    qint64 count = first;
    // A set high bit makes the count two bytes long: 0x81 0x05 gives 1 * 256 + 5 = 261.
    if (first & 0x80) count = qint64(first & 0x7F) * 256 + _reader.u8(p++);
    std::vector<int> numbers;
    numbers.reserve(size_t(count));
    int last = 0;
    while (qint64(numbers.size()) < count) {
        const quint32 control = _reader.u8(p++);
        const bool words = control & 0x80;
        const int run = int(control & 0x7F) + 1;
        for (int i = 0; i < run && qint64(numbers.size()) < count; ++i) {
            // Numbers are stored as steps from the previous one, and the sum carries over from run
            // to run: steps 3, 2, 4 name points 3, 5 and 9.
            last += words ? int(_reader.u16(p)) : int(_reader.u8(p));
            p += words ? 2 : 1;
            numbers.push_back(last);
        }
    }
    return {std::move(numbers), p};
}

// Unpacks count deltas from runs whose control byte holds the length minus one in its low six bits
// and the storage size in its top two. 0x41 announces two 16-bit values; 0x83 stands for four
// zeros with no data bytes after it.
std::pair<std::vector<double>, qint64> GlyphVariations::deltas(qint64 p, qint64 count) const {
    std::vector<double> values;
    values.reserve(size_t(count));
    while (qint64(values.size()) < count) {
        const quint32 control = _reader.u8(p++);
        const int run = int(control & 0x3F) + 1;
        const quint32 kind = control & 0xC0;
        for (int i = 0; i < run && qint64(values.size()) < count; ++i) {
            switch (kind) {
                case 0x00:
                    values.push_back(_reader.i8(p));
                    p += 1;
                    break;
                case 0x40:
                    values.push_back(_reader.i16(p));
                    p += 2;
                    break;
                case 0x80:
                    values.push_back(0);
                    break;
                default:
                    values.push_back(_reader.i32(p));
                    p += 4;
                    break;
            }
        }
    }
    return {std::move(values), p};
}

namespace {

// Handles one axis, contour by contour. A contour without touched points keeps its zero deltas,
// one with a single touched point moves as a whole, and otherwise each gap between neighbouring
// touched points is interpolated. Points after the last contour end, such as phantom points, are
// left alone.
void infer(std::vector<double>& delta, const std::vector<double>& coords, const std::vector<char>& touched,
           const std::vector<int>& ends) {
    const qint64 n = qint64(delta.size());
    qint64 first = 0;
    for (int endIndex : ends) {
        // Contour ends past the point list are clamped; the outline reader rejects such glyphs anyway.
        const qint64 last = std::min<qint64>(endIndex, n - 1);
        std::vector<qint64> marks;
        for (qint64 p = first; p <= last; ++p)
            if (touched[size_t(p)]) marks.push_back(p);
        if (marks.size() == 1) {
            for (qint64 p = first; p <= last; ++p) delta[size_t(p)] = delta[size_t(marks[0])];
        } else if (marks.size() > 1) {
            for (size_t m = 0; m < marks.size(); ++m) {
                // The modulo pairs the last mark with the first, so the gap across the contour's
                // start is filled as well. Only untouched points are written, which keeps the
                // deltas at a and b valid throughout the walk.
                const qint64 a = marks[m], b = marks[(m + 1) % marks.size()];
                qint64 p = a == last ? first : a + 1;
                while (p != b) {
                    const double ca = coords[size_t(a)], cb = coords[size_t(b)];
                    const double da = delta[size_t(a)], db = delta[size_t(b)];
                    double d;
                    if (ca == cb) {
                        d = da == db ? da : 0;
                    } else {
                        // Sorting the two references by coordinate lets one formula serve both
                        // directions; points outside their span take the nearer one's delta. With
                        // coordinates 100 and 200 moving by 10 and 30, a point at 150 moves by 10
                        // + 50 * 20 / 100 = 20 and one at 250 by 30.
                        const bool aLow = ca < cb;
                        const double cLo = aLow ? ca : cb, cHi = aLow ? cb : ca;
                        const double dLo = aLow ? da : db, dHi = aLow ? db : da;
                        const double cp = coords[size_t(p)];
                        if (cp <= cLo)
                            d = dLo;
                        else if (cp >= cHi)
                            d = dHi;
                        else
                            d = dLo + (cp - cLo) * (dHi - dLo) / (cHi - cLo);
                    }
                    delta[size_t(p)] = d;
                    p = p == last ? first : p + 1;
                }
            }
        }
        first = std::max<qint64>(first, qint64(endIndex) + 1);
        if (first >= n) break;
    }
}

}  // namespace

// Changes xs and ys in place. An empty contourEnds turns inference off, so points that a tuple
// does not name stay unmoved by it.
void GlyphVariations::apply(int glyph, std::vector<double>& xs, std::vector<double>& ys,
                            const std::vector<int>& contourEnds) {
    const Header& h = header();
    if (glyph < 0 || glyph >= h.glyphCount) return;
    const FontReader& r = _reader;
    qint64 start, end;
    if (h.longOffsets) {
        start = r.u32(_offset + 20 + 4 * qint64(glyph));
        end = r.u32(_offset + 24 + 4 * qint64(glyph));
    } else {
        // Short offsets are stored halved, so 150 means byte 300. The next glyph's entry marks the
        // end, and equal entries mean no variation data.
        start = 2 * qint64(r.u16(_offset + 20 + 2 * qint64(glyph)));
        end = 2 * qint64(r.u16(_offset + 22 + 2 * qint64(glyph)));
    }
    if (start >= end) return;
    const qint64 g = h.data + start;
    const quint32 countWord = r.u16(g);
    const qint64 tupleCount = countWord & 0x0FFF;
    qint64 s = g + r.u16(g + 2);
    std::optional<std::vector<int>> shared;
    // Shared point numbers sit ahead of the first tuple's data, so s has to move past them before
    // the loop.
    if (countWord & 0x8000) std::tie(shared, s) = points(s);
    const qint64 n = qint64(xs.size());
    // Inference compares original coordinates, so they are saved before any tuple changes xs and
    // ys.
    const std::vector<double> refX = xs, refY = ys;
    OpsBudget budget(r);
    // Two cursors advance together: header through the tuple headers and s through their data
    // blocks.
    qint64 header = g + 4;
    for (qint64 i = 0; i < tupleCount; ++i) {
        const auto& fixed = r.view<TupleVariationHeaderFixed>(header);
        const qint64 size = fixed.variationDataSize;
        const quint32 tupleIndex = fixed.tupleIndex;
        qint64 next = header + 4;
        qint64 peak;
        if (tupleIndex & 0x8000) {
            peak = next;
            next += 2 * h.axisCount;
        } else {
            peak = h.sharedTuples + 2 * h.axisCount * qint64(tupleIndex & 0x0FFF);
        }
        std::optional<qint64> startTuple, endTuple;
        if (tupleIndex & 0x4000) {
            // The start and end tuples follow any embedded peak, two bytes per axis each. With two
            // axes, a header carrying all three takes 4 + 4 + 8 = 16 bytes.
            startTuple = next;
            endTuple = next + 2 * h.axisCount;
            next += 4 * h.axisCount;
        }
        header = next;
        const double sc = scalar(peak, startTuple, endTuple);
        if (sc != 0) {
            budget.spend(n + 1);
            const std::optional<std::vector<int>>* pts = &shared;
            std::optional<std::vector<int>> priv;
            qint64 at = s;
            // Private point numbers open the tuple's own data and replace the shared ones; the
            // deltas begin right after them.
            if (tupleIndex & 0x2000) {
                std::tie(priv, at) = points(s);
                pts = &priv;
            }
            const qint64 m = *pts ? qint64((*pts)->size()) : n;
            auto [dx, afterX] = deltas(at, m);
            // The y deltas start where the x deltas stop, a position known only after the x runs
            // are decoded.
            auto [dy, afterY] = deltas(afterX, m);
            if (!*pts) {
                for (qint64 j = 0; j < std::min(n, m); ++j) {
                    xs[size_t(j)] += sc * dx[size_t(j)];
                    ys[size_t(j)] += sc * dy[size_t(j)];
                }
            } else {
                std::vector<double> ax(size_t(n), 0.0), ay(size_t(n), 0.0);
                std::vector<char> touched(size_t(n), 0);
                for (qint64 k = 0; k < m; ++k) {
                    const int p = (**pts)[size_t(k)];
                    if (p >= n) continue;
                    // Deltas add up when a point number is repeated, and numbers past the point
                    // list are skipped.
                    ax[size_t(p)] += dx[size_t(k)];
                    ay[size_t(p)] += dy[size_t(k)];
                    touched[size_t(p)] = 1;
                }
                if (!contourEnds.empty()) {
                    infer(ax, refX, touched, contourEnds);
                    infer(ay, refY, touched, contourEnds);
                }
                for (qint64 j = 0; j < n; ++j) {
                    xs[size_t(j)] += sc * ax[size_t(j)];
                    ys[size_t(j)] += sc * ay[size_t(j)];
                }
            }
        }
        // Runs for tuples with a zero scalar too; otherwise the next tuple would read this one's
        // data.
        s += size;
    }
}

}  // namespace tovik::otf
