#include "kiv_markdown/widgets/selection_area.h"

#include "kiv_highlight_ui/code_field.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"
#include "kiv_markdown/widgets/selectable_text.h"
#include "kiv_markdown/widgets/table_viewport.h"

#include <QtCore/QPointer>
#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace tovik::markdown {

// Named rather than anonymous: the target is compiled in unity batches.
namespace selection_detail {

// Widget trees follow the document's nesting; deeper than this is not read.
constexpr int kMaxSelectionDepth = 96;

// A code block's text through its own selection calls.
class CodeFieldText final : public SelectableText {
  public:
    explicit CodeFieldText(highlight::CodeField* field) : _field(field) {}
    int selectableLength() const override { return _field ? int(_field->codeText().size()) : 0; }
    int selectableOffsetAt(const QPointF& point) const override {
        return _field ? _field->codeOffsetAt(point) : 0;
    }
    QString selectableText(int start, int end) const override {
        if (!_field) return {};
        const QString code = _field->codeText();
        start = std::clamp(start, 0, int(code.size()));
        end = std::clamp(end, start, int(code.size()));
        return code.mid(start, end - start);
    }
    QString selectableRawText() const override { return _field ? _field->codeText() : QString(); }
    void setSelectedRange(int start, int end) override {
        if (_field) _field->setSelectedRange(start, end);
    }

  private:
    QPointer<highlight::CodeField> _field;
};

// A widget that reads as one fixed text (a display formula's source), selected whole or not.
class FixedText final : public SelectableText {
  public:
    explicit FixedText(QString text) : _text(std::move(text)) {}
    int selectableLength() const override { return 1; }
    int selectableOffsetAt(const QPointF& point) const override { return point.x() < 0 ? 0 : 1; }
    QString selectableText(int start, int end) const override { return start < end ? _text : QString(); }
    QString selectableRawText() const override { return QString(QChar::ObjectReplacementCharacter); }
    void setSelectedRange(int, int) override {}

  private:
    QString _text;
};

// A typeset formula, selected unit by unit: its offsets are the boundaries between its selection
// units, and a part reads as the source the user wrote for it, between the formula's own dollar
// signs (the whole formula as its source).
class FormulaText final : public SelectableText {
  public:
    FormulaText(QWidget* piece, latex_ui::RenderMath* math, QString whole)
        : _piece(piece), _math(math), _whole(std::move(whole)) {}
    // The adapter of a formula widget, or null for one that is not typeset (or has no units).
    static std::shared_ptr<FormulaText> of(QWidget* w) {
        const QVariant fixed = w->property("selectionText");
        if (!fixed.isValid()) return nullptr;
        auto* math = qobject_cast<latex_ui::RenderMath*>(w);
        if (!math) math = w->findChild<latex_ui::RenderMath*>();
        if (!math || math->units().empty()) return nullptr;
        return std::make_shared<FormulaText>(w, math, fixed.toString());
    }
    int selectableLength() const override { return _math ? int(_math->units().size()) : 0; }
    int selectableOffsetAt(const QPointF& point) const override {
        if (!_math || !_piece) return 0;
        const QPointF local = _math->mapFrom(_piece, point.toPoint()) + (point - point.toPoint());
        return _math->boundaryAt(local).first;
    }
    QString selectableText(int start, int end) const override {
        if (!_math || start >= end) return {};
        if (start <= 0 && end >= selectableLength()) return _whole;
        const auto part = _math->textBetween(start, end);
        if (!part) return {};
        const bool display = _whole.startsWith(u"$$");
        return display ? u"$$"_qs + *part + u"$$"_qs : u'$' + *part + u'$';
    }
    QString selectableRawText() const override {
        return QString(selectableLength(), QChar::ObjectReplacementCharacter);
    }
    void setSelectedRange(int start, int end) override {
        if (!_math) return;
        if (start < end)
            _math->setSelection(start, end);
        else
            _math->clearSelection();
    }

