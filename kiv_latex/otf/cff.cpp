/*
 * Reads the CFF and CFF2 tables of a font and turns glyph charstrings into path commands. The font
 * constructors walk the header, the Top DICT and the INDEX structures once and keep the
 * subroutines, the charstrings and the map from glyph to font DICT. An outline call then builds a
 * fresh Type2Interpreter over that state and must call run, finish and takeCommands in this order.
 * Nested subroutine calls share the interpreter's operand stack, current point and stem count, so
 * a subroutine can take operands from its caller and leave some behind. DICT offsets are relative
 * to the table start t, or to the Private DICT for local subroutines, and are made absolute before
 * reading.
 */
#include <cmath>

#include "kiv_latex/otf/cff_p.h"
#include "kiv_latex/otf/limits.h"
#include "kiv_latex/otf/numeric_p.h"
#include "kiv_latex/otf/ops_budget_p.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {

// ---- INDEX

CffIndex::CffIndex(const FontReader& reader, qint64 offset, bool cff2) : _reader(&reader), _offset(offset) {
    // The index keeps a pointer to the reader, so the reader must outlive it. The count is 32 bits
    // wide in CFF2 and 16 bits in CFF, which also moves the fields after it.
    _count = cff2 ? reader.u32(offset) : reader.u16(offset);
    const qint64 q = offset + (cff2 ? 4 : 2);
    // An empty INDEX consists of its count alone. Reading on would take the first byte of the next
    // structure for an offset size.
    if (_count == 0) {
        _end = q;
        return;
    }
    _offSize = int(reader.u8(q));
    _offsetArray = q + 1;
    // Stored offsets start at 1, so the base is the byte before the data. With q = 2, one-byte
    // offsets and 3 items, the offsets fill bytes 3 to 6, the base is 6, and offset 1 leads to
    // byte 7.
    _dataBase = q + qint64(_offSize) * (_count + 1);
    // The last of the count + 1 offsets marks the end of the data, which is where a following
    // INDEX begins.
    _end = _dataBase + reader.uN(_offsetArray + qint64(_offSize) * _count, _offSize);
}

std::pair<qint64, qint64> CffIndex::item(qint64 i) const {
    // Returns a half-open range of absolute positions. Item i ends where item i + 1 starts, and
    // the extra last offset makes this work for the final item too.
    if (i < 0 || i >= _count)
        throw FontFormatException(QStringLiteral("CFF INDEX item %1 out of range (%2)").arg(i).arg(_count));
    const qint64 at = _offsetArray + qint64(_offSize) * i;
    return {_dataBase + _reader->uN(at, _offSize), _dataBase + _reader->uN(at + _offSize, _offSize)};
}

// ---- DICT

std::pair<double, qint64> parseCffReal(const FontReader& reader, qint64 position) {
    QByteArray text;
    qint64 p = position;
    // Two decimal digits or signs are packed in a byte, high nibble first. The bytes 0x1A 0x5F
    // give 1, point, 5 and the end mark, so the value is 1.5. A nibble of 0xd matches no branch
    // and adds nothing.
    for (;;) {
        const quint32 byte = reader.u8(p++);
        for (const quint32 nibble : {byte >> 4, byte & 0xF}) {
            if (nibble <= 9)
                text += char('0' + nibble);
            else if (nibble == 0xa)
                text += '.';
            else if (nibble == 0xb)
                text += 'E';
            else if (nibble == 0xc)
                text += "E-";
            else if (nibble == 0xe)
                text += '-';
            else if (nibble == 0xf) {
                bool ok = false;
                const double value = text.toDouble(&ok);
                // Text that is no number, or too large for a double, yields 0 instead of an error.
                // The returned position is past the whole byte, even if the end mark was its high
                // nibble.
                return {ok && std::isfinite(value) ? value : 0.0, p};
            }
        }
    }
}

