#pragma once
// The widget that shows one laid-out formula: sized from the layout in em and the font size, ink
// recorded once into a picture, equation numbers beside it, a selection over its atoms that
// copies TeX source, and a spoken label for assistive technology.
#include <QImage>
#include <QPicture>
#include <QtWidgets/QWidget>
#include <memory>
#include <optional>

#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex_ui/hit_test.h"
#include "kiv_latex_ui/math_theme.h"

namespace tovik::latex_ui {

class MathPainter;

// Which way a selection event continues past this formula.
enum class SelectionResult { next, previous, end, none };

// How copied text is made from the selected source; only "latex" (the text unchanged).
struct MathCopyFormat {
    QString name = QStringLiteral("latex");
    QString format(const QString& text, bool whole) const {
        (void)whole;
        return text;
    }
};

class RenderMath : public QWidget {
    Q_OBJECT
  public:
    explicit RenderMath(QWidget* parent = nullptr);
    ~RenderMath() override;

    void setMathLayout(std::shared_ptr<const latex::layout::MathLayout> layout);
    void setResult(std::shared_ptr<const latex::ParseResult> result);
    void setPainter(std::shared_ptr<MathPainter> painter);
    void setColor(QColor color);
    void setFontSize(double size);
    void setBold(bool bold);
    void setSelectionColor(QColor color);
    // 0 switches snapping off; unset: the screen's ratio at paint time.
    void setDevicePixelRatioOverride(std::optional<double> ratio);
    // A wrapper around the user's source (a bold run's "\boldsymbol{...}"): selection walks the
    // wrapper's body and copies map back to the user's text.
    void setSourceWindow(int prefix, int length);
    // The parse options that the parts' spoken labels are read with.
    void setParseOptions(latex::ParseOptions options);
    // Colours by \htmlClass name: an item takes the style of its innermost class that has one.
    void setClassStyles(MathClassStyles styles);
    const MathClassStyles& classStyles() const { return _classStyles; }
    // A source span whose ink gets a focus ring; none draws no ring.
    void setFocusSpan(std::optional<latex::SourceSpan> span);
    // The ink rectangle (local pixels) of the items that lie within the span; none when no item does.
    std::optional<QRectF> partRect(latex::SourceSpan span) const;
    // The items as painted: the layout's own list, or its copy recoloured by the class styles.
    const latex::layout::Items& paintedItems() const;

    const latex::layout::MathLayout* mathLayout() const { return _layout.get(); }
    const latex::ParseResult* result() const { return _result.get(); }
    double fontSize() const { return _fontSize; }

    static double baselineOf(const latex::layout::MathLayout& layout, double fontSize);
    double ascent() const;
    double descent() const;
    double naturalWidth() const;
    double numbersWidth() const;
    QPointF origin() const;
    QRectF toLocal(const EmRect& r) const;
    // Where an equation number's baseline origin is painted: right-aligned to the box edge, or
    // from the left edge for a left number; snapped to the grid of the given ratio.
    QPointF numberOrigin(const latex::layout::EquationNumber& number, double devicePixelRatio) const;
    double baseline() const { return ascent(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Selection over the formula's units, boundaries 0..n.
    const std::vector<SelectionUnit>& units() const;
    std::pair<int, SelectionResult> boundaryAt(QPointF local) const;
    void selectAll();
    void clearSelection();
    void setSelection(int start, int end);
    // Moves one boundary (the end, or the start) a unit forwards or backwards; the answer says
    // whether the step left the formula.
    SelectionResult extendByUnit(bool forward, bool end);
    // Moves one boundary to the formula's last (forward) or first boundary.
    SelectionResult extendToEdge(bool forward, bool end);
    std::optional<int> selectionStart() const { return _start; }
    std::optional<int> selectionEnd() const { return _end; }
    std::vector<QRectF> selectionRects() const;
    // The copied text of the selection, none without one.
    std::optional<QString> selectedText() const;
    // The copied text between two boundaries (either order), none when they meet: what the user
    // wrote for that part of the formula.
    std::optional<QString> textBetween(int start, int end) const;
    void copySelection() const;

    // Spoken label of the whole formula, and its visible parts nested along its structure (the
    // children of the formula's accessible node): none for a formula of one part without two
    // children of its own, the children of a lone part, and nodes at most seven levels deep.
    QString label() const;
    struct Part {
        QRectF rect;
        QString label;
        latex::SourceSpan span;
        int depth = 0;
        int occurrence = 0;  // tells apart parts of equal span at one depth, in order
        std::vector<Part> children;
    };
    const std::vector<Part>& parts() const;

    int pictureRecordings() const { return _recordings; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct PictureKey {
        const void* items = nullptr;
        double fontSize = 0;
        QRgb color = 0;
        double embolden = 0;
        double dpr = 0;
        const void* painter = nullptr;
        int generation = 0;
        int styles = 0;  // a recoloured copy may reuse the address of the one it replaced
        bool operator==(const PictureKey&) const = default;
    };
    void _dropCaches();
    bool _inOuterSelection() const;
    void _changedLayout();
    double _dpr() const;
    std::optional<latex::SourceSpan> _userSpan(latex::SourceSpan s) const;
    QString _wholeSource() const;

    std::shared_ptr<const latex::layout::MathLayout> _layout;
    std::shared_ptr<const latex::ParseResult> _result;
    std::shared_ptr<MathPainter> _painter;
    QColor _color = QColor::fromRgba(0xFF000000);
    QColor _selectionColor = QColor::fromRgba(0x6633B5E5);
    double _fontSize = 14;
    bool _bold = false;
    std::optional<double> _dprOverride;
    std::optional<std::pair<int, int>> _window;
    latex::ParseOptions _parseOptions;
    MathClassStyles _classStyles;
    mutable std::shared_ptr<const latex::layout::Items> _styledItems;
    int _stylesGeneration = 0;
    std::optional<latex::SourceSpan> _focusSpan;
    std::optional<int> _start, _end;
    int _anchor = 0;
    mutable std::optional<std::vector<SelectionUnit>> _units;
    mutable std::optional<std::vector<SelectionUnit>> _topUnits;
    mutable std::optional<QString> _label;
    mutable std::optional<std::vector<Part>> _parts;
    mutable QHash<QString, QString> _speech;  // part source to its spoken text, for the object's life
    QString _speak(latex::SourceSpan span) const;
    // The ink, rasterised at the device ratio where that is small enough, else recorded.
    QImage _ink;
    QPointF _inkOffset;
    QPicture _picture;
    std::optional<PictureKey> _pictureKey;
    int _recordings = 0;
};

}  // namespace tovik::latex_ui
