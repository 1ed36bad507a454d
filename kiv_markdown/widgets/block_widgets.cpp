#include "kiv_markdown/widgets/block_widgets.h"

#include "kiv_markdown/widgets/markdown_paragraph.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace tovik::markdown {

namespace {

int childHeight(const QWidget* w, int width) {
    if (!w) return 0;
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

QSizePolicy expandingWithHeightForWidth() {
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    return p;
}

}  // namespace

double firstBaselineOf(const QWidget* w) {
    if (auto* p = qobject_cast<const MarkdownParagraph*>(w)) return p->firstBaseline();
    if (auto* h = qobject_cast<const HangingItem*>(w)) return h->baseline();
    if (auto* c = qobject_cast<const MdColumn*>(w)) return c->baseline();
    return w ? w->height() : 0;
}

// ---- column

// A run of a grouped column's children, placed by the column and drawing nothing itself. A
// child's change of height is announced to its parent, this group, which has the column look at
// its own run only.
class MdColumnGroup : public QWidget {
  public:
    MdColumnGroup(MdColumn* column, std::size_t index) : QWidget(column), _column(column), _index(index) {}
    void detach() { _column = nullptr; }

  protected:
    bool event(QEvent* event) override {
        if (_column && event->type() == QEvent::LayoutRequest) {
            _column->updateGeometry();
            const std::size_t from = _index * _column->_groupSize;
            _column->_placeFromChanged(from, std::min(from + _column->_groupSize, _column->_children.size()));
        }
        return QWidget::event(event);
    }