CffDict parseCffDict(const FontReader& reader, qint64 start, qint64 end,
                     const std::function<int(int)>* regionCount) {
    // Operands come before their operator, so they collect here until an operator stores them
    // under its key. A repeated key keeps the last operands, and operands with no operator after
    // them are dropped. Passing regionCount turns on blend handling for operator 23; without it,
    // 23 is an ordinary key.
    CffDict dict;
    std::vector<double> operands;
    int vsindex = 0;
    qint64 p = start;
    while (p < end) {
        const quint32 b0 = reader.u8(p++);
        if (b0 <= 21 || b0 == 22 || b0 == 24 || (b0 == 23 && !regionCount)) {
            int key = int(b0);
            // Two-byte operators get keys from 1200 up, so 12 followed by 7 becomes 1207 and
            // cannot collide with a one-byte operator.
            if (b0 == 12) key = 1200 + int(reader.u8(p++));
            // The index must take effect at once, because blends later in the same DICT ask for
            // the region count that belongs to it.
            if (key == 22 && !operands.empty()) vsindex = clampToInt(truncSat(operands.back()));
            dict[key] = operands;
            operands.clear();
        } else if (b0 == 23) {
            if (operands.empty()) continue;
            const qint64 n = truncSat(operands.back());
            operands.pop_back();
            const qint64 k = (*regionCount)(vsindex);
            const qint64 m = qint64(operands.size());
            // A blend holds n default values followed by n × k deltas, and only the defaults are
            // kept. With n = 2, k = 3 and 8 operands, 2 ≤ 8 / 4 holds and 2 remain. Dividing in
            // the test keeps a huge n from overflowing a product.
            if (n >= 0 && n <= m / (k + 1)) operands.resize(size_t(m - n * k));
        } else if (b0 == 28) {
            operands.push_back(reader.i16(p));
            p += 2;
        } else if (b0 == 29) {
            operands.push_back(reader.i32(p));
            p += 4;
        } else if (b0 == 30) {
            auto [value, next] = parseCffReal(reader, p);
            operands.push_back(value);
            p = next;
        } else if (b0 >= 32 && b0 <= 246) {
            operands.push_back(double(b0) - 139);
        } else if (b0 >= 247 && b0 <= 250) {
            // The two-byte forms continue where the one-byte form stops at 107: bytes 247, 0 give
            // 108 and 250, 255 give 768 + 255 + 108 = 1131. The next branch mirrors this for -108
            // to -1131.
            operands.push_back((double(b0) - 247) * 256 + reader.u8(p++) + 108);
        } else if (b0 >= 251 && b0 <= 254) {
            operands.push_back(-(double(b0) - 251) * 256 - reader.u8(p++) - 108);
        } else {
            throw FontFormatException(QStringLiteral("Invalid CFF DICT byte %1").arg(b0));
        }
    }
    return dict;
}

namespace {

// The integer value of an entry: its first operand truncated toward zero; none without operands.
std::optional<qint64> intEntry(const CffDict& dict, int key) {
    auto it = dict.find(key);
    if (it == dict.end() || it->second.empty()) return std::nullopt;
    return truncSat(it->second.front());
}

std::optional<std::pair<qint64, qint64>> privateEntry(const CffDict& dict) {
    auto it = dict.find(18);
    // The size comes first and the offset second, and a lone operand counts as no entry.
    if (it == dict.end() || it->second.size() < 2) return std::nullopt;
    return std::pair{truncSat(it->second[0]), truncSat(it->second[1])};
}

qint64 subroutineBias(qint64 count) {
    // The bias lets small signed operands reach the first subroutines: with 100 subroutines,
    // operand -107 calls number 0 and -7 calls number 100 - 0 - 0, which is just out of range.
    return count <= 1239 ? 107 : count <= 33899 ? 1131 : 32768;
}

}  // namespace

std::optional<FontMatrix> cffMatrixOf(const CffDict& dict) {
    auto it = dict.find(1207);
    if (it == dict.end() || it->second.size() < 6) return std::nullopt;
    FontMatrix m;
    std::copy_n(it->second.begin(), 6, m.begin());
    return m;
}

FontMatrix multiplyFontMatrix(const FontMatrix& p, const FontMatrix& t) {
    // The product applies p first and t second, with points as row vectors, so the order of the
    // arguments matters. The last two entries carry p's translation through t before adding t's
    // own.
    return {p[0] * t[0] + p[1] * t[2], p[0] * t[1] + p[1] * t[3],        p[2] * t[0] + p[3] * t[2],
            p[2] * t[1] + p[3] * t[3], p[4] * t[0] + p[5] * t[2] + t[4], p[4] * t[1] + p[5] * t[3] + t[5]};
}

GlyphPath applyFontMatrix(const GlyphPath& path, const std::optional<FontMatrix>& matrix, int unitsPerEm) {
    if (!matrix) return path;
    FontMatrix s;
    // The matrix maps to a unit em, so scaling by unitsPerEm brings the result back to font units.
    // A scale of 0.001 with 1000 units per em becomes 1, and the path is returned unchanged below.
    for (int i = 0; i < 6; ++i) s[size_t(i)] = (*matrix)[size_t(i)] * unitsPerEm;
    if (std::abs(s[0] - 1) < 1e-9 && std::abs(s[3] - 1) < 1e-9 && std::abs(s[1]) < 1e-9 &&
        std::abs(s[2]) < 1e-9 && std::abs(s[4]) < 1e-9 && std::abs(s[5]) < 1e-9)
        return path;
    auto mapX = [&](double x, double y) { return s[0] * x + s[2] * y + s[4]; };
    auto mapY = [&](double x, double y) { return s[1] * x + s[3] * y + s[5]; };
    std::vector<PathCommand> out;
    out.reserve(path.commands().size());
    for (PathCommand c : path.commands()) {
        if (c.verb == PathVerb::ClosePath) {
            out.push_back(c);
            continue;
        }
        PathCommand m = c;
        m.x = mapX(c.x, c.y);
        m.y = mapY(c.x, c.y);
        m.x1 = mapX(c.x1, c.y1);
        m.y1 = mapY(c.x1, c.y1);
        m.x2 = mapX(c.x2, c.y2);
        m.y2 = mapY(c.x2, c.y2);
        // Mapping an unused control point would leave the translation in it. Resetting those
        // fields to 0 keeps them neutral; a quadratic curve still keeps its first control point.
        if (c.verb != PathVerb::CubicTo) m.x2 = m.y2 = 0;
        if (c.verb != PathVerb::CubicTo && c.verb != PathVerb::QuadTo) m.x1 = m.y1 = 0;
        out.push_back(m);
    }
    return GlyphPath(std::move(out));
}

