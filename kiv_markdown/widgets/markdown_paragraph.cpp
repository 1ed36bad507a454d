#include "kiv_markdown/widgets/markdown_paragraph.h"

#include "kiv_markdown/widgets/selection_area.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtGui/QTextObjectInterface>

#include <algorithm>
#include <cmath>

namespace tovik::markdown {

namespace {

constexpr int kObjectType = QTextFormat::UserObject + 17;
constexpr int kChildIndex = QTextFormat::UserProperty + 17;

// A baseline-aligned widget that reports where its own baseline lies (the dynamic property
// "textBaseline", pixels from its top; formulas do) sits on the line's baseline with its depth
// below it, instead of standing on the baseline.
std::optional<double> ownBaseline(const QWidget* w, PlaceholderAlign align) {
    if (align != PlaceholderAlign::baseline || !w) return std::nullopt;
    const QVariant v = w->property("textBaseline");
    if (!v.isValid()) return std::nullopt;
    return v.toDouble();
}

// Half the x-height the text layout centres middle-aligned objects on.
double halfXHeight() {
    return QFontMetrics(QTextCharFormat().font()).xHeight() / 2.0;
}

}  // namespace

// Sizes the inline object of a placeholder from the child widget it stands for.
class ParagraphObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    explicit ParagraphObjects(MarkdownParagraph* owner) : QObject(owner), _owner(owner) {}
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        return _owner->childSize(format.property(kChildIndex).toInt());
    }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}

  private:
    MarkdownParagraph* _owner;
};

QString plainText(const SpanList& spans, bool placeholders) {
    QString out;
    std::vector<const InlineSpan*> stack;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const InlineSpan* s = stack.back();
        stack.pop_back();
        if (s->kind == SpanKind::revealable) {
            for (auto it = s->children.rbegin(); it != s->children.rend(); ++it) stack.push_back(&*it);
            continue;
        }
        if (s->isPlaceholder()) {
            if (placeholders) out += QChar::ObjectReplacementCharacter;
            continue;
        }
        out += s->text;
        for (auto it = s->children.rbegin(); it != s->children.rend(); ++it) stack.push_back(&*it);
    }
    return out;
}

MarkdownParagraph::MarkdownParagraph(InlineSpan root, QColor defaultColor, QWidget* parent)
    : QWidget(parent), _defaultColor(defaultColor) {
    _baseFamily = font().family();
    _flatten(root, TextStyle{});
    _doc = std::make_unique<QTextDocument>();
    _doc->setDocumentMargin(0);
    _doc->setUndoRedoEnabled(false);
    // Paragraphs are laid out left to right whatever letter they start with; Qt still orders
    // right-to-left runs within each line.
    QTextOption option = _doc->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    _doc->setDefaultTextOption(option);
    auto* handler = new ParagraphObjects(this);
    _handler = handler;
    _doc->documentLayout()->registerHandler(kObjectType, handler);
    _fillDocument();
    if (!_tapRuns.empty()) setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MarkdownParagraph::~MarkdownParagraph() = default;

void MarkdownParagraph::setRoot(const InlineSpan& root, bool keepWidgets) {
    std::vector<QWidget*> old = std::move(_children);
    _children.clear();
    if (keepWidgets) _reusable.assign(old.rbegin(), old.rend());
    _text.clear();
    _fragments.clear();
    _tapRuns.clear();
    _codeRuns.clear();
    _childAt.clear();
    _childAlign.clear();
    _hovered = _pressed = -1;
    _flatten(root, TextStyle{});
    for (QWidget* w : _reusable) {
        w->hide();
        w->deleteLater();
    }
    if (!keepWidgets) {
        for (QWidget* w : old) {
            w->hide();
            w->deleteLater();
        }
    }
    _reusable.clear();
    _selStart = std::min<int>(_selStart, int(_text.size()));
    _selEnd = std::min<int>(_selEnd, int(_text.size()));
    _fillDocument();
    _laidWidth = -2;
    _laidHeight = -1;
    _naturalWidth = -1;
    if (!_tapRuns.empty()) setMouseTracking(true);
    if (width() > 0) _placeChildren();
    updateGeometry();
    update();
}

void MarkdownParagraph::_flatten(const InlineSpan& span, const TextStyle& inherited) {
    // An explicit stack: span trees follow the document's nesting, which input controls.
    struct Item {
        const InlineSpan* span;
        TextStyle style;
        int start;
        bool exit;
    };
    std::vector<Item> stack{{&span, inherited, 0, false}};
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        const InlineSpan& s = *item.span;
        if (item.exit) {
            const int end = int(_text.size());
            if (end > item.start) {
                if (s.isTappable()) _tapRuns.push_back({item.start, end, s.onTap, s.hoverStyle});
                if (s.kind == SpanKind::code) _codeRuns.push_back({item.start, end, s.codeStyle});
            }
            continue;
        }
        if (s.isPlaceholder()) {
            _childAt.push_back(int(_text.size()));
            _childAlign.push_back(s.align);
            QWidget* child = nullptr;
            if (!_reusable.empty()) {
                child = _reusable.back();
                _reusable.pop_back();
            } else {
                child = s.build ? s.build(this) : nullptr;
            }
            if (!child) child = new QWidget(this);
            child->setParent(this);
            _children.push_back(child);
            _text += QChar::ObjectReplacementCharacter;
            continue;
        }
        const TextStyle style = item.style.merge(s.style);
        const int start = int(_text.size());
        if (!s.text.isEmpty()) {
            QString t = s.text;
            t.replace(u'\n', QChar::LineSeparator);
            _fragments.push_back({start, int(t.size()), style});
            _text += t;
        }
        stack.push_back({&s, style, start, true});
        for (auto it = s.children.rbegin(); it != s.children.rend(); ++it)
            stack.push_back({&*it, style, 0, false});
    }
}

