/*
 * Provides the small controls around a prompt input: round action buttons, a button that changes
 * between send, stop and voice, removable chips and a photo thumbnail. Each paints itself with
 * colours looked up from its theme and reports through a callback given by its owner. On the
 * buttons, taps and the Space and Enter keys end in the same click method. The chips spell out
 * their layout in sizeHint, resizeEvent and paintEvent separately, so a changed padding or icon
 * size must be changed in all of them.
 */
#include "ui_kit/prompt/prompt_components.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/prompt/prompt_options.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tovik::ui {

const HintVariants& defaultPromptHintVariants() {
    // Built once and held by a shared pointer to const, so holders of a copy of the pointer read
    // the same list and cannot change it.
    static const HintVariants list = std::make_shared<const QStringList>(
        QStringList{"Ask anything...", "Ask me anything...", "Search or ask a question...",
                    "What would you like to know?...", "Ask about any topic..."});
    return list;
}

namespace {
AppTextStyle styleOf(const QWidget* w, int weight) {
    // A widget outside any AppTheme has no text styles to look up, so the plain typography style
    // takes over. In both cases the given weight is applied at the end.
    const AppTextStyles* styles = AppTheme::of(w) ? &AppTheme::textStylesOf(w) : nullptr;
    AppTextStyle s = styles ? styles->text14 : AppTypography::textStyle(weight, 14, 1.2, 0);
    return asPublicSans(s, {.fontWeight = weight});
}
// The outlined, filled body both chip kinds start from; `radius` < 0 rounds the ends fully.
void paintChipBody(QPainter& p, const QWidget* w, double radius) {
    const auto& s = schemeOf(w);
    // A pen of width 1 is centred on its path, so the inset of half a pixel keeps the outline
    // inside the widget and on whole pixels.
    const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // For a chip 30 high the inset rectangle is 29 high and the radius 14.5.
    if (radius < 0) radius = r.height() / 2;
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surfaceContainerLow);
    p.drawRoundedRect(r, radius, radius);
}
}  // namespace

// ---- PromptRoundAction ----

PromptRoundAction::PromptRoundAction(QString tooltip, std::function<void()> onTap, double size, QColor fill,
                                     QColor glyphColor, TovikIcon glyph, std::optional<QColor> highlight,
                                     QWidget* parent)
    : QWidget(parent),
      _onTap(std::move(onTap)),
      _size(size),
      _fill(fill),
      _glyphColor(glyphColor),
      _glyph(std::move(glyph)),
      _highlight(highlight) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(int(size), int(size));
    // Focus comes by Tab only. A mouse tap thus leaves the focus where it was, and the focus tint
    // in paintEvent does not stay behind after a click.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    installEventFilter(new TapFilter(this, [this] { click(); }));
}

// Changes looks and wording only; size, highlight colour and callback stay as constructed.
// PromptChip uses it to recolour its remove button.
void PromptRoundAction::setLook(QColor fill, QColor glyphColor, TovikIcon glyph, QString tooltip) {
    _fill = fill;
    _glyphColor = glyphColor;
    _glyph = std::move(glyph);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

QSize PromptRoundAction::sizeHint() const {
    return {int(_size), int(_size)};
}

void PromptRoundAction::click() {
    // An empty std::function would throw when called, so a button without a callback does nothing.
    if (_onTap) _onTap();
}

void PromptRoundAction::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QRectF r(0, 0, _size, _size);
    QPainterPath circle;
    circle.addEllipse(r);
    p.fillPath(circle, _fill);
    // Press and keyboard focus share one tint, laid over the fill but under the glyph. Without a
    // highlight of its own the button uses the theme's onSurface colour.
    if (_pressed || hasFocus())
        p.fillPath(circle, paint::scaleAlpha(_highlight.value_or(schemeOf(this).onSurface), 0.12));
    _glyph.paint(p, r, 0.46 * _size, _glyphColor);
}

void PromptRoundAction::mousePressEvent(QMouseEvent* e) {
    // Tracks the tint only; the action itself is run by the filter installed in the constructor.
    // Any button other than the left one clears the flag.
    _pressed = e->button() == Qt::LeftButton;
    update();
}

