/*
 * Shows one formula as a child widget: a RenderMath when parsing and layout succeed, otherwise an
 * error widget. _compute() fetches the parse result and drops the layout; _build() lays out if
 * needed and brings the child up to date. Changes of parameters, theme or direction drop only what
 * they affect and then call _build() again. Parse results, prepared formulas, shapers and painters
 * are shared between widgets, the last two by their text fonts.
 */
#include "kiv_latex_ui/math_widget.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <cmath>

#include "kiv_latex_ui/math_accessible.h"
#include "kiv_latex_ui/math_cache.h"
#include "kiv_latex_ui/math_painter.h"
#include "kiv_latex_ui/paragraph_text_shaper.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {

using namespace tovik::latex;
using namespace tovik::latex::layout;

std::shared_ptr<ParagraphTextShaper> Math::shaperFor(const MathTextFonts& fonts) {
    // Kept for the process and never destroyed: text layouts and raw fonts must not outlive
    // the application object in static destructors.
    static auto* shapers = new QHash<MathTextFonts, std::shared_ptr<ParagraphTextShaper>>;
    auto& s = (*shapers)[fonts];
    if (!s) s = std::make_shared<ParagraphTextShaper>(fonts);
    return s;
}

std::shared_ptr<MathPainter> Math::painterFor(const MathTextFonts& fonts) {
    static auto* painters = new QHash<MathTextFonts, std::shared_ptr<MathPainter>>;
    // The reference into the table stays valid across shaperFor(), which inserts into a table of
    // its own. Sharing the painter lets formulas with the same fonts share its cached text runs.
    auto& p = (*painters)[fonts];
    if (!p) p = std::make_shared<MathPainter>(shaperFor(fonts));
    return p;
}

ParseOptions Math::markdownParseOptions() {
    ParseOptions o;
    o.strict = Strict::ignore;
    o.maxExpand = 1000;
    o.maxTokens = 500000;
    o.maxNesting = 128;
    o.maxNodes = 100000;
    o.allowPartial = true;
    o.extensions = {LatexExtension::mhchem, LatexExtension::siunitx};
    return o;
}

Math::Math(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
    installMathAccessibility();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The direction and theme are set before _compute() and _build(), which read them for the
    // layout options, the cache key and the colour. The parent is asked for the theme because a
    // new widget has none of its own.
    _direction = layoutDirection();
    _theme = MathTheme::of(parent);
    // The primary math font's copy for the text engine, started before the first paint needs it.
    MathPainter::preloadFont();
    _compute();
    _build();
}

void Math::themeChanged() {
    MathThemeData theme = MathTheme::of(this);
    if (theme == _theme) return;
    // Fallback fonts are the one part of the theme that enters the prepared formula's key. A
    // change of colours keeps the layout and is merely passed on to the render object.
    const bool relayout = theme.fallbackFontsKey() != _theme.fallbackFontsKey();
    _theme = std::move(theme);
    if (relayout) {
        _layout.reset();
        _layoutError.clear();
    }
    _build();
}

QColor Math::color() const {
    return resolvedMathColor(_params.style.color, _params.style.highContrast || _theme.highContrast);
}

void Math::showEvent(QShowEvent* event) {
    // The theme of the subtree the widget was placed in after it was made.
    themeChanged();
    QWidget::showEvent(event);
}

Math::~Math() = default;

void Math::setParams(Params params) {
    // Compared before the new parameters are moved in, while the old ones are still there. A
    // change of text fonts leaves the parse result the same, but goes through _compute() so that
    // the layout is dropped.
    const bool reparse = params.tex != _params.tex || !(params.parseOptions == _params.parseOptions) ||
                         params.textFonts != _params.textFonts;
    _params = std::move(params);
    if (reparse) _compute();
    _build();
}

void Math::_compute() {
    _result = MathCache::parse(_params.tex, _params.parseOptions);
    // Layout and error text are reset together, because _build() lays out only when both are
    // empty.
    _layout.reset();
    _layoutError.clear();
}

// An explicit direction in the parameters wins over the widget's own; Qt::LayoutDirectionAuto
// there means the widget's is used.
LayoutOptions Math::_optionsFor() const {
    LayoutOptions base;
    std::optional<TextRunDirection> dir;
    if (base.textDirection == TextRunDirection::automatic) {
        const Qt::LayoutDirection d =
            _params.direction != Qt::LayoutDirectionAuto ? _params.direction : _direction;
        dir = d == Qt::RightToLeft   ? TextRunDirection::rtl
              : d == Qt::LeftToRight ? TextRunDirection::ltr
                                     : TextRunDirection::automatic;
    }
    return base.copyWith(_params.displayMode, dir);
}