void MarkdownParagraph::_fillDocument() {
    // With a null page size the document is not laid out while the text goes in (it would be
    // after every insert); _layoutAt lays it out once at the width asked for.
    _doc->setPageSize(QSizeF(0, 0));
    _doc->clear();
    QTextCursor c(_doc.get());
    std::size_t child = 0;
    std::size_t frag = 0;
    int pos = 0;
    const int n = int(_text.size());
    while (pos < n) {
        if (child < _childAt.size() && _childAt[child] == pos) {
            QTextCharFormat f;
            f.setObjectType(kObjectType);
            f.setProperty(kChildIndex, int(child));
            // A widget with a baseline of its own is centred on a box padded so that its
            // baseline can sit on the line's (see _layoutAt).
            if (_childAlign[child] == PlaceholderAlign::middle ||
                ownBaseline(_children[child], _childAlign[child]))
                f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            c.insertText(QString(QChar::ObjectReplacementCharacter), f);
            ++child;
            ++pos;
            continue;
        }
        while (frag < _fragments.size() && _fragments[frag].start + _fragments[frag].length <= pos) ++frag;
        if (frag >= _fragments.size()) break;
        const Fragment& fr = _fragments[frag];
        TextStyle style = fr.style;
        if (_hovered >= 0) {
            const InlineTapRun& run = _tapRuns[std::size_t(_hovered)];
            if (run.hoverStyle && fr.start >= run.start && fr.start < run.end)
                style = style.merge(*run.hoverStyle);
        }
        QTextCharFormat f = style.toFormat(_baseFamily);
        if (!style.color) f.setForeground(_defaultColor);
        c.insertText(_text.mid(fr.start, fr.length), f);
        pos = fr.start + fr.length;
        ++frag;
    }
    // Keep the shaped glyphs between layout and paint: without this every paint shapes the
    // text again.
    for (QTextBlock b = _doc->begin(); b.isValid(); b = b.next()) b.layout()->setCacheEnabled(true);
    _laidWidth = -2;
    _naturalWidth = -1;
}

QSizeF MarkdownParagraph::childSize(int index) const {
    if (index < 0 || std::size_t(index) >= _childSizes.size()) return {0, 0};
    return _childSizes[std::size_t(index)];
}

