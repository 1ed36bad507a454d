#pragma once
// The drawing items of a laid-out formula and the info that links each to its source. Items are
// immutable records; boxes (box.h) hold them in painting order.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kiv_latex/layout/geometry.h"
#include "kiv_latex/layout/shaper.h"
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/node_tree.h"
#include "kiv_latex/tex/source_span.h"

namespace tovik::otf {
class MathFont;
}
namespace tovik::latex {
class ParseResult;
}

namespace tovik::latex::layout {

// Links an item to the source span and node it came from, to class names, a link and an island.
// Copies share one record: items made together share the object (the painter joins the pieces of
// one stretched construction by it, see sameAs).
class ItemInfo {
  public:
    ItemInfo() = default;  // no span, no id; every such info is the same as every other
    // An info for a node of the parse result; its id is computed on the first nodeId() call.
    static ItemInfo forNode(std::shared_ptr<const ParseResult> result, NodeId node, SourceSpan span);
    static ItemInfo forSpan(SourceSpan span);

    const std::optional<SourceSpan>& span() const;
    // The node id, none for nodes that are not part of the parse tree. Computed at most once.
    std::optional<QString> nodeId() const;
    const QStringList& classes() const;
    const std::optional<QString>& link() const;
    std::optional<int> island() const;

    ItemInfo withSpan(SourceSpan span) const;
    ItemInfo withIsland(int island) const;
    // The class appended when given, the link replaced when given.
    ItemInfo wrap(const std::optional<QString>& addClass, const std::optional<QString>& link) const;
    bool sameAs(const ItemInfo& other) const { return _d == other._d; }

    struct Data;

  private:
    explicit ItemInfo(std::shared_ptr<Data> d) : _d(std::move(d)) {}
    std::shared_ptr<Data> _d;
};

// A path made from a font glyph keeps its source, so that the painter may draw the glyph.
struct GlyphSource {
    otf::MathFont* font = nullptr;
    int glyph = 0;
    Affine transform;  // outline units (y up) to box coordinates

    GlyphSource mapped(const Affine& t) const { return {font, glyph, t.times(transform)}; }
    GlyphSource moved(double dx, double dy) const { return {font, glyph, transform.moved(dx, dy)}; }
};

struct ItemBase {
    std::optional<LatexColor> color;  // none: the painter's current colour
    ItemInfo info;
};

struct GlyphItem : ItemBase {
    otf::MathFont* font = nullptr;
    int glyph = 0;
    double x = 0, y = 0, size = 1;
    bool mirrorable = false, flipped = false;
    bool inAssembly = false;  // a piece of a glyph assembly (a stretched delimiter or arrow)

    double advance() const;
    GlyphItem withFlip(bool f, double nx) const {
        GlyphItem g = *this;
        g.flipped = f;
        g.x = nx;
        return g;
    }
};

struct PathItem : ItemBase {
    std::optional<GlyphSource> source;
    PathCommands commands;
    std::optional<double> stroke;
    bool fill = false;

    // The glyph's outline mapped through the source's transform, filled.
    static PathItem glyph(const GlyphSource& source, ItemInfo info, std::optional<LatexColor> color = {});
};

struct RectItem : ItemBase {
    double x = 0, y = 0, width = 0, height = 0;
};

struct LineItem : ItemBase {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, thickness = 0;
    bool dashed = false;
};

struct TextItem : ItemBase {
    bool mirrored = false;
    std::optional<bool> rtl;
    QString text;
    TextFont font;
    double x = 0, y = 0, size = 1, width = 0;

    TextItem withReflected(bool m, double nx) const {
        TextItem t = *this;
        t.mirrored = m;
        t.x = nx;
        return t;
    }
};

struct ImageItem : ItemBase {
    bool mirrored = false;
    QString src;
    double x = 0, y = 0, width = 0, height = 0;
    std::optional<QString> alt;

    ImageItem withReflected(bool m, double nx) const {
        ImageItem t = *this;
        t.mirrored = m;
        t.x = nx;
        return t;
    }
};

using DisplayItem = std::variant<GlyphItem, PathItem, RectItem, LineItem, TextItem, ImageItem>;

const ItemBase& itemBase(const DisplayItem& item);
DisplayItem translated(const DisplayItem& item, double dx, double dy);
// The item moved by (dx, dy) in place.
void translate(DisplayItem& item, double dx, double dy);
DisplayItem decorated(const DisplayItem& item, const std::optional<QString>& addClass,
                      const std::optional<LatexColor>& color, const std::optional<QString>& link);
DisplayItem withInfo(const DisplayItem& item, ItemInfo info);

using Items = std::vector<DisplayItem>;

// A filled rectangle with its top-left corner at (x, y); a straight line of a thickness.
RectItem rectItem(double x, double y, double width, double height, std::optional<LatexColor> color,
                  ItemInfo info);
LineItem lineItem(double x1, double y1, double x2, double y2, double thickness,
                  std::optional<LatexColor> color, ItemInfo info, bool dashed = false);

}  // namespace tovik::latex::layout