void Math::_build() {
    // A build from scratch: the content is the render object or the error widget.
    if (_result->hasErrors()) {
        _layout.reset();
        if (_render || !_content) {
            // Whenever _render is set it points to the same object as _content, so the two must
            // change together or _render would dangle.
            delete _content;
            _render = nullptr;
            _content =
                _params.errorBuilder ? _params.errorBuilder(*_result, this) : new QLabel(_params.tex, this);
            _content->show();
        }
    } else {
        // A kept layout is reused, for example after a colour change, and a kept error stops a
        // failed layout from being tried again on each build.
        if (!_layout && _layoutError.isEmpty()) {
            const LayoutOptions options = _optionsFor();
            const auto shaper = shaperFor(_params.textFonts);
            const auto result = _result;
            // On a hit the lambda does not run, and the formula prepared earlier for the same
            // parse result, options and fonts is used.
            const auto prepared =
                MathCache::prepared(result, options, _params.textFonts, _theme.fallbackFontsKey(),
                                    [&] { return prepareFormula(result, options, shaper); });
            const LayoutOutcome outcome = prepared->layoutAt();
            _layout = outcome.layout;
            _layoutError = outcome.ok() ? QString() : outcome.error;
        }
        if (!_layout) {
            // A layout that failed inside shows its message, never a half-drawn formula.
            if (_render || !_content) {
                delete _content;
                _render = nullptr;
                auto* label = new QLabel(_layoutError.isEmpty() ? _params.tex : _layoutError, this);
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, QColor::fromRgba(0xFFCC0000));
                label->setPalette(pal);
                _content = label;
                _content->show();
            }
        } else {
            // Reached on the first build, when deleting a null _content does nothing, or when an
            // error widget has to make way for the formula. Otherwise the existing render object
            // is kept and only updated.
            if (!_render) {
                delete _content;
                _render = new RenderMath(this);
                _content = _render;
                _render->show();
            }
            const double size = _params.style.fontSize.value_or(14);
            _render->setParseOptions(_params.parseOptions);
            if (_params.sourceWindow)
                _render->setSourceWindow(_params.sourceWindow->first, _params.sourceWindow->second);
            _render->setMathLayout(_layout);
            _render->setResult(_result);
            _render->setPainter(painterFor(_params.textFonts));
            _render->setFontSize(size);
            _render->setColor(color());
            _render->setBold(_params.style.bold);
            _render->setClassStyles(_theme.resolvedClassStyles());
            _render->setFocusSpan(_params.focusSpan);
            // Asked for after the setters above, so that the name is taken from the render object
            // in its new state.
            _render->setAccessibleName(_render->label());
        }
    }
    // The child takes its preferred size at once; updateGeometry() then tells a surrounding layout
    // that the size hint may have changed, which matters as the size policy is fixed.
    _content->setGeometry(QRect(QPoint(0, 0), _content->sizeHint()));
    updateGeometry();
}

double Math::baseline() const {
    if (_render) return _render->baseline();
    // The error text: a single line whose baseline lies one ascent below its top.
    return _content ? _content->fontMetrics().ascent() + _content->contentsMargins().top() : 0;
}

QSize Math::sizeHint() const {
    return _content ? _content->sizeHint() : QSize();
}

void Math::resizeEvent(QResizeEvent*) {
    // A resize stretches the child over the whole widget, overriding the preferred size given in
    // _build().
    if (_content) _content->setGeometry(rect());
}

void Math::changeEvent(QEvent* event) {
    // Under a new parent, MathTheme::of() walks a different chain of widgets and may find another
    // theme.
    if (event->type() == QEvent::ParentChange) themeChanged();
    // The comparison skips a new layout when the event leaves the effective direction as it was.
    if (event->type() == QEvent::LayoutDirectionChange && layoutDirection() != _direction) {
        // The direction of text runs is part of the layout options: lay out again.
        _direction = layoutDirection();
        _layout.reset();
        _layoutError.clear();
        _build();
    }
    QWidget::changeEvent(event);
}

}  // namespace tovik::latex_ui