// ---- CFF

CffFont::CffFont(const FontReader& reader, qint64 t) : _reader(reader) {
    const qint64 headerSize = reader.u8(t + 2);
    // The INDEX structures lie back to back with no offsets of their own, so the names and strings
    // are read just to find where the next one starts.
    const CffIndex names(reader, t + headerSize);
    const CffIndex topDicts(reader, names.end());
    const CffIndex strings(reader, topDicts.end());
    _globalSubrs = CffIndex(reader, strings.end());
    // Only the first Top DICT is used. If there is none, item throws a FontFormatException.
    const auto [topStart, topEnd] = topDicts.item(0);
    const CffDict top = parseCffDict(reader, topStart, topEnd);
    _topMatrix = cffMatrixOf(top);
    const auto charStrings = intEntry(top, 17);
    if (!charStrings) throw FontFormatException(QStringLiteral("CFF has no CharStrings"));
    _charStrings = CffIndex(reader, t + *charStrings);
    const auto fdArray = intEntry(top, 1236);
    if (!fdArray) {
        // Without an FDArray there is a single Private DICT. Its subroutines go in slot 0, which
        // outline picks when no FDSelect was read.
        _localSubrs.push_back(privateSubrs(top, t));
        return;
    }
    const CffIndex fonts(reader, t + *fdArray);
    for (qint64 i = 0; i < fonts.count(); ++i) {
        const auto [start, end] = fonts.item(i);
        const CffDict fontDict = parseCffDict(reader, start, end);
        // Both lists grow together, even when an entry is empty, so that one font DICT number
        // indexes subroutines and matrices alike.
        _localSubrs.push_back(privateSubrs(fontDict, t));
        _fdMatrices.push_back(cffMatrixOf(fontDict));
    }
    // This has to follow the reading of the charstrings, since their count sets the length of the
    // glyph map.
    if (const auto fdSelect = intEntry(top, 1237)) _fdSelect = parseFdSelect(t + *fdSelect);
}

std::optional<CffIndex> CffFont::privateSubrs(const CffDict& dict, qint64 t) const {
    const auto entry = privateEntry(dict);
    if (!entry) return std::nullopt;
    const auto [size, offset] = *entry;
    const CffDict priv = parseCffDict(_reader, t + offset, t + offset + size);
    const auto subrs = intEntry(priv, 19);
    if (!subrs) return std::nullopt;
    // The Subrs offset counts from the Private DICT, not from the table. With t = 1000, a Private
    // offset of 200 and a Subrs offset of 50, the INDEX is at 1250.
    return CffIndex(_reader, t + offset + *subrs);
}

namespace {

std::vector<int> readFdSelect(const FontReader& reader, qint64 p, qint64 glyphCount, bool allowFormat4) {
    // Glyphs that no range covers stay with font DICT 0, and an unsupported format leaves the
    // whole map at 0.
    std::vector<int> fds(size_t(glyphCount), 0);
    const quint32 format = reader.u8(p);
    OpsBudget budget(reader);
    if (format == 0) {
        reader.check(p + 1, glyphCount);
        for (qint64 g = 0; g < glyphCount; ++g) fds[size_t(g)] = int(reader.u8(p + 1 + g));
    } else if (format == 3 || (format == 4 && allowFormat4)) {
        const bool wide = format == 4;
        const qint64 nRanges = wide ? reader.u32(p + 1) : reader.u16(p + 1);
        for (qint64 r = 0; r < nRanges; ++r) {
            // A range stores only its first glyph, and its limit is the first glyph of the next
            // record, or the closing sentinel for the last range. Records take 3 bytes in format 3
            // and 6 in format 4, so the limit is read at p + 6 or p + 11 for range 0. Firsts of 0
            // and 5 cover glyphs 0 to 4.
            const qint64 first = wide ? reader.u32(p + 5 + 6 * r) : reader.u16(p + 3 + 3 * r);
            const int fd = int(wide ? reader.u16(p + 9 + 6 * r) : reader.u8(p + 5 + 3 * r));
            const qint64 limit = std::min(
                glyphCount, wide ? qint64(reader.u32(p + 11 + 6 * r)) : qint64(reader.u16(p + 6 + 3 * r)));
            // The cost is charged before the fill. Ranges may overlap, so a table could otherwise
            // rewrite the full map for each range; the extra 1 makes empty ranges count too.
            budget.spend(1 + std::max<qint64>(0, limit - first));
            for (qint64 g = first; g < limit; ++g) fds[size_t(g)] = fd;
        }
    }
    return fds;
}

}  // namespace