  private:
    MdColumn* _column;
    std::size_t _index;
};

namespace {

int releasedGroups = 0;

// Where the groups of deleted columns wait for their deletion: a hidden widget in the column's
// own window, emptied a slice of a few milliseconds each turn of the event loop and deleted once
// empty. A long reply's column holds thousands of blocks, each with its text document and
// layouts; deleted with their column they held the window for a tenth of a second or more. In the
// same window: a widget moved to another one walks the old window's whole focus chain, which for
// a page holding a long chat cost as much as the deletion.
class ReleasedBlocks final : public QWidget {
  public:
    static ReleasedBlocks* of(QWidget* window) {
        // By name: the class has no meta-object of its own for a cast to tell it from any widget.
        if (auto* holder = window->findChild<QWidget*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<ReleasedBlocks*>(holder);
        return new ReleasedBlocks(window);
    }
    // Whether `group` can move here as it is: one polished, or seen in another font or
    // palette, would be polished or told of the change again all through on the way.
    bool takes(const QWidget* group) const {
        return !group->testAttribute(Qt::WA_StyleSheet) && group->font() == font() &&
               group->palette() == palette();
    }
    void take(QWidget* group) {
        group->setParent(this);
        ++releasedGroups;
        if (!_posted) post();
    }
    void keep(std::vector<std::shared_ptr<const void>> parts) {
        _parts.insert(_parts.end(), std::make_move_iterator(parts.begin()),
                      std::make_move_iterator(parts.end()));
        if (!_posted) post();
    }
    ~ReleasedBlocks() override { releasedGroups -= int(children().size()); }

  private:
    static constexpr const char* kName = "tovik-released-blocks";
    explicit ReleasedBlocks(QWidget* window) : QWidget(window) {
        setObjectName(QLatin1StringView(kName));
        hide();
    }
    // A zero timer, not a posted call: a posted call is taken before the window's pending
    // repaint in the same pass of posted events, so a chain of them would hold every frame until
    // the last slice; a timer waits for the next turn of the loop, after its repaint.
    void post() {
        _posted = true;
        QTimer::singleShot(0, this, &ReleasedBlocks::releaseSlice);
    }
    void releaseSlice() {
        _posted = false;
        QElapsedTimer slice;
        slice.start();
        // The newest first: removing the last child is the cheap end of a list. A block at a time,
        // not a group: a group of code fields and tables took two slices' time.
        while (!_parts.empty() && slice.nsecsElapsed() < 4'000'000) _parts.pop_back();
        while (!children().isEmpty() && slice.nsecsElapsed() < 4'000'000) {
            QObject* group = children().last();
            if (!group->children().isEmpty()) {
                delete group->children().last();
                continue;
            }
            delete group;
            --releasedGroups;
        }
        if (children().isEmpty() && _parts.empty()) {
            setObjectName(QString());  // what a later column lets go goes to a holder of its own
            deleteLater();
        } else {
            post();
        }
    }
    bool _posted = false;
    std::vector<std::shared_ptr<const void>> _parts;  // data of the deleted views, let go newest first
};

}  // namespace

int releasedBlockGroups() {
    return releasedGroups;
}

namespace {

// The holder of released blocks in the window of `w`, made when there is none; none while the
// window itself goes (its list holds a null for the child it is deleting).
ReleasedBlocks* releasedBlocksFor(QWidget* w) {
    QWidget* top = w->window();
    if (top == w || top->children().contains(nullptr)) return nullptr;
    return ReleasedBlocks::of(top);
}

}  // namespace

void releaseLater(QWidget* from, std::vector<std::shared_ptr<const void>> parts) {
    if (ReleasedBlocks* released = releasedBlocksFor(from)) released->keep(std::move(parts));
}

MdColumn::MdColumn(double gap, QWidget* parent) : QWidget(parent), _gap(gap) {
    setSizePolicy(expandingWithHeightForWidth());
}

MdColumn::~MdColumn() {
    // Only the column knows its groups hold nothing but its blocks, which nothing else points at
    // once it goes (the view over them went before it): they are let go later, in slices.
    if (_groups.size() < 2) return;
    ReleasedBlocks* released = releasedBlocksFor(this);
    if (!released) return;
    // A column out of sight (on a page left behind, hidden before it goes) has blocks that were
    // told so when it was hidden: its groups go marked hidden as they are. Moved as shown, each
    // would be hidden on the way, which tells every block of it again (a hide event, the window's
    // repaint bookkeeping and an accessibility update each): most of a long reply's teardown.
    const bool unseen = !isVisible();
    for (MdColumnGroup* group : _groups) {
        group->detach();
        if (!released->takes(group)) continue;
        if (unseen) group->setAttribute(Qt::WA_WState_Hidden);
        released->take(group);
    }
}

QWidget* MdColumn::_holderOf(std::size_t index) {
    if (!_groupSize) return this;
    const std::size_t g = index / _groupSize;
    while (_groups.size() <= g) {
        auto* group = new MdColumnGroup(this, _groups.size());
        group->hide();
        _groups.push_back(group);
    }
    return _groups[g];
}

void MdColumn::addChild(QWidget* child) {
    child->setParent(_holderOf(_children.size()));
    _children.push_back(child);
    updateGeometry();
    _place(_children.size() - 1);
    child->show();
}

void MdColumn::setChildren(const std::vector<QWidget*>& children) {
    std::size_t same = 0;
    while (same < children.size() && same < _children.size() && children[same] == _children[same]) ++same;
    setChildrenFrom(same, std::vector<QWidget*>(children.begin() + std::ptrdiff_t(same), children.end()));
}

void MdColumn::setChildrenFrom(std::size_t keep, const std::vector<QWidget*>& tail) {
    // A growing answer keeps its leading children: only the changed tail is shown and placed.
    keep = std::min(keep, _children.size());
    std::size_t same = keep, t = 0;
    // A child given back in its slot counts as kept only while it is still shown under its holder
    // (a widget a rebuild took back for reuse comes detached).
    while (t < tail.size() && same < _children.size() && tail[t] == _children[same] &&
           tail[t]->parentWidget() == _holderOf(same) && !tail[t]->isHidden())
        ++same, ++t;
    const QSet<QWidget*> taken(tail.begin() + std::ptrdiff_t(t), tail.end());
    for (std::size_t i = same; i < _children.size(); ++i) {
        if (!taken.contains(_children[i])) _children[i]->hide();
    }
    _children.resize(same);
    _children.insert(_children.end(), tail.begin() + std::ptrdiff_t(t), tail.end());
    _widthMax.resize(std::min(_widthMax.size(), same));
    for (std::size_t i = same; i < _children.size(); ++i) {
        QWidget* c = _children[i];
        QWidget* holder = _holderOf(i);
        if (c->parentWidget() != holder) c->setParent(holder);
    }
    updateGeometry();
    // Placed before they are shown: a child shown without a size of its own is first sized to its
    // size hint, which for text is two more layouts.
    _place(same);
    for (std::size_t i = same; i < _children.size(); ++i) {
        if (_children[i]->isHidden()) _children[i]->show();
    }
}

void MdColumn::placeFrom(std::size_t index) {
    if (index >= _children.size()) return;
    updateGeometry();
    _widthMax.resize(std::min(_widthMax.size(), index));
    _place(index);
}

int MdColumn::heightForWidth(int width) const {
    // At the placed width the children's heights are those of the last placing, which a child's
    // layout request or a new width renews.
    if (width == _placedWidth && _sums.size() == _children.size())
        return _sums.empty() ? 0 : int(std::ceil(_sums.back()));
    double h = 0;
    for (std::size_t i = 0; i < _children.size(); ++i) h += childHeight(_children[i], width) + (i ? _gap : 0);
    return int(std::ceil(h));
}

namespace {

// The width a child would like, without the height at that width that its size hint adds: that
// lays a paragraph out again at its natural width, and back at its own on the next paint.
int preferredWidth(const QWidget* w) {
    if (auto* p = qobject_cast<const MarkdownParagraph*>(w)) return p->naturalWidth();
    if (auto* c = qobject_cast<const MdColumn*>(w)) return c->preferredWidth();
    if (auto* h = qobject_cast<const HangingItem*>(w))
        return int(h->indent()) + (h->child() ? preferredWidth(h->child()) : 0);
    return w ? w->sizeHint().width() : 0;
}

}  // namespace

int MdColumn::preferredWidth() const {
    // Kept per child, so a growing column asks only its new children (and those whose height
    // changed since they were placed).
    _widthMax.resize(std::min(_widthMax.size(), _children.size()));
    for (std::size_t i = _widthMax.size(); i < _children.size(); ++i) {
        const int w = tovik::markdown::preferredWidth(_children[i]);
        _widthMax.push_back(i ? std::max(_widthMax.back(), w) : w);
    }
    return _widthMax.empty() ? 0 : _widthMax.back();
}

QSize MdColumn::sizeHint() const {
    // The height at the width the column has been placed at is the one kept from that placing;
    // any other width lays every child out again.
    const int w = preferredWidth();
    return {w, heightForWidth(_placedWidth > 0 ? _placedWidth : w)};
}

double MdColumn::baseline() const {
    return _children.empty() ? 0 : firstBaselineOf(_children.front());
}

void MdColumn::_place(std::size_t from) {
    if (_placedWidth != width() || from > _tops.size()) from = 0;
    _placedWidth = width();
    _tops.resize(from);
    _sums.resize(from);
    _heights.resize(from);
    double y = from ? _tops[from - 1] + (_heights[from - 1] + _gap) : 0;
    double sum = from ? _sums[from - 1] : 0;
    for (std::size_t i = from; i < _children.size(); ++i) {
        QWidget* c = _children[i];
        const int h = childHeight(c, width());
        _tops.push_back(y);
        _heights.push_back(h);
        sum += h + (i ? _gap : 0);
        _sums.push_back(sum);
        // A grouped child is placed where it would be in the column, less its group's top.
        QWidget* holder = this;
        int top = int(std::lround(y));
        if (_groupSize) {
            holder = _groups[i / _groupSize];
            top -= int(std::lround(_tops[i / _groupSize * _groupSize]));
        }
        // An unchanged child is left alone: setGeometry marks a child that is not yet created for
        // move and resize events, which the next paint would send to every child again.
        const QRect r(0, top, width(), h);
        if (c->geometry() != r && c->parentWidget() == holder) c->setGeometry(r);
        y += h + _gap;
    }
    if (!_groupSize) return;
    // Each group spans its children; those past the last child are hidden.
    const std::size_t used = (_children.size() + _groupSize - 1) / _groupSize;
    for (std::size_t g = from / _groupSize; g < _groups.size(); ++g) {
        QWidget* group = _groups[g];
        if (g >= used) {
            if (!group->isHidden()) group->hide();
            continue;
        }
        const std::size_t first = g * _groupSize, last = std::min(first + _groupSize, _children.size()) - 1;
        const int top = int(std::lround(_tops[first]));
        const QRect r(0, top, width(), int(std::lround(_tops[last])) + _heights[last] - top);
        if (group->geometry() != r) group->setGeometry(r);
        if (group->isHidden()) group->show();
    }
}

bool MdColumn::_heightChanged(std::size_t index) const {
    return childHeight(_children[index], width()) != _heights[index];
}

void MdColumn::_placeFromChanged(std::size_t from, std::size_t end) {
    // Placed again from the first child whose height is not the one it was placed with (new
    // children announce themselves too, though they were placed as they came).
    if (_placedWidth == width() && _sums.size() == _children.size()) {
        while (from < end && !_heightChanged(from)) ++from;
        if (from >= end) return;
    } else {
        from = 0;
    }
    _widthMax.resize(std::min(_widthMax.size(), from));
    _place(from);
}

void MdColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The children's places depend on the width only; a taller column keeps them.
    if (_placedWidth != width()) _place();
}

bool MdColumn::event(QEvent* event) {
    // A child's height may have changed unannounced while the column was hidden.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        updateGeometry();
        _placeFromChanged(0, _children.size());
    }
    return QWidget::event(event);
}