void PromptRoundAction::mouseReleaseEvent(QMouseEvent*) {
    _pressed = false;
    update();
}

void PromptRoundAction::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        click();
    else
        QWidget::keyPressEvent(e);
}

// ---- PromptCloseCircle ----

PromptCloseCircle::PromptCloseCircle(std::function<void()> onTap, QString tooltip, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    installEventFilter(new TapFilter(this, [this] {
        if (_onTap) _onTap();
    }));
}

void PromptCloseCircle::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    // An unset scrim is an invalid colour, and black stands in for it.
    const QColor scrim = schemeOf(this).scrim.isValid() ? schemeOf(this).scrim : QColor(Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::scaleAlpha(scrim, 0.55));
    p.drawEllipse(QRectF(0, 0, 22, 22));
    TovikIcon::material(MaterialIcons::close).paint(p, QRectF(0, 0, 22, 22), 13, Qt::white);
}

// ---- PromptSendButton ----

PromptSendButton::PromptSendButton(QWidget* parent) : QWidget(parent) {
    setFixedSize(40, 40);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // One value drives both glyphs in paintEvent: the new one grows with it while the old one
    // shrinks.
    _swap.setDuration(200);
    _swap.setStartValue(0.0);
    _swap.setEndValue(1.0);
    // QWidget::update has several overloads, and qOverload<> picks the one without arguments.
    connect(&_swap, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    installEventFilter(new TapFilter(this, [this] { click(); }));
    // Gives the button its first tooltip and accessible name. It is not visible yet, so no swap
    // animation starts.
    setState(false, false);
}

TovikIcon PromptSendButton::glyphOf(Form form) {
    switch (form) {
        case Form::stop:
            return TovikIcon::material(MaterialIcons::stopRounded).withSize(20);
        case Form::send:
            return TovikIcon::material(PromptGlyphs::arrowUpward).withSize(22);
        case Form::voice:
            // Leaves the switch for the return below, which also gives any other value a glyph.
            break;
    }
    return TovikIcon::material(PromptGlyphs::graphicEq).withSize(22);
}

void PromptSendButton::setState(bool hasText, bool responding) {
    // A running response wins over typed text, so the button offers Stop even while a new prompt
    // is being written.
    const Form next = responding ? Form::stop : hasText ? Form::send : Form::voice;
    const QString tip = next == Form::stop ? "Stop" : next == Form::send ? "Send" : "Voice mode";
    setToolTip(tip);
    setAccessibleName(tip);
    // Comes after the tooltip and name are set, so the constructor's call fills them in even if
    // the form is already the right one.
    if (next == _form) return;
    _previous = _form;
    _form = next;
    // While hidden, the button takes the new form at once, and no old swap plays when it is shown.
    if (isVisible()) {
        // Restarts from 0 when the form changes again during a swap; the glyph that shrinks is
        // then the form just left, not the one before it.
        _swap.stop();
        _swap.start();
    }
    update();
}

void PromptSendButton::click() {
    if (_onTap) _onTap();
}

void PromptSendButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = schemeOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, 40, 40), 14, 14);
    p.fillPath(box, s.onSurface);
    if (hasFocus()) p.fillPath(box, paint::scaleAlpha(s.surface, 0.12));
    // When no swap is running, t is 1 and only the current glyph is drawn, at full size. At 0.25
    // the old glyph has scale 0.75 and the new one 0.25.
    const double t = _swap.state() == QAbstractAnimation::Running ? _swap.currentValue().toDouble() : 1.0;
    auto draw = [&](Form f, double scale) {
        if (scale <= 0) return;
        p.save();
        // Moves the origin to the middle of the button so that the glyph scales about its centre.
        p.translate(20, 20);
        p.scale(scale, scale);
        glyphOf(f).paint(p, QRectF(-20, -20, 40, 40), 22, s.surface);
        p.restore();
    };
    if (t < 1) draw(_previous, 1 - t);
    draw(_form, t);
}

void PromptSendButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        click();
    else
        QWidget::keyPressEvent(e);
}

// ---- PromptChip ----

PromptChip::PromptChip(QString label, std::function<void()> onRemove, std::optional<TovikIcon> glyph,
                       std::optional<QString> iconAsset, QString removeTooltip, QWidget* parent)
    : QWidget(parent), _label(std::move(label)), _glyph(std::move(glyph)), _asset(std::move(iconAsset)) {
    if (_asset && _asset->isEmpty()) _asset.reset();  // no asset: the glyph, else no icon
    setAccessibleName(_label);
    // Without a callback there is no remove button, and the size and text area below leave out its
    // space.
    if (onRemove) {
        const auto& s = schemeOf(this);
        _remove = new PromptRoundAction(
            removeTooltip, std::move(onRemove), 22, paint::scaleAlpha(s.onSurface, 0.12), s.onSurface,
            TovikIcon::material(MaterialIcons::close).withSize(14), std::nullopt, this);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool PromptChip::event(QEvent* e) {
    // Chips are usually built before they reach their themed place: colour the remove button
    // there (first show) and again whenever the theme changes.
    if (_remove && (e->type() == QEvent::Polish || e->type() == core::ThemeScope::themeChangedEvent())) {
        const auto& s = schemeOf(this);
        // setLook replaces the tooltip as well, so the present one is handed back in.
        _remove->setLook(paint::scaleAlpha(s.onSurface, 0.12), s.onSurface,
                         TovikIcon::material(MaterialIcons::close).withSize(14), _remove->toolTip());
    }
    return QWidget::event(e);
}

// A label 50 wide with an icon and a remove button gives 14 + 22 + 50 + 24 = 110, at a height of
// 30. paintEvent then starts the text at 32 and ends it at 82, which is the same 50.
QSize PromptChip::sizeHint() const {
    double w = 10 + 4;
    if (_asset || _glyph) w += 16 + 6;
    // Rounded up, because a fraction lost here would leave the label less room than it needs. The
    // weight of 500 must match the one used for painting.
    w += std::ceil(textWidth(_label, styleOf(this, 500)));
    if (_remove) w += 2 + 22;
    return {int(std::ceil(w)), 4 + 22 + 4};
}

void PromptChip::resizeEvent(QResizeEvent*) {
    // The button is a child widget, not part of the painting, so it has to follow the right edge:
    // in a chip of 110 by 30 it sits at (84, 4).
    if (_remove) _remove->move(width() - 4 - 22, (height() - 22) / 2);
}

void PromptChip::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = schemeOf(this);
    paintChipBody(p, this, -1);
    double x = 10;
    // An asset wins over a glyph if both are given, and x moves on only when an icon is drawn.
    if (_asset) {
        TovikIcon::svg(*_asset).paint(p, QRectF(x, (height() - 16) / 2.0, 16, 16), 16, s.onSurface);
        x += 22;
    } else if (_glyph) {
        _glyph->paint(p, QRectF(x, (height() - 16) / 2.0, 16, 16), 16, s.onSurface);
        x += 22;
    }
    const double right = _remove ? width() - 4 - 22 - 2 : width() - 4;
    paintSingleLine(p, QRectF(x, 0, right - x, height()), _label, styleOf(this, 500), s.onSurface,
                    Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- PromptAttachmentFileChip ----

PromptAttachmentFileChip::PromptAttachmentFileChip(QString name, std::function<void()> onRemove,
                                                   QWidget* parent)
    : QWidget(parent), _name(std::move(name)) {
    setAccessibleName(_name);
    if (onRemove) _remove = new PromptCloseCircle(std::move(onRemove), "Remove file", this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool PromptAttachmentFileChip::isNameElided() const {
    // The same limit of 140 and weight of 500 as in sizeHint and paintEvent, so the answer fits
    // the room the name really gets.
    return textWidth(_name, styleOf(this, 500)) > 140;
}

// A name 200 wide is held to 140, giving 10 + 18 + 6 + 140 + 6 = 180, or 206 with the remove
// button. In paintEvent the text then runs from 34 to 174, again 140.
QSize PromptAttachmentFileChip::sizeHint() const {
    const double name = std::min(140.0, std::ceil(textWidth(_name, styleOf(this, 500))));
    double w = 10 + 18 + 6 + name + 6;
    if (_remove) w += 4 + 22;
    return {int(std::ceil(w)), 8 + 22 + 8};
}

void PromptAttachmentFileChip::resizeEvent(QResizeEvent*) {
    if (_remove) _remove->move(width() - 6 - 22, (height() - 22) / 2);
}

void PromptAttachmentFileChip::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = schemeOf(this);
    paintChipBody(p, this, 14);
    TovikIcon::material(PromptGlyphs::description)
        .paint(p, QRectF(10, (height() - 18) / 2.0, 18, 18), 18, s.onSurfaceVariant);
    // The left padding of 10, the icon of 18 and a gap of 6.
    const double x = 34;
    const double right = _remove ? width() - 6 - 22 - 4 : width() - 6;
    // The cap still holds when the chip is made wider than its hint, while right - x limits the
    // name in a narrower one.
    paintSingleLine(p, QRectF(x, 0, std::min(140.0, right - x), height()), _name, styleOf(this, 500),
                    s.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- PromptAttachmentThumbnail ----

PromptAttachmentThumbnail::PromptAttachmentThumbnail(QString path, std::function<void()> onRemove,
                                                     QWidget* parent)
    : QWidget(parent), _path(std::move(path)) {
    setFixedSize(80, 80);
    setAccessibleName(QStringLiteral("Attached photo"));
    if (onRemove) {
        _remove = new PromptCloseCircle(std::move(onRemove), "Remove photo", this);
        _remove->move(80 - 4 - 22, 4);
    }
}

// Reads the photo at no more than 160 logical pixels on the longer side, so a large picture is not
// kept at full size. At a pixel ratio of 2 the limit is 320, and 4000 by 3000 becomes 320 by 240.
// This runs inside paintEvent and blocks it until the read is done.
void PromptAttachmentThumbnail::decode() {
    const qreal dpr = devicePixelRatioF();
    // Noted before reading, so a file that fails to load is not tried again at every paint.
    _decodedAt = dpr;
    QImageReader reader(_path);
    // Applies the orientation stored in the file. The size limit is a square, so it holds whether
    // or not the sides get swapped.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const int limit = int(std::lround(dpr * 160));
    // Smaller pictures are read as they are and not enlarged. If the reader cannot tell the size
    // beforehand, no scaling is asked for.
    if (full.isValid() && (full.width() > limit || full.height() > limit))
        reader.setScaledSize(full.scaled(limit, limit, Qt::KeepAspectRatio));
    _image = reader.read();
}

void PromptAttachmentThumbnail::paintEvent(QPaintEvent*) {
    // A move to a screen with another pixel ratio leads to a new decode; otherwise the kept image
    // is reused.
    if (_decodedAt != devicePixelRatioF()) decode();
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& s = schemeOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, 80, 80), 14, 14);
    p.fillPath(box, s.surfaceContainerLow);
    // Painted before the photo as a placeholder, so it remains visible when the image could not be
    // read.
    TovikIcon::material(MaterialIcons::image).paint(p, QRectF(0, 0, 80, 80), 28, s.onSurfaceVariant);
    if (_image.isNull()) return;
    // Cover: the image's centre part with the square's aspect.
    const QSizeF src = _image.size();
    const double side = std::min(src.width(), src.height());
    // For an image of 160 by 120 the side is 120 and the cut starts at (20, 0), dropping 20 on the
    // left and right.
    const QRectF from((src.width() - side) / 2, (src.height() - side) / 2, side, side);
    // Drawing the image fills a plain square, and the clip gives it the rounded corners of the
    // box.
    p.setClipPath(box);
    p.drawImage(QRectF(0, 0, 80, 80), _image, from);
}

}  // namespace tovik::ui