std::vector<int> CffFont::parseFdSelect(qint64 p) const {
    return readFdSelect(_reader, p, _charStrings.count(), false);
}

std::optional<FontMatrix> CffFont::fontMatrix(int glyph) const {
    int fd = 0;
    // A glyph outside the map falls back to font DICT 0 rather than failing.
    if (_fdSelect && glyph >= 0 && size_t(glyph) < _fdSelect->size()) fd = (*_fdSelect)[size_t(glyph)];
    const std::optional<FontMatrix> fdMatrix =
        fd >= 0 && size_t(fd) < _fdMatrices.size() ? _fdMatrices[size_t(fd)] : std::nullopt;
    if (!fdMatrix) return _topMatrix;
    if (!_topMatrix) return fdMatrix;
    // With both matrices present, the font DICT's applies first and the top one to its result. If
    // one is absent, the other is returned alone above.
    return multiplyFontMatrix(*fdMatrix, *_topMatrix);
}

GlyphPath CffFont::outline(int glyph) const {
    if (glyph < 0 || glyph >= _charStrings.count()) return GlyphPath();
    const int fd = _fdSelect ? (*_fdSelect)[size_t(glyph)] : 0;
    // The pointer is null when the font DICT has no local subroutines; the interpreter then
    // ignores calls to them.
    const CffIndex* local = fd >= 0 && size_t(fd) < _localSubrs.size() && _localSubrs[size_t(fd)]
                                ? &*_localSubrs[size_t(fd)]
                                : nullptr;
    Type2Interpreter interpreter(_reader, _globalSubrs, local);
    const auto [start, end] = _charStrings.item(glyph);
    // The path comes out in charstring coordinates. The font matrix is not applied here; it is
    // available from fontMatrix, and applyFontMatrix does the mapping.
    interpreter.run(start, end, 0);
    interpreter.finish();
    return GlyphPath(interpreter.takeCommands());
}

// ---- CFF2

Cff2Font::Cff2Font(const FontReader& reader, qint64 t) : _reader(reader) {
    const qint64 headerSize = reader.u8(t + 2);
    const qint64 topLength = reader.u16(t + 3);
    // CFF2 has no name or string INDEX. The Top DICT follows the header directly, its length is in
    // the header, and the global subroutines start right after it.
    const CffDict top = parseCffDict(reader, t + headerSize, t + headerSize + topLength);
    _topMatrix = cffMatrixOf(top);
    _globalSubrs = CffIndex(reader, t + headerSize + topLength, true);
    const auto charStrings = intEntry(top, 17);
    if (!charStrings) throw FontFormatException(QStringLiteral("CFF2 has no CharStrings"));
    _charStrings = CffIndex(reader, t + *charStrings, true);
    if (const qint64 v = intEntry(top, 24).value_or(0); v != 0) {
        // The extra 2 skips the 16-bit length in front of the store. The store must exist before
        // the Private DICTs are parsed below, because their blends ask it for region counts.
        _storeOffset = t + v + 2;
        _store = std::make_shared<ItemVariationStore>(reader, *_storeOffset, std::vector<double>{});
    }
    if (const auto fdArray = intEntry(top, 1236)) {
        const CffIndex fonts(reader, t + *fdArray, true);
        for (qint64 i = 0; i < fonts.count(); ++i) {
            const auto [start, end] = fonts.item(i);
            _privates.push_back(privateFrom(parseCffDict(reader, start, end), t));
        }
    }
    // With fewer than two font DICTs there is nothing to select, so the map is left out and
    // outline uses number 0.
    if (const auto fdSelect = intEntry(top, 1237); fdSelect && _privates.size() >= 2)
        _fdSelect = parseFdSelect(t + *fdSelect);
}

int Cff2Font::regionCount(int vsindex) const {
    // Without a store there are no regions, so a blend in a Private DICT removes just its count
    // and keeps the values.
    return _store ? _store->regionCount(vsindex) : 0;
}

Cff2Font::Private Cff2Font::privateFrom(const CffDict& fontDict, qint64 t) const {
    const auto entry = privateEntry(fontDict);
    if (!entry) return {};
    const auto [size, offset] = *entry;
    const std::function<int(int)> count = [this](int vsindex) { return regionCount(vsindex); };
    const CffDict priv = parseCffDict(_reader, t + offset, t + offset + size, &count);
    Private result;
    if (const auto subrs = intEntry(priv, 19)) result.subrs = CffIndex(_reader, t + offset + *subrs, true);
    // This is the starting vsindex for the charstrings of this font DICT; a charstring can still
    // replace it with operator 15.
    result.vsindex = clampToInt(intEntry(priv, 22).value_or(0));
    return result;
}

