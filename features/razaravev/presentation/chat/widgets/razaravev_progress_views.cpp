/*
 * Draws the prompt bubble and the parts that show an answer in progress: lines that fade in, step
 * rows and small spinners. The bubble and the reveal line lay out their own text, measuring with
 * wrappedHeight and drawing with paintWrapped, so both must be given the same font, width and line
 * height. The streaming answer keeps a widget per line and updates its text in place, while the
 * step progress rebuilds its rows when the steps change.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

namespace tovik::razaravev {
namespace {

const ui::AppTextStyles& stylesFor(const QWidget* w) {
    return ui::AppTheme::textStylesOrCompact(w);
}

// The height of `text` wrapped at `width` in `font` at `lineHeight` times its size.
int wrappedHeight(const QString& text, const QFont& font, double size, double lineHeight, int width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        // createLine returns an invalid line once the text is used up. Each line needs its width
        // set before the next is created, because that fixes where the next begins.
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    // Empty text still counts as one line. Two lines at size 16 and line height 1.4 take 44.8,
    // rounded up to 45 so the last line is not cut off.
    return int(std::ceil(std::max(1, lines) * size * lineHeight));
}

void paintWrapped(QPainter& p, const QString& text, const QFont& font, double size, double lineHeight,
                  const QRectF& box, const QColor& color) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    double y = 0;
    const double step = size * lineHeight;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
    }
    layout.endLayout();
    p.setPen(color);
    layout.draw(&p, box.topLeft());
}

// Sets the colour through the palette at creation, so a label keeps that colour until it is
// rebuilt.
QLabel* label(const QString& text, const ui::AppTextStyle& style, const QColor& color, QWidget* parent,
              bool wrap = true) {
    auto* l = new QLabel(text, parent);
    l->setFont(style.font());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// Used for both measuring and painting the bubble; the two must agree or the text wraps
// differently from the height reserved.
constexpr int kBubblePadH = 16, kBubblePadV = 12;

}  // namespace

// ---- prompt bubble ------------------------------------------------------------------------------

RAzaravevPromptHeading::RAzaravevPromptHeading(QString prompt, QWidget* parent)
    : QWidget(parent), _prompt(std::move(prompt)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how the prompt wraps, so the layout has to ask heightForWidth.
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setAccessibleName(_prompt);
}

// Fits the bubble to its text, up to 82 % of the width, and sets it against the right edge. At
// width 400 the text may take 328 - 32 = 296. A prompt 100 wide gets 101, giving a bubble of 133
// that starts at 267.
QRect RAzaravevPromptHeading::bubbleRect(int width) const {
    const ui::AppTextStyle& t = stylesFor(this).text16;
    const int maxBubble = int(width * 0.82);
    const QFontMetricsF fm(t.font());
    // The extra pixel keeps a prompt that just fits from wrapping through rounding.
    const int textWidth =
        std::min(maxBubble - 2 * kBubblePadH, int(std::ceil(fm.horizontalAdvance(_prompt))) + 1);
    const int h = wrappedHeight(_prompt, t.font(), t.size(), 1.4, textWidth) + 2 * kBubblePadV;
    const int w = textWidth + 2 * kBubblePadH;
    return QRect(width - w, 0, w, h);
}

int RAzaravevPromptHeading::heightForWidth(int width) const {
    // Leaves 16 px free under the bubble; painting uses bubbleRect and so never fills them.
    return bubbleRect(width).height() + 16;
}

QSize RAzaravevPromptHeading::sizeHint() const {
    return {400, heightForWidth(400)};
}

void RAzaravevPromptHeading::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = ui::schemeOf(this);
    const QRectF r = bubbleRect(width());
    QPainterPath path;
    // Corner radius 18, the bottom-right one (the tail) 6.
    const double big = 18, tail = 6;
    // Runs clockwise from the top edge. Each arc turns by -90 degrees, and arcTo draws the
    // straight side that leads to it.
    path.moveTo(r.left() + big, r.top());
    path.arcTo(QRectF(r.right() - 2 * big, r.top(), 2 * big, 2 * big), 90, -90);
    path.arcTo(QRectF(r.right() - 2 * tail, r.bottom() - 2 * tail, 2 * tail, 2 * tail), 0, -90);
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * big, 2 * big, 2 * big), 270, -90);
    path.arcTo(QRectF(r.left(), r.top(), 2 * big, 2 * big), 180, -90);
    path.closeSubpath();
    p.fillPath(path, scheme.surfaceContainerHighest);
    const ui::AppTextStyle& t = stylesFor(this).text16;
    paintWrapped(p, _prompt, t.font(), t.size(), 1.4,
                 r.adjusted(kBubblePadH, kBubblePadV, -kBubblePadH, -kBubblePadV), scheme.onSurface);
}

// ---- reveal line --------------------------------------------------------------------------------

RAzaravevRevealLine::RAzaravevRevealLine(QString text, bool animate, QWidget* parent)
    : QWidget(parent), _text(std::move(text)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // Without animation no QVariantAnimation is made, which is why isAnimating tests the pointer
    // first.
    if (!animate) return;
    _progress = 0;
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(280);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toDouble();
        update();
    });
    _animation->start();
}

bool RAzaravevRevealLine::isAnimating() const {
    return _animation && _animation->state() == QAbstractAnimation::Running;
}

// Does not restart the animation, so a line that grows while fading in carries on smoothly.
// updateGeometry is needed because longer text may wrap onto another line.
void RAzaravevRevealLine::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    update();
}

int RAzaravevRevealLine::heightForWidth(int width) const {
    const ui::AppTextStyle& t = stylesFor(this).text16;
    return wrappedHeight(_text, t.font(), t.size(), 1.55, width) + 14;
}

QSize RAzaravevRevealLine::sizeHint() const {
    return {400, heightForWidth(400)};
}

void RAzaravevRevealLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(_progress);
    const ui::AppTextStyle& t = stylesFor(this).text16;
    // Takes off the 14 px that heightForWidth adds below the text. With a text box of 25 the line
    // starts 3 px low and is 1.5 px low at half progress.
    const double lineBox = height() - 14;
    // Slides up from 12 % of its own height below its place.
    p.translate(0, (1 - _progress) * 0.12 * lineBox);
    paintWrapped(p, _text, t.font(), t.size(), 1.55, QRectF(0, 0, width(), lineBox),
                 ui::schemeOf(this).onSurface);
}

// ---- streaming answer ---------------------------------------------------------------------------

RAzaravevStreamingAnswer::RAzaravevStreamingAnswer(QWidget* parent)
    : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _placeholder = label(QString(), stylesFor(this).text16, ui::schemeOf(this).onSurfaceVariant, this);
    _layout->addWidget(_placeholder);
}

QString RAzaravevStreamingAnswer::placeholderText() const {
    return _placeholder->isVisibleTo(this) ? _placeholder->text() : QString();
}

// Matches the line widgets to the list by index: surplus ones are deleted from the end, existing
// ones get the new text and missing ones are appended.
void RAzaravevStreamingAnswer::setLines(const QStringList& lines, bool streaming) {
    _placeholder->setText(streaming ? QStringLiteral("Thinking…") : QString());
    _placeholder->setVisible(lines.isEmpty());
    // Line i keeps its widget (and its animation state) while its text grows.
    while (_lines.size() > lines.size()) delete _lines.takeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < _lines.size()) {
            _lines[i]->setText(lines[i]);
            continue;
        }
        // Only the newest line fades in. If two lines are shown and four arrive while streaming,
        // the third appears at once and the fourth is animated.
        const bool animate = streaming && i == lines.size() - 1;
        auto* line = new RAzaravevRevealLine(lines[i], animate, this);
        line->setObjectName(QStringLiteral("answer-line-%1").arg(i));
        _layout->addWidget(line);
        _lines.append(line);
    }
}

// ---- step progress ------------------------------------------------------------------------------

RAzaravevAnswerLoading::RAzaravevAnswerLoading(QWidget* parent)
    : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(10);
    setSteps({});
}

void RAzaravevAnswerLoading::setSteps(const QList<RAzaravevAnswerStep>& steps) {
    // An empty list is never skipped: the constructor passes one while _steps is still empty, and
    // the "Thinking…" row has to be built then.
    if (!_steps.isEmpty() && steps == _steps) return;
    _steps = steps;
    while (QLayoutItem* item = _layout->takeAt(0)) {
        // Deleting the row widget also deletes its mark and column, which the row's layout has
        // made its children.
        delete item->widget();
        delete item;
    }
    const auto& scheme = ui::schemeOf(this);
    const auto& t = stylesFor(this);
    const auto row = [&](QWidget* mark, QWidget* column) {
        auto* w = new QWidget(this);
        auto* h = ui::hbox(w, 12);
        h->addWidget(mark, 0, Qt::AlignTop);
        h->addWidget(column, 1);
        _layout->addWidget(w);
    };
    if (steps.isEmpty()) {
        row(new ui::TovikSpinner(9, std::nullopt, this),
            label(QStringLiteral("Thinking…"), t.text16, scheme.onSurface, this));
        return;
    }
    for (const RAzaravevAnswerStep& s : steps) {
        QWidget* mark;
        if (s.isDone) {
            auto* check = new QLabel(this);
            check->setFixedSize(18, 18);
            // Drawn at twice the size with a pixel ratio of 2, so the 18 px mark stays sharp on
            // dense screens while the painter works in 18 px units.
            QPixmap pm(18 * 2, 18 * 2);
            pm.setDevicePixelRatio(2);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            ui::TovikIcon::material(0xe5ca).paint(p, QRectF(0, 0, 18, 18), 18, scheme.onSurfaceVariant);
            // The painter has to let go of the pixmap before the label takes it.
            p.end();
            check->setPixmap(pm);
            mark = check;
        } else {
            mark = new ui::TovikSpinner(9, std::nullopt, this);
        }
        auto* column = new QWidget(this);
        auto* v = ui::vbox(column, 2);
        v->addWidget(
            label(s.label, t.text16, s.isDone ? scheme.onSurfaceVariant : scheme.onSurface, column, false));
        // The second line is for a running step only, and is left out when it would repeat the
        // label.
        if (!s.isDone && !s.meta.isEmpty() && s.meta != s.label)
            v->addWidget(label(s.meta, t.text14, scheme.onSurfaceVariant, column, false));
        row(mark, column);
    }
}

int RAzaravevAnswerLoading::rowCount() const {
    return _layout->count();
}

// The index must be below rowCount(). A done row's check mark is a QLabel too, but holds a pixmap
// and no text, so the empty-text test drops it.
QStringList RAzaravevAnswerLoading::rowTexts(int i) const {
    QStringList out;
    if (QWidget* w = _layout->itemAt(i)->widget())
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty()) out.append(l->text());
    return out;
}

// A row counts as done when it holds no spinner, so the "Thinking…" row is not done.
bool RAzaravevAnswerLoading::rowDone(int i) const {
    QWidget* w = _layout->itemAt(i)->widget();
    return w && w->findChildren<ui::TovikSpinner*>().isEmpty();
}

// ---- loaders ------------------------------------------------------------------------------------

RAzaravevAnswerBodyLoader::RAzaravevAnswerBodyLoader(QWidget* parent) : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new ui::TovikSpinner(9, std::nullopt, this), 0, Qt::AlignLeft);
    h->addStretch();
    // The spinner shows no words, so the name tells screen readers what is happening.
    setAccessibleName(QStringLiteral("Loading answer"));
}

RAzaravevAnswerWriting::RAzaravevAnswerWriting(QWidget* parent) : QWidget(parent) {
    auto* h = ui::hbox(this, 8);
    h->addWidget(new ui::TovikSpinner(7, std::nullopt, this));
    h->addWidget(
        label(QStringLiteral("Writing…"), stylesFor(this).text14, ui::schemeOf(this).onSurfaceVariant, this),
        1);
}

}  // namespace tovik::razaravev
