#pragma once
#include <QHash>
#include <array>
#include <map>
#include <unordered_map>

#include "kiv_latex/otf/cff_p.h"
#include "kiv_latex/otf/glyf_p.h"
#include "kiv_latex/otf/gsub_table.h"
#include "kiv_latex/otf/gvar_p.h"
#include "kiv_latex/otf/math_table.h"
#include "kiv_latex/otf/opentype_font.h"

namespace tovik::otf {

// What a font and its instances share: the file and its directory.
struct FontFile {
    QByteArray bytes;
    FontReader reader;
    std::vector<TableEntry> tables;
    QHash<QString, size_t> tableIndex;
};

struct CharMap {
    std::unordered_map<quint32, int> glyphs;
    std::vector<quint32> order;
    // The last answers by the code point's low bits: a formula asks for a few dozen code points
    // over and over, and a small table stays in cache where the map's nodes do not. A key is the
    // code point plus one (0: empty).
    static constexpr size_t kRecent = 512;
    std::array<quint64, kRecent> recentKeys{};
    std::array<int, kRecent> recentGlyphs{};
};

// A value computed on first use; nullopt until then. T may itself be a nullable pointer.
template <typename T>
using Lazy = std::optional<T>;

class OpenTypeFont::Private {
  public:
    std::shared_ptr<const FontFile> file;
    std::shared_ptr<OpenTypeFont> base;  // an instance keeps its root alive
    std::vector<double> coordinates;
    AxisValueList axisValues;
    std::map<QString, std::weak_ptr<OpenTypeFont>> instances;  // root only

    Lazy<int> unitsPerEm, indexToLocFormat, numberOfHMetrics, glyphCount, xHeight;
    Lazy<std::optional<QString>> familyName;
    Lazy<std::shared_ptr<FontVariationAxes>> axes;
    Lazy<std::unordered_map<quint32, int>> mvar;
    std::unordered_map<int, int> advances;
    Lazy<std::shared_ptr<ItemVariationStore>> hvar, gdefStore, cff2Store;
    Lazy<std::shared_ptr<CharMap>> cmap;
    Lazy<std::shared_ptr<CffFont>> cff;
    Lazy<std::shared_ptr<Cff2Font>> cff2;
    Lazy<std::shared_ptr<GlyfOutlines>> glyf;
    std::unordered_map<int, GlyphPath> outlines;
    Lazy<std::shared_ptr<GsubTable>> gsub;
    Lazy<std::shared_ptr<MathTable>> math;
};

}  // namespace tovik::otf