std::vector<int> Cff2Font::parseFdSelect(qint64 p) const {
    return readFdSelect(_reader, p, _charStrings.count(), true);
}

std::shared_ptr<ItemVariationStore> Cff2Font::variationStore(const std::vector<double>& coordinates) const {
    if (!_storeOffset) return nullptr;
    // Builds a new store for the given coordinates and leaves the one made by the constructor,
    // which has an empty coordinate list, as it is.
    return std::make_shared<ItemVariationStore>(_reader, *_storeOffset, coordinates);
}

GlyphPath Cff2Font::outline(int glyph, ItemVariationStore* store) const {
    if (glyph < 0 || glyph >= _charStrings.count()) return GlyphPath();
    const int fd = _fdSelect ? (*_fdSelect)[size_t(glyph)] : 0;
    const Private none;
    const Private& priv = fd >= 0 && size_t(fd) < _privates.size() ? _privates[size_t(fd)] : none;
    ItemVariationStore* variations = store ? store : _store.get();
    Type2Interpreter interpreter(_reader, _globalSubrs, priv.subrs ? &*priv.subrs : nullptr, true, variations,
                                 priv.vsindex);
    const auto [start, end] = _charStrings.item(glyph);
    interpreter.run(start, end, 0);
    interpreter.finish();
    return GlyphPath(interpreter.takeCommands());
}

// ---- Type 2 charstrings

Type2Interpreter::Type2Interpreter(const FontReader& reader, const CffIndex& globalSubrs,
                                   const CffIndex* localSubrs, bool cff2, ItemVariationStore* variations,
                                   int vsindex)
    : _reader(reader),
      _globalSubrs(globalSubrs),
      _localSubrs(localSubrs),
      _cff2(cff2),
      _variations(variations),
      _vsindex(vsindex),
      _widthDone(cff2) {
    // This only avoids early reallocations; the stack can grow past 48 operands.
    _stack.reserve(48);
}

void Type2Interpreter::moveTo(double px, double py) {
    // Charstrings do not close contours themselves, so starting a new one closes the one before.
    // The last contour has no move after it and is closed by finish.
    if (_open) _commands.push_back(PathCommand::closePath());
    _x = px;
    _y = py;
    _commands.push_back(PathCommand::moveTo(px, py));
    _open = true;
}

void Type2Interpreter::curveTo(double x1, double y1, double x2, double y2, double px, double py) {
    // Takes absolute points and moves the current point to the end of the curve, so callers that
    // chain curves can read _x and _y for the next one.
    _x = px;
    _y = py;
    _commands.push_back(PathCommand::cubicTo(x1, y1, x2, y2, px, py));
}

void Type2Interpreter::finish() {
    if (_open) _commands.push_back(PathCommand::closePath());
    _open = false;
}

void Type2Interpreter::takeWidth(bool condition) {
    // A CFF charstring may put its width below the operands of its first stack-clearing operator.
    // Only that first call can remove it, and callers must make the call before using s[0], since
    // the erase shifts the operands down. In CFF2 the flag starts set, so nothing is removed.
    if (_widthDone) return;
    _widthDone = true;
    if (condition && !_stack.empty()) _stack.erase(_stack.begin());
}

void Type2Interpreter::stems() {
    // Stems come in pairs, so an odd count reveals the width. Five operands at the start drop the
    // width and add 2 stems.
    takeWidth(_stack.size() % 2 == 1);
    _stemCount += qint64(_stack.size() / 2);
    _stack.clear();
}

double Type2Interpreter::pop() {
    // An empty stack yields 0, so operators short of operands compute with zeros instead of
    // failing.
    if (_stack.empty()) return 0;
    const double v = _stack.back();
    _stack.pop_back();
    return v;
}

void Type2Interpreter::blend() {
    if (_stack.empty()) return;
    const qint64 n = truncSat(pop());
    const qint64 k = _variations ? _variations->regionCount(_vsindex) : 0;
    const qint64 m = qint64(_stack.size());
    // A count that does not fit the stack discards all operands. Comparing against a quotient
    // avoids an overflowing product.
    if (n < 0 || n > m / (k + 1)) {
        _stack.clear();
        return;
    }
    // The last n defaults and their n × k deltas form the blend, and operands below base are left
    // alone. With k = 2, scalars 0.5 and 1, and the stack 100, 10, 20 with n = 1, the result is
    // 100 + 5 + 20 = 125.
    const qint64 base = m - (k + 1) * n;
    if (k > 0) {
        const std::vector<double>& scalars = _variations->regionScalars(_vsindex);
        for (qint64 i = 0; i < n; ++i) {
            double sum = 0;
            for (qint64 j = 0; j < k && size_t(j) < scalars.size(); ++j)
                if (scalars[size_t(j)] != 0) sum += scalars[size_t(j)] * _stack[size_t(base + n + k * i + j)];
            _stack[size_t(base + i)] += sum;
        }
        // The deltas are removed only after all sums are done, leaving the n blended values for
        // the next operator.
        _stack.resize(size_t(base + n));
    }
}