// ---- bullet metrics

namespace {

// UI thread only, like every widget here.
std::map<std::pair<QString, double>, BulletMetrics>& bulletMetricsCache() {
    static std::map<std::pair<QString, double>, BulletMetrics> cache;
    return cache;
}

}  // namespace

BulletMetrics BulletMetrics::of(const QFont& font, double textScale) {
    auto& cache = bulletMetricsCache();
    const std::pair<QString, double> key(font.key(), textScale);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QFont scaled = font;
    if (textScale > 0 && textScale != 1) {
        if (font.pixelSize() > 0) {
            scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * textScale))));
        } else {
            scaled.setPointSizeF(font.pointSizeF() * textScale);
        }
    }
    QTextLayout layout(QStringLiteral("x"), scaled);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const BulletMetrics m{line.ascent(), line.height()};
    if (cache.size() >= 128) cache.clear();
    cache.emplace(key, m);
    return m;
}

std::size_t BulletMetrics::cachedCount() {
    return bulletMetricsCache().size();
}

// ---- hanging item

HangingItem::HangingItem(Marker marker, QWidget* child, QWidget* parent)
    : QWidget(parent), _marker(std::move(marker)), _child(child) {
    setSizePolicy(expandingWithHeightForWidth());
    if (_child) _child->setParent(this);
}

