#pragma once
// CFF and CFF2 table structure and the Type 2 charstring interpreter.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "kiv_latex/otf/font_reader.h"
#include "kiv_latex/otf/glyph_path.h"

namespace tovik::otf {

class ItemVariationStore;

// A CFF INDEX read in place; item positions are computed from the offset array on demand.
class CffIndex {
  public:
    CffIndex() = default;
    CffIndex(const FontReader& reader, qint64 offset, bool cff2 = false);

    qint64 count() const { return _count; }
    qint64 end() const { return _end; }
    // (start, end) of item i; throws for an index outside the INDEX.
    std::pair<qint64, qint64> item(qint64 i) const;

  private:
    const FontReader* _reader = nullptr;
    qint64 _offset = 0, _count = 0, _end = 0, _offsetArray = 0, _dataBase = 0;
    int _offSize = 0;
};

// Operator key (b0, or 1200 + second byte) -> operands.
using CffDict = std::map<int, std::vector<double>>;
using FontMatrix = std::array<double, 6>;

CffDict parseCffDict(const FontReader& reader, qint64 start, qint64 end,
                     const std::function<int(int)>* regionCount = nullptr);
std::pair<double, qint64> parseCffReal(const FontReader& reader, qint64 position);
std::optional<FontMatrix> cffMatrixOf(const CffDict& dict);
// p first, then t.
FontMatrix multiplyFontMatrix(const FontMatrix& p, const FontMatrix& t);
// Brings charstring units into font units; the same path when the scaled matrix is the identity.
GlyphPath applyFontMatrix(const GlyphPath& path, const std::optional<FontMatrix>& matrix, int unitsPerEm);

class CffFont {
  public:
    CffFont(const FontReader& reader, qint64 table);

    // In charstring units; empty for a glyph outside the CharStrings INDEX.
    GlyphPath outline(int glyph) const;
    std::optional<FontMatrix> fontMatrix(int glyph) const;
    qint64 glyphCount() const { return _charStrings.count(); }

  private:
    std::optional<CffIndex> privateSubrs(const CffDict& dict, qint64 table) const;
    std::vector<int> parseFdSelect(qint64 p) const;

    const FontReader& _reader;
    CffIndex _globalSubrs, _charStrings;
    std::vector<std::optional<CffIndex>> _localSubrs;
    std::optional<std::vector<int>> _fdSelect;
    std::optional<FontMatrix> _topMatrix;
    std::vector<std::optional<FontMatrix>> _fdMatrices;
};

class Cff2Font {
  public:
    Cff2Font(const FontReader& reader, qint64 table);

    GlyphPath outline(int glyph, ItemVariationStore* store) const;
    // A store at the vstore for the given coordinates; null without vstore.
    std::shared_ptr<ItemVariationStore> variationStore(const std::vector<double>& coordinates) const;
    const std::optional<FontMatrix>& topMatrix() const { return _topMatrix; }

  private:
    struct Private {
        std::optional<CffIndex> subrs;
        int vsindex = 0;
    };
    Private privateFrom(const CffDict& fontDict, qint64 table) const;
    std::vector<int> parseFdSelect(qint64 p) const;
    int regionCount(int vsindex) const;

    const FontReader& _reader;
    CffIndex _globalSubrs, _charStrings;
    std::optional<qint64> _storeOffset;
    std::shared_ptr<ItemVariationStore> _store;
    std::vector<Private> _privates;
    std::optional<std::vector<int>> _fdSelect;
    std::optional<FontMatrix> _topMatrix;
};

// One glyph interpretation of a Type 2 charstring (CFF, or CFF2 with blends).
class Type2Interpreter {
  public:
    Type2Interpreter(const FontReader& reader, const CffIndex& globalSubrs, const CffIndex* localSubrs,
                     bool cff2 = false, ItemVariationStore* variations = nullptr, int vsindex = 0);

    void run(qint64 start, qint64 end, int depth);
    void finish();
    std::vector<PathCommand> takeCommands() { return std::move(_commands); }

  private:
    void moveTo(double px, double py);
    void lineTo(double px, double py) { _commands.push_back(PathCommand::lineTo(_x = px, _y = py)); }
    void curveTo(double x1, double y1, double x2, double y2, double px, double py);
    void takeWidth(bool condition);
    void stems();
    void escape(quint32 code);
    void blend();
    double pop();
    void callSubroutine(const CffIndex* index, int depth);

    const FontReader& _reader;
    const CffIndex& _globalSubrs;
    const CffIndex* _localSubrs;
    bool _cff2;
    ItemVariationStore* _variations;
    int _vsindex;
    std::vector<PathCommand> _commands;
    std::vector<double> _stack;
    std::array<double, 32> _transient{};
    double _x = 0, _y = 0;
    qint64 _stemCount = 0;
    bool _open = false, _widthDone, _ended = false;
    int _opCount = 0;
};

}  // namespace tovik::otf
