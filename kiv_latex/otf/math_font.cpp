/*
 * Converts a parsed font and its MATH data from design units to em by dividing by the units per
 * em. Metrics, stretch constructions and script alternates are worked out on first request and
 * kept in the object, so the references and pointers handed out stay valid as long as the font
 * object does. Variation instances are derived from one base font, which holds them weakly while
 * they hold it strongly, so neither side leaks the other.
 */
#include "kiv_latex/otf/math_font.h"

#include "kiv_latex/otf/gsub_table.h"

namespace tovik::otf {

// Members initialize in declaration order: _font is set before _em reads through it, when the
// parameter font has already been moved from.
MathFont::MathFont(std::shared_ptr<OpenTypeFont> font, std::shared_ptr<MathTable> math,
                   std::shared_ptr<MathFont> base)
    : _font(std::move(font)), _math(std::move(math)), _em(_font->unitsPerEm()), _base(std::move(base)) {}

std::shared_ptr<MathFont> MathFont::create(std::shared_ptr<OpenTypeFont> font) {
    auto math = font->math();
    if (!math)
        throw FontFormatException(u'\'' + font->familyName().value_or(QStringLiteral("null")) +
                                  QStringLiteral("' has no MATH table; it cannot be used as a math font"));
    return std::shared_ptr<MathFont>(new MathFont(std::move(font), std::move(math), nullptr));
}

std::shared_ptr<MathFont> MathFont::fromBytes(QByteArray bytes, const AxisValues& variations) {
    auto font = create(OpenTypeFont::parse(std::move(bytes)));
    return variations.isEmpty() ? font : font->instance(variations);
}

std::shared_ptr<MathFont> MathFont::latinModern() {
    static std::shared_ptr<MathFont> slot;
    if (!slot) slot = fromBytes(latinModernMathBytes());
    return slot;
}

std::shared_ptr<MathFont> MathFont::stixTwo() {
    static std::shared_ptr<MathFont> slot;
    if (!slot) slot = fromBytes(stixTwoMathBytes());
    return slot;
}

// An instance asked for another instance goes back to its base, so the variations are applied to
// the base font and not on top of earlier ones.
std::shared_ptr<MathFont> MathFont::instance(const AxisValues& variations) {
    std::shared_ptr<MathFont> base = _base ? _base : shared_from_this();
    std::shared_ptr<OpenTypeFont> container = base->_font->instance(variations);
    if (container == base->_font) return base;
    // The key is a raw address, but an entry that still locks keeps its container alive, so that
    // address cannot belong to another font. An expired entry is overwritten below.
    if (auto it = base->_instances.find(container.get()); it != base->_instances.end())
        if (auto existing = it->second.lock()) return existing;
    auto math = container->math();
    std::shared_ptr<MathFont> made(new MathFont(container, math ? math : base->_math, base));
    base->_instances[container.get()] = made;
    return made;
}

const GlyphMetrics& MathFont::metrics(int glyph) {
    // The low 8 bits pick the slot: glyphs 44 and 300 share slot 44 and evict each other. The
    // pointer test matters for glyph 0, which equals the number in a slot not yet filled.
    auto& recent = _recentMetrics[size_t(glyph) & (kRecentMetrics - 1)];
    if (recent.first == glyph && recent.second) return *recent.second;
    auto it = _metrics.find(glyph);
    if (it == _metrics.end()) it = _metrics.emplace(glyph, measure(glyph)).first;
    recent = {glyph, &it->second};
    return it->second;
}

GlyphMetrics MathFont::measure(int glyph) {
    const GlyphBounds b = _font->outline(glyph).bounds();
    GlyphMetrics m;
    m.advance = em(_font->advance(glyph));
    m.height = em(b.yMax);
    m.depth = em(-b.yMin);
    m.inkLeft = em(b.xMin);
    m.inkRight = em(b.xMax);
    m.italicCorrection = em(_math->italicsCorrection(glyph).value_or(0));
    // Without an attachment point the accent sits over the middle of the ink: xMin 50 and xMax 450
    // at 1000 units per em give 0.25. A glyph without ink width uses half its advance.
    if (const auto accent = _math->topAccentAttachment(glyph))
        m.topAccent = em(*accent);
    else
        m.topAccent = b.xMax > b.xMin ? (b.xMin + b.xMax) / _em / 2 : m.advance / 2;
    return m;
}

// These three constants are percentages, not lengths, so scaling them by the em would be wrong.
double MathFont::constant(MathConstant c) const {
    const int value = _math->constants()[c];
    if (c == MathConstant::scriptPercentScaleDown || c == MathConstant::scriptScriptPercentScaleDown ||
        c == MathConstant::radicalDegreeBottomRaisePercent)
        return value / 100.0;
    return em(value);
}

double MathFont::constant(QStringView name) const {
    const auto c = MathConstants::fromName(name);
    if (!c) throw ArgumentError(QStringLiteral("name"), QStringLiteral("no such constant"), name.toString());
    return constant(*c);
}

double MathFont::xHeight() {
    if (!_xHeight) _xHeight = em(_font->xHeight());
    return *_xHeight;
}

double MathFont::minConnectorOverlap() {
    if (!_minConnectorOverlap) _minConnectorOverlap = em(_math->minConnectorOverlap());
    return *_minConnectorOverlap;
}

std::optional<StretchInfo> MathFont::stretch(const GlyphConstruction* c) const {
    if (!c) return std::nullopt;
    StretchInfo info;
    for (const GlyphVariant& v : c->variants) info.variants.emplace_back(v.glyph, em(v.advance));
    for (const GlyphPart& p : c->parts)
        info.parts.push_back(
            {p.glyph, em(p.startConnector), em(p.endConnector), em(p.fullAdvance), p.extender});
    info.italicCorrection = em(c->italicsCorrection);
    return info;
}

// A glyph without a construction is stored as nullopt, so the table is not searched for it again.
const StretchInfo* MathFont::kept(std::unordered_map<int, std::optional<StretchInfo>>& made, int glyph,
                                  bool vertical) {
    auto it = made.find(glyph);
    if (it == made.end())
        it = made.emplace(glyph, stretch(vertical ? _math->verticalConstruction(glyph)
                                                  : _math->horizontalConstruction(glyph)))
                 .first;
    return it->second ? &*it->second : nullptr;
}

const StretchInfo* MathFont::verticalStretch(int glyph) {
    return kept(_verticalStretch, glyph, true);
}

const StretchInfo* MathFont::horizontalStretch(int glyph) {
    return kept(_horizontalStretch, glyph, false);
}

// Kern heights are stored in design units, so the height is scaled up before the lookup and the
// result scaled back: 0.5 em at 1000 units per em looks up 500.
double MathFont::kernAt(int glyph, MathKernCorner corner, double height) {
    const MathKernInfo* info = _math->kernInfo(glyph);
    if (!info) return 0;
    const MathKern* kern = info->corner(corner);
    if (!kern) return 0;
    return em(kern->at(height * _em));
}

// Level 1 takes the first alternate, and levels past the end of the list take the last: level 3
// with two alternates gives the second. Without a GSUB table an empty map is kept, which maps
// glyphs to themselves.
int MathFont::scriptVariant(int glyph, int level) {
    if (!_ssty) {
        const auto gsub = _font->gsub();
        _ssty = gsub ? gsub->feature(QStringLiteral("ssty")) : SubstitutionMap();
    }
    const SubstitutionMap& map = *_ssty;
    auto it = map.find(glyph);
    if (it == map.end() || it->second.empty() || level <= 0) return glyph;
    const auto& list = it->second;
    return list[size_t(std::min<qint64>(level - 1, qint64(list.size()) - 1))];
}

}  // namespace tovik::otf
