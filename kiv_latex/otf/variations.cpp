/*
 * Turns the axis values a user asks for into normalised coordinates, and uses such coordinates to
 * scale deltas and to pick replacement feature tables. FontVariationAxes reads fvar and avar once
 * and then maps values to coordinates; ItemVariationStore and featureVariationSubstitutions take
 * coordinates of that form. A store is tied to the coordinates given at construction and caches
 * what it derives from them, so another location needs another store. Offsets in the font are
 * relative to their own table and are turned into absolute reader positions here. Only the feature
 * lookup catches read errors; elsewhere they reach the caller.
 */
#include "kiv_latex/otf/variations.h"

#include <cmath>

#include "kiv_latex/otf/glyph_path.h"
#include "kiv_latex/otf/limits.h"
#include "kiv_latex/otf/numeric_p.h"
#include "kiv_latex/otf/ops_budget_p.h"

namespace tovik::otf {

// Gives minimum, default and maximum in that order, for example FontAxis(wght, 100.0…400.0…900.0).
QString FontAxis::toString() const {
    const QString dots(QChar(0x2026));
    return QStringLiteral("FontAxis(") + tag + QStringLiteral(", ") + numberText(minValue) + dots +
           numberText(defaultValue) + dots + numberText(maxValue) + u')';
}

// Coordinates are printed in their stored order, and an instance without a name shows null.
QString NamedInstance::toString() const {
    QString map = QStringLiteral("{");
    for (size_t i = 0; i < coordinates.size(); ++i) {
        if (i) map += QStringLiteral(", ");
        map += coordinates[i].first + QStringLiteral(": ") + numberText(coordinates[i].second);
    }
    map += u'}';
    return QStringLiteral("NamedInstance(") + (name ? *name : QStringLiteral("null")) + QStringLiteral(", ") +
           map + u')';
}

// ---- item variation stores

ItemVariationStore::ItemVariationStore(FontReader reader, qint64 offset, std::vector<double> coordinates)
    : _reader(std::move(reader)), _offset(offset), _coordinates(std::move(coordinates)) {}

// Position of the region list, read on first use and then kept. The stored offset counts from the
// start of the store.
qint64 ItemVariationStore::regions() {
    if (!_regions) _regions = _offset + _reader.u32(_offset + 2);
    return *_regions;
}

qint64 ItemVariationStore::dataCount() {
    if (!_dataCount) _dataCount = _reader.u16(_offset + 6);
    return *_dataCount;
}

// Does not check the index, so callers compare it with dataCount() first; otherwise the bytes
// after the offset array would be taken for an offset.
qint64 ItemVariationStore::dataOffset(qint64 index) {
    return _offset + _reader.u32(_offset + 8 + 4 * index);
}

// Number of delta columns in a data subtable, or 0 for an index outside the store.
int ItemVariationStore::regionCount(qint64 dataIndex) {
    if (dataIndex < 0 || dataIndex >= dataCount()) return 0;
    return int(_reader.u16(dataOffset(dataIndex) + 4));
}

// Weight of one region at the store's coordinates: the product of one factor per axis. Data
// subtables can share regions, so the result is cached by region number. A region number past the
// list gets 0, which silences its deltas.
double ItemVariationStore::regionScalar(quint32 region) {
    if (auto it = _scalarByRegion.find(region); it != _scalarByRegion.end()) return it->second;
    const qint64 list = regions();
    const qint64 k = _reader.u16(list), m = _reader.u16(list + 2);
    double scalar = 0;
    if (region < m) {
        scalar = 1;
        for (qint64 i = 0; i < k && scalar != 0; ++i) {
            // Regions lie one after another, each with k axis records of 6 bytes. With two axes,
            // region 1 starts at record 2, which is 4 + 12 = 16 bytes into the list.
            const qint64 at = list + 4 + 6 * (i + k * qint64(region));
            const double start = _reader.f2dot14(at), peak = _reader.f2dot14(at + 2),
                         end = _reader.f2dot14(at + 4);
            // Axes beyond the given coordinates count as being at their default.
            const double v = size_t(i) < _coordinates.size() ? _coordinates[i] : 0.0;
            double factor;
            // The order of these tests matters. A zero peak leaves the axis out, and a coordinate
            // of 0 gives 0 before the checks for odd ranges can turn it into 1. By the time of the
            // divisions the coordinate lies strictly between start and end and differs from the
            // peak, so neither divisor is zero. Start 0, peak 0.5, end 1 at 0.75 gives (1 - 0.75)
            // / 0.5 = 0.5.
            if (peak == 0 || v == peak)
                factor = 1;
            else if (v == 0)
                factor = 0;
            else if (start > peak || peak > end)
                factor = 1;
            else if (start < 0 && end > 0)
                factor = 1;
            else if (v <= start || v >= end)
                factor = 0;
            else if (v < peak)
                factor = (v - start) / (peak - start);
            else
                factor = (end - v) / (end - peak);
            scalar *= factor;
        }
    }
    _scalarByRegion.emplace(region, scalar);
    return scalar;
}

// One scalar per column of the data subtable, in column order. Without coordinates they are all 0,
// and an index outside the store gives an empty vector. The reference points into the cache held
// by this store.
const std::vector<double>& ItemVariationStore::regionScalars(qint64 dataIndex) {
    if (auto it = _scalarsByData.find(dataIndex); it != _scalarsByData.end()) return it->second;
    const int r = regionCount(dataIndex);
    std::vector<double> scalars(size_t(r), 0.0);
    if (!_coordinates.empty() && r > 0) {
        const qint64 d = dataOffset(dataIndex);
        for (int j = 0; j < r; ++j) scalars[size_t(j)] = regionScalar(_reader.u16(d + 6 + 2 * j));
    }
    return _scalarsByData.emplace(dataIndex, std::move(scalars)).first->second;
}

// The index holds the data subtable in its high 16 bits and the row in its low 16, so 0x10002 is
// row 2 of subtable 1. Indices that point nowhere give 0. The sum is not rounded; that is left to
// the caller.
double ItemVariationStore::delta(quint32 index) {
    if (index == kNoVariationIndex || _coordinates.empty()) return 0;
    const qint64 outer = index >> 16, inner = index & 0xFFFF;
    if (outer >= dataCount()) return 0;
    const qint64 d = dataOffset(outer);
    const qint64 itemCount = _reader.u16(d);
    if (inner >= itemCount) return 0;
    // The top bit doubles both column sizes and the other 15 bits count the wide columns, which
    // come first. For 0x8001 with two regions a row is 4 + 2 = 6 bytes.
    const quint32 w = _reader.u16(d + 2);
    const bool longWords = w & 0x8000;
    const qint64 words = w & 0x7FFF, r = _reader.u16(d + 4);
    const qint64 wordSize = longWords ? 4 : 2, shortSize = longWords ? 2 : 1;
    // A word count above the region count is malformed; its extra columns are not deltas.
    const qint64 wordColumns = std::min(words, r);
    const qint64 rowSize = wordColumns * wordSize + (r - wordColumns) * shortSize;
    qint64 p = d + 6 + 2 * r + inner * rowSize;
    double sum = 0;
    for (qint64 j = 0; j < r; ++j) {
        qint64 value;
        if (j < wordColumns) {
            value = longWords ? _reader.i32(p) : _reader.i16(p);
            p += wordSize;
        } else {
            value = longWords ? _reader.i16(p) : _reader.i8(p);
            p += shortSize;
        }
        // The position has already moved on, so a zero delta can be skipped without working out
        // its region scalar.
        if (value == 0) continue;
        const double s = regionScalar(_reader.u16(d + 6 + 2 * j));
        if (s != 0) sum += s * double(value);
    }
    return sum;
}

// Maps an item to a packed delta index. The entry format gives the entry size in bytes and the
// number of low bits that form the inner index; the rest is the outer index. With format 0x11 an
// entry of 6 splits into outer 1 and inner 2, giving 0x10002.
quint32 deltaSetIndex(const FontReader& reader, qint64 map, qint64 item) {
    const quint32 format = reader.u8(map), entryFormat = reader.u8(map + 1);
    const qint64 mapCount = format != 0 ? reader.u32(map + 2) : reader.u16(map + 2);
    if (mapCount == 0) return ItemVariationStore::kNoVariationIndex;
    const int size = int((entryFormat >> 4) & 3) + 1;
    const int innerBits = int(entryFormat & 0xF) + 1;
    // Items past the end share the last entry. The early return for an empty map keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    const qint64 n = std::clamp<qint64>(item, 0, mapCount - 1);
    const quint32 entry = reader.uN(map + (format != 0 ? 6 : 4) + size * n, size);
    const quint64 outer = quint64(entry) >> innerBits;
    const quint64 inner = quint64(entry) & ((quint64(1) << innerBits) - 1);
    return quint32(outer * 65536 + inner);
}

// ---- fvar and avar

FontVariationAxes::FontVariationAxes(const FontReader& reader, qint64 fvar, std::optional<qint64> avar,
                                     const NameLookup& name)
    : _reader(reader) {
    // The counts come from the font, and instances times axes can reach 65535 * 65535, so the work
    // is charged to a budget step by step.
    OpsBudget budget(reader);
    const qint64 a = fvar + reader.u16(fvar + 4);
    const qint64 axisCount = reader.u16(fvar + 8), axisSize = reader.u16(fvar + 10);
    const qint64 instanceCount = reader.u16(fvar + 12), instanceSize = reader.u16(fvar + 14);
    for (qint64 i = 0; i < axisCount; ++i) {
        budget.spend();
        // The stride is the record size stated in the table, so records longer than the fields
        // read here are still stepped over correctly. The named instances follow right after the
        // last axis.
        const qint64 r = a + i * axisSize;
        _axes.push_back({reader.tag(r), reader.fixed(r + 4), reader.fixed(r + 8), reader.fixed(r + 12)});
    }
    for (qint64 i = 0; i < instanceCount; ++i) {
        const qint64 r = a + axisCount * axisSize + i * instanceSize;
        NamedInstance instance;
        instance.name = name(int(reader.u16(r)));
        for (qint64 j = 0; j < axisCount; ++j) {
            budget.spend();
            // The coordinates start after two 16-bit fields and are in user units, one per axis in
            // fvar order.
            instance.coordinates.emplace_back(_axes[size_t(j)].tag, reader.fixed(r + 4 + 4 * j));
        }
        _instances.push_back(std::move(instance));
    }
    if (!avar) return;
    const qint64 v = *avar;
    const quint32 major = reader.u16(v);
    // Maps are matched to axes by position, so with differing counts none of them can be assigned.
    // Leaving here also skips the version 2 fields.
    if (qint64(reader.u16(v + 6)) != axisCount) return;
    qint64 p = v + 8;
    std::vector<std::vector<std::pair<int, int>>> maps;
    for (qint64 i = 0; i < axisCount; ++i) {
        const qint64 n = reader.u16(p);
        // The whole run of pairs is checked before memory is reserved for it.
        reader.check(p + 2, 4 * n);
        std::vector<std::pair<int, int>> map;
        map.reserve(size_t(n));
        for (qint64 k = 0; k < n; ++k) map.emplace_back(reader.i16(p + 2 + 4 * k), reader.i16(p + 4 + 4 * k));
        maps.push_back(std::move(map));
        p += 2 + 4 * n;
    }
    _segmentMaps = std::move(maps);
    // The maps vary in length, so these offsets are found only by having walked past all of them.
    // Both count from the start of avar, and zero means absent.
    if (major == 2) {
        const quint32 indexMap = reader.u32(p), store = reader.u32(p + 4);
        if (indexMap != 0) _axisIndexMap = v + indexMap;
        if (store != 0) _varStore = v + store;
    }
}

// Piecewise linear map on 2.14 integers. Between two pairs the value is interpolated and rounded;
// at or outside the end pairs it is shifted by the offset of the nearest one. With pairs (0, 0)
// and (8192, 12288), 4096 becomes 6144. An axis without pairs is left unchanged.
qint64 FontVariationAxes::mapThroughAvar(size_t axis, qint64 c) const {
    if (axis >= _segmentMaps.size() || _segmentMaps[axis].empty()) return c;
    const auto& m = _segmentMaps[axis];
    const size_t k = m.size() - 1;
    if (m.size() == 1 || c <= m[0].first) return c - m[0].first + m[0].second;
    size_t j = 1;
    while (j < k && c > m[j].first) ++j;
    if (c >= m[j].first) return c - m[j].first + m[j].second;
    if (m[j - 1].first == m[j].first) return m[j - 1].second;
    return m[j - 1].second +
           roundHalfAway(double(c - m[j - 1].first) * double(m[j].second - m[j - 1].second) /
                         double(m[j].first - m[j - 1].first));
}

// Gives one coordinate per axis in fvar order, each a multiple of 1/16384 from -1 to 1. Values are
// scaled around the default, sent through the avar segment maps and, if avar has a variation
// store, adjusted by its deltas. Tags that the font lacks are ignored.
std::vector<double> FontVariationAxes::normalize(const AxisValues& values) const {
    std::vector<qint64> ints;
    for (size_t i = 0; i < _axes.size(); ++i) {
        const FontAxis& axis = _axes[i];
        double n = 0;
        if (auto it = values.constFind(axis.tag); it != values.constEnd()) {
            // The inner maximum keeps the bounds in order for std::clamp when a font states a
            // maximum below its minimum.
            const double v = std::clamp(*it, axis.minValue, std::max(axis.minValue, axis.maxValue));
            if (v < axis.defaultValue)
                n = axis.defaultValue == axis.minValue
                        ? 0
                        : -(axis.defaultValue - v) / (axis.defaultValue - axis.minValue);
            else if (v > axis.defaultValue && axis.maxValue != axis.defaultValue)
                n = (v - axis.defaultValue) / (axis.maxValue - axis.defaultValue);
        }
        const qint64 c = mapThroughAvar(i, roundHalfAway(n * 16384));
        // A segment map can push a value out of range: a single pair (0, 100) turns 16384 into
        // 16484, which is brought back to 16384.
        ints.push_back(std::clamp<qint64>(c, -16384, 16384));
    }
    std::vector<double> coordinates;
    for (qint64 c : ints) coordinates.push_back(double(c) / 16384);
    if (!_varStore) return coordinates;
    // The store gets its own copy of the coordinates. The loop below overwrites them one by one,
    // and each delta must still be computed from the values before any adjustment.
    ItemVariationStore store(_reader, *_varStore, coordinates);
    for (size_t i = 0; i < ints.size(); ++i) {
        // Without an index map, axis i uses row i of the first data subtable.
        const quint32 index = _axisIndexMap ? deltaSetIndex(_reader, *_axisIndexMap, qint64(i)) : quint32(i);
        // Halves round upwards here, so -2.5 becomes -2, unlike roundHalfAway. Deltas are in 2.14
        // units and are added to the integer value, not to the fraction.
        const qint64 d = truncSat(std::floor(store.delta(index) + 0.5));
        coordinates[i] = double(std::clamp<qint64>(ints[i] + d, -16384, 16384)) / 16384;
    }
    return coordinates;
}

// ---- feature variations

namespace {

// Borrows what the recursive evaluation needs and owns nothing, so it must not outlive the call
// that builds it. The gdef pointer may be null.
struct ConditionContext {
    const FontReader& reader;
    const std::vector<double>& coordinates;
    ItemVariationStore* gdef;
    OpsBudget& budget;