double HangingItem::indent() const {
    const double mark = _marker.text.isEmpty() ? _marker.dotSize
                                               : QFontMetricsF(_marker.font).horizontalAdvance(_marker.text);
    return _marker.leading + mark + _marker.gap;
}

HangingItem::Layout HangingItem::_layout(int width) const {
    const int cw = std::max(0, int(width - indent()));
    double markerBaseline, markerHeight;
    if (!_marker.text.isEmpty()) {
        const QFontMetricsF m(_marker.font);
        markerBaseline = m.ascent();
        markerHeight = m.height();
    } else {
        // The dot sits in the middle of an "x" line of the ambient font (whose size already
        // carries the text scale).
        const BulletMetrics m = BulletMetrics::of(font());
        markerBaseline = m.baseline;
        markerHeight = std::max(m.height, _marker.dotSize);
    }
    if (!_child) return {markerBaseline, 0, markerHeight, 0, 0};
    const double ch = childHeight(_child, cw);
    double childBaseline = ch;
    // At the width the child gets: its own width may not be that yet, and a paragraph asked at
    // two widths in turn lays itself out anew each time.
    if (auto* p = qobject_cast<const MarkdownParagraph*>(_child)) {
        childBaseline = p->firstBaselineAt(cw);
    } else if (auto* h = qobject_cast<const HangingItem*>(_child)) {
        childBaseline = h->_layout(cw).baseline;
    }
    const double baseline = std::max(markerBaseline, childBaseline);
    const double height = std::max(baseline + ch - childBaseline, baseline + markerHeight - markerBaseline);
    return {baseline, baseline - markerBaseline, markerHeight, baseline - childBaseline, height};
}

