/*
 * Draws the tool cards and scrolls their row. A click on a card only calls selectTool() on the
 * cubit; the new state comes back through apply(), which marks the matching card and has the row
 * scroll to it, so cards never select themselves. Each card eases its selection and its hover
 * separately and paints from those two numbers, while the row is moved by one animation that the
 * header buttons and a tool change share.
 */
#include "features/gpt_improve/presentation/forms/improve_mode_selector.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::gpt_improve {

// Has no check state of its own: the selector tells it whether it is selected. Two numbers from 0
// to 1, _sel and _hover, drive the border, the fill and the halo.
class ImproveToolCard final : public QPushButton {
  public:
    explicit ImproveToolCard(ImproveToolType t) : _tool(t) {
        setFixedSize(230, 122);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(labelOf(t));
        setObjectName(QStringLiteral("improve-tool"));
        setProperty("selection", 0.0);
        setAttribute(Qt::WA_Hover);
        // Selection and hover change over 180 ms.
        for (const auto& [animation, value] :
             {std::pair{&_selecting, &_sel}, std::pair{&_hovering, &_hover}}) {
            animation->setDuration(180);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            QObject::connect(animation, &QVariantAnimation::valueChanged, this,
                             // A structured binding is captured by copy-init: clang 14 (./dev
                             // fuzz) captures no binding by name.
                             [this, value = value](const QVariant& v) {
                                 *value = v.toDouble();
                                 setProperty("selection", _sel);
                                 update();
                             });
        }
    }
    ImproveToolType tool() const { return _tool; }
    // apply() calls this for every state, so an unchanged value returns at once and leaves a
    // running animation alone. Until the first paint the look jumps into place, so a newly built
    // row does not animate its initial selection.
    void setSelected(bool on) {
        if (on == _selected) return;
        const bool first = !_painted;
        _selected = on;
        glide(_selecting, _sel, on ? 1.0 : 0.0, first);
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            glide(_hovering, _hover, e->type() == QEvent::HoverEnter ? 1.0 : 0.0, false);
        return QPushButton::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        _painted = true;
        paint::SmoothPainter p(this);
        const auto& s = schemeOf(this);
        const ToolTexts t = textsOf(_tool);
        // The 2 px margin is room for the halo: sideways its 3 px pen is centred 0.5 px outside
        // this rectangle and so reaches 0.5 + 1.5 = 2 px.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Linear from a at k = 0 to b at k = 1, alpha included, which lets the halo fade in from
        // full transparency.
        const auto mix = [](const QColor& a, const QColor& b, double k) {
            return QColor::fromRgbF(
                a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
        };
        // A faint shadow while hovered, a soft accent glow while selected.
        QColor halo = mix(QColor(0, 0, 0, 0), QColor(0, 0, 0, 14), _hover * (1 - _sel));
        // The shadow gives way as the glow comes. Hovered and half selected, the shadow has 14 *
        // (1 - 0.5) = 7 of 255 alpha, and this mix goes halfway to the glow's 46, giving about 26.
        halo = mix(
            halo,
            [&] {
                QColor g = t.accent;
                g.setAlphaF(0.18);
                return g;
            }(),
            _sel);
        if (halo.alpha() > 0) {
            p.setPen(QPen(halo, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-0.5, 0.5, 0.5, 1.5), 17, 17);
        }
        const QColor rest = mix(s.outlineVariant, s.outline, _hover);
        p.setPen(QPen(mix(rest, t.accent, _sel), 1 + _sel));
        p.setBrush(mix(s.surface, s.surfaceContainerLow, _hover * (1 - _sel)));
        p.drawRoundedRect(r, 16, 16);
        // From here on _selected decides, not _sel: ink, tile, tag and title weight switch at once
        // while the border, fill and halo above still glide.
        const QColor ink = _selected ? t.accent : s.onSurfaceVariant;
        QColor tint = t.accent;
        tint.setAlphaF(_selected ? 0.16 : 0.0);
        const QRectF tile(r.left() + 12, r.top() + 12, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(_selected ? tint : s.surfaceContainerLow);
        p.drawRoundedRect(tile, 8, 8);
        assistant_kit::paintGlyph(p, glyphOf(_tool), tile, 18, ink);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.72);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        // Centred on the 32 px tile: (32 - 18) / 2 = 7 px down. The width is the text's own plus 7
        // px on each side.
        const QRectF tag(tile.right() + 8, tile.top() + 7, QFontMetricsF(f).horizontalAdvance(t.tag) + 14,
                         18);
        QColor tagFill = t.accent;
        tagFill.setAlphaF(_selected ? 0.12 : 0.0);
        p.setBrush(_selected ? tagFill : s.surfaceContainerLow);
        p.drawRoundedRect(tag, 9, 9);
        p.setPen(ink);
        p.drawText(tag, Qt::AlignCenter, t.tag);
        if (_selected)
            assistant_kit::paintGlyph(p, glyph::checkCircle, QRectF(r.right() - 30, tile.top() + 6, 20, 20),
                                      18, t.accent);
        QFont title = font();
        title.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(title);
        p.setPen(s.onSurface);
        const QFontMetrics tm(title);
        p.drawText(QRectF(r.left() + 12, tile.bottom() + 8, r.width() - 24, tm.height()), Qt::AlignLeft,
                   tm.elidedText(labelOf(_tool), Qt::ElideRight, int(r.width() - 24)));
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.82);
        p.setFont(small);
        p.setPen(s.onSurfaceVariant);
        p.drawText(QRectF(r.left() + 12, tile.bottom() + 10 + tm.height(), r.width() - 24, 34),
                   Qt::AlignLeft | Qt::TextWordWrap, t.card);
    }

