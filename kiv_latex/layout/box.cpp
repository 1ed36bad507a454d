#include "kiv_latex/layout/box.h"

#include <algorithm>

namespace tovik::latex::layout {

namespace {
const Items& noItems() {
    static const Items none;
    return none;
}
std::shared_ptr<const Items> share(Items items) {
    if (items.empty()) return nullptr;
    // Made non-const, so that the one box holding a list may hand its items on (_ownItems).
    return std::make_shared<Items>(std::move(items));
}
}  // namespace

Box::Box(double width, double height, double depth, Items items, double italicCorrection, double accentShift)
    : _width(width),
      _height(height),
      _depth(depth),
      _italic(italicCorrection),
      _accentShift(accentShift),
      _items(share(std::move(items))) {}

const Items& Box::items() const {
    return _items ? *_items : noItems();
}

void Box::appendItemsAt(Items& out, double dx, double dy) const {
    if (!_items) return;
    if (dx == 0 && dy == 0) {
        out.insert(out.end(), _items->begin(), _items->end());
        return;
    }
    for (const DisplayItem& i : *_items) out.push_back(translated(i, dx, dy));
}

Items* Box::_ownItems() {
    return _items && _items.use_count() == 1 ? const_cast<Items*>(_items.get()) : nullptr;
}

void Box::moveItemsInto(Items& out, double dx, double dy) {
    Items* own = _ownItems();
    if (!own) {
        appendItemsAt(out, dx, dy);
        return;
    }
    for (DisplayItem& i : *own) {
        if (dx != 0 || dy != 0) translate(i, dx, dy);
        out.push_back(std::move(i));
    }
    _items.reset();
}

Box Box::hbox(std::vector<Box>&& boxes) {
    if (boxes.size() == 1) return std::move(boxes.front());
    if (boxes.empty()) return Box(0, 0, 0);
    size_t count = 0;
    for (const Box& b : boxes) count += b.items().size();
    Items items;
    // The first box's own list becomes the row's when it has the room: its items are in place.
    if (Items* own = boxes.front()._ownItems(); own && own->capacity() >= count) {
        items = std::move(*own);
        boxes.front()._items.reset();
    }
    items.reserve(count);
    double x = 0, h = 0, d = 0;
    for (Box& b : boxes) {
        b.moveItemsInto(items, x, 0);
        x += b._width;
        h = std::max(h, b._height);
        d = std::max(d, b._depth);
    }
    return Box(x, h, d, std::move(items), boxes.back()._italic, 0);
}

Box Box::hbox(const std::vector<Box>& boxes) {
    if (boxes.size() == 1) return boxes.front();
    size_t count = 0;
    for (const Box& b : boxes) count += b.items().size();
    Items items;
    items.reserve(count);
    double x = 0, h = 0, d = 0;
    for (const Box& b : boxes) {
        b.appendItemsAt(items, x, 0);
        x += b._width;
        h = std::max(h, b._height);
        d = std::max(d, b._depth);
    }
    return Box(x, h, d, std::move(items), boxes.empty() ? 0 : boxes.back()._italic, 0);
}

Box Box::vbox(const std::vector<Placed>& children, std::optional<double> width) {
    size_t count = 0;
    for (const Placed& p : children) count += p.box.items().size();
    Items items;
    items.reserve(count);
    double w = 0, h = 0, d = 0;
    for (const Placed& p : children) {
        p.box.appendItemsAt(items, p.dx, p.dy);
        h = std::max(h, p.box._height - p.dy);
        d = std::max(d, p.box._depth + p.dy);
        w = std::max(w, p.dx + p.box._width);
    }
    return Box(width.value_or(w), h, d, std::move(items));
}

Box Box::raise(double shift) const {
    Box b = *this;
    if (shift != 0 && _items) {
        Items items;
        items.reserve(_items->size());
        appendItemsAt(items, 0, -shift);
        b._items = share(std::move(items));
    }
    b._height += shift;
    b._depth -= shift;
    return b;
}

Box Box::island(int n) const {
    Box b = *this;
    if (!_items) return b;
    Items items;
    items.reserve(_items->size());
    for (const DisplayItem& i : *_items) items.push_back(withInfo(i, itemBase(i).info.withIsland(n)));
    b._items = share(std::move(items));
    return b;
}

Box Box::decorate(const std::optional<QString>& addClass, const std::optional<LatexColor>& color,
                  const std::optional<QString>& link) const {
    if (!_items || (!addClass && !link && !color)) return *this;
    Box b = *this;
    Items items;
    items.reserve(_items->size());
    // Items that shared one info still share one after the wrap (the painter joins them by it).
    std::optional<ItemInfo> lastOld, lastNew;
    for (const DisplayItem& i : *_items) {
        DisplayItem out = decorated(i, std::nullopt, color, std::nullopt);
        if (addClass || link) {
            const ItemInfo& old = itemBase(i).info;
            if (!lastOld || !lastOld->sameAs(old)) {
                lastOld = old;
                lastNew = old.wrap(addClass, link);
            }
            out = withInfo(out, *lastNew);
        }
        items.push_back(std::move(out));
    }
    b._items = share(std::move(items));
    return b;
}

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

Box Box::withItalic(double italic, double accentShift) const {
    Box b = *this;
    b._italic = italic;
    b._accentShift = accentShift;
    return b;
}

Box Box::withItems(Items items) const {
    Box b = *this;
    b._items = share(std::move(items));
    return b;
}

QString Box::toString() const {
    return QStringLiteral("Box(w: %1, h: %2, d: %3, %4 items)")
        .arg(QString::number(_width, 'f', 3), QString::number(_height, 'f', 3),
             QString::number(_depth, 'f', 3))
        .arg(items().size());
}

}  // namespace tovik::latex::layout
