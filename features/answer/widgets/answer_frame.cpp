/*
 * Supplies a painted, tappable box for answer widgets, plus an icon and an animated slot. Looks
 * and colours are functions of the colour scheme that run at each paint, so they follow the scheme
 * in force. The mouse handlers here manage only the pressed shade and whether the event travels
 * on, while the tap itself comes from the TapFilter installed on the frame.
 */
#include "features/answer/widgets/answer_frame.h"

#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QMouseEvent>
#include <QPainter>

namespace tovik::answer {

AnswerFrame::AnswerFrame(Look look, QMargins padding, QBoxLayout::Direction direction, QWidget* parent)
    : QWidget(parent), _look(std::move(look)), _box(new QBoxLayout(direction, this)) {
    _box->setContentsMargins(padding);
    _box->setSpacing(0);
    // The handler is looked up at tap time, so setOnTap can set, replace or clear it without
    // touching the filter.
    installEventFilter(new ui::TapFilter(this, [this] {
        if (_onTap) _onTap();
    }));
}

void AnswerFrame::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AnswerFrame::setLook(Look look) {
    _look = std::move(look);
    update();
}

void AnswerFrame::paintEvent(QPaintEvent*) {
    if (!_look) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = ui::schemeOf(this);
    ui::BoxDecoration look = _look(scheme);
    // A tappable frame answers the press: its ground takes a shade of the text colour.
    if (_pressed && look.color) {
        // An 8% mix that keeps the ground's alpha: a white ground under black text goes from 1.0
        // to 0.92 per channel.
        const QColor ink = scheme.onSurface;
        const QColor& g = *look.color;
        const double a = 0.08;
        look.color =
            QColor::fromRgbF(g.redF() * (1 - a) + ink.redF() * a, g.greenF() * (1 - a) + ink.greenF() * a,
                             g.blueF() * (1 - a) + ink.blueF() * a, g.alphaF());
    }
    _painter.paint(p, QRectF(rect()), look);
}

void AnswerFrame::mousePressEvent(QMouseEvent* e) {
    // Without a handler, or for another button, the base class ignores the press and it travels on
    // to the parent.
    if (!_onTap || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    update();
}

void AnswerFrame::mouseReleaseEvent(QMouseEvent* e) {
    // Cleared before the handler is checked, so a handler removed mid-press does not leave the
    // shade stuck.
    if (_pressed) {
        _pressed = false;
        update();
    }
    // A tappable frame keeps its release, so that a tappable frame around it does not tap too.
    if (!_onTap) QWidget::mouseReleaseEvent(e);
}

AnswerIcon::AnswerIcon(char32_t glyph, int size, Color color, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _size(size), _color(std::move(color)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnswerIcon::setGlyph(char32_t glyph) {
    _glyph = glyph;
    update();
}

void AnswerIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = ui::schemeOf(this);
    ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), _size,
                                          _color ? _color(scheme) : scheme.onSurface);
}

AnswerSwap::AnswerSwap(QWidget* parent) : ui::TovikKeyedSlot(parent) {
    setTransition(260);
    // Given as a function, so the answer is not fixed at construction; motion is off when the
    // duration comes back as zero.
    setMotionAllowed([] { return AnswerMotion::duration(260) > 0; });
}

}  // namespace tovik::answer
