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

    qint64 count() const { return count_; }
    qint64 end() const { return end_; }
    // (start, end) of item i; throws for an index outside the INDEX.
    std::pair<qint64, qint64> item(qint64 i) const;

  private:
    const FontReader* reader_ = nullptr;
    qint64 offset_ = 0, count_ = 0, end_ = 0, offsetArray_ = 0, dataBase_ = 0;
    int offSize_ = 0;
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
    qint64 glyphCount() const { return charStrings_.count(); }

  private:
    std::optional<CffIndex> privateSubrs(const CffDict& dict, qint64 table) const;
    std::vector<int> parseFdSelect(qint64 p) const;

    const FontReader& reader_;
    CffIndex globalSubrs_, charStrings_;
    std::vector<std::optional<CffIndex>> localSubrs_;
    std::optional<std::vector<int>> fdSelect_;
    std::optional<FontMatrix> topMatrix_;
    std::vector<std::optional<FontMatrix>> fdMatrices_;
};

class Cff2Font {
  public:
    Cff2Font(const FontReader& reader, qint64 table);

    GlyphPath outline(int glyph, ItemVariationStore* store) const;
    // A store at the vstore for the given coordinates; null without vstore.
    std::shared_ptr<ItemVariationStore> variationStore(const std::vector<double>& coordinates) const;
    const std::optional<FontMatrix>& topMatrix() const { return topMatrix_; }

  private:
    struct Private {
        std::optional<CffIndex> subrs;
        int vsindex = 0;
    };
    Private privateFrom(const CffDict& fontDict, qint64 table) const;
    std::vector<int> parseFdSelect(qint64 p) const;
    int regionCount(int vsindex) const;

    const FontReader& reader_;
    CffIndex globalSubrs_, charStrings_;
    std::optional<qint64> storeOffset_;
    std::shared_ptr<ItemVariationStore> store_;
    std::vector<Private> privates_;
    std::optional<std::vector<int>> fdSelect_;
    std::optional<FontMatrix> topMatrix_;
};

// One glyph interpretation of a Type 2 charstring (CFF, or CFF2 with blends).
class Type2Interpreter {
  public:
    Type2Interpreter(const FontReader& reader, const CffIndex& globalSubrs, const CffIndex* localSubrs,
                     bool cff2 = false, ItemVariationStore* variations = nullptr, int vsindex = 0);

    void run(qint64 start, qint64 end, int depth);
    void finish();
    std::vector<PathCommand> takeCommands() { return std::move(commands_); }

  private:
    void moveTo(double px, double py);
    void lineTo(double px, double py) { commands_.push_back(PathCommand::lineTo(x_ = px, y_ = py)); }
    void curveTo(double x1, double y1, double x2, double y2, double px, double py);
    void takeWidth(bool condition);
    void stems();
    void escape(quint32 code);
    void blend();
    double pop();
    void callSubroutine(const CffIndex* index, int depth);

    const FontReader& reader_;
    const CffIndex& globalSubrs_;
    const CffIndex* localSubrs_;
    bool cff2_;
    ItemVariationStore* variations_;
    int vsindex_;
    std::vector<PathCommand> commands_;
    std::vector<double> stack_;
    std::array<double, 32> transient_{};
    double x_ = 0, y_ = 0;
    qint64 stemCount_ = 0;
    bool open_ = false, widthDone_, ended_ = false;
    int opCount_ = 0;
};

}  // namespace tovik::otf
