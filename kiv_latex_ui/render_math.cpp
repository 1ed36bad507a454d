/*
 * Shows a laid-out formula as a widget and lets the user select, copy and hear it. The setters
 * store their input and drop the lazily built caches that depend on it; painting records the ink
 * once under a key and replays it until the key changes. The layout is in em, and toLocal() turns
 * it into widget pixels through the font size and origin(). A selection is a pair of boundary
 * indices into units(), whose source spans lead to the copied text and the highlight. Units and
 * parts combine the parse result with the layout, so the two must belong to the same formula.
 */
#include "kiv_latex_ui/render_math.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "kiv_latex_ui/math_painter.h"
#include "kiv_latex_ui/pixel_grid.h"
#include "kiv_latex_ui/speech.h"

namespace tovik::latex_ui {

using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {
// Formulas larger than this (a 100 x 100 matrix) are recorded as vector pictures instead.
constexpr qint64 kMaxInkPixels = 4 * 1024 * 1024;
}  // namespace

RenderMath::RenderMath(QWidget* parent) : QWidget(parent) {
    // The key handler needs focus, which a click gives; the Tab key does not stop here.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

RenderMath::~RenderMath() = default;

// These three are built from the result and the layout together, so a change of either one drops
// them. The styled items and the label each depend on only one of the two and are reset by the
// setters themselves.
void RenderMath::_dropCaches() {
    _units.reset();
    _topUnits.reset();
    _parts.reset();
}

void RenderMath::_changedLayout() {
    // The size hint follows the layout and the font size, so the parent's layout has to ask for it
    // again. Setters that change only the look call update() alone.
    updateGeometry();
    update();
}

void RenderMath::setMathLayout(std::shared_ptr<const MathLayout> layout) {
    if (layout == _layout) return;
    _layout = std::move(layout);
    _styledItems.reset();
    // The picture key holds the address of the item list, and a new list may be allocated where
    // the old one was. The generation keeps such a list from being taken for the recorded one.
    ++_stylesGeneration;
    _dropCaches();
    // The ends are indices into the units of the old layout and mean nothing in the new one.
    _start.reset();
    _end.reset();
    _changedLayout();
}

void RenderMath::setResult(std::shared_ptr<const ParseResult> result) {
    if (result == _result) return;
    _result = std::move(result);
    _label.reset();
    _dropCaches();
    _start.reset();
    _end.reset();
    update();
}

void RenderMath::setPainter(std::shared_ptr<MathPainter> painter) {
    if (painter == _painter) return;
    _painter = std::move(painter);
    update();
}

void RenderMath::setColor(QColor color) {
    if (color == _color) return;
    _color = color;
    update();
}

void RenderMath::setFontSize(double size) {
    if (size == _fontSize) return;
    _fontSize = size;
    // Parts store their rectangles in widget pixels and go stale with the size. Units keep theirs
    // in em, so they and the selection survive.
    _parts.reset();
    _changedLayout();
}

void RenderMath::setBold(bool bold) {
    if (bold == _bold) return;
    _bold = bold;
    // Bold only thickens the ink at paint time; the layout and the size hint stay the same, so no
    // geometry update is needed.
    update();
}

void RenderMath::setSelectionColor(QColor color) {
    if (color == _selectionColor) return;
    _selectionColor = color;
    update();
}

void RenderMath::setDevicePixelRatioOverride(std::optional<double> ratio) {
    if (ratio == _dprOverride) return;
    _dprOverride = ratio;
    update();
}

void RenderMath::setSourceWindow(int prefix, int length) {
    _window = std::make_pair(prefix, length);
    _dropCaches();
}

void RenderMath::setParseOptions(ParseOptions options) {
    _parseOptions = std::move(options);
    _parts.reset();
}

void RenderMath::setClassStyles(MathClassStyles styles) {
    if (styles == _classStyles) return;
    _classStyles = std::move(styles);
    _styledItems.reset();
    // The restyled list is built anew and may land at the old address, so the generation has to
    // change for the ink to be recorded again.
    ++_stylesGeneration;
    update();
}

void RenderMath::setFocusSpan(std::optional<SourceSpan> span) {
    if (span == _focusSpan) return;
    _focusSpan = span;
    update();
}

namespace {

// The item with another colour: images keep theirs.
DisplayItem recolored(const DisplayItem& item, LatexColor color) {
    return std::visit(
        [&](const auto& it) -> DisplayItem {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, ImageItem>) {
                return it;
            } else {
                T copy = it;
                copy.color = color;
                return copy;
            }
        },
        item);
}

}  // namespace

// Returns the layout's own list, or a recoloured copy when class styles are set. The reference
// holds until the layout or the styles change, and its address goes into the picture key, so the
// copy is kept rather than rebuilt for each paint.
const Items& RenderMath::paintedItems() const {
    static const Items none;
    if (!_layout) return none;
    if (_classStyles.isEmpty()) return _layout->items();
    if (!_styledItems) {
        auto out = std::make_shared<Items>();
        out->reserve(_layout->items().size());
        for (const DisplayItem& item : _layout->items()) {
            // The innermost class that has a style decides: the names run outermost first.
            const QStringList& classes = itemBase(item).info.classes();
            const MathClassStyle* style = nullptr;
            for (auto it = classes.crbegin(); it != classes.crend() && !style; ++it)
                if (auto found = _classStyles.constFind(*it); found != _classStyles.constEnd()) style = &*found;
            // A style without a colour still ends the search. With classes a and then b, where a
            // is red and b has an entry but no colour, the item keeps its own colour.
            if (style && style->color)
                out->push_back(recolored(item, LatexColor{style->color->rgba()}));
            else
                out->push_back(item);
        }
        _styledItems = std::move(out);
    }
    return *_styledItems;
}

// Unites the bounds of the items whose source span lies wholly inside the given one. Items without
// a span are passed over, and a part that put no ink on the page yields nullopt rather than an
// empty rectangle.
std::optional<QRectF> RenderMath::partRect(SourceSpan span) const {
    if (!_layout) return std::nullopt;
    std::optional<EmRect> box;
    for (const DisplayItem& item : _layout->items()) {
        const auto& s = itemBase(item).info.span();
        if (!s || s->start < span.start || s->end > span.end) continue;
        if (const auto b = itemBounds(item)) box = box ? box->united(*b) : *b;
    }
    if (!box) return std::nullopt;
    return toLocal(*box);
}

double RenderMath::baselineOf(const MathLayout& layout, double fontSize) {
    double h = layout.root.height();
    // A positive offset moves a number down, so it takes away from the height here and adds to the
    // depth in descent(). At size 20, a root height of 0.7 and a number of height 0.75 with offset
    // -0.5 give max(0.7, 1.25) * 20 = 25.
    for (const EquationNumber& n : layout.numbers) h = std::max(h, n.box.height() - n.offset);
    return fontSize * h;
}

double RenderMath::ascent() const {
    return _layout ? baselineOf(*_layout, _fontSize) : 0;
}

double RenderMath::descent() const {
    if (!_layout) return 0;
    double d = _layout->root.depth();
    for (const EquationNumber& n : _layout->numbers) d = std::max(d, n.box.depth() + n.offset);
    return _fontSize * d;
}

double RenderMath::numbersWidth() const {
    if (!_layout) return 0;
    double w = 0;
    for (const EquationNumber& n : _layout->numbers) w = std::max(w, n.box.width());
    return w * _fontSize;
}

double RenderMath::naturalWidth() const {
    if (!_layout) return 0;
    double w = _layout->root.width() * _fontSize;
    // One em separates the formula from its numbers. At size 20, a root 5 em wide with numbers 2
    // em wide takes 100 + 20 + 40 = 160 pixels.
    if (const double n = numbersWidth(); n != 0) w += _fontSize + n;
    return w;
}

// The point on the baseline where the formula starts, in widget pixels. With numbers on the left
// their column and the gap come first, so numbers 2 em wide at size 20 put the formula at x = 60.
QPointF RenderMath::origin() const {
    const bool left = _layout && !_layout->numbers.isEmpty() && _layout->leqno();
    return {left ? numbersWidth() + _fontSize : 0, ascent()};
}

QRectF RenderMath::toLocal(const EmRect& r) const {
    const QPointF o = origin();
    return QRectF(QPointF(o.x() + r.left * _fontSize, o.y() + r.top * _fontSize),
                  QPointF(o.x() + r.right * _fontSize, o.y() + r.bottom * _fontSize));
}

// Numbers on the right sit flush with the widget's actual right edge, not with the natural width,
// so they move when the widget is resized. The height is taken from the snapped origin, the one
// the formula is painted at, so that rounding does not pull the two baselines apart.
QPointF RenderMath::numberOrigin(const EquationNumber& n, double dpr) const {
    const double x = n.left ? 0 : width() - n.box.width() * _fontSize;
    const QPointF o = PixelGrid{dpr}.snap(origin());
    return PixelGrid{dpr}.snap(QPointF(x, o.y() + n.offset * _fontSize));
}

QSize RenderMath::sizeHint() const {
    // The small subtraction keeps floating-point noise from adding a pixel: 160.0000000001 gives
    // 160 and not 161.
    return {int(std::ceil(naturalWidth() - 1e-9)), int(std::ceil(ascent() + descent() - 1e-9))};
}

double RenderMath::_dpr() const {
    return _dprOverride ? *_dprOverride : devicePixelRatioF();
}

void RenderMath::paintEvent(QPaintEvent*) {
    if (!_layout || !_painter) return;
    QPainter p(this);
    // The ratio of the device actually painted on (a 2x image when rendered into one).
    const QTransform device = p.deviceTransform();
    // An explicit override wins. The transform's horizontal factor is used only when it scales
    // without rotating, since m11 is no plain scale under rotation; otherwise the widget's own
    // ratio applies.
    const double dpr = _dprOverride                                 ? *_dprOverride
                       : device.isScaling() && !device.isRotating() ? device.m11()
                                                                    : _dpr();
    const QPointF o = PixelGrid{dpr}.snap(origin());
    // The size hint is rounded up, so this happens only when the widget gets less room than it
    // asked for. Half a pixel of slack keeps rounding from switching the clip on. The save here is
    // paired with the restore at the end.
    const bool clip = width() < naturalWidth() - 0.5;
    if (clip) {
        p.save();
        p.setClipRect(rect());
    }
    // The highlight goes under the ink and stays out of the recording, so dragging a selection
    // repaints without drawing the formula again.
    if (_start && _end && *_start != *_end)
        for (const QRectF& r : selectionRects()) p.fillRect(r, _selectionColor);
    const double embolden = _bold ? 0.025 : 0;
    const Items& items = paintedItems();
    // Whatever changes the recorded ink has to be in this key, or an old recording is replayed.
    // The widget's width, the selection, the focus span and the numbers are left out because they
    // are drawn directly on each paint.
    const PictureKey key{&items,
                         _fontSize,
                         _color.rgba(),
                         embolden,
                         dpr,
                         _painter.get(),
                         MathPainter::fontGeneration(),
                         _stylesGeneration};
    if (!_pictureKey || !(*_pictureKey == key)) {
        // Both recordings are cleared so that only the one made below holds ink; the isNull() test
        // further down relies on this to choose between them.
        _picture = QPicture();
        _ink = QImage();
        // A margin of an em around the box holds ink that overhangs it (italic corrections,
        // accents); the image starts on a device pixel so that replaying it is exact.
        const double ratio = dpr > 0 ? dpr : 1;
        // Worked through at size 15 and ratio 1.25: -18.75 device pixels round down to -19, which
        // is -15.2 logical pixels. A formula 60 wide then needs (60 + 30) * 1.25 = 112.5, so 113
        // device pixels.
        const double left = std::floor(-_fontSize * ratio) / ratio;
        const double top = std::floor((-ascent() - _fontSize) * ratio) / ratio;
        const QSize px(int(std::ceil((naturalWidth() + 2 * _fontSize) * ratio)),
                       int(std::ceil((ascent() + descent() + 2 * _fontSize) * ratio)));
        // The product is taken in 64 bits because two large int sides could overflow. Without a
        // positive ratio there is no grid to align an image to, so that case also takes the vector
        // picture.
        if (dpr > 0 && qint64(px.width()) * px.height() <= kMaxInkPixels) {
            _ink = QImage(px, QImage::Format_ARGB32_Premultiplied);
            _ink.setDevicePixelRatio(ratio);
            _ink.fill(Qt::transparent);
            _inkOffset = QPointF(left, top);
            QPainter rec(&_ink);
            // Shifts the formula's origin into the image: with an offset of -15.2 it is painted at
            // x = 15.2, and adding the offset again on replay puts it back.
            _painter->paint(rec, -_inkOffset, items, _color, dpr, embolden, _fontSize);
        } else {
            QPainter rec(&_picture);
            _painter->paint(rec, QPointF(0, 0), items, _color, dpr, embolden, _fontSize);
        }
        _pictureKey = key;
        ++_recordings;
    }
    if (!_ink.isNull()) {
        // Both terms lie on whole device pixels, so the image is copied without resampling.
        p.drawImage(o + _inkOffset, _ink);
    } else {
        p.save();
        p.translate(o);
        p.drawPicture(0, 0, _picture);
        p.restore();
    }
    // Drawn over the ink and outside the recording, so moving the focus leaves the picture valid.
    // At size 20 the ring stands 2 pixels off the part with corners of radius 3. A span without
    // ink gets no ring.
    if (_focusSpan)
        if (const auto ring = partRect(*_focusSpan)) {
            const double em = _fontSize;
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor::fromRgba(0xFF1E88E5), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(ring->adjusted(-0.1 * em, -0.1 * em, 0.1 * em, 0.1 * em), 0.15 * em, 0.15 * em);
            p.restore();
        }
    // Numbers are painted afresh each time, as their place depends on the widget's current width.
    for (const EquationNumber& n : _layout->numbers)
        _painter->paint(p, numberOrigin(n, dpr), n.box.items(), _color, dpr, embolden, _fontSize);
    if (clip) p.restore();
}

// ---- selection

const std::vector<SelectionUnit>& RenderMath::units() const {
    // Built on first use and kept until the layout, the result or the source window changes.
    // Without a layout or a result the list is empty, so callers must handle a count of zero.
    if (!_units) {
        if (_layout && _result) {
            const NodeId within =
                _window ? nodeWithin(*_result, _window->first, _window->first + _window->second) : kNoNode;
            // A window whose node is the root is handled exactly like no window at all.
            _units = deepSelectionUnits(*_result, *_layout, within == _result->root() ? kNoNode : within);
        } else {
            _units.emplace();
        }
    }
    return *_units;
}

// Turns a point in widget pixels into a boundary index from 0 to n, where boundary i lies before
// unit i and n after the last one. The second value tells whether the point falls before the
// formula, after it or within it.
std::pair<int, SelectionResult> RenderMath::boundaryAt(QPointF pos) const {
    const auto& us = units();
    const int n = int(us.size());
    if (n == 0) return {0, SelectionResult::next};
    std::vector<QRectF> rects;
    double top = 1e300, bottom = -1e300;
    for (const SelectionUnit& u : us) {
        rects.push_back(toLocal(u.rect));
        top = std::min(top, rects.back().top());
        bottom = std::max(bottom, rects.back().bottom());
    }
    const double x = pos.x(), y = pos.y();
    if (y < top) return {0, SelectionResult::previous};
    if (y > bottom) return {n, SelectionResult::next};
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i)
        if (rects[size_t(i)].top() <= y && y <= rects[size_t(i)].bottom()) candidates.push_back(i);
    // The point lies between rows, so the unit whose centre is nearest in height stands in for its
    // row; on a tie the earlier one is kept.
    if (candidates.empty()) {
        int best = 0;
        double bestD = 1e300;
        for (int i = 0; i < n; ++i) {
            const double d = std::abs(rects[size_t(i)].center().y() - y);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        candidates.push_back(best);
    }
    // The first unit whose centre lies right of the point decides. With three units centred at 10,
    // 30 and 50, x = 35 passes the first two and gives boundary 2, between the second and the
    // third.
    for (int j : candidates) {
        const QRectF& r = rects[size_t(j)];
        if (x < r.center().x()) {
            if (j == 0 && x < r.left()) return {0, SelectionResult::previous};
            return {j, SelectionResult::end};
        }
    }
    // Right of each centre in the row, the boundary is the one after the row's last unit. It
    // counts as past the formula only when that unit is also the last of all and the point is
    // beyond its right edge.
    const int j = candidates.back();
    if (j + 1 == n && x > rects[size_t(j)].right()) return {j + 1, SelectionResult::next};
    return {j + 1, SelectionResult::end};
}

void RenderMath::selectAll() {
    setSelection(0, int(units().size()));
}

void RenderMath::clearSelection() {
    if (!_start && !_end) return;
    _start.reset();
    _end.reset();
    update();
}

// The start may be greater than the end, as when dragging to the left; readers of the selection
// sort the two. Equal ends are an empty selection, which paints and copies nothing.
void RenderMath::setSelection(int start, int end) {
    const int n = int(units().size());
    _start = std::clamp(start, 0, n);
    _end = std::clamp(end, 0, n);
    update();
}

SelectionResult RenderMath::extendByUnit(bool forward, bool end) {
    const int n = int(units().size());
    std::optional<int>& moved = end ? _end : _start;
    std::optional<int>& other = end ? _start : _end;
    // An unset end starts from the side the step comes from: 0 going forward, n going back. With 3
    // units and the end at 3, a step forward reaches 4, so the answer is next while the stored end
    // is clamped back to 3.
    const int stepped = moved.value_or(forward ? 0 : n) + (forward ? 1 : -1);
    const SelectionResult answer = stepped > n   ? SelectionResult::next
                                   : stepped < 0 ? SelectionResult::previous
                                                 : SelectionResult::end;
    moved = std::clamp(stepped, 0, n);
    if (!other) other = moved;
    update();
    return answer;
}

SelectionResult RenderMath::extendToEdge(bool forward, bool end) {
    const int b = forward ? int(units().size()) : 0;
    (end ? _end : _start) = b;
    if (!(end ? _start : _end)) (end ? _start : _end) = b;
    update();
    // Unlike extendByUnit(), this answers next or previous even though the end has only reached
    // the edge and not passed it.
    return forward ? SelectionResult::next : SelectionResult::previous;
}

std::optional<SourceSpan> RenderMath::_userSpan(SourceSpan s) const {
    if (!_result) return std::nullopt;
    SourceSpan o = _result->originalSpan(s);
    if (_window) {
        // Makes the offsets relative to the user's own source, the same cut that _wholeSource()
        // returns. With a window at 12 of length 5, the span 10 to 15 becomes -2 to 3 and is
        // clamped to 0 to 3, which leaves the wrapper's characters out.
        const int a = std::clamp(o.start - _window->first, 0, _window->second);
        const int b = std::clamp(o.end - _window->first, 0, _window->second);
        o = {a, b};
    }
    return o;
}

QString RenderMath::_wholeSource() const {
    if (!_result) return {};
    const QString& input = _result->source().input();
    return _window ? input.mid(_window->first, _window->second) : input;
}

std::optional<QString> RenderMath::selectedText() const {
    if (!_start || !_end) return std::nullopt;
    return textBetween(*_start, *_end);
}

// The ends may come in either order and beyond the range; they are sorted and clamped first. An
// empty range gives nullopt, not an empty string.
std::optional<QString> RenderMath::textBetween(int start, int end) const {
    if (start == end || !_result) return std::nullopt;
    const auto& us = units();
    const int n = int(us.size());
    if (n == 0) return std::nullopt;
    const int lo = std::max(0, std::min(start, end)), hi = std::min(n, std::max(start, end));
    if (lo >= hi) return std::nullopt;
    const QString whole = _wholeSource();
    const MathCopyFormat format;
    // With each unit selected the source is taken whole instead of through the units' spans, so
    // that characters belonging to no unit are copied too. The second argument says whether the
    // text is the complete source.
    if (lo == 0 && hi == n) return format.format(whole, true);
    const auto span = _userSpan(selectedSpan(*_result, us, lo, hi));
    if (!span) return std::nullopt;
    const QString text = whole.mid(span->start, span->length());
    return format.format(text, text == whole);
}

void RenderMath::copySelection() const {
    // With nothing selected the clipboard keeps what it holds.
    if (const auto text = selectedText()) QGuiApplication::clipboard()->setText(*text);
}

// Gives one rectangle per line of the formula that the selection touches. Units are first sorted
// into lines; then each line takes its height from all of its units and its width from the
// selected ones and their ink.
std::vector<QRectF> RenderMath::selectionRects() const {
    std::vector<QRectF> out;
    if (!_start || !_end || !_layout || !_result) return out;
    const auto& us = units();
    const int n = int(us.size());
    const int lo = std::min(*_start, *_end), hi = std::min(n, std::max(*_start, *_end));
    if (lo >= hi) return out;
    const SourceSpan span = selectedSpan(*_result, us, lo, hi);
    std::vector<QRectF> ink;
    for (const DisplayItem& item : _layout->items()) {
        const auto& s = itemBase(item).info.span();
        if (!s || s->isEmpty() || s->start < span.start || s->end > span.end) continue;
        if (const auto b = itemBounds(item)) ink.push_back(toLocal(*b));
    }
    // Lines of units: a group of units under one top node starts a new line when it lies left
    // of the previous group and not above it.
    const NodeTree& tree = _result->tree();
    // Units under the same top node form one group and stay on one line, even when they are
    // stacked above each other.
    auto topOf = [&](const SelectionUnit& u) { return u.path.empty() ? u.node : u.path.front(); };
    std::vector<int> lineOf(size_t(n), 0);
    {
        int line = 0;
        NodeId groupTop = kNoNode;
        EmRect groupRect, prevRect;
        bool havePrev = false;
        for (int i = 0; i < n; ++i) {
            const SelectionUnit& u = us[size_t(i)];
            if (i > 0 && topOf(u) == groupTop) {
                groupRect = groupRect.united(u.rect);
            } else {
                if (i > 0) {
                    prevRect = groupRect;
                    havePrev = true;
                }
                groupTop = topOf(u);
                groupRect = u.rect;
                // Rectangles are in em here, and 0.01 absorbs rounding. If the previous group
                // starts at 3 and ends at a bottom of 0.2, a group starting at 0 with its top at
                // 0.5 opens a new line.
                if (havePrev && groupRect.left < prevRect.left - 0.01 &&
                    groupRect.top >= prevRect.bottom - 0.01)
                    ++line;
            }
            lineOf[size_t(i)] = line;
        }
    }
    // Supplies the rectangles of whole top nodes for the line height. It is cached and dropped
    // together with the deep units.
    if (!_topUnits) {
        const NodeId within =
            _window ? nodeWithin(*_result, _window->first, _window->first + _window->second) : kNoNode;
        _topUnits = selectionUnits(*_result, *_layout, within == _result->root() ? kNoNode : within);
    }
    auto topRect = [&](NodeId node) -> std::optional<QRectF> {
        for (const SelectionUnit& t : *_topUnits)
            if (t.node == node) return toLocal(t.rect);
        return std::nullopt;
    };
    (void)tree;
    // Line numbers do not decrease from unit to unit, so the first and the last selected unit
    // bound the lines to visit.
    for (int line = lineOf[size_t(lo)]; line <= lineOf[size_t(hi - 1)]; ++line) {
        QRectF lineBox, selected;
        for (int k = 0; k < n; ++k) {
            if (lineOf[size_t(k)] != line) continue;
            const QRectF own = toLocal(us[size_t(k)].rect);
            const QRectF box = topRect(topOf(us[size_t(k)])).value_or(own);
            // A null rectangle, with no width and no height, stands for nothing gathered yet.
            // Unselected units count here as well, so the highlight keeps the full line height
            // however little is selected.
            lineBox = lineBox.isNull() ? box : lineBox.united(box);
            if (k >= lo && k < hi) selected = selected.isNull() ? own : selected.united(own);
        }
        if (selected.isNull()) continue;
        // Ink can reach beyond the unit rectangles, so items centred in this line widen the
        // highlight. Only the left and right edges of the result are used; the height stays that
        // of the line.
        for (const QRectF& r : ink)
            if (r.center().y() >= lineBox.top() && r.center().y() <= lineBox.bottom())
                selected = selected.united(r);
        out.push_back(
            QRectF(QPointF(selected.left(), lineBox.top()), QPointF(selected.right(), lineBox.bottom())));
    }
    return out;
}

bool RenderMath::_inOuterSelection() const {
    // A text selection around the formula (a reply's) selects in it unit by unit through its own
    // calls; the pointer and the keys are then that selection's.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // An unset property reads as false, so only ancestors that set it count. The window itself
        // is still examined before the walk stops, and nothing above it is.
        if (w->property("textSelectionArea").toBool()) return true;
        if (w->isWindow()) break;
    }
    return false;
}

