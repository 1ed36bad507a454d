/*
 * Builds boxes as a tree of shared records and turns that tree into a flat list of drawing items
 * when one is needed. The combining methods compute the new metrics at once but only wrap the
 * existing records, with offsets or an operation to apply later. Reading the items walks the tree
 * through build, which applies offsets and operations from the innermost record outwards, and the
 * result is cached in the record. Records are reference counted, and a null record stands for a
 * box without items. A record's count also decides whether its items may be moved out or must be
 * copied.
 */
#include "kiv_latex/layout/box.h"

#include <algorithm>
#include <new>

#include "kiv_latex/layout/block_pool_p.h"

namespace tovik::latex::layout {

using detail::BoxRep;
using detail::BoxRepPtr;
using detail::giveBlock;
using detail::takeBlock;

namespace {

// Lets items() return a reference even for a box without a record.
const Items& noItems() {
    static const Items none;
    return none;
}

// One item; its flat list only when asked for.
struct OneRep : BoxRep {
    explicit OneRep(DisplayItem&& i) : item(std::move(i)) {
        kind = Kind::one;
        count = 1;
    }
    DisplayItem item;
    mutable std::optional<Items> flat;
};

// Made by listOf for two or more items; a single item gets a OneRep instead.
struct ListRep : BoxRep {
    Items items;
};

// Holds a reference to the child record and the place of its origin in the parent. Positive dy is
// downwards, so raise passes a negative one.
struct Part {
    BoxRepPtr rep;
    double dx = 0, dy = 0;
};

// Parts, placed in painting order, then what is done to all their items. The parts follow the
// record in the same allocation.
struct PartsRep : BoxRep {
    enum class Op : unsigned char { none, island, decorate };
    // The operation selects which of the fields below count: island for Op::island; color,
    // addClass and link for Op::decorate.
    Op op = Op::none;
    int island = 0;
    size_t partCount = 0;
    std::optional<LatexColor> color;
    std::optional<QString> addClass, link;
    mutable std::optional<Items> flat;

    // Valid only on a record made by newParts, which reserves room for the parts right behind it.
    Part* parts() { return reinterpret_cast<Part*>(this + 1); }
    const Part* parts() const { return reinterpret_cast<const Part*>(this + 1); }
};
// The first Part starts at this + 1, so the record's size must keep that address aligned for it.
static_assert(sizeof(PartsRep) % alignof(Part) == 0);

// Records are made in the pool's blocks (block_pool_p.h) and given back by destroy().
template <typename R, typename... A>
R* newRep(A&&... a) {
    // The new record starts with a reference count of 1. The BoxRepPtr constructor taking a raw
    // pointer adopts that reference without adding another.
    return new (takeBlock(sizeof(R))) R(std::forward<A>(a)...);
}

// The room for the parts is raw memory. The caller must construct all n of them before the record
// can be released, because destroy() runs n destructors; it must also fill in count, which starts
// at 0.
PartsRep* newParts(size_t n) {
    void* mem = takeBlock(sizeof(PartsRep) + n * sizeof(Part));
    auto* r = new (mem) PartsRep();
    r->kind = BoxRep::Kind::parts;
    r->partCount = n;
    return r;
}

BoxRepPtr listOf(Items items) {
    if (items.empty()) return {};
    if (items.size() == 1) {
        return BoxRepPtr(newRep<OneRep>(std::move(items.front())));
    }
    auto* r = newRep<ListRep>();
    // Read before the move on the next line empties the list.
    r->count = items.size();
    r->items = std::move(items);
    return BoxRepPtr(r);
}

// The record of boxes placed together: the boxes with items are counted first, then added in
// order into the one allocation. One part at the origin is that part's record itself.
class Combine {
  public:
    // Both passes skip null records, so the number counted equals the number added and every
    // reserved place gets filled.
    void count(const BoxRepPtr& rep) {
        if (rep) ++_n;
    }
    template <typename R>
    void add(R&& rep, double dx, double dy) {
        if (!rep) return;
        // Avoids a wrapper that would do nothing, and keeps sameItemsAs true for a box passed
        // through.
        if (_n == 1 && dx == 0 && dy == 0) {
            _one = std::forward<R>(rep);
            return;
        }
        if (!_r) _r = newParts(_n);
        // Must precede the next line, which may move rep away.
        _r->count += rep->count;
        new (_r->parts() + _added++) Part{std::forward<R>(rep), dx, dy};
    }
    BoxRepPtr done() { return _r ? BoxRepPtr(_r) : std::move(_one); }