  private:
    QPointer<QWidget> _piece;
    QPointer<latex_ui::RenderMath> _math;
    QString _whole;
};

// One stretch of a piece's text in reading order. A paragraph with an embedded widget that holds
// text of its own (a quote in a list item) is read in two stretches around it.
struct Run {
    QPointer<QWidget> widget;
    SelectableText* text = nullptr;
    std::shared_ptr<SelectableText> owned;  // adapters; pieces that are SelectableText are not owned
    int start = 0, end = 0;
    bool inLine = false;  // continues the text of the run before it (a formula within a line)
};

QVariant fixedTextOf(const QWidget* w) {
    return w->property("selectionText");
}

void collectRuns(QWidget* w, const QWidget* area, int depth, std::vector<Run>& out);

void collectPieceRuns(QWidget* w, SelectableText* text, std::shared_ptr<SelectableText> owned,
                      const QWidget* area, int depth, std::vector<Run>& out) {
    int from = 0;
    bool inLine = false;
    for (const auto& [offset, child] : text->selectableChildren()) {
        if (!child) continue;
        if (fixedTextOf(child).isValid()) {
            // A typeset formula selects unit by unit within the line; anything else reads as its
            // source inside the paragraph's own text.
            auto formula = FormulaText::of(child);
            if (!formula || !child->isVisibleTo(area)) continue;
            out.push_back({w, text, owned, from, offset, inLine});
            const int n = formula->selectableLength();
            out.push_back({child, formula.get(), formula, 0, n, true});
            from = offset + 1;
            inLine = true;
            continue;
        }
        std::vector<Run> inner;
        collectRuns(child, area, depth + 1, inner);
        if (inner.empty()) continue;
        out.push_back({w, text, owned, from, offset, inLine});
        std::move(inner.begin(), inner.end(), std::back_inserter(out));
        from = offset + 1;
        inLine = false;
    }
    out.push_back({w, text, owned, from, text->selectableLength(), inLine});
}

void collectRuns(QWidget* w, const QWidget* area, int depth, std::vector<Run>& out) {
    if (depth > kMaxSelectionDepth || (w != area && !w->isVisibleTo(area))) return;
    if (auto* text = dynamic_cast<SelectableText*>(w)) {
        collectPieceRuns(w, text, nullptr, area, depth, out);
        return;
    }
    if (auto* code = qobject_cast<highlight::CodeField*>(w)) {
        auto adapter = std::make_shared<CodeFieldText>(code);
        out.push_back({w, adapter.get(), adapter, 0, adapter->selectableLength()});
        return;
    }
    if (w != area) {
        if (auto formula = FormulaText::of(w)) {
            out.push_back({w, formula.get(), formula, 0, formula->selectableLength()});
            return;
        }
        if (const QVariant fixed = fixedTextOf(w); fixed.isValid()) {
            auto adapter = std::make_shared<FixedText>(fixed.toString());
            out.push_back({w, adapter.get(), adapter, 0, 1});
            return;
        }
    }
    std::vector<QWidget*> children;
    for (QObject* o : w->children()) {
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) children.push_back(c);
    }
    // A table's cells are its children row by row; elsewhere reading order is placement order
    // (views that were replaced come later among the children).
    if (!qobject_cast<MdTableGrid*>(w)) {
        std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
            const QRect ga = a->geometry(), gb = b->geometry();
            return ga.top() != gb.top() ? ga.top() < gb.top() : ga.left() < gb.left();
        });
    }
    for (QWidget* c : children) collectRuns(c, area, depth + 1, out);
}

QRect rectIn(const QWidget* w, const QWidget* area) {
    return {w->mapTo(area, QPoint(0, 0)), w->size()};
}

}  // namespace selection_detail

struct SelectionArea::State {
    struct Position {
        QPointer<QWidget> widget;
        int offset = 0;
        bool valid() const { return !widget.isNull(); }
    };
    struct Painted {
        QPointer<QWidget> widget;
        SelectableText* text = nullptr;
        std::shared_ptr<SelectableText> owned;
    };
    Position anchor, focus;
    Position wordStart, wordEnd;  // the double-clicked word, which a drag by words keeps
    std::vector<Painted> painted;
    QString reported;

