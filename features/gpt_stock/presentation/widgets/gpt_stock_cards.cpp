/*
 * Draws the stock cards and the pill strip with plain widgets whose motion comes from
 * QVariantAnimation. On a card, press and release both go through setPressed, which installs a
 * scale effect and eases it; the tap action runs from a timer after the release. In the strip, a
 * click leads to setCurrentIndex, which checks one pill and unchecks the rest, and each pill whose
 * state changes starts its own easing and repaints itself. The strip and its caller share one
 * scroll offset, written on each scroll and read back on show.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"

#include "features/assistant_kit/presentation/widgets/scale_effect.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "platform/paint/smooth_painter.h"
#include "platform/widgets/horizontal_scroll.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVariantAnimation>

namespace tovik::gpt_stock {

GptStockCard::GptStockCard(QWidget* child, std::function<void()> onTap, QMargins padding,
                           std::optional<QColor> color, QWidget* parent)
    : ui::TovikPanel(Style{.fill = color,
                           .border = std::nullopt,
                           .radius = core::tokens::radius::xl,
                           .shadow = ui::TovikPanel::Shadow::soft},
                     parent),
      _onTap(std::move(onTap)) {
    ui::vbox(this, 0, padding)->addWidget(child);
    // Without an action _scale stays null, and scale() and setPressed() take that as the sign of a
    // card that never moves.
    if (!_onTap) return;
    setCursor(Qt::PointingHandCursor);
    _scale = new QVariantAnimation(this);
    _scale->setDuration(120);
    _scale->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(_scale, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The effect comes and goes with the press, so it is looked up on each step; with none
        // installed the cast gives null and the step does nothing.
        if (auto* e = dynamic_cast<assistant_kit::ScaleEffect*>(graphicsEffect())) e->setScale(v.toDouble());
    });
    // The effect only while scaled, so a resting card paints as any other widget.
    QObject::connect(_scale, &QVariantAnimation::finished, this, [this] {
        // A press also ends its easing while the button is still held, and then the effect must
        // stay to keep the card at 0.97. Setting null makes Qt delete the old effect, so no
        // pointer to it may be kept.
        if (!_pressed) setGraphicsEffect(nullptr);
    });
}

double GptStockCard::scale() const {
    if (!_scale) return 1.0;
    // In mid-easing the drawn value lies between the two ends, so a release at 0.985 starts back
    // from 0.985 and the card does not jump.
    if (_scale->state() == QAbstractAnimation::Running) return _scale->currentValue().toDouble();
    return _pressed ? 0.97 : 1.0;
}

void GptStockCard::setPressed(bool pressed) {
    if (!_scale || pressed == _pressed) return;
    // Read before _pressed changes: at rest scale() answers from that flag, so a first press would
    // otherwise start at 0.97 and end at 0.97 with nothing to see.
    const double from = scale();
    _pressed = pressed;
    // A release during the press easing finds the effect still there and goes on with it.
    if (!graphicsEffect())
        setGraphicsEffect(new assistant_kit::ScaleEffect(this, QGraphicsEffect::PadToEffectiveBoundingRect));
    // start() does nothing on a running animation, so it is stopped first to begin again from time
    // zero with the new ends. Stopping midway does not emit finished, so the effect survives the
    // turn.
    _scale->stop();
    _scale->setStartValue(from);
    _scale->setEndValue(pressed ? 0.97 : 1.0);
    _scale->start();
}

void GptStockCard::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to the panel. A left press is kept here without calling the base, so the
    // event stays accepted and the release comes back to this card.
    if (!_onTap || e->button() != Qt::LeftButton) return ui::TovikPanel::mousePressEvent(e);
    setPressed(true);
}

void GptStockCard::mouseReleaseEvent(QMouseEvent* e) {
    if (!_onTap || !_pressed) return ui::TovikPanel::mouseReleaseEvent(e);
    if (!rect().contains(e->position().toPoint())) {  // a cancelled tap
        setPressed(false);
        return;
    }
    // The pressed look stays 90 ms, then the action runs (if the card is still there).
    QTimer::singleShot(90, this, [self = QPointer<GptStockCard>(this)] {
        if (!self) return;
        self->setPressed(false);
        // The action may delete this card, and _onTap with it, while it is still running. The
        // local copy keeps the function alive until it returns, and nothing touches the card after
        // the call.
        const auto tap = self->_onTap;
        tap();
    });
}

// Builds the card without a parent, so the caller must place it in a layout or own it. The text
// colours are read from the scheme once, at this point.
QWidget* gptStockSectionCard(const QString& title, const QString& subtitle, QWidget* child,
                             QMargins padding) {
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    card->setObjectName(QStringLiteral("stock-section-card"));
    auto* l = ui::vbox(card, 0, padding);
    const auto& scheme = ui::schemeOf(nullptr);
    if (!title.isEmpty()) l->addWidget(ui::styledText(title, 16, 700, scheme.onSurface));
    if (!subtitle.isEmpty()) {
        // The gap of 4 belongs between the two texts, so a subtitle alone starts at the top
        // padding.
        if (!title.isEmpty()) l->addSpacing(4);
        l->addWidget(ui::styledText(subtitle, 13, 400, scheme.onSurfaceVariant));
    }
    if (!title.isEmpty() || !subtitle.isEmpty()) l->addSpacing(14);
    l->addWidget(child);
    return card;
}

QColor gptStockTrackColor(const QWidget* w) {
    const auto& s = ui::schemeOf(w);
    return s.brightness == core::Brightness::dark ? s.surfaceContainerHighest
                                                  : core::tokens::color::neutralTile;
}

QColor gptStockHeatmapPanelColor(const QWidget* w, const QColor& tint) {
    const auto& s = ui::schemeOf(w);
    return s.brightness == core::Brightness::dark ? s.surfaceContainer : tint;
}

QColor gptStockHeatmapTileColor(const QWidget* w, const QColor& tint) {
    if (ui::schemeOf(w).brightness != core::Brightness::dark) return tint;
    const double a = tint.alphaF();
    // Each channel is blended with white, which is 1: a red of 0.2 at alpha 0.5 gives 0.2 * 0.5 +
    // 0.5 = 0.6. The result is opaque, and a tint with alpha 1 comes out unchanged.
    const auto over = [a](double c) { return c * a + (1 - a); };
    return QColor::fromRgbF(over(tint.redF()), over(tint.greenF()), over(tint.blueF()));
}

QWidget* gptStockInfoBlock(const QList<std::pair<QString, QString>>& entries) {
    QColor border = ui::schemeOf(nullptr).outlineVariant;
    border.setAlphaF(0.6);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).surfaceContainerLow,
                                                         .border = border,
                                                         .radius = core::tokens::radius::card});
    box->setObjectName(QStringLiteral("stock-info-block"));
    auto* l = ui::vbox(box, 0, QMargins(12, 12, 12, 12));
    for (const auto& [label, value] : entries) {
        auto* line = new QWidget;
        auto* r = ui::hbox(line, 8, QMargins(0, 4, 0, 4));
        // The label takes all the spare width, which pushes the value, added with stretch 0, to
        // the right edge.
        r->addWidget(ui::styledText(label, 12, 400, ui::schemeOf(nullptr).onSurfaceVariant, 1), 1);
        auto* v = ui::styledText(value, 14, 600, ui::schemeOf(nullptr).onSurface, 1, Qt::AlignRight);
        v->setObjectName(QStringLiteral("info-value"));
        r->addWidget(v, 0);
        l->addWidget(line);
    }
    return box;
}

namespace {

// A rounded box 40 high, at least 88 wide, 14 of inner space; the chosen one filled with the text
// colour, a 1.5 border, a soft shadow and scaled to 1.03. Colours ease over 200 ms, the scale over
// 180 ms with a slight overshoot.
class Pill : public QAbstractButton {
  public:
    Pill(const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setAccessibleName(label);
        _colour.setDuration(200);
        _scale.setDuration(180);
        _scale.setEasingCurve(QEasingCurve::OutBack);
        for (QVariantAnimation* a : {&_colour, &_scale})
            QObject::connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // The easing hangs on toggled, not on the click, so a change made by setCurrentIndex moves
        // just as a tap does.
        QObject::connect(this, &QAbstractButton::toggled, this, [this](bool on) { animateTo(on); });
    }
    QSize sizeHint() const override {
        // Measured at weight 600, the heavier of the two that paintEvent uses, so the width need
        // not change when the pill is chosen. The 28 is the inner space on both sides and the 4
        // the margin of 2 around the box: a text 70 wide gives 102, one 50 wide gives 82 and so
        // 88.
        const QFont f = ui::AppTypography::textStyle(600, 14, 1.2, 0).font();
        return QSize(std::max(88, QFontMetrics(f).horizontalAdvance(text()) + 28 + 4), _height);
    }
    void setInitial(bool on) {
        // With toggled blocked animateTo does not run, so a new bar opens in its final look. The
        // resting values must therefore be set by hand below.
        QSignalBlocker block(this);
        setChecked(on);
        _colour.stop();
        _scale.stop();
        _on = on ? 1.0 : 0.0;
        _scaleNow = on ? 1.03 : 1.0;
    }
    // Read by sizeHint; the bar also sets the same number as the fixed height, and the two must
    // agree.
    int _height = 44;
    GptStockTabBar::Colors _colors;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(this);
        // How far the pill is towards chosen, 0 to 1. While an animation runs its value counts;
        // after that the stored resting value does.
        const double t =
            _colour.state() == QAbstractAnimation::Running ? _colour.currentValue().toDouble() : _on;
        const double k =
            _scale.state() == QAbstractAnimation::Running ? _scale.currentValue().toDouble() : _scaleNow;
        const QColor offFill = _colors.unselectedBackground.value_or(
            s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface);
        const QColor onFill = _colors.selectedBackground.value_or(s.onSurface);
        const QColor offLabel = _colors.unselectedLabel.value_or(s.onSurface);
        const QColor onLabel = _colors.selectedLabel.value_or(s.surface);
        const QColor border = s.outlineVariant.isValid() ? s.outlineVariant : s.onSurface;
        paint::SmoothPainter p(this);
        // Leaves at least 2 above and below for the growth and the shadow: a height of 44 gives a
        // box of 40, a height of 36 one of 32.
        const double boxH = std::min(40, height() - 4);
        QRectF box(2, (height() - boxH) / 2.0, width() - 4, boxH);
        // Moving the centre to the origin and back makes the box grow evenly; at 1.03 a box 40
        // high gains 0.6 at the top and at the bottom.
        p.translate(box.center());
        p.scale(k, k);
        p.translate(-box.center());
        if (t > 0) {  // the shadow: on-surface at 10 %, soft, 3 below
            // Three boxes from the largest to the smallest, with alphas of about 0.033, 0.05 and
            // 0.10 when fully chosen. They overlap, so the shade is strongest near the box and
            // fades outwards.
            for (int i = 3; i >= 1; --i) {
                QColor shade = s.onSurface;
                shade.setAlphaF(0.10 * t / i);
                p.setPen(Qt::NoPen);
                p.setBrush(shade);
                p.drawRoundedRect(box.translated(0, 3).adjusted(-i, -i + 1, i, i), 12 + i, 12 + i);
            }
        }
        p.setPen(QPen(border, 1.0 + 0.5 * t));
        p.setBrush(mix(offFill, onFill, t));
        // Half of the thickest border, 1.5, so the stroke stays within the box.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        // The weight cannot ease like the colours, so it switches halfway.
        p.setFont(ui::AppTypography::textStyle(t >= 0.5 ? 600 : 500, 14, 1.2, 0).font());
        p.setPen(mix(offLabel, onLabel, t));
        p.drawText(box.adjusted(14, 0, -14, 0), Qt::AlignCenter, text());
    }

  private:
    // Alpha is mixed too, so translucent colours given through setColors ease as well. At t = 0
    // the result is `a`, at t = 1 it is `b`.
    static QColor mix(const QColor& a, const QColor& b, double t) {
        const auto m = [t](float x, float y) { return x + (y - x) * float(t); };
        return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()),
                                m(a.alphaF(), b.alphaF()));
    }
    void animateTo(bool on) {
        // Both current values are read before _on and _scaleNow take the new targets. A pill
        // turned off while its colour is at 0.4 then eases from 0.4 to 0 and not from 1.
        const double from =
            _colour.state() == QAbstractAnimation::Running ? _colour.currentValue().toDouble() : _on;
        const double fromScale =
            _scale.state() == QAbstractAnimation::Running ? _scale.currentValue().toDouble() : _scaleNow;
        _on = on ? 1.0 : 0.0;
        _scaleNow = on ? 1.03 : 1.0;
        _colour.stop();
        _colour.setStartValue(from);
        _colour.setEndValue(_on);
        _colour.start();
        _scale.stop();
        _scale.setStartValue(fromScale);
        _scale.setEndValue(_scaleNow);
        _scale.start();
    }
    // _colour runs a fraction from 0 to 1, not a colour, so new colours or a new scheme show at
    // the next paint, even in mid-easing.
    QVariantAnimation _colour, _scale;
    // The values to rest at; during an easing they already hold its target.
    double _on = 0, _scaleNow = 1.0;
};

}  // namespace

GptStockTabBar::GptStockTabBar(QStringList labels, int current, std::function<void(int)> onTap, int sideInset,
                               int height, QWidget* parent)
    : QWidget(parent), _current(current) {
    setObjectName(QStringLiteral("stock-tab-bar"));
    auto* outer = ui::vbox(this);
    auto* strip = new QWidget;
    auto* r = ui::hbox(strip, 6, QMargins(sideInset, 4, sideInset, 4));
    for (int i = 0; i < labels.size(); ++i) {
        auto* pill = new Pill(labels[i], strip);
        pill->_height = height;
        pill->setFixedHeight(height);
        // A `current` outside the labels leaves every pill unchosen.
        pill->setInitial(i == current);
        pill->setObjectName(QStringLiteral("stock-tab-%1").arg(i));
        QObject::connect(pill, &QAbstractButton::clicked, this, [this, i, onTap] {
            // The index is set before the action runs, so the action already sees the new
            // currentIndex(). Calling setCurrentIndex from code does not run the action.
            setCurrentIndex(i);
            if (onTap) onTap(i);
        });
        r->addWidget(pill);
        _pills.append(pill);
    }
    auto* scroll = new widgets::HorizontalScroll(strip);
    home_parts::dragScroll(scroll);
    _scroll = scroll;
    outer->addWidget(scroll);
    QObject::connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (_offset) *_offset = v;
    });
}

void GptStockTabBar::setColors(const Colors& colors) {
    for (QWidget* p : _pills) {
        // The cast holds because the constructor puts nothing but Pill objects into _pills.
        static_cast<Pill*>(p)->_colors = colors;
        p->update();
    }
}

void GptStockTabBar::keepOffsetIn(int* offset) {
    // Only stored here; the position is applied by showEvent, so this must be called before the
    // bar is shown. Null turns the keeping off.
    _offset = offset;
}

void GptStockTabBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Once laid out: back to where the previous bar was, then the chosen pill in view.
    QTimer::singleShot(0, this, [self = QPointer<GptStockTabBar>(this)] {
        if (!self) return;
        // The scroll bar clamps the value, so an offset kept from a longer strip lands at the end
        // of this one. Restoring comes before reveal, which then moves the strip only if the
        // chosen pill is out of view.
        if (self->_offset) self->_scroll->horizontalScrollBar()->setValue(*self->_offset);
        self->reveal(self->_current);
    });
}

void GptStockTabBar::reveal(int index) {
    // value() gives null for an index out of range, and then nothing scrolls.
    if (QWidget* p = _pills.value(index)) _scroll->ensureWidgetVisible(p, 16, 0);
}

void GptStockTabBar::setCurrentIndex(int index) {
    _current = index;
    // The click has already toggled the pill by the time it gets here, so a tap on the chosen pill
    // has just turned it off and this turns it on again. Pills whose state stays the same emit no
    // toggled and do not animate.
    for (int i = 0; i < _pills.size(); ++i) static_cast<Pill*>(_pills[i])->setChecked(i == index);
    reveal(index);
}

QWidget* GptStockTabBar::pill(int index) const {
    return _pills.value(index);
}

}  // namespace tovik::gpt_stock