double HangingItem::baseline() const {
    return _layout(width()).baseline;
}

int HangingItem::heightForWidth(int width) const {
    return int(std::ceil(_layout(width).height));
}

QSize HangingItem::sizeHint() const {
    const int w = int(indent()) + (_child ? _child->sizeHint().width() : 0);
    return {w, heightForWidth(w)};
}

void HangingItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_child) return;
    const Layout l = _layout(width());
    const int cw = std::max(0, int(width() - indent()));
    _child->setGeometry(int(indent()), int(std::lround(l.childTop)), cw, childHeight(_child, cw));
}

void HangingItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = _layout(width());
    const QColor color = _marker.color.isValid() ? _marker.color : QColor(Qt::black);
    if (!_marker.text.isEmpty()) {
        p.setFont(_marker.font);
        p.setPen(color);
        p.drawText(QPointF(_marker.leading, l.baseline), _marker.text);
    } else if (_marker.dotSize > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const double r = _marker.dotSize / 2;
        const QPointF centre(_marker.leading + r, l.markerTop + l.markerHeight / 2);
        if (_marker.shape == BulletShape::rectangle) {
            p.drawRect(QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        } else {
            p.drawEllipse(centre, r, r);
        }
    }
}

// ---- quote box

QuoteBox::QuoteBox(Look look, QWidget* child, QWidget* parent) : QWidget(parent), _look(look), _child(child) {
    setSizePolicy(expandingWithHeightForWidth());
    if (_child) _child->setParent(this);
}

int QuoteBox::heightForWidth(int width) const {
    const Insets& o = _look.outerPadding;
    const Insets& i = _look.padding;
    const int inner = std::max(0, int(width - o.left - o.right - i.left - i.right));
    return int(std::ceil(o.top + o.bottom + i.top + i.bottom + childHeight(_child, inner)));
}

QSize QuoteBox::sizeHint() const {
    const Insets& o = _look.outerPadding;
    const Insets& i = _look.padding;
    const int w = int(o.left + o.right + i.left + i.right) + (_child ? _child->sizeHint().width() : 0);
    return {w, heightForWidth(w)};
}

void QuoteBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_child) return;
    const Insets& o = _look.outerPadding;
    const Insets& i = _look.padding;
    const int inner = std::max(0, int(width() - o.left - o.right - i.left - i.right));
    _child->setGeometry(int(o.left + i.left), int(o.top + i.top), inner, childHeight(_child, inner));
}

void QuoteBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Insets& o = _look.outerPadding;
    const QRectF box(o.left, o.top, width() - o.left - o.right, height() - o.top - o.bottom);
    QPainterPath clip;
    clip.addRoundedRect(box, _look.radius, _look.radius);
    p.setClipPath(clip);
    if (_look.background.isValid() && _look.background.alpha() > 0) p.fillRect(box, _look.background);
    p.fillRect(QRectF(box.left(), box.top(), _look.barWidth, box.height()), _look.barColor);
}

// ---- divider

Divider::Divider(QColor color, double thickness, Insets padding, QWidget* parent)
    : QWidget(parent), _color(color), _thickness(thickness), _padding(padding) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Divider::sizeHint() const {
    return {int(_padding.left + _padding.right + 1),
            int(std::ceil(_padding.top + _padding.bottom + _thickness))};
}

void Divider::paintEvent(QPaintEvent*) {
    const double w = width() - _padding.left - _padding.right;
    if (w <= 0 || _thickness <= 0) return;
    QPainter p(this);
    p.fillRect(QRectF(_padding.left, _padding.top, w, _thickness), _color);
}

// ---- marker row

MarkerRow::MarkerRow(Kind kind, bool value, double spacing, QColor color, QWidget* child, QWidget* parent)
    : QWidget(parent), _kind(kind), _value(value), _spacing(spacing), _color(color), _child(child) {
    setSizePolicy(expandingWithHeightForWidth());
    if (_child) _child->setParent(this);
}

int MarkerRow::heightForWidth(int width) const {
    return std::max(20, childHeight(_child, std::max(0, int(width - _markerWidth()))));
}