    // The run a position lies in, or -1.
    static int indexOf(const std::vector<selection_detail::Run>& runs, const Position& p) {
        if (!p.valid()) return -1;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].widget == p.widget && p.offset >= runs[i].start && p.offset <= runs[i].end)
                return int(i);
        }
        return -1;
    }

    // The start and end of the selection as (run, offset), in reading order; false when empty.
    static bool ordered(const std::vector<selection_detail::Run>& runs, const Position& a, const Position& b,
                        int& ia, int& oa, int& ib, int& ob) {
        ia = indexOf(runs, a);
        ib = indexOf(runs, b);
        if (ia < 0 || ib < 0) return false;
        oa = a.offset;
        ob = b.offset;
        if (ib < ia || (ib == ia && ob < oa)) {
            std::swap(ia, ib);
            std::swap(oa, ob);
        }
        return ia != ib || oa != ob;
    }

    // The plain text from a to b in reading order.
    static QString textOf(const std::vector<selection_detail::Run>& runs, const Position& a,
                          const Position& b) {
        int ia, oa, ib, ob;
        if (!State::ordered(runs, a, b, ia, oa, ib, ob)) return {};
        QString out;
        const selection_detail::Run* previous = nullptr;
        for (int i = ia; i <= ib; ++i) {
            const selection_detail::Run& r = runs[std::size_t(i)];
            const int s = i == ia ? std::max(oa, r.start) : r.start;
            const int e = i == ib ? std::min(ob, r.end) : r.end;
            if (s >= e || !r.widget) continue;
            const QString chunk = r.text->selectableText(s, e);
            if (chunk.isEmpty()) continue;
            if (previous && !r.inLine) {
                // Cells side by side in one table row are apart by a tab; other pieces by a line.
                const QWidget* left = previous->widget;
                const QWidget* right = r.widget;
                const bool sameRow = left != right && left && left->parentWidget() == right->parentWidget() &&
                                     qobject_cast<MdTableGrid*>(right->parentWidget()) &&
                                     left->geometry().top() < right->geometry().bottom() &&
                                     right->geometry().top() < left->geometry().bottom();
                out += sameRow ? u'\t' : u'\n';
            }
            out += chunk;
            previous = &r;
        }
        return out;
    }
};

SelectionArea::SelectionArea(QWidget* content, QWidget* parent)
    : QWidget(parent), _content(content), _s(std::make_unique<State>()) {
    _content->setParent(this);
    _content->installEventFilter(this);
    setSizePolicy(_content->sizePolicy());
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Formulas below select through this area (see RenderMath).
    setProperty("textSelectionArea", true);
    if (_content->testAttribute(Qt::WA_WState_ExplicitShowHide) && _content->isHidden()) hide();
}

SelectionArea::~SelectionArea() {
    _dying = true;
    _watchOutside(false);
    // The pieces go while this is still a selection area: their destroyed signals reach
    // _pieceGone, which QWidget's destructor, deleting them later, could no longer call.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

SelectionArea* SelectionArea::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<SelectionArea*>(w)) return area;
        if (w->isWindow()) break;
    }
    return nullptr;
}

QSize SelectionArea::sizeHint() const {
    return _content->sizeHint();
}

QSize SelectionArea::minimumSizeHint() const {
    return _content->minimumSizeHint();
}

int SelectionArea::heightForWidth(int width) const {
    return _content->heightForWidth(width);
}

void SelectionArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _content->setGeometry(rect());
}

bool SelectionArea::eventFilter(QObject* watched, QEvent* event) {
    if (_dying) return false;
    if (watched == _content) {
        // The area stands in the layout for its content, so it shows and hides with it.
        if (event->type() == QEvent::HideToParent && !isHidden()) hide();
        if (event->type() == QEvent::ShowToParent && isHidden()) show();
    } else if (event->type() == QEvent::MouseButtonPress && _watching) {
        // A press anywhere outside the area clears the selection; one in a popup (this area's
        // context menu) does not. Every parent a press goes on to sees it again, so where it lies
        // decides, not which widget has it.
        auto* w = qobject_cast<QWidget*>(watched);
        const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
        if (w && w->window()->windowType() != Qt::Popup &&
            (w->window() != window() || !visibleRegion().contains(mapFromGlobal(at).toPoint())))
            clearSelection();
    }
    return QWidget::eventFilter(watched, event);
}

bool SelectionArea::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        _content->setGeometry(rect());
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The copy and select-all keys belong to the selection while the area has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

QString SelectionArea::selectedText() const {
    std::vector<selection_detail::Run> runs;
    selection_detail::collectRuns(_content, this, 0, runs);
    return State::textOf(runs, _s->anchor, _s->focus);
}

