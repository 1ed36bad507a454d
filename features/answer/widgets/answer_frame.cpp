#include "features/answer/widgets/answer_frame.h"

#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tovik::answer {

int answerHeightFor(const QWidget* w, int width) {
    if (!w || w->isHidden()) return 0;
    if (w->hasHeightForWidth()) return w->heightForWidth(width);
    if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(width);
    return w->sizeHint().height();
}

void answerRelayoutUp(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(w)) break;
        if (w->layout()) w->layout()->invalidate();
        w->updateGeometry();
    }
}

AnswerFrame::AnswerFrame(Look look, QMargins padding, QBoxLayout::Direction direction, QWidget* parent)
    : QWidget(parent), _look(std::move(look)), _box(new QBoxLayout(direction, this)) {
    _box->setContentsMargins(padding);
    _box->setSpacing(0);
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
    const auto& scheme = schemeOf(this);
    ui::BoxDecoration look = _look(scheme);
    // A tappable frame answers the press: its ground takes a shade of the text colour.
    if (_pressed && look.color) {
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
    if (!_onTap || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    update();
}

void AnswerFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (_pressed) {
        _pressed = false;
        update();
    }
    if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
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
    const auto& scheme = schemeOf(this);
    ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), _size,
                                          _color ? _color(scheme) : scheme.onSurface);
}

AnswerSwap::AnswerSwap(QWidget* parent) : QWidget(parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

int AnswerSwap::childHeight(int width) const {
    return answerHeightFor(_child, width);
}

int AnswerSwap::heightForWidth(int width) const {
    const double target = childHeight(width);
    return int(std::lround(_fromHeight + (target - _fromHeight) * _t));
}

QSize AnswerSwap::sizeHint() const {
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

// Box layouts squeeze items to their minimum when the page above hands out less than the heights
// asked for at a width; the section's own height is its minimum, so nothing is cut.
QSize AnswerSwap::minimumSizeHint() const {
    return {0, heightForWidth(width() > 0 ? width() : 600)};
}

void AnswerSwap::replace(const QString& identity, QWidget* child) {
    const double before = width() > 0 ? heightForWidth(width()) : 0;
    if (_child) {
        _child->hide();
        _child->deleteLater();
    }
    _identity = identity;
    _child = child;
    child->setParent(this);
    child->show();
    const int ms = AnswerMotion::duration(260);
    if (ms > 0 && isVisible()) {
        _fromHeight = before;
        _t = 0;
        auto* effect = new QGraphicsOpacityEffect(child);
        effect->setOpacity(0);
        child->setGraphicsEffect(effect);
        if (!_motion) {
            _motion = new QVariantAnimation(this);
            _motion->setStartValue(0.0);
            _motion->setEndValue(1.0);
            _motion->setEasingCurve(QEasingCurve::OutCubic);
            connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                _t = v.toDouble();
                if (_child)
                    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(_child->graphicsEffect()))
                        e->setOpacity(_t);
                answerRelayoutUp(this);
            });
            connect(_motion, &QVariantAnimation::finished, this, [this] {
                _t = 1;
                if (_child) _child->setGraphicsEffect(nullptr);
                resizeEvent(nullptr);
                answerRelayoutUp(this);
            });
        }
        _motion->stop();
        _motion->setDuration(ms);
        _motion->start();
    } else {
        _t = 1;
    }
    resizeEvent(nullptr);
    answerRelayoutUp(this);
}

bool AnswerSwap::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        resizeEvent(nullptr);
        answerRelayoutUp(this);
    }
    return QWidget::event(e);
}

void AnswerSwap::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(0, 0, width(), childHeight(width()));
}

}  // namespace tovik::answer
