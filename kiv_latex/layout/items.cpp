/*
 * Builds and changes the display items of a layout and the info records that tie them to their
 * source. A record can be shared by many items, so the with and wrap methods change a copy of it.
 * Operations on an item visit its variant: translate works in place, while translated, decorated
 * and withInfo return a new item.
 */
#include "kiv_latex/layout/items.h"

#include "kiv_latex/layout/block_pool_p.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/parse_latex.h"

namespace tovik::latex::layout {

struct ItemInfo::Data {
    std::optional<SourceSpan> span;
    // The deferred id: asked of the result on the first request, then kept.
    std::shared_ptr<const ParseResult> result;
    // Looked up in result, which is held here so that it lives as long as the record.
    NodeId node = kNoNode;
    mutable bool idDone = false;
    mutable std::optional<QString> id;
    QStringList classes;
    std::optional<QString> link;
    std::optional<int> island;
};

namespace {
// Each glyph has its info: the record and its count share one of the pool's blocks.
template <typename... A>
std::shared_ptr<ItemInfo::Data> newData(A&&... a) {
    return std::allocate_shared<ItemInfo::Data>(detail::PoolAllocator<ItemInfo::Data>(),
                                                std::forward<A>(a)...);
}

// What an info without a record reads as (no span, no id): a default info holds no record, so
// that the many items made before their info is set cost no count.
const ItemInfo::Data& noInfo() {
    // Static, because span(), classes() and link() return references into it.
    static const ItemInfo::Data d;
    return d;
}
}  // namespace

ItemInfo ItemInfo::forNode(std::shared_ptr<const ParseResult> result, NodeId node, SourceSpan span) {
    auto d = newData();
    d->span = span;
    d->result = std::move(result);
    d->node = node;
    // With no result or no node there is nothing to look up, so the id is settled as absent.
    if (!d->result || node == kNoNode) d->idDone = true;
    return ItemInfo(std::move(d));
}

ItemInfo ItemInfo::forSpan(SourceSpan span) {
    auto d = newData();
    d->span = span;
    d->idDone = true;
    return ItemInfo(std::move(d));
}

const std::optional<SourceSpan>& ItemInfo::span() const {
    return _d ? _d->span : noInfo().span;
}

std::optional<QString> ItemInfo::nodeId() const {
    if (!_d) return std::nullopt;
    if (!_d->idDone) {
        // The flag is separate from the id so that a search that found nothing is remembered too
        // and not repeated.
        _d->idDone = true;
        _d->id = _d->result->findId(_d->node);
    }
    return _d->id;
}

const QStringList& ItemInfo::classes() const {
    return _d ? _d->classes : noInfo().classes;
}
const std::optional<QString>& ItemInfo::link() const {
    return _d ? _d->link : noInfo().link;
}
std::optional<int> ItemInfo::island() const {
    return _d ? _d->island : std::nullopt;
}

// Other items may hold the same record, so the change goes into a copy.
ItemInfo ItemInfo::withSpan(SourceSpan span) const {
    auto d = newData(_d ? *_d : noInfo());
    d->span = span;
    return ItemInfo(std::move(d));
}

ItemInfo ItemInfo::withIsland(int island) const {
    auto d = newData(_d ? *_d : noInfo());
    d->island = island;
    return ItemInfo(std::move(d));
}

// Classes pile up in the order of the calls, but a link replaces the earlier one, so with nested
// calls the outermost link stays.
ItemInfo ItemInfo::wrap(const std::optional<QString>& addClass, const std::optional<QString>& link) const {
    auto d = newData(_d ? *_d : noInfo());
    if (addClass) d->classes.append(*addClass);
    if (link) d->link = link;
    return ItemInfo(std::move(d));
}

// The font's advance is relative to the size: 0.5 at size 12 gives 6. Without a font the advance
// is 0.
double GlyphItem::advance() const {
    return font ? font->metrics(glyph).advance * size : 0;
}

// Keeps the glyph source beside the transformed outline, so the two must be changed together.
// Without a font the item has no commands.
PathItem PathItem::glyph(const GlyphSource& source, ItemInfo info, std::optional<LatexColor> color) {
    PathItem p;
    p.color = color;
    p.info = std::move(info);
    p.source = source;
    if (source.font) p.commands = source.transform.path(source.font->outline(source.glyph).commands());
    p.fill = true;
    return p;
}

RectItem rectItem(double x, double y, double width, double height, std::optional<LatexColor> color,
                  ItemInfo info) {
    RectItem r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.color = color;
    r.info = std::move(info);
    return r;
}

LineItem lineItem(double x1, double y1, double x2, double y2, double thickness,
                  std::optional<LatexColor> color, ItemInfo info, bool dashed) {
    LineItem l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.thickness = thickness;
    l.dashed = dashed;
    l.color = color;
    l.info = std::move(info);
    return l;
}

// The reference points into the given item and is valid only as long as that item. The stated
// return type makes all alternatives yield the base by reference.
const ItemBase& itemBase(const DisplayItem& item) {
    return std::visit([](const auto& i) -> const ItemBase& { return i; }, item);
}

namespace {
// One item of a known kind moved by (dx, dy).
template <typename T>
void shift(T& t, double dx, double dy) {
    // A line has two end points and a path has its commands; the other kinds are placed by a
    // single x and y.
    if constexpr (std::is_same_v<T, LineItem>) {
        t.x1 += dx;
        t.x2 += dx;
        t.y1 += dy;
        t.y2 += dy;
    } else if constexpr (std::is_same_v<T, PathItem>) {
        // In place: items are moved once for every box they are placed in.
        for (PathCommand& c : t.commands) {
            switch (c.verb) {
                case PathVerb::CubicTo:
                    c.x2 += dx;
                    c.y2 += dy;
                    [[fallthrough]];
                case PathVerb::QuadTo:
                    c.x1 += dx;
                    c.y1 += dy;
                    [[fallthrough]];
                case PathVerb::MoveTo:
                case PathVerb::LineTo:
                    c.x += dx;
                    c.y += dy;
                    break;
                case PathVerb::ClosePath:
                    break;
            }
        }
        // The source has to follow the commands, or it would still describe the glyph at its old
        // place.
        if (t.source) t.source = t.source->moved(dx, dy);
    } else {
        t.x += dx;
        t.y += dy;
    }
}
}  // namespace

void translate(DisplayItem& item, double dx, double dy) {
    std::visit([dx, dy](auto& t) { shift(t, dx, dy); }, item);
}

DisplayItem translated(const DisplayItem& item, double dx, double dy) {
    return std::visit(
        [dx, dy](const auto& i) -> DisplayItem {
            auto t = i;
            shift(t, dx, dy);
            return t;
        },
        item);
}

DisplayItem decorated(const DisplayItem& item, const std::optional<QString>& addClass,
                      const std::optional<LatexColor>& color, const std::optional<QString>& link) {
    return std::visit(
        [&](const auto& i) -> DisplayItem {
            using T = std::decay_t<decltype(i)>;
            T t = i;
            // With neither a class nor a link the record stays as it is, which saves making a
            // copy.
            if (addClass || link) t.info = i.info.wrap(addClass, link);
            // Images carry no colour. Elsewhere the colour only fills a gap: an item already
            // coloured by an inner node keeps its own.
            if constexpr (!std::is_same_v<T, ImageItem>)
                if (!t.color) t.color = color;
            return t;
        },
        item);
}

// Replaces the info as a whole, so classes, link and island of the old one are lost unless the new
// one carries them.
DisplayItem withInfo(const DisplayItem& item, ItemInfo info) {
    return std::visit(
        [&](const auto& i) -> DisplayItem {
            auto t = i;
            t.info = info;
            return t;
        },
        item);
}

}  // namespace tovik::latex::layout