  private:
    size_t _n = 0, _added = 0;
    PartsRep* _r = nullptr;
    BoxRepPtr _one;
};

// An operation on every item of one box.
PartsRep* opOn(const BoxRepPtr& rep, PartsRep::Op op) {
    // Wraps the record instead of changing it, since other boxes may share it.
    PartsRep* r = newParts(1);
    new (r->parts()) Part{rep, 0, 0};
    r->count = rep->count;
    r->op = op;
    return r;
}

ItemBase& baseOf(DisplayItem& item) {
    return std::visit([](auto& i) -> ItemBase& { return i; }, item);
}

// Declared early because build and flatOf call each other.
const Items& flatOf(const PartsRep* r);

// The parts' items appended to out, moved and decorated (made afresh: the caller makes sure a
// record that could be asked again keeps its list, so that new infos are made once).
void build(const PartsRep* r, Items& out) {
    // In a nested call out already holds the items of earlier siblings; this record's operation
    // must not touch those.
    const size_t start = out.size();
    for (size_t p = 0; p < r->partCount; ++p) {
        const Part& part = r->parts()[p];
        const size_t from = out.size();
        const BoxRep* c = part.rep.get();
        // A part no other box holds is read here once and never again: its items are taken.
        const bool alone = c->refs.load(std::memory_order_relaxed) == 1;
        switch (c->kind) {
            case BoxRep::Kind::one: {
                auto* one = const_cast<OneRep*>(static_cast<const OneRep*>(c));
                if (alone)
                    out.push_back(std::move(one->item));
                else
                    out.push_back(one->item);
                break;
            }
            case BoxRep::Kind::list: {
                auto* list = const_cast<ListRep*>(static_cast<const ListRep*>(c));
                if (alone)
                    out.insert(out.end(), std::make_move_iterator(list->items.begin()),
                               std::make_move_iterator(list->items.end()));
                else
                    out.insert(out.end(), list->items.begin(), list->items.end());
                break;
            }
            case BoxRep::Kind::parts: {
                const auto* child = static_cast<const PartsRep*>(c);
                // A part another box holds too is flattened once and kept.
                if (child->flat || !alone) {
                    const Items& items = flatOf(child);
                    out.insert(out.end(), items.begin(), items.end());
                } else {
                    // The child writes straight into out, with no list in between; its operation
                    // is limited to its own items by its own start.
                    build(child, out);
                }
                break;
            }
        }
        // Applied after the child's own offsets, so nested ones add up: an item at dx 2 in a row
        // placed at dx 3 ends at 5.
        if (part.dx != 0 || part.dy != 0)
            for (size_t i = from; i < out.size(); ++i) translate(out[i], part.dx, part.dy);
    }
    // Nested records have already run their own operations by now, so inner decorations come
    // before outer ones.
    switch (r->op) {
        case PartsRep::Op::none:
            break;
        case PartsRep::Op::island:
            for (size_t i = start; i < out.size(); ++i) {
                ItemInfo& info = baseOf(out[i]).info;
                info = info.withIsland(r->island);
            }
            break;
        case PartsRep::Op::decorate: {
            // Items that shared one info still share one after the wrap (the painter joins them by it).
            const bool wrap = r->addClass || r->link;
            // The last info and its wrapped form. Only neighbours are compared: for infos A, A, B,
            // A the wrap runs three times, and the last A gets a new one.
            std::optional<ItemInfo> lastOld, lastNew;
            for (size_t i = start; i < out.size(); ++i) {
                std::visit(
                    [&](auto& t) {
                        // An item that already has a colour keeps it, so the innermost colour
                        // wins. ImageItem is left out.
                        if constexpr (!std::is_same_v<std::decay_t<decltype(t)>, ImageItem>)
                            if (!t.color) t.color = r->color;
                    },
                    out[i]);
                if (!wrap) continue;
                ItemInfo& info = baseOf(out[i]).info;
                if (!lastOld || !lastOld->sameAs(info)) {
                    lastOld = info;
                    lastNew = info.wrap(r->addClass, r->link);
                }
                info = *lastNew;
            }
            break;
        }
    }
}

const Items& flatOf(const PartsRep* r) {
    // build may move items out of the parts, so it can run only once for a record that stays in
    // use; the kept list answers later calls.
    if (!r->flat) {
        Items items;
        items.reserve(r->count);
        build(r, items);
        r->flat = std::move(items);
    }
    return *r->flat;
}

const Items& itemsOf(const BoxRep* rep) {
    switch (rep->kind) {
        case BoxRep::Kind::one: {
            const auto* r = static_cast<const OneRep*>(rep);
            // Copies the item rather than moving it, as the record's own item is still read by
            // appendItemsAt and build.
            if (!r->flat) r->flat.emplace(1, r->item);
            return *r->flat;
        }
        case BoxRep::Kind::list:
            return static_cast<const ListRep*>(rep)->items;
        case BoxRep::Kind::parts:
            break;
    }
    return flatOf(static_cast<const PartsRep*>(rep));
}

}  // namespace

// BoxRep has no virtual destructor, so kind must name the real type. The size given back must
// equal the one taken, because the pool picks its list by size.
void detail::destroy(const BoxRep* rep) {
    switch (rep->kind) {
        case BoxRep::Kind::one: {
            auto* r = const_cast<OneRep*>(static_cast<const OneRep*>(rep));
            r->~OneRep();
            giveBlock(r, sizeof(OneRep));
            return;
        }
        case BoxRep::Kind::list: {
            auto* r = const_cast<ListRep*>(static_cast<const ListRep*>(rep));
            r->~ListRep();
            giveBlock(r, sizeof(ListRep));
            return;
        }
        case BoxRep::Kind::parts: {
            auto* r = const_cast<PartsRep*>(static_cast<const PartsRep*>(rep));
            // Kept in a local because the size is still needed after the record's destructor has
            // run.
            const size_t n = r->partCount;
            // Each part drops its reference to a child here, which may call destroy() again for
            // that child.
            for (size_t i = 0; i < n; ++i) r->parts()[i].~Part();
            r->~PartsRep();
            giveBlock(r, sizeof(PartsRep) + n * sizeof(Part));
            return;
        }
    }
}

Box::Box(double width, double height, double depth, Items items, double italicCorrection, double accentShift)
    : _width(width),
      _height(height),
      _depth(depth),
      _italic(italicCorrection),
      _accentShift(accentShift),
      _rep(listOf(std::move(items))) {}

Box Box::single(double width, double height, double depth, DisplayItem item, double italicCorrection,
                double accentShift) {
    Box b;
    b._width = width;
    b._height = height;
    b._depth = depth;
    b._italic = italicCorrection;
    b._accentShift = accentShift;
    b._rep = BoxRepPtr(newRep<OneRep>(std::move(item)));
    return b;
}

// The reference points into the record, so it lasts only while some box holds that record.
const Items& Box::items() const {
    return _rep ? itemsOf(_rep.get()) : noItems();
}

void Box::appendItemsAt(Items& out, double dx, double dy) const {
    if (!_rep) return;
    if (_rep->kind == BoxRep::Kind::one) {
        // Copies the item directly, so that no one-element list is made and cached for a glyph's
        // box.
        out.push_back(static_cast<const OneRep*>(_rep.get())->item);
        if (dx != 0 || dy != 0) translate(out.back(), dx, dy);
        return;
    }
    const Items& items = itemsOf(_rep.get());
    if (dx == 0 && dy == 0) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    for (const DisplayItem& i : items) out.push_back(translated(i, dx, dy));
}

Box Box::flattened() && {
    // Boxes of one item or a plain list have no parts to free and pass through unchanged.
    if (!_rep || _rep->kind != BoxRep::Kind::parts) return std::move(*this);
    const auto* r = static_cast<const PartsRep*>(_rep.get());
    Items items;
    // With a list already made, or another box sharing the record, the items are copied from the
    // kept list. Otherwise they are moved out of the parts, which is allowed because this box
    // gives up the record a few lines below.
    if (r->flat || r->refs.load(std::memory_order_relaxed) > 1) {
        items = flatOf(r);
    } else {
        items.reserve(r->count);
        build(r, items);
    }
    Box b = std::move(*this);
    b._rep = listOf(std::move(items));
    return b;
}

Box Box::hbox(std::vector<Box>&& boxes) {
    // A lone box comes back whole, including its accentShift, which a combined row sets to 0.
    if (boxes.size() == 1) return std::move(boxes.front());
    if (boxes.empty()) return Box(0, 0, 0);
    double x = 0, h = 0, d = 0;
    Combine parts;
    // All boxes are counted before the first is added, because the first add allocates room for
    // exactly that many parts.
    for (const Box& b : boxes) parts.count(b._rep);
    for (Box& b : boxes) {
        parts.add(std::move(b._rep), x, 0);
        // Only the record was moved from b; its metrics are still valid. Boxes of widths 2 and 3
        // are placed at 0 and 2, and x ends at 5.
        x += b._width;
        h = std::max(h, b._height);
        d = std::max(d, b._depth);
    }
    // The row takes its italic correction from the last box, the one whose right edge is the row's
    // own.
    Box out(x, h, d, Items(), boxes.back()._italic, 0);
    out._rep = parts.done();
    return out;
}

// The boxes stay with the caller, so their records are shared and each added part raises a count.
// An empty row has zero metrics and no record.
Box Box::hbox(const std::vector<Box>& boxes) {
    if (boxes.size() == 1) return boxes.front();
    double x = 0, h = 0, d = 0;
    Combine parts;
    for (const Box& b : boxes) parts.count(b._rep);
    for (const Box& b : boxes) {
        parts.add(b._rep, x, 0);
        x += b._width;
        h = std::max(h, b._height);
        d = std::max(d, b._depth);
    }
    Box out(x, h, d, Items(), boxes.empty() ? 0 : boxes.back()._italic, 0);
    out._rep = parts.done();
    return out;
}

Box Box::vbox(const std::vector<Placed>& children, std::optional<double> width) {
    double w = 0, h = 0, d = 0;
    Combine parts;
    for (const Placed& p : children) parts.count(p.box._rep);
    for (const Placed& p : children) {
        parts.add(p.box._rep, p.dx, p.dy);
        // A child of height 1 and depth 0 at dy -2 reaches 3 above the origin and -2 below it.
        // Since h and d start at 0, the result has height 3 and depth 0.
        h = std::max(h, p.box._height - p.dy);
        d = std::max(d, p.box._depth + p.dy);
        w = std::max(w, p.dx + p.box._width);
    }
    // A given width replaces the measured one, even when it is smaller than the children.
    Box out(width.value_or(w), h, d);
    out._rep = parts.done();
    return out;
}

// A positive shift moves the items up: 0.5 gives them dy -0.5, adds 0.5 to the height and takes
// 0.5 from the depth, which may become negative.
Box Box::raise(double shift) const {
    Box b = *this;
    if (shift != 0 && _rep) {
        Combine parts;
        parts.count(_rep);
        parts.add(_rep, 0, -shift);
        b._rep = parts.done();
    }
    b._height += shift;
    b._depth -= shift;
    return b;
}

Box Box::island(int n) const {
    Box b = *this;
    if (!_rep) return b;
    PartsRep* r = opOn(_rep, PartsRep::Op::island);
    r->island = n;
    b._rep = BoxRepPtr(r);
    return b;
}

Box Box::decorate(const std::optional<QString>& addClass, const std::optional<LatexColor>& color,
                  const std::optional<QString>& link) const {
    // With nothing to apply the same record is kept, so sameItemsAs still holds.
    if (!_rep || (!addClass && !link && !color)) return *this;
    Box b = *this;
    PartsRep* r = opOn(_rep, PartsRep::Op::decorate);
    r->color = color;
    r->addClass = addClass;
    r->link = link;
    b._rep = BoxRepPtr(r);
    return b;
}

// Changes the metrics alone and keeps sharing the items; without a height the old one stays.
Box Box::withSize(double depth, std::optional<double> height) const {
    Box b = *this;
    b._depth = depth;
    if (height) b._height = *height;
    return b;
}

Box Box::withMetrics(double width, double height, double depth) const {
    Box b = *this;
    b._width = width;
    b._height = height;
    b._depth = depth;
    return b;
}

// Replaces both values: leaving out accentShift resets it to 0.
Box Box::withItalic(double italic, double accentShift) const {
    Box b = *this;
    b._italic = italic;
    b._accentShift = accentShift;
    return b;
}

// The metrics stay as they were, whatever the size of the new item. For a box without items, the
// new item's record is used directly.
Box Box::withItemAdded(DisplayItem item) const {
    Box one = single(0, 0, 0, std::move(item));
    Combine parts;
    parts.count(_rep);
    parts.count(one._rep);
    parts.add(_rep, 0, 0);
    parts.add(std::move(one._rep), 0, 0);
    Box b = *this;
    b._rep = parts.done();
    return b;
}

Box Box::withItems(Items items) const {
    Box b = *this;
    b._rep = listOf(std::move(items));
    return b;
}

QString Box::toString() const {
    // The item count comes from the record, so printing a box does not build its flat list.
    return QStringLiteral("Box(w: %1, h: %2, d: %3, %4 items)")
        .arg(QString::number(_width, 'f', 3), QString::number(_height, 'f', 3),
             QString::number(_depth, 'f', 3))
        .arg(_rep ? _rep->count : 0);
}

}  // namespace tovik::latex::layout