    bool holds(qint64 c, int depth) const {
        // Bounds the recursion, since offsets in a font can lead back to the same condition. The
        // cut-off gives false, which an enclosing "not" turns into true.
        if (depth > limits::kConditionDepth) return false;
        budget.spend();
        switch (reader.u16(c)) {
            case 1: {
                const quint32 axis = reader.u16(c + 2);
                const double x = axis < coordinates.size() ? coordinates[axis] : 0.0;
                return reader.f2dot14(c + 4) <= x && x <= reader.f2dot14(c + 6);
            }
            case 2: {
                // The default value plus its rounded delta must be above zero; without a store the
                // default alone decides.
                const qint64 value =
                    reader.i16(c + 2) + (gdef ? roundHalfAway(gdef->delta(reader.u32(c + 4))) : 0);
                return value > 0;
            }
            case 3:
            case 4: {
                const bool isAnd = reader.u16(c) == 3;
                const qint64 n = reader.u8(c + 2);
                // Stops at the first child that settles the result. With no children an "and"
                // holds and an "or" does not. Child offsets count from this condition.
                for (qint64 i = 0; i < n; ++i) {
                    const bool h = holds(c + reader.u24(c + 3 + 3 * i), depth + 1);
                    if (isAnd && !h) return false;
                    if (!isAnd && h) return true;
                }
                return isAnd;
            }
            case 5:
                return !holds(c + reader.u24(c + 2), depth + 1);
        }
        // Unknown formats do not hold, so a record that relies on one is passed over unless the
        // condition sits inside an "or" or a "not".
        return false;
    }
};

}  // namespace

// Maps feature indices to the absolute positions of their replacement tables, taken from the first
// record whose conditions all hold. The map is empty when there is no GSUB, nothing matches or the
// table cannot be read.
std::map<int, qint64> featureVariationSubstitutions(const FontReader& reader, std::optional<qint64> gsub,
                                                    const std::vector<double>& coordinates,
                                                    ItemVariationStore* gdefStore) {
    std::map<int, qint64> result;
    if (!gsub) return result;
    try {
        // With minor version 0 the header ends before this offset, and the bytes at +10 would
        // belong to something else.
        if (reader.u16(*gsub + 2) == 0) return result;
        const quint32 fvOffset = reader.u32(*gsub + 10);
        if (fvOffset == 0) return result;
        const qint64 v = *gsub + fvOffset;
        const qint64 count = reader.u32(v + 4);
        // One budget covers all records and nested conditions together, as the record count is a
        // 32-bit number from the font.
        OpsBudget budget(reader);
        ConditionContext context{reader, coordinates, gdefStore, budget};
        for (qint64 i = 0; i < count; ++i) {
            budget.spend();
            const qint64 record = v + 8 + 8 * i;
            const quint32 setOffset = reader.u32(record);
            bool matches = true;
            // A record without a condition set matches at any location.
            if (setOffset != 0) {
                const qint64 set = v + setOffset;
                const qint64 n = reader.u16(set);
                for (qint64 k = 0; k < n && matches; ++k) {
                    budget.spend();
                    matches = context.holds(set + reader.u32(set + 2 + 4 * k), 0);
                }
            }
            if (!matches) continue;
            const quint32 substOffset = reader.u32(record + 4);
            // The first match ends the search even when it replaces nothing, so later records are
            // not tried.
            if (substOffset == 0) return result;
            const qint64 t = v + substOffset;
            const qint64 n = reader.u16(t + 4);
            for (qint64 j = 0; j < n; ++j) {
                const qint64 r = t + 6 + 6 * j;
                // Assignment lets a later entry for the same feature replace an earlier one.
                result[int(reader.u16(r))] = t + reader.u32(r + 2);
            }
            return result;
        }
    } catch (...) {
        // A failure can come after some features were entered, so the partial map is dropped and
        // the font keeps its default features.
        result.clear();
    }
    return result;
}

}  // namespace tovik::otf