void RenderMath::mousePressEvent(QMouseEvent* event) {
    // An ignored event is passed on by Qt to the parent widget, which is how the surrounding
    // selection gets to see it.
    if (_inOuterSelection()) return event->ignore();
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The pressed boundary stays fixed as the start while the mouse moves; a press without a drag
    // leaves an empty selection there.
    _anchor = boundaryAt(event->position()).first;
    setSelection(_anchor, _anchor);
    event->accept();
}

void RenderMath::mouseMoveEvent(QMouseEvent* event) {
    if (_inOuterSelection()) return event->ignore();
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    setSelection(_anchor, boundaryAt(event->position()).first);
    event->accept();
}

void RenderMath::mouseDoubleClickEvent(QMouseEvent* event) {
    if (_inOuterSelection()) return event->ignore();
    // A word or paragraph selection inside a formula takes the whole formula.
    if (rect().contains(event->position().toPoint())) selectAll();
    event->accept();
}

void RenderMath::keyPressEvent(QKeyEvent* event) {
    if (_inOuterSelection()) return event->ignore();
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return event->accept();
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return event->accept();
    }
    // The keys move the end and leave the start alone, so stepping back shrinks a forward
    // selection: 0 to 2 becomes 0 to 1.
    if (event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar)) {
        extendByUnit(event->matches(QKeySequence::SelectNextChar), true);
        return event->accept();
    }
    if (event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectStartOfLine)) {
        extendToEdge(event->matches(QKeySequence::SelectEndOfLine), true);
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void RenderMath::contextMenuEvent(QContextMenuEvent* event) {
    if (_inOuterSelection()) return event->ignore();
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"));
    copy->setEnabled(selectedText().has_value());
    QAction* all = menu.addAction(tr("Select all"));
    // Yields null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) copySelection();
    if (chosen == all) selectAll();
}

// ---- speech

QString RenderMath::label() const {
    // The optional separates a label not yet computed from one that came out empty, so an empty
    // one is not computed again.
    if (!_label) _label = _result ? toSpeech(*_result) : QString();
    return *_label;
}

QString RenderMath::_speak(SourceSpan s) const {
    // The span counts in the parser's text, not in the user's input, so the cut is made from
    // text(). The caller must make sure that there is a result.
    const QString text = _result->source().text().mid(s.start, s.length());
    if (auto it = _speech.constFind(text); it != _speech.constEnd()) return *it;
    // Spoken from the part's own source, read with the formula's options (its macros).
    const QString spoken = toSpeech(parseLatex(text, _parseOptions));
    _speech.insert(text, spoken);
    return spoken;
}

const std::vector<RenderMath::Part>& RenderMath::parts() const {
    constexpr int kMaxDepth = 6;
    if (!_parts) {
        // Set before the check, so that a formula without a result or a layout caches an empty
        // list.
        _parts.emplace();
        if (_result && _layout) {
            const NodeId within =
                _window ? nodeWithin(*_result, _window->first, _window->first + _window->second) : kNoNode;
            // Depths 0 to 6 are seven levels, and unwrapping a lone top part below uses up one
            // more, which makes the eight asked for.
            const std::vector<MathPart> tree =
                mathParts(*_result, within == _result->root() ? kNoNode : within, kMaxDepth + 2);
            // Only parts with ink, and their children with ink.
            struct Painted {
                // Points into the tree above, which therefore has to outlive these entries.
                const MathPart* part;
                QRectF rect;
                std::vector<Painted> children;
            };
            std::function<std::vector<Painted>(const std::vector<MathPart>&)> painted =
                [&](const std::vector<MathPart>& list) {
                    std::vector<Painted> out;
                    for (const MathPart& p : list) {
                        const auto r = partRect(_result->tree().node(p.node).span);
                        // A part without a visible area is skipped together with its children. The
                        // negated comparisons also catch values that are not numbers.
                        if (!r || !(r->width() > 0) || !(r->height() > 0)) continue;
                        out.push_back({&p, *r, painted(p.children)});
                    }
                    return out;
                };
            std::vector<Painted> top = painted(tree);
            // A lone top part would only repeat the whole formula, so its children take its place
            // when there are at least two. A single part without them gives an empty list.
            if (top.size() == 1 && top.front().children.size() >= 2) {
                // The children are moved out first, because assigning to top destroys the element
                // that owns them.
                std::vector<Painted> inner = std::move(top.front().children);
                top = std::move(inner);
            } else if (top.size() <= 1) {
                top.clear();
            }
            std::map<std::tuple<int, int, int>, int> occurrences;
            std::function<std::vector<Part>(const std::vector<Painted>&, int)> build =
                [&](const std::vector<Painted>& list, int depth) {
                    std::vector<Part> out;
                    for (const Painted& p : list) {
                        const SourceSpan span = _result->tree().node(p.part->node).span;
                        // Tells apart parts that share both span and depth: two parts at 4 to 7 on
                        // depth 1 get the numbers 0 and 1, in reading order of the tree.
                        int& seen = occurrences[std::make_tuple(span.start, span.end, depth)];
                        Part part{p.rect, _speak(span), span, depth, seen++, {}};
                        // A single child is left out along with everything beneath it, and depth 6
                        // is the last level that is listed.
                        if (p.children.size() >= 2 && depth < kMaxDepth) part.children = build(p.children, depth + 1);
                        out.push_back(std::move(part));
                    }
                    return out;
                };
            *_parts = build(top, 0);
        }
    }
    return *_parts;
}

}  // namespace tovik::latex_ui