void SelectionArea::_apply(const std::vector<selection_detail::Run>* given) {
    std::vector<selection_detail::Run> collected;
    if (!given) selection_detail::collectRuns(_content, this, 0, collected);
    const std::vector<selection_detail::Run>& runs = given ? *given : collected;
    int ia = -1, oa = 0, ib = -1, ob = 0;
    const bool any = State::ordered(runs, _s->anchor, _s->focus, ia, oa, ib, ob);
    if (!any && (State::indexOf(runs, _s->anchor) < 0 || State::indexOf(runs, _s->focus) < 0)) {
        // An end of the selection is gone (rebuilt content): nothing is selected any more.
        _s->anchor = {};
        _s->focus = {};
    }
    // The range of every piece from its first to its last selected run.
    std::vector<State::Painted> now;
    std::vector<std::pair<int, int>> ranges;
    if (any) {
        for (int i = ia; i <= ib; ++i) {
            const selection_detail::Run& r = runs[std::size_t(i)];
            if (!r.widget) continue;
            const int s = i == ia ? std::max(oa, r.start) : r.start;
            const int e = i == ib ? std::min(ob, r.end) : r.end;
            auto it = std::find_if(now.begin(), now.end(),
                                   [&](const State::Painted& p) { return p.widget == r.widget; });
            if (it == now.end()) {
                now.push_back({r.widget, r.text, r.owned});
                ranges.emplace_back(s, e);
            } else {
                auto& range = ranges[std::size_t(it - now.begin())];
                range.first = std::min(range.first, s);
                range.second = std::max(range.second, e);
            }
        }
    }
    for (const State::Painted& old : _s->painted) {
        if (!old.widget) continue;
        const bool still = std::any_of(now.begin(), now.end(),
                                       [&](const State::Painted& p) { return p.widget == old.widget; });
        if (!still) old.text->setSelectedRange(0, 0);
    }
    for (std::size_t k = 0; k < now.size(); ++k) {
        now[k].text->setSelectedRange(ranges[k].first, ranges[k].second);
        connect(now[k].widget, &QObject::destroyed, this, &SelectionArea::_pieceGone, Qt::UniqueConnection);
    }
    for (QWidget* end : {_s->anchor.widget.data(), _s->focus.widget.data()}) {
        if (end) connect(end, &QObject::destroyed, this, &SelectionArea::_pieceGone, Qt::UniqueConnection);
    }
    _s->painted = std::move(now);
    const QString text = State::textOf(runs, _s->anchor, _s->focus);
    _watchOutside(!text.isEmpty());
    if (text != _s->reported) {
        _s->reported = text;
        emit selectionChanged(text);
    }
}

void SelectionArea::_pieceGone() {
    // Called while the piece is being destroyed, perhaps with its parent half gone: look again
    // once the deletions are over.
    if (_dying || _recheckQueued) return;
    _recheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _recheckQueued = false;
            _apply();
        },
        Qt::QueuedConnection);
}

void SelectionArea::_watchOutside(bool on) {
    if (on == _watching || !qApp) return;
    _watching = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

void SelectionArea::clearSelection() {
    _s->anchor = {};
    _s->focus = {};
    _dragging = false;
    _apply();
}

void SelectionArea::selectAll() {
    std::vector<selection_detail::Run> runs;
    selection_detail::collectRuns(_content, this, 0, runs);
    if (runs.empty()) return;
    _s->anchor = {runs.front().widget, runs.front().start};
    _s->focus = {runs.back().widget, runs.back().end};
    _apply(&runs);
}

namespace selection_detail {

// The selection position under a point of the area: in the innermost piece that holds it, else
// in the piece on the same line nearest to it, else at the end of the last piece above it.
struct Hit {
    QPointer<QWidget> widget;
    int offset = 0;
};

int runFor(const std::vector<Run>& runs, const QWidget* w, int offset) {
    int best = -1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].widget != w) continue;
        if (offset >= runs[i].start && offset <= runs[i].end) return int(i);
        if (runs[i].start <= offset) best = int(i);  // the character of an embedded piece
    }
    return best;
}

