#pragma once

#include "kiv_markdown/widgets/style_sheet.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

// The leaf and wrapper widgets of the markdown view: a column, hanging list items, the quote
// and alert box, task and radio lines, rules, and the boxes shown for an image that is loading
// or failed. They hold no markdown logic; the renderer builds them with ready content. Each
// answers heightForWidth so the column above them can stack them.
namespace tovik::markdown {

// The distance from a widget's top to its first line's baseline; its height when it has none.
double firstBaselineOf(const QWidget* widget);

class MdColumnGroup;

// Children stacked top to bottom at full width, `gap` apart.
class MdColumn : public QWidget {
    Q_OBJECT
  public:
    explicit MdColumn(double gap = 0, QWidget* parent = nullptr);
    // A grouped column's blocks go a slice a turn of the event loop after it (see the source).
    ~MdColumn() override;
    // Puts the children, `size` at a time in order, under plain group widgets (placed as if the
    // column held them itself). Qt walks a widget's direct children on every paint and layout
    // pass; a long answer's column then has a few dozen groups rather than a thousand blocks.
    // Set before the first child.
    void setGroupSize(std::size_t size) { _groupSize = size; }
    void addChild(QWidget* child);
    void setChildren(const std::vector<QWidget*>& children);  // takes them; removes the others
    // The first `keep` children stay; `tail` takes the place of the rest (a growing answer's step
    // then costs its tail, not the whole list).
    void setChildrenFrom(std::size_t keep, const std::vector<QWidget*>& tail);
    // Places the children again from `index` on (a child there changed its height in place).
    void placeFrom(std::size_t index);
    const std::vector<QWidget*>& children() const { return _children; }
    double gap() const { return _gap; }
    double baseline() const;
    // The widest child's natural width (paragraphs by their cached natural width, not laid out).
    int preferredWidth() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class MdColumnGroup;
    void _place(std::size_t from = 0);
    QWidget* _holderOf(std::size_t index);
    bool _heightChanged(std::size_t index) const;
    void _placeFromChanged(std::size_t from, std::size_t end);
    std::vector<QWidget*> _children;
    std::size_t _groupSize = 0;
    std::vector<MdColumnGroup*> _groups;
    double _gap;
    int _placedWidth = -1;
    std::vector<double> _tops;           // of the placed children, so a changed tail places from there
    std::vector<double> _sums;           // the column's height through each placed child
    std::vector<int> _heights;           // of the placed children
    mutable std::vector<int> _widthMax;  // the widest preferred width through each child
};

// Blocks of deleted columns still waiting for their own deletion (for tests).
int releasedBlockGroups();
// Keeps a deleted view's data (its parsed documents and spans) until a later turn of the event
// loop, let go with its blocks a few at a time: a long answer's take as long to free as its
// blocks. Freed at once when the window itself goes.
void releaseLater(QWidget* from, std::vector<std::shared_ptr<const void>> parts);

// The line a list dot is centred on: the baseline and height of a laid-out "x" in a font at a
// text scale. Every list item asks on each layout, so the pairs are measured once for the whole
// process; the store is emptied whole when it reaches 128 of them.
struct BulletMetrics {
    double baseline = 0, height = 0;
    static BulletMetrics of(const QFont& font, double textScale = 1);
    static std::size_t cachedCount();
    bool operator==(const BulletMetrics&) const = default;
};

// A list item: a marker (a filled dot, or a number as text) in a gutter, the content after it,
// both on the first line's baseline.
class HangingItem : public QWidget {
    Q_OBJECT
  public:
    struct Marker {
        double leading = 0, gap = 0;
        double dotSize = 0;  // a dot when there is no text
        BulletShape shape = BulletShape::circle;
        QColor color;  // invalid: black
        QString text;
        QFont font;
    };
    HangingItem(Marker marker, QWidget* child, QWidget* parent = nullptr);
    double indent() const;
    double baseline() const;
    QWidget* child() const { return _child; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Layout {
        double baseline, markerTop, markerHeight, childTop, height;
    };
    Layout _layout(int width) const;
    Marker _marker;
    QWidget* _child;
};

// Content behind a bar at its start: block quotes and alerts (with a fill and round corners).
class QuoteBox : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        QColor barColor;
        double barWidth = 3;
        Insets padding;       // inside the bar
        Insets outerPadding;  // around everything
        QColor background;    // invalid or transparent: none
        double radius = 0;
    };
    QuoteBox(Look look, QWidget* child, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    const Look& look() const { return _look; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Look _look;
    QWidget* _child;
};

// A horizontal rule.
class Divider : public QWidget {
    Q_OBJECT
  public:
    Divider(QColor color, double thickness, Insets padding, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor _color;
    double _thickness;
    Insets _padding;
};

// A task or radio line: the marker before the first line of the content. Taps on the marker
// change nothing unless the row is interactive: then a task line ticks or unticks, a choice line
// becomes chosen (a chosen one stays so), and onChange hears the row's place among the rows of its
// kind in the view (0 for the first, in reading order) and the new value.
class MarkerRow : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { checkbox, radio };
    using ChangeCallback = std::function<void(int index, bool value)>;
    MarkerRow(Kind kind, bool value, double spacing, QColor color, QWidget* child, QWidget* parent = nullptr);
    void setInteractive(ChangeCallback onChange);
    Kind kind() const { return _kind; }
    bool value() const { return _value; }
    bool interactive() const { return _interactive; }
    // The marker's box, centred on the content's first line.
    QRectF markerBox() const;
    // Among the shown rows of this kind in the outermost column above this row.
    int index() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double _markerWidth() const { return 18 + 2 * _spacing; }
    bool _onMarker(const QPointF& at) const;
    Kind _kind;
    bool _value;
    double _spacing;
    QColor _color;
    QWidget* _child;
    bool _interactive = false;
    bool _pressed = false;
    ChangeCallback _onChange;
};

// The square box in place of an image that is loading (with its progress) or failed.
class ImagePlaceholder : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { loading, error };
    ImagePlaceholder(Kind kind, QColor foreground, QColor outline, QColor background, QString iconFamily,
                     QWidget* parent = nullptr);
    void setProgress(double progress);
    Kind kind() const { return _kind; }
    QSize sizeHint() const override { return {80, 80}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind _kind;
    QColor _fg, _outline, _bg;
    QString _iconFamily;
    double _progress = 0;
};

}  // namespace tovik::markdown