QSize MarkerRow::sizeHint() const {
    const int w = int(_markerWidth()) + (_child ? _child->sizeHint().width() : 0);
    return {w, heightForWidth(w)};
}

void MarkerRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_child) return;
    const int cw = std::max(0, int(width() - _markerWidth()));
    _child->setGeometry(int(_markerWidth()), 0, cw, childHeight(_child, cw));
}

QRectF MarkerRow::markerBox() const {
    // Centred on the first line of the content.
    const double baseline = _child ? firstBaselineOf(_child) : 14;
    const double cy = std::max(9.0, baseline - QFontMetricsF(font()).xHeight() / 2);
    return {_spacing + 1, cy - 8, 16, 16};
}

void MarkerRow::setInteractive(ChangeCallback onChange) {
    _interactive = true;
    _onChange = std::move(onChange);
}

bool MarkerRow::_onMarker(const QPointF& at) const {
    // The padding around the box counts, so a tap a little beside the marker still lands.
    return markerBox().adjusted(-_spacing, -_spacing, _spacing, _spacing).contains(at);
}

int MarkerRow::index() const {
    // Rows are built per segment and may be cached across renders, so their place is counted at
    // the tap, from where the shown rows lie; reading order is top to bottom in the column.
    QWidget* root = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<MdColumn*>(w)) root = w;
    if (!root) root = window();
    std::vector<std::pair<QPoint, const MarkerRow*>> rows;
    for (const MarkerRow* row : root->findChildren<MarkerRow*>()) {
        if (row->_kind != _kind || !row->isVisibleTo(root)) continue;
        rows.emplace_back(row->mapTo(root, QPoint(0, 0)), row);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].second == this) return int(i);
    return -1;
}

void MarkerRow::mousePressEvent(QMouseEvent* event) {
    // Elsewhere the press goes on to the content and the selection around it.
    if (!_interactive || event->button() != Qt::LeftButton || !_onMarker(event->position())) {
        event->ignore();
        return;
    }
    _pressed = true;
    event->accept();
}

void MarkerRow::mouseReleaseEvent(QMouseEvent* event) {
    if (!_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _pressed = false;
    event->accept();
    if (!_onMarker(event->position())) return;
    const bool next = _kind == Kind::checkbox ? !_value : true;
    if (next == _value) return;
    _value = next;
    update();
    if (_onChange) _onChange(index(), _value);
}

void MarkerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = markerBox();
    p.setPen(QPen(_color, 2));
    if (_kind == Kind::checkbox) {
        if (_value) {
            p.setBrush(_color);
            p.drawRoundedRect(box, 2, 2);
            p.setPen(QPen(Qt::white, 2));
            p.drawPolyline(QPolygonF({box.topLeft() + QPointF(3.5, 8), box.topLeft() + QPointF(6.5, 11),
                                      box.topLeft() + QPointF(12.5, 5)}));
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        if (_value) {
            p.setPen(Qt::NoPen);
            p.setBrush(_color);
            p.drawEllipse(box.center(), 4, 4);
        }
    }
}

// ---- image placeholder

ImagePlaceholder::ImagePlaceholder(Kind kind, QColor fg, QColor outline, QColor bg, QString iconFamily,
                                   QWidget* parent)
    : QWidget(parent), _kind(kind), _fg(fg), _outline(outline), _bg(bg), _iconFamily(std::move(iconFamily)) {
    resize(80, 80);  // the image view fits it to the image's box
}

void ImagePlaceholder::setProgress(double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    if (p == _progress) return;
    _progress = p;
    update();
}

void ImagePlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = rect();
    p.fillRect(r, _bg);
    p.setPen(QPen(_outline, 0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (_kind == Kind::loading && _progress > 0)
        p.fillRect(QRectF(0, r.height() - 5, r.width() * _progress, 5), _fg);
    QFont f(_iconFamily);
    f.setPixelSize(int(std::min({r.width(), r.height(), 35.0})));
    p.setFont(f);
    p.setPen(_fg);
    // broken_image and image of the Material icon font
    const char32_t glyph = _kind == Kind::error ? 0xe3ad : 0xe3f4;
    p.drawText(r, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

}  // namespace tovik::markdown