Hit hitAt(const std::vector<Run>& runs, const QWidget* area, const QPointF& point) {
    if (runs.empty()) return {};
    std::vector<QRect> rects;
    rects.reserve(runs.size());
    for (const Run& r : runs) rects.push_back(r.widget ? rectIn(r.widget, area) : QRect());
    const auto at = [&](std::size_t i, QPointF p) -> Hit {
        const Run& r = runs[i];
        const QPointF local = p - QPointF(rects[i].topLeft());
        const int offset = r.text->selectableOffsetAt(local);
        const int k = runFor(runs, r.widget, offset);
        if (k < 0) return {r.widget, r.start};
        const Run& in = runs[std::size_t(k)];
        return {in.widget, std::clamp(offset, in.start, in.end)};
    };
    int inside = -1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!rects[i].contains(point.toPoint())) continue;
        if (inside < 0 ||
            qint64(rects[i].width()) * rects[i].height() <
                qint64(rects[std::size_t(inside)].width()) * rects[std::size_t(inside)].height())
            inside = int(i);
    }
    if (inside >= 0) return at(std::size_t(inside), point);
    int beside = -1;
    double distance = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QRect& r = rects[i];
        if (r.isEmpty() || point.y() < r.top() || point.y() > r.bottom()) continue;
        const double d = point.x() < r.left() ? r.left() - point.x() : point.x() - r.right();
        if (beside < 0 || d < distance) {
            beside = int(i);
            distance = d;
        }
    }
    if (beside >= 0) {
        const QRect& r = rects[std::size_t(beside)];
        return at(std::size_t(beside),
                  QPointF(std::clamp(point.x(), double(r.left()), double(r.right())), point.y()));
    }
    int above = -1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!rects[i].isEmpty() && rects[i].bottom() < point.y()) above = int(i);
    }
    if (above < 0) return {runs.front().widget, runs.front().start};
    return {runs[std::size_t(above)].widget, runs[std::size_t(above)].end};
}

}  // namespace selection_detail

namespace selection_detail {

// The word around a position, as offsets of its piece within the run; the position itself when
// it is in no run.
std::pair<int, int> wordAround(const std::vector<Run>& runs, const Hit& hit) {
    const int k = runFor(runs, hit.widget, hit.offset);
    if (k < 0) return {hit.offset, hit.offset};
    const Run& r = runs[std::size_t(k)];
    const QString raw = r.text->selectableRawText();
    int at = std::clamp(hit.offset, 0, int(raw.size()));
    // A point past a word's last letter (the line's end, or before a space) means that word.
    if (at > r.start && (at == int(raw.size()) || !raw[at].isLetterOrNumber()) &&
        raw[at - 1].isLetterOrNumber())
        --at;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, raw);
    finder.setPosition(at);
    int start = at;
    if (!(finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)))
        start = std::max(0, int(finder.toPreviousBoundary()));
    finder.setPosition(at);
    int end = int(finder.toNextBoundary());
    if (end < 0) end = int(raw.size());
    return {std::clamp(start, r.start, r.end), std::clamp(end, r.start, r.end)};
}

}  // namespace selection_detail

void SelectionArea::pressAt(const QPointF& global, Qt::KeyboardModifiers modifiers) {
    _pressGlobal = global;
    _moved = false;
    _dragging = true;
    _byWord = false;
    if (_scrollTimer) _scrollTimer->stop();
    setFocus(Qt::MouseFocusReason);
    std::vector<selection_detail::Run> runs;
    selection_detail::collectRuns(_content, this, 0, runs);
    const selection_detail::Hit hit = selection_detail::hitAt(runs, this, mapFromGlobal(global));
    if ((modifiers & Qt::ShiftModifier) && _s->anchor.valid()) {
        _s->focus = {hit.widget, hit.offset};
    } else {
        _s->anchor = {hit.widget, hit.offset};
        _s->focus = _s->anchor;
    }
    _apply(&runs);
}

