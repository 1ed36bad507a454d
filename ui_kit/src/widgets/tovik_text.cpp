/*
 * Lays out and paints styled text, either as a widget that wraps or elides, or as a single line
 * drawn straight into a caller's painter. In the widget, layoutLines decides the lines for a given
 * width, and the height, the elision check and the painting all go through it, so they agree
 * whenever they are given the same width. No layout is kept between calls: a new text or style
 * only has to ask for a new geometry and a repaint. Wrapping itself is done by fitTextLines, which
 * needs no widget.
 */
#include "ui_kit/src/widgets/tovik_text.h"

#include "core/theme/theme_scope.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tovik::ui {

namespace {

// The baseline of a line box of the style's height, the glyphs centred in it.
double baselineIn(double top, const QFontMetricsF& m, double lineHeight) {
    // With a line height of 20, ascent 12 and descent 4, the spare 4 is split in two and the
    // baseline lands at top + 2 + 12. A line height below the glyphs' makes the spare negative,
    // and they stick out evenly above and below.
    return top + (lineHeight - (m.ascent() + m.descent())) / 2 + m.ascent();
}

}  // namespace

double textWidth(const QString& text, const AppTextStyle& style) {
    return QFontMetricsF(style.font()).horizontalAdvance(text);
}

bool paintSingleLine(QPainter& p, const QRectF& rect, const QString& text, const AppTextStyle& style,
                     const QColor& color, Qt::Alignment alignment) {
    const QFont font = style.font();
    const QFontMetricsF m(font);
    // Eliding shapes the whole text: a long one (a streamed reply shown as a snippet) is cut first
    // to more than the line can hold, an ellipsis after it saying that it goes on.
    const qsizetype most = 64 + qsizetype(4 * rect.width() / std::max(1.0, m.averageCharWidth()));
    QString cut;
    if (text.size() > most) {
        qsizetype n = most;
        // A cut right after a high surrogate would leave half a character, so it moves back by
        // one.
        if (text[n - 1].isHighSurrogate()) --n;
        cut = text.left(n) + QChar(0x2026);
    }
    // The extra half pixel keeps rounding from eliding a text that just fits.
    const QString shown = m.elidedText(cut.isNull() ? text : cut, Qt::ElideRight, rect.width() + 0.5);
    const double w = m.horizontalAdvance(shown);
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - w) / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - w;
    const double lh = style.lineHeight();
    const double top = rect.top() + (rect.height() - lh) / 2;
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, baselineIn(top, m, lh)), shown);
    p.restore();
    // Compared with the full text, so a text cut beforehand counts as elided too.
    return shown != text;
}

TovikText::TovikText(QString text, AppTextStyle style, Options options, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _style(std::move(style)), _options(options) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Only wrapped text changes height with its width.
    policy.setHeightForWidth(_options.wrap);
    setSizePolicy(policy);
    setAccessibleName(_text);
}

void TovikText::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    setAccessibleName(_text);
    updateGeometry();
    update();
}

void TovikText::setStyle(const AppTextStyle& style) {
    if (style == _style) return;
    _style = style;
    updateGeometry();
    update();
}

QColor TovikText::effectiveColor() const {
    // Looked up on each call rather than stored, so a theme change needs no more than a repaint.
    return _style.color.value_or(core::ThemeScope::of(this).scheme.onSurface);
}

TovikText::Laid TovikText::layoutLines(double width) const {
    Laid out;
    const QFont font = _style.font();
    const QFontMetricsF m(font);
    if (!_options.wrap) {
        const QString shown = m.elidedText(_text, Qt::ElideRight, width + 0.5);
        out.lines.append(shown);
        out.elided = shown != _text;
        return out;
    }
    FittedLines fitted = fitTextLines(_text, font, width, _options.maxLines);
    out.lines = std::move(fitted.lines);
    out.elided = fitted.elided;
    // Keeps at least one line, so the widget's height does not fall to nothing.
    if (out.lines.isEmpty()) out.lines.append(QString());
    return out;
}

FittedLines fitTextLines(const QString& text, const QFont& font, double width, int maxLines) {
    FittedLines out;
    const QFontMetricsF m(font);
    // A line break in the text starts a new line (QTextLayout breaks at the separator, not at "\n").
    QString laidText = text;
    // One character replaces one, so the positions the layout reports can index laidText.
    laidText.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidText, font);
    QTextOption option;
    // WordWrap leaves a word wider than the line whole; the elision below then shortens it.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, width));
        // The last allowed line takes the rest of the text.
        const bool last = maxLines > 0 && out.lines.size() == maxLines - 1;
        // simplified() turns the remaining line separators into spaces, so the last line stays one
        // line: "a\nb\nc" with maxLines 2 gives "a" and "b c".
        const QString piece = last ? laidText.mid(line.textStart()).simplified()
                                   : laidText.mid(line.textStart(), line.textLength()).trimmed();
        const QString shown = m.elidedText(piece, Qt::ElideRight, width + 0.5);
        // Compared with the trimmed piece, so spaces dropped at a line's ends do not count as a
        // cut.
        out.elided = out.elided || shown != piece;
        out.lines.append(shown);
        if (last) break;
    }
    layout.endLayout();
    return out;
}

// Lays the text out anew, so the answer is for the width passed in, whatever was painted last.
bool TovikText::isElided(int width) const {
    return layoutLines(width).elided;
}

QSize TovikText::sizeHint() const {
    const double natural = textWidth(_text, _style);
    // Rounded up so that a single line fits its own hint. Wrapped text stops at 480: a natural
    // width of 1000 asks for 480 and the height its lines take there.
    const int w = qCeil(_options.wrap ? qMin(natural, 480.0) : natural);
    return QSize(w, heightForWidth(w));
}

QSize TovikText::minimumSizeHint() const {
    if (_options.wrap) return QSize(0, qCeil(_style.lineHeight()));
    return QSize(0, qCeil(_style.lineHeight()));
}

int TovikText::heightForWidth(int width) const {
    return qCeil(layoutLines(width).lines.size() * _style.lineHeight());
}

bool TovikText::event(QEvent* e) {
    // The theme can only change the fallback colour here, so the geometry stays as it is.
    if (e->type() == core::ThemeScope::themeChangedEvent()) update();
    return QWidget::event(e);
}

void TovikText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = _style.font();
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(effectiveColor());
    const Laid laid = layoutLines(width());
    const double lh = _style.lineHeight();
    const double total = laid.lines.size() * lh;
    double top = 0;
    // Two lines of 20 in a height of 60 start at 10. Text taller than the widget gets a negative
    // top and overflows equally at both ends.
    if (_options.alignment & Qt::AlignVCenter) top = (height() - total) / 2;
    for (const QString& line : laid.lines) {
        const double w = m.horizontalAdvance(line);
        double x = 0;
        if (_options.alignment & Qt::AlignHCenter)
            x = (width() - w) / 2;
        else if (_options.alignment & Qt::AlignRight)
            x = width() - w;
        p.drawText(QPointF(x, baselineIn(top, m, lh)), line);
        top += lh;
    }
}

}  // namespace tovik::ui
