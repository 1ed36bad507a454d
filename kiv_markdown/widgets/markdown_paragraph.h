#pragma once

#include "kiv_markdown/widgets/selectable_text.h"
#include "kiv_markdown/widgets/spans.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QFontMetricsF;
class QTextDocument;

// One paragraph of rendered spans: text laid out by the toolkit's text engine (which also orders
// embedded widgets visually in right-to-left runs), the widgets of placeholder spans as children
// in their slots, the boxes of inline code painted behind the text, and every tappable run (a
// link) one tap target with its word gaps, line breaks and embedded widgets, with a hover style.
// Inside a SelectionArea its text is selectable: a press on a link still taps it unless the
// pointer moves far enough to drag, which selects.
namespace tovik::markdown {

struct InlineTapRun {
    int start = 0;
    int end = 0;  // exclusive; offsets in the paragraph's text, a widget counting one
    std::function<void()> onTap;
    std::optional<TextStyle> hoverStyle;
};

struct InlineCodeRun {
    int start = 0;
    int end = 0;
    std::shared_ptr<const InlineCodeStyle> style;
};

class MarkdownParagraph : public QWidget, public SelectableText {
    Q_OBJECT
  public:
    MarkdownParagraph(InlineSpan root, QColor defaultColor, QWidget* parent = nullptr);
    ~MarkdownParagraph() override;
    // New content in the same paragraph (a revealed text grows in place). With keepWidgets the
    // embedded widgets built before stand for the first placeholders of the new content, in
    // order (the same content cut further); the others are built.
    void setRoot(const InlineSpan& root, bool keepWidgets);

    const std::vector<InlineTapRun>& tapRuns() const { return _tapRuns; }
    const std::vector<InlineCodeRun>& codeRuns() const { return _codeRuns; }
    QString text() const { return _text; }
    // The run under a point (the innermost one), or -1.
    int runAt(const QPointF& point, bool requireHandler = false) const;
    // Rectangles of the text range [start, end), one per line.
    std::vector<QRectF> rangeBoxes(int start, int end) const;
    // The widest the paragraph gets without wrapping.
    int naturalWidth() const;
    // The width of the widest piece that cannot be broken (the longest word, an embedded widget).
    int minimumTextWidth() const;
    double firstBaseline() const;
    // The first line's baseline when laid out at `width`.
    double firstBaselineAt(double width) const;
    int hoveredRun() const { return _hovered; }
    QWidget* placeholderWidget(int i) const { return _children[std::size_t(i)]; }
    int placeholderCount() const { return int(_children.size()); }
    QRect placeholderRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QSizeF childSize(int index) const;

    // Selecting: an embedded widget reads as its "selectionText" property (a formula's source)
    // or as nothing; line separators read as line breaks.
    int selectableLength() const override { return int(_text.size()); }
    int selectableOffsetAt(const QPointF& point) const override;
    QString selectableText(int start, int end) const override;
    QString selectableRawText() const override { return _text; }
    void setSelectedRange(int start, int end) override;
    std::vector<std::pair<int, QWidget*>> selectableChildren() const override;
    std::pair<int, int> selectedRange() const { return {_selStart, _selEnd}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Fragment {
        int start, length;
        TextStyle style;
    };
    void _flatten(const InlineSpan& span, const TextStyle& inherited);
    void _fillDocument();
    void _layoutAt(double width) const;
    void _placeChildren();
    void _setHovered(int run);
    void _paintCode(QPainter& painter) const;
    // The boxes of [start, end) per line: the line's height, or around the given font's.
    std::vector<QRectF> _lineBoxes(int start, int end, const QFontMetricsF* tight) const;

    QString _text;
    QString _baseFamily;
    QColor _defaultColor;
    std::vector<Fragment> _fragments;
    std::vector<InlineTapRun> _tapRuns;
    std::vector<InlineCodeRun> _codeRuns;
    std::vector<int> _childAt;  // text offset of each embedded widget
    std::vector<PlaceholderAlign> _childAlign;
    std::vector<QWidget*> _children;
    std::vector<QWidget*> _reusable;  // taken in order by _flatten's placeholders
    std::unique_ptr<QTextDocument> _doc;
    QObject* _handler = nullptr;
    mutable double _laidWidth = -2;
    mutable int _laidHeight = -1;    // at _laidWidth, -1 until asked
    mutable int _naturalWidth = -1;  // -1 until asked
    mutable std::vector<QSizeF> _childSizes;
    mutable std::vector<double> _childHeights;  // the widgets' own heights (sizes may be padded)
    int _hovered = -1;
    int _pressed = -1;
    int _selStart = 0, _selEnd = 0;
    bool _cursorChecked = false;
    bool _selectable = false;  // inside a selection area
};

}  // namespace tovik::markdown
