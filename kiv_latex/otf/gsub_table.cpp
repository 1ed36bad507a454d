/*
 * Collects the glyph substitutions that a font's GSUB table lists under one feature tag. feature()
 * answers from a per-tag cache and calls read() on a miss; read() gathers the lookups of the
 * matching feature records, then readSubtable merges each subtable into one map. The first
 * substitution found for a glyph wins, so the order in which lookups are gathered decides the
 * result.
 */
#include "kiv_latex/otf/gsub_table.h"

#include <cstring>
#include <unordered_set>

#include "kiv_latex/otf/ops_budget_p.h"

namespace tovik::otf {

GsubTable::GsubTable(const FontReader& reader, qint64 offset, std::map<int, qint64> substitutions)
    : _reader(reader), _offset(offset), _substitutions(std::move(substitutions)) {}

// Empty and cut-short results are cached too, so a tag is parsed once. The reference points into
// the hash; do not hold it across a call for a tag not yet read.
const SubstitutionMap& GsubTable::feature(const QString& tag) {
    auto it = _features.find(tag);
    if (it == _features.end()) it = _features.insert(tag, read(tag));
    return *it;
}

namespace {

// The GSUB reader's own coverage: every format other than 1 is read as ranges, without gaps.
std::vector<int> gsubCoverage(const FontReader& r, qint64 c, OpsBudget& budget) {
    std::vector<int> glyphs;
    const qint64 count = r.u16(c + 2);
    if (r.u16(c) == 1) {
        budget.spend(count);
        for (qint64 i = 0; i < count; ++i) glyphs.push_back(int(r.u16(c + 4 + 2 * i)));
        return glyphs;
    }
    // The start index stored in each range is ignored: a glyph's coverage index is its position in
    // this list. Ranges 5-6 and 9-9 give 5, 6, 9 with indices 0, 1, 2.
    for (qint64 i = 0; i < count; ++i) {
        const int start = int(r.u16(c + 4 + 6 * i)), end = int(r.u16(c + 6 + 6 * i));
        budget.spend(1 + std::max(0, end - start + 1));
        for (int g = start; g <= end; ++g) glyphs.push_back(g);
    }
    return glyphs;
}

void readSubtable(const FontReader& r, qint64 o, quint32 type, SubstitutionMap& out, OpsBudget& budget) {
    // An extension subtable only wraps the real type and a 32-bit offset counted from its own
    // start. Refusing a nested extension limits the recursion to one level.
    if (type == 7) {
        const quint32 extensionType = r.u16(o + 2);
        if (extensionType == 7) return;
        readSubtable(r, o + r.u32(o + 4), extensionType, out, budget);
        return;
    }
    if (type == 1) {
        const quint32 format = r.u16(o);
        const std::vector<int> coverage = gsubCoverage(r, o + r.u16(o + 2), budget);
        if (format == 1) {
            const int delta = r.i16(o + 4);
            // The sum wraps to 16 bits: glyph 10 with delta -20 becomes 65526.
            for (int g : coverage)
                if (!out.count(g)) out[g] = {(g + delta) & 0xFFFF};
        } else if (format == 2) {
            for (size_t i = 0; i < coverage.size(); ++i)
                if (!out.count(coverage[i])) out[coverage[i]] = {int(r.u16(o + 6 + 2 * qint64(i)))};
        }
        return;
    }
    if (type == 3) {
        const std::vector<int> coverage = gsubCoverage(r, o + r.u16(o + 2), budget);
        for (size_t i = 0; i < coverage.size(); ++i) {
            const qint64 set = o + r.u16(o + 6 + 2 * qint64(i));
            const qint64 count = r.u16(set);
            if (out.count(coverage[i])) continue;
            budget.spend(count);
            std::vector<int> alternates;
            for (qint64 k = 0; k < count; ++k) alternates.push_back(int(r.u16(set + 2 + 2 * k)));
            // Stored only once the list is complete, so a fault while reading it leaves no partial
            // set. An empty set still claims the glyph against later lookups.
            out[coverage[i]] = std::move(alternates);
        }
    }
}

}  // namespace

SubstitutionMap GsubTable::read(const QString& tag) const {
    SubstitutionMap result;
    const FontReader& r = _reader;
    try {
        OpsBudget budget(r);
        const qint64 featureList = _offset + r.u16(_offset + 6);
        const qint64 lookupList = _offset + r.u16(_offset + 8);
        const qint64 featureCount = r.u16(featureList);
        std::vector<int> lookups;
        // Matching records may name the same lookup, which is kept once at its first position:
        // lists 3, 1 and 1, 5 give 3, 1, 5. Script and language tables are not consulted.
        std::unordered_set<quint32> seen;
        const QByteArray wanted = tag.toLatin1();
        for (qint64 i = 0; i < featureCount; ++i) {
            const qint64 record = featureList + 2 + 6 * i;
            // memcmp below reads the raw buffer, so the record's range has to be checked first.
            r.check(record, 6);
            if (wanted.size() != 4 || memcmp(r.data() + record, wanted.constData(), 4) != 0) continue;
            auto sub = _substitutions.find(int(i));
            const qint64 feature =
                sub != _substitutions.end() ? sub->second : featureList + r.u16(record + 4);
            const qint64 count = r.u16(feature + 2);
            budget.spend(count);
            for (qint64 k = 0; k < count; ++k) {
                const quint32 index = r.u16(feature + 4 + 2 * k);
                if (seen.insert(index).second) lookups.push_back(int(index));
            }
        }
        for (int index : lookups) {
            const qint64 lookup = lookupList + r.u16(lookupList + 2 + 2 * qint64(index));
            const quint32 type = r.u16(lookup);
            const qint64 subtables = r.u16(lookup + 4);
            for (qint64 s = 0; s < subtables; ++s) {
                budget.spend();
                readSubtable(r, lookup + r.u16(lookup + 6 + 2 * s), type, result, budget);
            }
        }
    } catch (...) {
        // What was read before the fault stays.
    }
    return result;
}

}  // namespace tovik::otf
