#pragma once
// One TeX formula: parsed and prepared through the process-wide caches, laid out once at its
// natural width and shown by a RenderMath; a parse with errors shows the error builder's widget,
// and a layout that fails shows its message.
#include <QColor>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex_ui/math_text_fonts.h"
#include "kiv_latex_ui/math_theme.h"

namespace tovik::latex_ui {

class RenderMath;
class ParagraphTextShaper;
class MathPainter;

struct MathStyle {
    std::optional<double> fontSize;  // logical pixels; 14 when unset
    std::optional<QColor> color;     // opaque black when unset
    bool bold = false;               // the platform's bold-text request
    bool highContrast = false;       // the platform's high-contrast request: the colour is made opaque
};

class Math : public QWidget {
    Q_OBJECT
  public:
    using ErrorBuilder = std::function<QWidget*(const latex::ParseResult&, QWidget* parent)>;

    struct Params {
        QString tex;
        bool displayMode = true;
        MathStyle style;
        latex::ParseOptions parseOptions;
        MathTextFonts textFonts = MathTextFonts::defaults();
        ErrorBuilder errorBuilder;
        // When tex wraps the user's source (a bold run's "\boldsymbol{...}"): where that source
        // starts and how long it is, so that selection and copy work on what the user wrote.
        std::optional<std::pair<int, int>> sourceWindow;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        std::optional<latex::SourceSpan> focusSpan;
    };

    explicit Math(Params params, QWidget* parent = nullptr);
    ~Math() override;

    // Replaces the parameters: re-parses only when the text, parse options or text fonts change.
    void setParams(Params params);
    const Params& params() const { return _params; }

    const std::shared_ptr<const latex::ParseResult>& result() const { return _result; }
    const std::shared_ptr<const latex::layout::MathLayout>& mathLayout() const { return _layout; }
    RenderMath* renderObject() const { return _render; }
    QWidget* content() const { return _content; }
    double baseline() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static std::shared_ptr<ParagraphTextShaper> shaperFor(const MathTextFonts& fonts);
    static std::shared_ptr<MathPainter> painterFor(const MathTextFonts& fonts);
    // The parse options the markdown view hands to every formula.
    static latex::ParseOptions markdownParseOptions();

    // Reads the math theme above the widget again (MathTheme::set calls it).
    void themeChanged();
    const MathThemeData& theme() const { return _theme; }
    // The colour the formula is drawn in, after the high-contrast rule.
    QColor color() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void _compute();
    void _build();
    latex::layout::LayoutOptions _optionsFor() const;

    Params _params;
    std::shared_ptr<const latex::ParseResult> _result;
    std::shared_ptr<const latex::layout::MathLayout> _layout;
    QString _layoutError;
    Qt::LayoutDirection _direction = Qt::LayoutDirectionAuto;
    MathThemeData _theme;
    QWidget* _content = nullptr;
    RenderMath* _render = nullptr;
};

}  // namespace tovik::latex_ui