void Type2Interpreter::escape(quint32 code) {
    auto push = [this](double v) { _stack.push_back(v); };
    switch (code) {
        case 3: {
            // The right operand was pushed last, so it is popped first. Declarators in one
            // declaration are evaluated from left to right, which makes this order reliable for
            // subtraction and division too.
            const double b = pop(), a = pop();
            push(a != 0 && b != 0 ? 1 : 0);
            return;
        }
        case 4: {
            const double b = pop(), a = pop();
            push(a != 0 || b != 0 ? 1 : 0);
            return;
        }
        case 5:
            push(pop() == 0 ? 1 : 0);
            return;
        case 9:
            push(std::abs(pop()));
            return;
        case 10: {
            const double b = pop(), a = pop();
            push(a + b);
            return;
        }
        case 11: {
            const double b = pop(), a = pop();
            push(a - b);
            return;
        }
        case 12: {
            const double b = pop(), a = pop();
            push(b == 0 ? 0 : a / b);
            return;
        }
        case 14:
            push(-pop());
            return;
        case 15: {
            const double b = pop(), a = pop();
            push(a == b ? 1 : 0);
            return;
        }
        case 18:
            if (!_stack.empty()) _stack.pop_back();
            return;
        case 20: {
            const qint64 i = truncSat(pop());
            const double value = pop();
            // Both operands are consumed even when the index is out of range; the store is then
            // skipped, and reading such an index gives 0.
            if (i >= 0 && i < 32) _transient[size_t(i)] = value;
            return;
        }
        case 21: {
            const qint64 i = truncSat(pop());
            push(i >= 0 && i < 32 ? _transient[size_t(i)] : 0);
            return;
        }
        case 22: {
            const double q2 = pop(), q1 = pop(), p2 = pop(), p1 = pop();
            push(q1 <= q2 ? p1 : p2);
            return;
        }
        case 23:
            // A constant in place of a random number gives the same outline each time the glyph is
            // drawn.
            push(0.5);
            return;
        case 24: {
            const double b = pop(), a = pop();
            push(a * b);
            return;
        }
        case 26: {
            const double a = pop();
            // Zero, negative values and NaN give 0, which also keeps r from starting at zero in
            // the division below.
            if (!(a > 0)) {
                push(0);
                return;
            }
            double r = a;
            // Newton's iteration for the square root: for 4 the values run 2.5, 2.05 and on
            // towards 2. The fixed number of steps bounds the work.
            for (int i = 0; i < 30; ++i) r = (r + a / r) * 0.5;
            push(r);
            return;
        }
        case 27: {
            const double a = pop();
            push(a);
            push(a);
            return;
        }
        case 28: {
            const double b = pop(), a = pop();
            push(b);
            push(a);
            return;
        }
        case 29: {
            // A negative index counts as 0 and so copies the top operand, while an index past the
            // bottom pushes 0.
            const qint64 i = std::max<qint64>(0, truncSat(pop()));
            const qint64 m = qint64(_stack.size());
            push(i < m ? _stack[size_t(m - 1 - i)] : 0);
            return;
        }
        case 30: {
            const qint64 j = truncSat(pop());
            const qint64 k = truncSat(pop());
            const qint64 m = qint64(_stack.size());
            if (k >= 1 && k <= m) {
                // The double modulo turns a negative roll into a right shift. With j = -1 and k =
                // 3 the shift is 2, so a, b, c becomes b, c, a. The check on k above also rules
                // out a modulo by zero.
                const qint64 shift = ((j % k) + k) % k;
                // Position p moves to (p + shift) mod k: a right rotation by shift.
                std::rotate(_stack.begin() + (m - k), _stack.begin() + (m - shift), _stack.end());
            }
            return;
        }
        case 34:
        case 35:
        case 36:
        case 37: {
            const auto& d = _stack;
            const double x0 = _x, y0 = _y;
            if (code == 34 && d.size() >= 7) {
                const double c1x = x0 + d[0], c2x = c1x + d[1], c2y = y0 + d[2], ex = c2x + d[3];
                // This flex starts and ends at height y0, and its two curves meet at c2y, so seven
                // operands are enough for both.
                curveTo(c1x, y0, c2x, c2y, ex, c2y);
                const double e1x = ex + d[4], e2x = e1x + d[5], e3x = e2x + d[6];
                curveTo(e1x, c2y, e2x, y0, e3x, y0);
            } else if (code == 35 && d.size() >= 12) {
                for (int c = 0; c < 2; ++c) {
                    const size_t o = size_t(6 * c);
                    const double c1x = _x + d[o], c1y = _y + d[o + 1];
                    // The second pass starts from the _x and _y left by the first curve. Twelve
                    // operands define both curves, and a thirteenth is not read.
                    const double c2x = c1x + d[o + 2], c2y = c1y + d[o + 3];
                    curveTo(c1x, c1y, c2x, c2y, c2x + d[o + 4], c2y + d[o + 5]);
                }
            } else if (code == 36 && d.size() >= 9) {
                const double c1x = x0 + d[0], c1y = y0 + d[1], c2x = c1x + d[2], c2y = c1y + d[3];
                const double ex = c2x + d[4];
                curveTo(c1x, c1y, c2x, c2y, ex, c2y);
                const double e1x = ex + d[5], e2x = e1x + d[6], e2y = c2y + d[7];
                curveTo(e1x, c2y, e2x, e2y, e2x + d[8], y0);
            } else if (code == 37 && d.size() >= 11) {
                const double c1x = x0 + d[0], c1y = y0 + d[1], c2x = c1x + d[2], c2y = c1y + d[3];
                const double ex = c2x + d[4], ey = c2y + d[5];
                curveTo(c1x, c1y, c2x, c2y, ex, ey);
                const double f1x = ex + d[6], f1y = ey + d[7], f2x = f1x + d[8], f2y = f1y + d[9];
                const double dx = f2x - x0, dy = f2y - y0;
                // The last operand extends the longer direction and the other coordinate returns
                // to the start. With dx = 50 and dy = 3, the curve ends at f2x + d[10]
                // horizontally and at y0 vertically.
                if (std::abs(dx) > std::abs(dy))
                    curveTo(f1x, f1y, f2x, f2y, f2x + d[10], y0);
                else
                    curveTo(f1x, f1y, f2x, f2y, x0, f2y + d[10]);
            }
            _stack.clear();
            return;
        }
    }
    _stack.clear();
}

