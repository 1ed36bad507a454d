#pragma once
// Builds tiny fonts and tables in code for the reader tests.
#include <QByteArray>
#include <QString>
#include <array>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tovik::otf::testing {

// Big-endian byte writer.
class Bytes {
  public:
    Bytes& u8(quint32 v) { return put(v, 1); }
    Bytes& u16(quint32 v) { return put(v, 2); }
    Bytes& i16(qint32 v) { return put(quint32(v) & 0xFFFF, 2); }
    Bytes& u24(quint32 v) { return put(v, 3); }
    Bytes& u32(quint32 v) { return put(v, 4); }
    Bytes& tag(const char* t) {
        _b.append(t, 4);
        return *this;
    }
    Bytes& raw(const QByteArray& bytes) {
        _b.append(bytes);
        return *this;
    }
    Bytes& zeros(int n) {
        _b.append(QByteArray(n, '\0'));
        return *this;
    }
    // Overwrites a u16 at an earlier position (offsets known only later).
    void setU16(int at, quint32 v) {
        _b[at] = char(v >> 8);
        _b[at + 1] = char(v);
    }
    int size() const { return int(_b.size()); }
    const QByteArray& bytes() const { return _b; }
    operator QByteArray() const { return _b; }

  private:
    Bytes& put(quint32 v, int n) {
        for (int i = n - 1; i >= 0; --i) _b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray _b;
};

using Table = std::pair<const char*, QByteArray>;

// An sfnt with the tables in the given order, each 4-byte aligned.
inline QByteArray sfnt(const std::vector<Table>& tables, quint32 version = 0x00010000) {
    Bytes out;
    out.u32(version).u16(quint32(tables.size())).u16(0).u16(0).u16(0);
    qint64 offset = 12 + 16 * qint64(tables.size());
    std::vector<qint64> offsets;
    for (const auto& [tag, data] : tables) {
        offsets.push_back(offset);
        offset += (data.size() + 3) / 4 * 4;
    }
    for (size_t i = 0; i < tables.size(); ++i)
        out.tag(tables[i].first).u32(0).u32(quint32(offsets[i])).u32(quint32(tables[i].second.size()));
    for (const auto& [tag, data] : tables) {
        out.raw(data);
        out.zeros(int((4 - data.size() % 4) % 4));
    }
    return out;
}

inline QByteArray head(int unitsPerEm = 1000, int indexToLocFormat = 0) {
    Bytes b;
    b.zeros(18).u16(quint32(unitsPerEm)).zeros(30).i16(indexToLocFormat).zeros(2);
    return b;
}

inline QByteArray hhea(int numberOfHMetrics) {
    Bytes b;
    b.zeros(34).u16(quint32(numberOfHMetrics));
    return b;
}

inline QByteArray maxp(int numGlyphs) {
    Bytes b;
    b.u32(0x00005000).u16(quint32(numGlyphs));
    return b;
}

// One (advance, lsb) per glyph, all long metrics.
inline QByteArray hmtx(const std::vector<std::pair<int, int>>& metrics) {
    Bytes b;
    for (auto [advance, lsb] : metrics) b.u16(quint32(advance)).i16(lsb);
    return b;
}

// A format 12 cmap (3, 10) from (first code, last code, first glyph) groups.
inline QByteArray cmap12(const std::vector<std::array<quint32, 3>>& groups) {
    Bytes b;
    b.u16(0).u16(1).u16(3).u16(10).u32(12);
    b.u16(12).u16(0).u32(16 + 12 * quint32(groups.size())).u32(0).u32(quint32(groups.size()));
    for (const auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
    return b;
}

// The basic tables of a font with n glyphs, each of advance 500.
inline std::vector<Table> basicTables(int glyphs, int unitsPerEm = 1000) {
    return {{"head", head(unitsPerEm)},
            {"hhea", hhea(glyphs)},
            {"maxp", maxp(glyphs)},
            {"hmtx", hmtx(std::vector<std::pair<int, int>>(size_t(glyphs), {500, 0}))},
            {"cmap", cmap12({{0x41, 0x5A, 1}})}};
}

// A CFF INDEX with 4-byte offsets.
inline QByteArray cffIndex(const std::vector<QByteArray>& items) {
    Bytes b;
    b.u16(quint32(items.size()));
    if (items.empty()) return b;
    b.u8(4);
    quint32 offset = 1;
    b.u32(offset);
    for (const QByteArray& item : items) b.u32(offset += quint32(item.size()));
    for (const QByteArray& item : items) b.raw(item);
    return b;
}

// DICT operand as a 5-byte integer, so that sizes do not depend on values.
inline QByteArray dictInt(qint32 v) {
    Bytes b;
    b.u8(29).u32(quint32(v));
    return b;
}

// Type 2 charstring writer.
class CharString {
  public:
    CharString& n(int v) {
        _b.u8(28).i16(v);
        return *this;
    }
    CharString& fixed(double v) {
        _b.u8(255).u32(quint32(qint32(v * 65536)));
        return *this;
    }
    CharString& op(int code) {
        _b.u8(quint32(code));
        return *this;
    }
    CharString& esc(int code) {
        _b.u8(12).u8(quint32(code));
        return *this;
    }
    CharString& raw(std::initializer_list<int> bytes) {
        for (int v : bytes) _b.u8(quint32(v));
        return *this;
    }
    operator QByteArray() const { return _b; }

  private:
    Bytes _b;
};

struct CffContent {
    std::vector<QByteArray> charStrings;
    std::vector<QByteArray> globalSubrs;
    std::vector<QByteArray> localSubrs;
    QByteArray extraTopDict;  // e.g. a FontMatrix
};

// A "CFF " table with one Top DICT and one Private DICT (with Subrs when there are local subroutines).
inline QByteArray cffTable(const CffContent& content) {
    const QByteArray header("\x01\x00\x04\x04", 4);
    const QByteArray names = cffIndex({QByteArray("F")});
    const QByteArray strings = cffIndex({});
    const QByteArray globals = cffIndex(content.globalSubrs);
    const QByteArray charStrings = cffIndex(content.charStrings);
    const QByteArray locals = cffIndex(content.localSubrs);
    QByteArray priv;
    if (!content.localSubrs.empty())
        priv = dictInt(6) + QByteArray(1, char(19));  // Subrs right after the DICT
    // Top DICT: CharStrings (17) and Private (18), fixed-size operands.
    const int topSize = 5 + 1 + 5 + 5 + 1 + content.extraTopDict.size();
    const QByteArray topIndexProbe = cffIndex({QByteArray(topSize, '\0')});
    const int charStringsAt =
        header.size() + names.size() + topIndexProbe.size() + strings.size() + globals.size();
    const int privateAt = charStringsAt + charStrings.size();
    QByteArray top = dictInt(charStringsAt) + QByteArray(1, char(17)) + dictInt(priv.size()) +
                     dictInt(privateAt) + QByteArray(1, char(18)) + content.extraTopDict;
    return header + names + cffIndex({top}) + strings + globals + charStrings + priv + locals;
}

}  // namespace tovik::otf::testing

namespace tovik::otf::testing {

// An ItemVariationStore over one axis with one region (start, peak, end in F2DOT14 units) and one
// ItemVariationData of 8-bit deltas, one row per item.
inline QByteArray itemVariationStore(std::array<int, 3> region, const std::vector<int>& deltas) {
    Bytes b;
    b.u16(1).u32(12).u16(1).u32(12 + 10);  // format, region list at 12, one data at 22
    b.u16(1).u16(1).i16(region[0]).i16(region[1]).i16(region[2]);
    b.u16(quint32(deltas.size())).u16(0).u16(1).u16(0);
    for (int d : deltas) b.u8(quint32(d) & 0xFF);
    return b;
}

}  // namespace tovik::otf::testing
