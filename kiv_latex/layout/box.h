#pragma once
// Laid-out material: a box's TeX metrics and its flat list of positioned drawing items. Boxes are
// immutable; combining boxes copies the children's items, moved to their places.
#include <memory>
#include <optional>
#include <vector>

#include "kiv_latex/layout/items.h"

namespace tovik::latex::layout {

class Box {
  public:
    Box() = default;
    Box(double width, double height, double depth, Items items = {}, double italicCorrection = 0,
        double accentShift = 0);

    double width() const { return _width; }
    double height() const { return _height; }
    double depth() const { return _depth; }
    double italicCorrection() const { return _italic; }
    double accentShift() const { return _accentShift; }
    const Items& items() const;
    bool hasItems() const { return _items && !_items->empty(); }
    // Whether both hold the very same item list (a box passed through unchanged).
    bool sameItemsAs(const Box& o) const { return _items == o._items; }

    struct Placed;
    static Box hbox(const std::vector<Box>& boxes);
    // The same for boxes the caller gives up: an item list no other box holds is moved, not copied.
    static Box hbox(std::vector<Box>&& boxes);
    static Box vbox(const std::vector<Placed>& children, std::optional<double> width = std::nullopt);
    static Box empty(double width = 0) { return Box(width, 0, 0); }

    Box raise(double shift) const;
    Box island(int n) const;
    Box decorate(const std::optional<QString>& addClass, const std::optional<LatexColor>& color,
                 const std::optional<QString>& link = std::nullopt) const;
    Box decorate(const std::optional<LatexColor>& color) const { return decorate(std::nullopt, color); }
    Box withSize(double depth, std::optional<double> height = std::nullopt) const;
    Box withMetrics(double width, double height, double depth) const;
    Box withItalic(double italic, double accentShift = 0) const;
    Box withItems(Items items) const;
    // The items moved by (dx, dy) appended to out.
    void appendItemsAt(Items& out, double dx, double dy) const;
    // The same, taking the items when no other box holds them (this box then has none).
    void moveItemsInto(Items& out, double dx, double dy);

    // "Box(w: 1.000, h: 0.500, d: 0.000, 2 items)".
    QString toString() const;

  private:
    // The item list when this box alone holds it, for changing in place; null otherwise.
    Items* _ownItems();

    double _width = 0, _height = 0, _depth = 0, _italic = 0, _accentShift = 0;
    std::shared_ptr<const Items> _items;
};

// A child of Box::vbox: the box with its origin at (dx, dy) from the new origin.
struct Box::Placed {
    Box box;
    double dy = 0, dx = 0;
};

}  // namespace tovik::latex::layout