void MarkdownParagraph::_layoutAt(double width) const {
    if (width == _laidWidth) return;
    _laidWidth = width;
    _laidHeight = -1;
    _childSizes.assign(_children.size(), QSizeF());
    _childHeights.assign(_children.size(), 0);
    const double avail = width < 0 ? 1e6 : std::max(1.0, width);
    for (std::size_t i = 0; i < _children.size(); ++i) {
        QWidget* w = _children[i];
        const QSize hint = w->sizeHint();
        double cw = hint.width();
        if (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
            cw = width < 0 ? hint.width() : avail - 0.5;
        cw = std::min(std::max(0.0, cw), avail);
        const double ch = w->hasHeightForWidth() ? w->heightForWidth(int(cw)) : hint.height();
        _childHeights[i] = std::max(0.0, ch);
        double boxHeight = _childHeights[i];
        if (const auto b = ownBaseline(w, _childAlign[i])) {
            // A middle-aligned box of height H reaches (H + x/2) / 2 above the baseline and
            // (H - x/2) / 2 below it: tall enough for the widget's height and depth.
            const double halfX = halfXHeight();
            boxHeight = std::max(2 * *b - halfX, 2 * (_childHeights[i] - *b) + halfX);
        }
        _childSizes[i] = QSizeF(std::floor(cw), boxHeight);
    }
    // A new width lays the whole document out again, with the children's sizes above.
    _doc->setTextWidth(width < 0 ? -1 : width);
}

int MarkdownParagraph::heightForWidth(int width) const {
    _layoutAt(width);
    // Asked for every child of a column on each growth step: the document's size walks its layout.
    if (_laidHeight < 0) _laidHeight = int(std::ceil(_doc->size().height()));
    return _laidHeight;
}

int MarkdownParagraph::naturalWidth() const {
    // Asked by every size hint above the paragraph; it takes two layouts, so it is kept until the
    // content or a child's size changes.
    if (_naturalWidth >= 0) return _naturalWidth;
    // Text without embedded widgets, laid out at some width without a line that wrapped, lies as
    // it would unbounded: its widest line is the natural width. A streamed paragraph grows on every
    // step and was laid out three times a step for it; embedded widgets size to the width.
    if (_children.empty() && _laidWidth > 0) {
        const double ideal = _doc->idealWidth();
        bool wrapped = false;
        for (QTextBlock b = _doc->begin(); b.isValid() && !wrapped; b = b.next())
            wrapped = b.layout() && b.layout()->lineCount() > 1;
        if (!wrapped) return _naturalWidth = int(std::ceil(ideal));
    }
    const double keep = _laidWidth;
    _layoutAt(-1);
    _naturalWidth = int(std::ceil(_doc->idealWidth()));
    if (keep > -2) _layoutAt(keep);
    return _naturalWidth;
}

int MarkdownParagraph::minimumTextWidth() const {
    const double keep = _laidWidth;
    _layoutAt(1);
    const int w = int(std::ceil(_doc->idealWidth()));
    if (keep > -2) _layoutAt(keep);
    return w;
}

QSize MarkdownParagraph::sizeHint() const {
    const int w = naturalWidth();
    return {w, heightForWidth(w)};
}

QSize MarkdownParagraph::minimumSizeHint() const {
    return {0, 0};
}

double MarkdownParagraph::firstBaseline() const {
    return firstBaselineAt(width() > 0 ? width() : _laidWidth);
}

double MarkdownParagraph::firstBaselineAt(double width) const {
    _layoutAt(width);
    const QTextBlock b = _doc->begin();
    if (!b.isValid() || !b.layout() || b.layout()->lineCount() == 0) return 0;
    const QTextLine line = b.layout()->lineAt(0);
    return b.layout()->position().y() + line.y() + line.ascent();
}

QRect MarkdownParagraph::placeholderRect(int i) const {
    const int p = _childAt[std::size_t(i)];
    const QTextBlock b = _doc->findBlock(p);
    QTextLayout* layout = b.layout();
    if (!layout) return {};
    const int rel = p - b.position();
    const QTextLine line = layout->lineForTextPosition(rel);
    if (!line.isValid()) return {};
    QSizeF size = childSize(i);
    const double x1 = line.cursorToX(rel), x2 = line.cursorToX(rel + 1);
    double y = line.y() + line.ascent() - size.height();
    if (const auto b = ownBaseline(_children[std::size_t(i)], _childAlign[std::size_t(i)])) {
        size.setHeight(std::size_t(i) < _childHeights.size() ? _childHeights[std::size_t(i)] : size.height());
        y = line.y() + line.ascent() - *b;
    } else if (_childAlign[std::size_t(i)] == PlaceholderAlign::middle) {
        const double halfX = QFontMetricsF(font()).xHeight() / 2;
        y = line.y() + line.ascent() - (size.height() + halfX) / 2;
    } else if (_childAlign[std::size_t(i)] == PlaceholderAlign::top) {
        y = line.y();  // a superscript: its top on the line's
    }
    const QPointF origin = layout->position();
    return QRectF(origin.x() + std::min(x1, x2), origin.y() + y, size.width(), size.height()).toRect();
}

void MarkdownParagraph::_placeChildren() {
    _layoutAt(width());
    for (int i = 0; i < placeholderCount(); ++i) {
        QWidget* c = _children[std::size_t(i)];
        if (c->parentWidget() != this) continue;  // taken by a rebuild (a new look) meanwhile
        c->setGeometry(placeholderRect(i));
        c->show();
    }
}

void MarkdownParagraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeChildren();
}

