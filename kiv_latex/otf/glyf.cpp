/*
 * Turns TrueType glyph data into path commands and computes varied advances. outline() resets the
 * visit count and the expansion list, then append() either decodes a simple glyph and draws it
 * contour by contour, or recurses into the components of a composite with combined transforms.
 * With variations present, deltas are applied to points or component offsets before drawing, with
 * four phantom points added at the end. _visits and _expanding are members shared by the whole
 * recursion, so outline() calls on one object must not overlap.
 */
#include "kiv_latex/otf/glyf_p.h"

#include "kiv_latex/otf/gvar_p.h"
#include "kiv_latex/otf/limits.h"
#include "kiv_latex/otf/ops_budget_p.h"

namespace tovik::otf {

GlyfOutlines::GlyfOutlines(const FontReader& reader, qint64 glyf, int glyphCount, qint64 loca,
                           bool longOffsets, Metrics metrics, std::shared_ptr<GlyphVariations> variations)
    : _reader(reader),
      _glyfOffset(glyf),
      _locaOffset(loca),
      _glyphCount(glyphCount),
      _longOffsets(longOffsets),
      _metrics(std::move(metrics)),
      _variations(std::move(variations)) {}

// Short offsets are stored halved, so an entry of 50 means byte 100. The end is the next glyph's
// entry, so the table needs one entry more than there are glyphs, and equal offsets mean no
// outline.
std::pair<qint64, qint64> GlyfOutlines::range(int glyph) const {
    if (_longOffsets)
        return {_reader.u32(_locaOffset + 4 * qint64(glyph)),
                _reader.u32(_locaOffset + 4 * qint64(glyph) + 4)};
    return {2 * qint64(_reader.u16(_locaOffset + 2 * qint64(glyph))),
            2 * qint64(_reader.u16(_locaOffset + 2 * qint64(glyph) + 2))};
}

GlyphPath GlyfOutlines::outline(int glyph) {
    std::vector<PathCommand> commands;
    _visits = 0;
    _expanding.clear();
    OpsBudget budget(_reader);
    append(glyph, commands, Transform{}, 0, budget);
    return GlyphPath(std::move(commands));
}

void GlyfOutlines::append(int glyph, std::vector<PathCommand>& commands, const Transform& t, int depth,
                          OpsBudget& budget) {
    if (glyph < 0 || glyph >= _glyphCount || depth > limits::kGlyfDepth) return;
    // _expanding holds the composites open above this call, so a glyph that contains itself is cut
    // off, while a component used twice side by side is drawn twice.
    if (std::find(_expanding.begin(), _expanding.end(), glyph) != _expanding.end()) return;
    if (++_visits > limits::kGlyfVisits) return;
    const auto [start, end] = range(glyph);
    if (start >= end) return;
    const qint64 position = _glyfOffset + start;
    const int contours = _reader.i16(position);
    if (contours >= 0) {
        const Points pts = simplePoints(glyph, position, contours, budget);
        qint64 first = 0;
        for (int e : pts.ends) {
            contour(first, e, pts, commands, t);
            first = qint64(e) + 1;
        }
        return;
    }
    std::vector<Component> parts = components(position);
    budget.spend(qint64(parts.size()));
    if (_variations) varyComponents(glyph, position, parts);
    _expanding.push_back(glyph);
    // The destructor removes the entry even when reading a component throws.
    struct Pop {
        std::vector<int>& list;
        ~Pop() { list.pop_back(); }
    } pop{_expanding};
    for (const Component& part : parts) {
        const Transform& c = part.transform;
        // The component's transform applies first, then t: with t scaling by 2 and shifting by 10,
        // a component offset of 5 lands at 2 * 5 + 10 = 20.
        const Transform combined{t.xx * c.xx + t.xy * c.yx,        t.yx * c.xx + t.yy * c.yx,
                                 t.xx * c.xy + t.xy * c.yy,        t.yx * c.xy + t.yy * c.yy,
                                 t.xx * c.dx + t.xy * c.dy + t.dx, t.yx * c.dx + t.yy * c.dy + t.dy};
        append(part.glyph, commands, combined, depth + 1, budget);
    }
}

GlyfOutlines::Points GlyfOutlines::simplePoints(int glyph, qint64 position, int contours, OpsBudget& budget) {
    const FontReader& r = _reader;
    Points pts;
    r.check(position + 10, 2 * qint64(contours));
    for (int i = 0; i < contours; ++i) pts.ends.push_back(int(r.u16(position + 10 + 2 * i)));
    const qint64 n = contours > 0 ? qint64(pts.ends.back()) + 1 : 0;
    // Every contour must lie inside the point list; ends that do not increase could reach past it.
    for (int e : pts.ends)
        if (e >= n)
            throw FontFormatException(
                QStringLiteral("Glyph %1 has a contour end beyond its %2 points").arg(glyph).arg(n));
    // n comes from the file, so it is charged before the vectors below are sized by it.
    budget.spend(n);
    const qint64 instructions = r.u16(position + 10 + 2 * qint64(contours));
    qint64 p = position + 12 + 2 * qint64(contours) + instructions;
    pts.flags.reserve(size_t(n));
    while (qint64(pts.flags.size()) < n) {
        const quint8 flag = quint8(r.u8(p++));
        pts.flags.push_back(flag);
        // The next byte counts extra copies, so 3 gives four equal flags in all. A run may
        // overshoot n; the resize after the loop trims it.
        if (flag & 0x08) {
            const quint32 repeat = r.u8(p++);
            for (quint32 k = 0; k < repeat; ++k) pts.flags.push_back(flag);
        }
    }
    pts.flags.resize(size_t(n));
    pts.xs.resize(size_t(n));
    pts.ys.resize(size_t(n));
    for (int axis = 0; axis < 2; ++axis) {
        // A short delta is one unsigned byte with sameBit as its sign; without shortBit, sameBit
        // means no change and no bytes to read. For x, a byte of 5 adds 5 under flag 0x12 and
        // subtracts 5 under 0x02, while 0x10 repeats the previous x.
        const quint8 shortBit = axis == 0 ? 0x02 : 0x04, sameBit = axis == 0 ? 0x10 : 0x20;
        std::vector<double>& out = axis == 0 ? pts.xs : pts.ys;
        double value = 0;
        for (qint64 i = 0; i < n; ++i) {
            const quint8 flag = pts.flags[size_t(i)];
            if (flag & shortBit) {
                const double d = r.u8(p++);
                value += flag & sameBit ? d : -d;
            } else if (!(flag & sameBit)) {
                value += r.i16(p);
                p += 2;
            }
            out[size_t(i)] = value;
        }
    }
    if (_variations) {
        // From here xs and ys hold n + 4 entries while flags and ends still describe n, so
        // contour() does not draw the phantoms and advance() finds them last.
        withPhantoms(glyph, position, pts.xs, pts.ys);
        _variations->apply(glyph, pts.xs, pts.ys, pts.ends);
    }
    return pts;
}

void GlyfOutlines::contour(qint64 first, qint64 last, const Points& pts, std::vector<PathCommand>& commands,
                           const Transform& t) const {
    const qint64 count = last - first + 1;
    if (count <= 0) return;
    auto index = [&](qint64 k) { return size_t(first + ((k % count) + count) % count); };
    auto mapped = [&](qint64 k) {
        const size_t i = index(k);
        const double x = pts.xs[i], y = pts.ys[i];
        return std::pair{t.xx * x + t.xy * y + t.dx, t.yx * x + t.yy * y + t.dy};
    };
    auto onCurve = [&](qint64 k) { return pts.flags[index(k)] & 1; };
    qint64 s = -1;
    for (qint64 k = 0; k < count; ++k)
        if (onCurve(k)) {
            s = k;
            break;
        }
    std::pair<double, double> startPoint;
    // With no on-curve point the start is the midpoint of the first two. For off-curve points A,
    // B, C the curves end at the midpoints of BC, CA and finally AB, the start again.
    if (s < 0) {
        const auto a = mapped(0), b = mapped(1);
        startPoint = {(a.first + b.first) / 2, (a.second + b.second) / 2};
        s = 0;
    } else {
        startPoint = mapped(s);
    }
    commands.push_back(PathCommand::moveTo(startPoint.first, startPoint.second));
    bool hasPending = false;
    std::pair<double, double> pending{0, 0};
    // j runs up to count so that the walk returns to point s. An on-curve start gets its closing
    // segment here, which leaves the pending curve after the loop to contours with no on-curve
    // point.
    for (qint64 j = 1; j <= count; ++j) {
        const auto p = mapped(s + j);
        if (onCurve(s + j)) {
            if (hasPending)
                commands.push_back(PathCommand::quadTo(pending.first, pending.second, p.first, p.second));
            else
                commands.push_back(PathCommand::lineTo(p.first, p.second));
            hasPending = false;
        } else {
            // Two off-curve points in a row imply an on-curve point halfway: controls at x 10 and
            // 30 end the first curve at x 20.
            if (hasPending)
                commands.push_back(PathCommand::quadTo(pending.first, pending.second,
                                                       (pending.first + p.first) / 2,
                                                       (pending.second + p.second) / 2));
            pending = p;
            hasPending = true;
        }
    }
    if (hasPending)
        commands.push_back(
            PathCommand::quadTo(pending.first, pending.second, startPoint.first, startPoint.second));
    commands.push_back(PathCommand::closePath());
}

std::vector<GlyfOutlines::Component> GlyfOutlines::components(qint64 position) const {
    const FontReader& r = _reader;
    std::vector<Component> parts;
    qint64 p = position + 10;
    for (;;) {
        const quint32 flags = r.u16(p);
        Component c{int(r.u16(p + 2)), Transform{}, false};
        p += 4;
        double a1, a2;
        if (flags & 0x0001) {
            a1 = r.i16(p);
            a2 = r.i16(p + 2);
            p += 4;
        } else {
            a1 = r.i8(p);
            a2 = r.i8(p + 1);
            p += 2;
        }
        if (flags & 0x0008) {
            c.transform.xx = c.transform.yy = r.f2dot14(p);
            p += 2;
        } else if (flags & 0x0040) {
            c.transform.xx = r.f2dot14(p);
            c.transform.yy = r.f2dot14(p + 2);
            p += 4;
        } else if (flags & 0x0080) {
            c.transform.xx = r.f2dot14(p);
            c.transform.yx = r.f2dot14(p + 2);
            c.transform.xy = r.f2dot14(p + 4);
            c.transform.yy = r.f2dot14(p + 6);
            p += 8;
        }
        if (flags & 0x0002) {
            c.transform.dx = a1;
            c.transform.dy = a2;
            c.xyValues = true;
        }
        parts.push_back(c);
        if (!(flags & 0x0020)) break;
    }
    return parts;
}

// The first two phantoms mark the glyph origin and the advance: xMin 50, lsb 40 and advance 600
// put them at 10 and 610. An empty glyph has no header to read, so its xMin counts as 0.
void GlyfOutlines::withPhantoms(int glyph, std::optional<qint64> position, std::vector<double>& xs,
                                std::vector<double>& ys) const {
    const auto [advance, lsb] = _metrics(glyph);
    const double xMin = position ? _reader.i16(*position + 2) : 0;
    xs.insert(xs.end(), {xMin - lsb, xMin - lsb + advance, 0, 0});
    ys.insert(ys.end(), {0, 0, 0, 0});
}

void GlyfOutlines::varyComponents(int glyph, qint64 position, std::vector<Component>& parts) {
    std::vector<double> xs, ys;
    for (const Component& c : parts) {
        xs.push_back(c.transform.dx);
        ys.push_back(c.transform.dy);
    }
    withPhantoms(glyph, position, xs, ys);
    // Each component stands in as one point at its offset, so entry k still belongs to part k
    // after the deltas; the four phantoms behind them are dropped.
    _variations->apply(glyph, xs, ys, {});
    for (size_t k = 0; k < parts.size(); ++k)
        if (parts[k].xyValues) {
            parts[k].transform.dx = xs[k];
            parts[k].transform.dy = ys[k];
        }
}

std::optional<double> GlyfOutlines::advance(int glyph) {
    if (!_variations || glyph < 0 || glyph >= _glyphCount) return std::nullopt;
    std::vector<double> xs, ys;
    const auto [start, end] = range(glyph);
    if (start >= end) {
        withPhantoms(glyph, std::nullopt, xs, ys);
        _variations->apply(glyph, xs, ys, {});
    } else {
        const qint64 position = _glyfOffset + start;
        const int contours = _reader.i16(position);
        if (contours < 0) {
            for (const Component& c : components(position)) {
                xs.push_back(c.transform.dx);
                ys.push_back(c.transform.dy);
            }
            withPhantoms(glyph, position, xs, ys);
            _variations->apply(glyph, xs, ys, {});
        } else {
            OpsBudget budget(_reader);
            // simplePoints() has already added the phantoms and applied the deltas, so neither is
            // repeated here.
            Points pts = simplePoints(glyph, position, contours, budget);
            xs = std::move(pts.xs);
        }
    }
    // Every branch leaves the four phantoms at the end of xs: origin 10 and advance point 610 give
    // 600, and deltas that move them to 12 and 640 give 628.
    const size_t n = xs.size();
    return xs[n - 3] - xs[n - 4];
}

}  // namespace tovik::otf
