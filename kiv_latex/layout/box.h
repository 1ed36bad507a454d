#pragma once
// Laid-out material: a box's TeX metrics and its positioned drawing items. Boxes are immutable.
// Combining boxes records the parts and their offsets (one allocation, no item copied); the flat
// list of a combined box is made when it is first asked for, with every part's offsets and
// decorations applied in the order the combining happened.
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "kiv_latex/layout/items.h"

namespace tovik::latex::layout {

namespace detail {
// The shared part of boxes, counted in place. The count is atomic: a finished layout's boxes are
// read, and copied, on more than one thread.
struct BoxRep {
    enum class Kind : unsigned char { one, list, parts };
    mutable std::atomic<int> refs{1};
    Kind kind = Kind::list;
    size_t count = 0;  // items in all
};
void destroy(const BoxRep* rep);

class BoxRepPtr {
  public:
    BoxRepPtr() = default;
    explicit BoxRepPtr(const BoxRep* adopted) : _p(adopted) {}
    BoxRepPtr(const BoxRepPtr& o) : _p(o._p) {
        if (_p) _p->refs.fetch_add(1, std::memory_order_relaxed);
    }
    BoxRepPtr(BoxRepPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    BoxRepPtr& operator=(BoxRepPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    ~BoxRepPtr() {
        if (_p && _p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(_p);
    }
    const BoxRep* get() const { return _p; }
    const BoxRep* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const BoxRepPtr& o) const { return _p == o._p; }

  private:
    const BoxRep* _p = nullptr;
};
}  // namespace detail

class Box {
  public:
    Box() = default;
    Box(double width, double height, double depth, Items items = {}, double italicCorrection = 0,
        double accentShift = 0);
    // A box of the one item, kept without a list (a glyph's box).
    static Box single(double width, double height, double depth, DisplayItem item,
                      double italicCorrection = 0, double accentShift = 0);

    double width() const { return _width; }
    double height() const { return _height; }
    double depth() const { return _depth; }
    double italicCorrection() const { return _italic; }
    double accentShift() const { return _accentShift; }
    // The flat list, made (and kept) on the first call for a combined box.
    const Items& items() const;
    bool hasItems() const { return _rep && _rep->count > 0; }
    // Whether both hold the very same items (a box passed through unchanged).
    bool sameItemsAs(const Box& o) const { return _rep == o._rep; }

    struct Placed;
    static Box hbox(const std::vector<Box>& boxes);
    // The same for boxes the caller gives up (their parts are taken without a count change).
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
    // The same box with one more item painted after its own (their list is not copied).
    Box withItemAdded(DisplayItem item) const;
    // The items moved by (dx, dy) appended to out.
    void appendItemsAt(Items& out, double dx, double dy) const;
    // The same box holding its flat list alone, without the parts it was made of (for a layout
    // that is kept: its parts' lists are freed, and nothing is made later on a reading thread).
    Box flattened() &&;

    // "Box(w: 1.000, h: 0.500, d: 0.000, 2 items)".
    QString toString() const;

  private:
    double _width = 0, _height = 0, _depth = 0, _italic = 0, _accentShift = 0;
    detail::BoxRepPtr _rep;
};

// A child of Box::vbox: the box with its origin at (dx, dy) from the new origin.
struct Box::Placed {
    Box box;
    double dy = 0, dx = 0;
};

}  // namespace tovik::latex::layout