  private:
    // Starts from the present value, so a change of direction halfway turns back without a jump.
    // With `jump` no animation step fires, so that branch repeats what the valueChanged handler
    // does: store the value, set the property, repaint.
    void glide(QVariantAnimation& animation, double& value, double to, bool jump) {
        animation.stop();
        if (jump) {
            value = to;
            setProperty("selection", _sel);
            update();
            return;
        }
        animation.setStartValue(value);
        animation.setEndValue(to);
        animation.start();
    }
    ImproveToolType _tool;
    bool _selected = false;
    // Set by paintEvent() and never cleared; it separates the initial look from later changes.
    bool _painted = false;
    double _sel = 0, _hover = 0;
    QVariantAnimation _selecting, _hovering;
};

ImproveModeSelector::ImproveModeSelector(std::shared_ptr<GptImproveCubit> cubit)
    : KeyedView(std::move(cubit)) {
    setObjectName(QStringLiteral("improve-selector"));
    auto* col = ui::vbox(this, 10);
    auto* head = new QHBoxLayout;
    auto* tag = assistant_kit::plainLabel(QStringLiteral("✦ CHOOSE AI WORKFLOW"), 0.8, QFont::DemiBold);
    tag->setWordWrap(false);
    tag->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(this).primary)));
    head->addWidget(tag);
    head->addStretch(1);
    // One press moves 220 px, a little less than the 242 px from one card to the next.
    head->addWidget(assistant_kit::roundButton(
        glyph::chevronLeft, QStringLiteral("Scroll left"), [this] { scrollBy(-220); }, false, 30));
    head->addWidget(assistant_kit::roundButton(
        glyph::chevronRight, QStringLiteral("Scroll right"), [this] { scrollBy(220); }, false, 30));
    col->addLayout(head);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, but this bar still holds the position that scrollTo() reads and animates.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFixedHeight(126);
    auto* row = new QWidget;
    auto* h = ui::hbox(row, 12);
    for (ImproveToolType t : allTools()) {
        auto* card = new ImproveToolCard(t);
        connect(card, &QPushButton::clicked, this, [this, t] { _cubit->selectTool(t); });
        h->addWidget(card);
        _cards.append(card);
    }
    h->addStretch(1);
    _scroll->setWidget(row);
    col->addWidget(_scroll);
}

void ImproveModeSelector::apply(const GptImproveState& s) {
    // Every card is told, so the one selected before is cleared in the same pass.
    for (ImproveToolCard* c : _cards) c->setSelected(c->tool() == s.selectedTool);
    presentIfNew(s);
}

ImproveToolType ImproveModeSelector::keyOf(const GptImproveState& s) const {
    return s.selectedTool;
}

// Cards start 230 + 12 = 242 px apart, so the tool with value 2 starts at 484. This holds as long
// as the enum counts from 0 in the order of allTools(); changing the card width or the gap means
// changing this number too.
void ImproveModeSelector::present(const GptImproveState&, const ImproveToolType& tool) {
    // To the selected tool: a jump when the selector first shows, else a short glide.
    scrollTo(static_cast<int>(tool) * 242, before() ? 350 : 0);
}

// Counts from where a running glide will end, so quick presses add up: two presses from 0 aim at
// 220 and then 440, however far the row has come in between.
void ImproveModeSelector::scrollBy(int dx) {
    const int from = _glide && _glide->state() == QAbstractAnimation::Running
                         ? _glide->endValue().toInt()
                         : _scroll->horizontalScrollBar()->value();
    scrollTo(from + dx, 250);
}

// Moves the row for both callers. The target is held to the bar's range, so presses at the end do
// not pile up beyond it.
void ImproveModeSelector::scrollTo(int x, int ms) {
    QScrollBar* bar = _scroll->horizontalScrollBar();
    const int target = std::clamp(x, bar->minimum(), bar->maximum());
    if (!_glide) {
        _glide = new QPropertyAnimation(bar, "value", this);
        _glide->setEasingCurve(QEasingCurve::OutCubic);
    }
    // Stopped first, or a glide under way would overwrite the direct setValue() below with its
    // next step.
    _glide->stop();
    if (ms == 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    _glide->setDuration(ms);
    _glide->setStartValue(bar->value());
    _glide->setEndValue(target);
    _glide->start();
}

}  // namespace tovik::gpt_improve