void SelectionArea::dragTo(const QPointF& global) {
    if (!_dragging) return;
    if (!_moved && (global - _pressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
    _moved = true;
    if (!_s->anchor.valid()) return;  // the piece the drag started in has gone
    _autoScroll(global);
    _extendTo(global);
}

void SelectionArea::_extendTo(const QPointF& global) {
    std::vector<selection_detail::Run> runs;
    selection_detail::collectRuns(_content, this, 0, runs);
    const selection_detail::Hit hit = selection_detail::hitAt(runs, this, mapFromGlobal(global));
    if (!_byWord) {
        _s->focus = {hit.widget, hit.offset};
        _apply(&runs);
        return;
    }
    // After a double-click the drag goes by whole words, keeping the first word selected.
    if (!_s->wordStart.valid() || !_s->wordEnd.valid()) return;
    const auto [start, end] = selection_detail::wordAround(runs, hit);
    const int ih = State::indexOf(runs, {hit.widget, start});
    const int iw = State::indexOf(runs, _s->wordStart);
    const bool before = ih >= 0 && iw >= 0 && (ih < iw || (ih == iw && start < _s->wordStart.offset));
    if (before) {
        _s->anchor = _s->wordEnd;
        _s->focus = {hit.widget, start};
    } else {
        const int ie = State::indexOf(runs, {hit.widget, end});
        const int iwe = State::indexOf(runs, _s->wordEnd);
        const bool pastWord = ie > iwe || (ie == iwe && end > _s->wordEnd.offset);
        _s->anchor = _s->wordStart;
        _s->focus = pastWord ? State::Position{hit.widget, end} : _s->wordEnd;
    }
    _apply(&runs);
}

void SelectionArea::releaseAt(const QPointF&) {
    _dragging = false;
    if (_scrollTimer) _scrollTimer->stop();
}

namespace selection_detail {

// The scroll area whose viewport holds a widget, with room to scroll up and down; or null.
QAbstractScrollArea* verticalScrollerAround(const QWidget* w) {
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (area && area->viewport()->isAncestorOf(w) && area->verticalScrollBar()->maximum() > 0)
            return area;
    }
    return nullptr;
}

}  // namespace selection_detail

void SelectionArea::_autoScroll(const QPointF& global) {
    _dragGlobal = global;
    QAbstractScrollArea* scroller = selection_detail::verticalScrollerAround(this);
    int speed = 0;
    if (scroller) {
        const double y = scroller->viewport()->mapFromGlobal(global).y();
        const int height = scroller->viewport()->height();
        if (y < 0) speed = int(std::floor(y));
        if (y > height) speed = int(std::ceil(y - height));
    }
    // Farther out scrolls faster, within bounds.
    _scrollSpeed = std::clamp(speed / 2, -40, 40);
    if (_scrollSpeed == 0 && speed != 0) _scrollSpeed = speed < 0 ? -1 : 1;
    if (_scrollSpeed == 0) {
        if (_scrollTimer) _scrollTimer->stop();
        return;
    }
    if (!_scrollTimer) {
        _scrollTimer = new QTimer(this);
        _scrollTimer->setInterval(30);
        connect(_scrollTimer, &QTimer::timeout, this, &SelectionArea::_autoScrollStep);
    }
    if (!_scrollTimer->isActive()) _scrollTimer->start();
}

void SelectionArea::_autoScrollStep() {
    QAbstractScrollArea* scroller = selection_detail::verticalScrollerAround(this);
    // A release this area never saw (the window lost the pointer) ends the drag too.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) _dragging = false;
    if (!_dragging || !scroller || !_s->anchor.valid()) {
        _scrollTimer->stop();
        return;
    }
    QScrollBar* bar = scroller->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + _scrollSpeed);
    if (bar->value() == before) return;
    // The text moved under the resting pointer: it now points at other text.
    _extendTo(_dragGlobal);
}

void SelectionArea::selectWordAt(const QPointF& global) {
    setFocus(Qt::MouseFocusReason);
    std::vector<selection_detail::Run> runs;
    selection_detail::collectRuns(_content, this, 0, runs);
    const selection_detail::Hit hit = selection_detail::hitAt(runs, this, mapFromGlobal(global));
    if (selection_detail::runFor(runs, hit.widget, hit.offset) < 0) return;
    const auto [start, end] = selection_detail::wordAround(runs, hit);
    _s->anchor = {hit.widget, start};
    _s->focus = {hit.widget, end};
    _s->wordStart = _s->anchor;
    _s->wordEnd = _s->focus;
    // The button is still down after the second click: moving on extends by words.
    _dragging = true;
    _moved = true;
    _byWord = true;
    _apply(&runs);
}

void SelectionArea::setCopyAction(std::function<void()> copy) {
    _copyAction = std::move(copy);
}

void SelectionArea::copy() {
    if (_copyAction) {
        _copyAction();
        return;
    }
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

QMenu* SelectionArea::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    if (!selectedText().isEmpty()) {
        QAction* copyAction = menu->addAction(QStringLiteral("&Copy"), this, &SelectionArea::copy);
        copyAction->setObjectName(QStringLiteral("copy"));
        copyAction->setShortcut(QKeySequence::Copy);
    }
    QAction* all = menu->addAction(QStringLiteral("Select All"), this, &SelectionArea::selectAll);
    all->setObjectName(QStringLiteral("selectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    return menu;
}

void SelectionArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt(event->globalPosition(), event->modifiers());
}

void SelectionArea::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->globalPosition());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void SelectionArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _dragging) {
        releaseAt(event->globalPosition());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SelectionArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    selectWordAt(event->globalPosition());
}

void SelectionArea::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectionArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace tovik::markdown