std::vector<QRectF> MarkdownParagraph::rangeBoxes(int start, int end) const {
    return _lineBoxes(start, end, nullptr);
}

std::vector<QRectF> MarkdownParagraph::_lineBoxes(int start, int end, const QFontMetricsF* tight) const {
    if (_laidWidth < -1) _layoutAt(width() > 0 ? width() : -1);  // not laid out since its text went in
    std::vector<QRectF> out;
    for (QTextBlock b = _doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        QTextLayout* layout = b.layout();
        if (!layout) continue;
        const QPointF o = layout->position();
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            const int ls = b.position() + line.textStart(), le = ls + line.textLength();
            const int s = std::max(start, ls), e = std::min(end, le);
            if (s >= e) continue;
            const double xa = line.cursorToX(s - b.position()), xb = line.cursorToX(e - b.position());
            if (tight) {
                // Around the range's own font, on the line's baseline.
                const double top = o.y() + line.y() + line.ascent() - tight->ascent();
                out.emplace_back(o.x() + std::min(xa, xb), top, std::abs(xb - xa),
                                 tight->ascent() + tight->descent());
            } else {
                out.emplace_back(o.x() + std::min(xa, xb), o.y() + line.y(), std::abs(xb - xa),
                                 line.height());
            }
        }
    }
    return out;
}

int MarkdownParagraph::runAt(const QPointF& point, bool requireHandler) const {
    if (_tapRuns.empty()) return -1;
    _layoutAt(width());
    const int offset = _doc->documentLayout()->hitTest(point, Qt::FuzzyHit);
    int best = -1;
    for (std::size_t k = 0; k < _tapRuns.size(); ++k) {
        const InlineTapRun& r = _tapRuns[k];
        if (offset < r.start || offset > r.end || (requireHandler && !r.onTap)) continue;
        bool inside = false;
        for (const QRectF& box : rangeBoxes(r.start, r.end)) {
            if (point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() &&
                point.y() < box.bottom()) {
                inside = true;
                break;
            }
        }
        if (!inside) continue;
        if (best < 0 || r.end - r.start < _tapRuns[std::size_t(best)].end - _tapRuns[std::size_t(best)].start)
            best = int(k);
    }
    return best;
}