void Type2Interpreter::callSubroutine(const CffIndex* index, int depth) {
    // The operand is popped before the checks, so it never stays behind for the caller's next
    // operator, even when the call is ignored.
    const qint64 operand = truncSat(pop());
    if (!index) return;
    const qint64 number = operand + subroutineBias(index->count());
    if (number < 0 || number >= index->count()) return;
    // The callee ends with return or endchar; endchar also ends every caller.
    const auto [start, end] = index->item(number);
    run(start, end, depth + 1);
}

void Type2Interpreter::run(qint64 start, qint64 end, int depth) {
    if (depth > limits::kCffSubroutineDepth)
        throw FontFormatException(QStringLiteral("CFF subroutines too deep"));
    const FontReader& r = _reader;
    auto& s = _stack;
    qint64 p = start;
    while (p < end && !_ended) {
        // The counter belongs to the interpreter, so it covers numbers and operators in all
        // subroutine calls of a glyph. The depth limit alone would not stop short subroutines that
        // call each other many times.
        if (++_opCount > limits::kCffTokens)
            throw FontFormatException(QStringLiteral("CFF charstring too long"));
        const quint32 b0 = r.u8(p++);
        if (b0 >= 32) {
            if (b0 <= 246) {
                s.push_back(double(b0) - 139);
            } else if (b0 <= 250) {
                s.push_back((double(b0) - 247) * 256 + r.u8(p) + 108);
                p += 1;
            } else if (b0 <= 254) {
                s.push_back(-(double(b0) - 251) * 256 - r.u8(p) - 108);
                p += 1;
            } else {
                // Byte 255 introduces a 16.16 fixed-point number: the stored integer 98304 gives
                // 1.5.
                s.push_back(r.i32(p) / 65536.0);
                p += 4;
            }
            continue;
        }
        switch (b0) {
            case 28:
                s.push_back(r.i16(p));
                p += 2;
                continue;
            case 1:
            case 3:
            case 18:
            case 23:
                stems();
                continue;
            case 19:
            case 20:
                // Operands still on the stack are stems too, and they must be counted first
                // because the mask has one bit per stem. Nine stems take (9 + 7) / 8 = 2 bytes,
                // and a wrong count would make mask bytes run as operators.
                stems();
                p += (_stemCount + 7) / 8;
                continue;
            case 21:
                // The move needs two operands, so a third at the bottom is the width. The one-axis
                // moves below make the same test against one operand.
                takeWidth(s.size() > 2);
                if (s.size() >= 2) moveTo(_x + s[0], _y + s[1]);
                s.clear();
                continue;
            case 22:
                takeWidth(s.size() > 1);
                if (!s.empty()) moveTo(_x + s[0], _y);
                s.clear();
                continue;
            case 4:
                takeWidth(s.size() > 1);
                if (!s.empty()) moveTo(_x, _y + s[0]);
                s.clear();
                continue;
            case 5:
                for (size_t i = 0; i + 1 < s.size(); i += 2) lineTo(_x + s[i], _y + s[i + 1]);
                s.clear();
                continue;
            case 6:
            case 7: {
                // The operator sets the direction of the first line, and the lines then alternate
                // between the axes.
                bool horizontal = b0 == 6;
                for (double d : s) {
                    if (horizontal)
                        lineTo(_x + d, _y);
                    else
                        lineTo(_x, _y + d);
                    horizontal = !horizontal;
                }
                s.clear();
                continue;
            }
            case 8:
            case 24:
            case 25: {
                const size_t n = s.size();
                size_t i = 0;
                auto curve = [&](size_t o) {
                    const double c1x = _x + s[o], c1y = _y + s[o + 1];
                    const double c2x = c1x + s[o + 2], c2y = c1y + s[o + 3];
                    curveTo(c1x, c1y, c2x, c2y, c2x + s[o + 4], c2y + s[o + 5]);
                };
                if (b0 == 8) {
                    for (; i + 6 <= n; i += 6) curve(i);
                } else if (b0 == 24) {
                    // Stopping below 8 keeps two operands for the closing line. With 14 operands,
                    // curves start at 0 and 6 and the line uses 12 and 13.
                    for (; n - i >= 8; i += 6) curve(i);
                    if (n - i >= 2) lineTo(_x + s[i], _y + s[i + 1]);
                } else {
                    // Here the last six operands are kept for a curve. With 10 operands, lines use
                    // 0 to 3 and the curve starts at 4.
                    for (; n - i >= 8; i += 2) lineTo(_x + s[i], _y + s[i + 1]);
                    if (n - i >= 6) curve(i);
                }
                s.clear();
                continue;
            }
            case 26:
            case 27: {
                const size_t n = s.size();
                size_t i = 0;
                double extra = 0;
                // An odd operand in front shifts the start of the first curve across its main
                // direction. It is reset to 0 after that curve.
                if (n % 2 == 1) extra = s[i++];
                for (; i + 4 <= n; i += 4) {
                    if (b0 == 26) {
                        const double c1x = _x + extra, c1y = _y + s[i];
                        const double c2x = c1x + s[i + 1], c2y = c1y + s[i + 2];
                        curveTo(c1x, c1y, c2x, c2y, c2x, c2y + s[i + 3]);
                    } else {
                        const double c1x = _x + s[i], c1y = _y + extra;
                        const double c2x = c1x + s[i + 1], c2y = c1y + s[i + 2];
                        curveTo(c1x, c1y, c2x, c2y, c2x + s[i + 3], c2y);
                    }
                    extra = 0;
                }
                s.clear();
                continue;
            }
            case 30:
            case 31: {
                const size_t n = s.size();
                bool horizontal = b0 == 31;
                for (size_t i = 0; n - i >= 4; i += 4) {
                    // Curves start and end along an axis, so the end needs one coordinate less,
                    // except that the last curve may carry a fifth operand. With 9 operands, the
                    // curve at 0 gets 0 and the curve at 4 gets s[8].
                    const double f = n - i == 5 ? s[i + 4] : 0;
                    if (horizontal) {
                        const double c1x = _x + s[i], c1y = _y;
                        const double c2x = c1x + s[i + 1], c2y = _y + s[i + 2];
                        curveTo(c1x, c1y, c2x, c2y, c2x + f, c2y + s[i + 3]);
                    } else {
                        const double c1x = _x, c1y = _y + s[i];
                        const double c2x = _x + s[i + 1], c2y = c1y + s[i + 2];
                        curveTo(c1x, c1y, c2x, c2y, c2x + s[i + 3], c2y + f);
                    }
                    horizontal = !horizontal;
                }
                s.clear();
                continue;
            }
            case 10:
            case 29:
                if (s.empty()) return;
                callSubroutine(b0 == 10 ? _localSubrs : &_globalSubrs, depth);
                continue;
            case 11:
                return;
            case 14:
                takeWidth(s.size() % 2 == 1);
                s.clear();
                // The flag ends the loops of all calling runs as well, so no caller continues
                // after endchar.
                _ended = true;
                return;
            case 12:
                escape(r.u8(p));
                p += 1;
                continue;
            case 15:
                // Later blends in this charstring use the new index for their region count and
                // scalars, so it has to come before them.
                if (_cff2 && !s.empty()) _vsindex = clampToInt(truncSat(s.back()));
                s.clear();
                continue;
            case 16:
                // Unlike the drawing operators, a successful blend leaves its results on the stack
                // as operands for what follows.
                if (_cff2)
                    blend();
                else
                    s.clear();
                continue;
            default:
                // An operator with no case here drops its operands and the charstring goes on, so
                // leftovers cannot shift the arguments of the next operator.
                s.clear();
                continue;
        }
    }
}

}  // namespace tovik::otf