void MarkdownParagraph::_setHovered(int run) {
    if (run == _hovered) return;
    const bool restyle = (_hovered >= 0 && _tapRuns[std::size_t(_hovered)].hoverStyle) ||
                         (run >= 0 && _tapRuns[std::size_t(run)].hoverStyle);
    _hovered = run;
    const bool tappable = run >= 0 && _tapRuns[std::size_t(run)].onTap;
    setCursor(tappable ? Qt::PointingHandCursor : _selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (restyle) {
        const double w = _laidWidth;
        _fillDocument();
        _layoutAt(w);
        update();
    }
}

void MarkdownParagraph::mouseMoveEvent(QMouseEvent* event) {
    // A drag that starts on a link selects instead of tapping it.
    if (_pressed >= 0 && (event->buttons() & Qt::LeftButton)) {
        if (SelectionArea* area = SelectionArea::of(this)) {
            area->dragTo(event->globalPosition());
            _setHovered(runAt(event->position()));
            return;
        }
    }
    _setHovered(runAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

bool MarkdownParagraph::event(QEvent* event) {
    // Text that a selection area selects shows the text cursor; looked up once, when first shown.
    if (event->type() == QEvent::Show && !_cursorChecked) {
        _cursorChecked = true;
        _selectable = SelectionArea::of(this) != nullptr;
        if (_selectable && _hovered < 0) setCursor(Qt::IBeamCursor);
    }
    // An embedded widget changed its size (an image finished loading): lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        _laidWidth = -2;
        _naturalWidth = -1;
        updateGeometry();
        _placeChildren();
        update();
    }
    return QWidget::event(event);
}

void MarkdownParagraph::leaveEvent(QEvent* event) {
    _setHovered(-1);
    QWidget::leaveEvent(event);
}

void MarkdownParagraph::mousePressEvent(QMouseEvent* event) {
    _pressed = event->button() == Qt::LeftButton ? runAt(event->position(), true) : -1;
    if (_pressed < 0) {
        // Elsewhere the press goes on to the selection area, if any.
        QWidget::mousePressEvent(event);
        return;
    }
    if (SelectionArea* area = SelectionArea::of(this))
        area->pressAt(event->globalPosition(), event->modifiers());
}

void MarkdownParagraph::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = _pressed;
    _pressed = -1;
    if (pressed >= 0 && event->button() == Qt::LeftButton) {
        bool dragged = false;
        if (SelectionArea* area = SelectionArea::of(this)) {
            dragged = area->pressMoved();
            area->releaseAt(event->globalPosition());
        }
        if (!dragged && runAt(event->position(), true) == pressed) {
            const auto onTap = _tapRuns[std::size_t(pressed)].onTap;  // the callback may rebuild us
            if (onTap) onTap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MarkdownParagraph::mouseDoubleClickEvent(QMouseEvent* event) {
    SelectionArea* area = event->button() == Qt::LeftButton ? SelectionArea::of(this) : nullptr;
    if (!area) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second click of a double-click selects a word, on a link too, instead of a second tap.
    _pressed = -1;
    area->selectWordAt(event->globalPosition());
}

int MarkdownParagraph::selectableOffsetAt(const QPointF& point) const {
    _layoutAt(width());
    if (point.y() < 0) return 0;
    if (point.y() >= _doc->size().height()) return int(_text.size());
    return std::clamp(_doc->documentLayout()->hitTest(point, Qt::FuzzyHit), 0, int(_text.size()));
}

QString MarkdownParagraph::selectableText(int start, int end) const {
    start = std::clamp(start, 0, int(_text.size()));
    end = std::clamp(end, start, int(_text.size()));
    QString out;
    out.reserve(end - start);
    std::size_t child =
        std::size_t(std::lower_bound(_childAt.begin(), _childAt.end(), start) - _childAt.begin());
    for (int i = start; i < end; ++i) {
        const QChar c = _text[i];
        if (child < _childAt.size() && _childAt[child] == i) {
            out += _children[child]->property("selectionText").toString();
            ++child;
        } else if (c == QChar::LineSeparator) {
            out += u'\n';
        } else {
            out += c;
        }
    }
    return out;
}

void MarkdownParagraph::setSelectedRange(int start, int end) {
    if (keepSelectedRange(_selStart, _selEnd, start, end)) update();
}

std::vector<std::pair<int, QWidget*>> MarkdownParagraph::selectableChildren() const {
    std::vector<std::pair<int, QWidget*>> out;
    out.reserve(_children.size());
    for (std::size_t i = 0; i < _children.size(); ++i) out.emplace_back(_childAt[i], _children[i]);
    return out;
}

void MarkdownParagraph::_paintCode(QPainter& p) const {
    for (const InlineCodeRun& run : _codeRuns) {
        if (!run.style) continue;
        const InlineCodeStyle& s = *run.style;
        std::optional<QFontMetricsF> tight;
        if (s.heightStyle.value_or(CodeBoxHeight::tight) == CodeBoxHeight::tight) {
            const QTextBlock b = _doc->findBlock(run.start);
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() + f.length() > run.start) {
                    tight.emplace(f.charFormat().font());
                    break;
                }
            }
        }
        // One box per line the run occupies, cut square where the run wraps.
        std::vector<QRectF> rects;
        for (const QRectF& box : _lineBoxes(run.start, run.end, tight ? &*tight : nullptr)) {
            if (box.width() <= 0) continue;
            auto it = std::find_if(rects.begin(), rects.end(), [&](const QRectF& r) {
                return box.top() < r.bottom() && box.bottom() > r.top();
            });
            if (it == rects.end()) {
                rects.push_back(box);
            } else {
                *it = it->united(box);
            }
        }
        const Insets pad = s.padding.value_or(Insets{});
        const double radius = s.radius.value_or(0), stroke = s.borderWidth.value_or(0);
        for (std::size_t k = 0; k < rects.size(); ++k) {
            QRectF r = rects[k];
            r.setLeft(r.left() - (k == 0 ? pad.left : 0));
            r.setRight(r.right() + (k + 1 == rects.size() ? pad.right : 0));
            r.setTop(r.top() - pad.top);
            r.setBottom(r.bottom() + pad.bottom);
            auto shape = [&](const QRectF& b) {
                QPainterPath path;
                const double rl = k == 0 ? radius : 0, rr = k + 1 == rects.size() ? radius : 0;
                path.moveTo(b.left() + rl, b.top());
                path.lineTo(b.right() - rr, b.top());
                path.quadTo(b.right(), b.top(), b.right(), b.top() + rr);
                path.lineTo(b.right(), b.bottom() - rr);
                path.quadTo(b.right(), b.bottom(), b.right() - rr, b.bottom());
                path.lineTo(b.left() + rl, b.bottom());
                path.quadTo(b.left(), b.bottom(), b.left(), b.bottom() - rl);
                path.lineTo(b.left(), b.top() + rl);
                path.quadTo(b.left(), b.top(), b.left() + rl, b.top());
                return path;
            };
            if (s.backgroundColor && s.backgroundColor->alpha() > 0) p.fillPath(shape(r), *s.backgroundColor);
            if (stroke > 0 && s.borderColor && s.borderColor->alpha() > 0) {
                p.setPen(QPen(*s.borderColor, stroke));
                p.setBrush(Qt::NoBrush);
                p.drawPath(shape(r.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2)));
            }
        }
    }
}

void MarkdownParagraph::paintEvent(QPaintEvent* event) {
    _layoutAt(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _paintCode(p);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Only the lines that meet the exposed area are drawn: a long paragraph scrolled a few pixels,
    // or grown at its end, repaints a strip of it, not every line (as Qt's own text views do).
    ctx.clip = QRectF(event->rect());
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, _defaultColor);
    const int n = int(_text.size());
    if (_selStart < _selEnd && _selStart < n) {
        QAbstractTextDocumentLayout::Selection sel;
        sel.cursor = QTextCursor(_doc.get());
        sel.cursor.setPosition(_selStart);
        sel.cursor.setPosition(std::min(_selEnd, n), QTextCursor::KeepAnchor);
        sel.format.setBackground(palette().brush(QPalette::Highlight));
        sel.format.setForeground(palette().brush(QPalette::HighlightedText));
        ctx.selections.append(sel);
    }
    _doc->documentLayout()->draw(&p, ctx);
}

}  // namespace tovik::markdown

#include "markdown_paragraph.moc"
