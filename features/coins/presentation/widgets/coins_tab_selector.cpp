// The coins page's tab switch and the header that pins it under the scroll area's top.
#include "features/coins/presentation/widgets/coins_cards.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace tovik::coins {

// The thumb starts at the selected tab, 0 for the left segment and 1 for the right, so the first
// paint shows no slide. Both animations are children of the widget and die with it. Only the
// cross-fade has fixed end values; setSelected gives the slide a new start and end on each switch.
CoinsTabSelector::CoinsTabSelector(CoinsTab selected, std::function<void(CoinsTab)> onChanged,
                                   QWidget* parent)
    : QWidget(parent),
      _selected(selected),
      _onChanged(std::move(onChanged)),
      _thumb(selected == CoinsTab::referrals ? 1 : 0),
      _slide(new QVariantAnimation(this)),
      _crossFade(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("coins-tab-selector"));
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _slide->setDuration(240);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _thumb = v.toDouble();
        update();
    });
    _crossFade->setDuration(180);
    _crossFade->setStartValue(0.0);
    _crossFade->setEndValue(1.0);
    connect(_crossFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _fade = v.toDouble();
        update();
    });
}

// Moves the selection without calling _onChanged, which only a click does, so an owner can hand a
// state back in without being notified again. The early return also keeps a repeated value from
// restarting a slide that is under way.
void CoinsTabSelector::setSelected(CoinsTab tab) {
    if (tab == _selected) return;
    _selected = tab;
    const double target = tab == CoinsTab::referrals ? 1 : 0;
    // Both are stopped before _thumb and _fade are written, or a tick of the earlier run could
    // overwrite the new values.
    _slide->stop();
    _crossFade->stop();
    if (!ui::animates(this)) {
        _thumb = target;
        _fade = 1;
    } else {
        // From wherever the thumb is, also from the middle of the previous slide.
        _slide->setStartValue(_thumb);
        // A slide turned back at 0.4 runs from 0.4 to 0 and still takes the full 240 ms.
        _slide->setEndValue(target);
        _slide->start();
        // At 0 the icons still have the colours they had before the switch.
        _fade = 0;
        _crossFade->start();
    }
    update();
}

// The slide lasts 240 ms and the fade 180 ms, so after a switch this stays true until the slide
// ends.
bool CoinsTabSelector::isAnimating() const {
    return _slide->state() == QAbstractAnimation::Running ||
           _crossFade->state() == QAbstractAnimation::Running;
}

void CoinsTabSelector::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Nothing runs for a switch nobody sees: it lands where it was going.
    _slide->stop();
    // stop() leaves an animation's value where it stood, so the resting values are written by hand
    // below.
    _crossFade->stop();
    _thumb = _selected == CoinsTab::referrals ? 1 : 0;
    _fade = 1;
}

void CoinsTabSelector::paintEvent(QPaintEvent*) {
    const auto& s = ui::schemeOf(nullptr);
    paint::SmoothPainter p(this);
    // The half pixel inset centres the 1 px outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surfaceContainerLow);
    p.drawRoundedRect(track, 14, 14);
    // A 4 px margin on both sides leaves two equal halves. At width 328 half is 160, so the
    // thumb's left edge runs from 4 to 164 and stands at 84 midway. Vertically 4 + 38 + 4 fills
    // the fixed height of 46.
    const double half = (width() - 8) / 2.0;
    const QRectF thumb(4 + _thumb * half, 4, half, 38);
    QColor shade = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    shade.setAlphaF(0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(thumb.translated(0, 1), 11, 11);
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(thumb, 11, 11);
    const struct {
        CoinsTab tab;
        char32_t icon;
        const char* label;
    } segments[] = {{CoinsTab::transactions, ui::MaterialIcons::receipt, "Transactions"},
                    {CoinsTab::referrals, ui::MaterialIcons::people, "Referrals & Earn"}};
    for (const auto& seg : segments) {
        const bool on = seg.tab == _selected;
        // The cells stay in place while the thumb slides beneath them, so labels are painted after
        // it.
        const QRectF cell(4 + (seg.tab == CoinsTab::referrals ? half : 0), 4, half, 38);
        const QColor color = on ? s.primary : s.onSurfaceVariant;
        // Only the icon fades, from the colour of its opposite state; the label takes its new
        // colour and weight at once.
        const QColor iconColor = paint::mix(on ? s.onSurfaceVariant : s.primary, color, _fade);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(on ? QFont::DemiBold : QFont::Medium);
        const QString label = QString::fromUtf8(seg.label);
        const QFontMetricsF fm(f);
        // Icon and gap take 22 px (16 + 6), and 10 more stay free. In a 160 px cell the text gets
        // at most 128 px; a 60 px label makes an 82 px block that starts 41 px left of the centre.
        const double textWidth = qMin(fm.horizontalAdvance(label), cell.width() - 32);
        const double start = cell.center().x() - (textWidth + 22) / 2;
        ui::TovikIcon::material(seg.icon).paint(p, QRectF(start, cell.center().y() - 8, 16, 16), 16,
                                                iconColor);
        p.setFont(f);
        p.setPen(color);
        // The spare pixels keep a label that just fits from being elided or clipped through
        // rounding.
        p.drawText(QRectF(start + 22, cell.top(), textWidth + 2, cell.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(label, Qt::ElideRight, textWidth + 1));
    }
}

// The exact middle belongs to the right half: at width 300, x = 149.9 picks transactions and 150
// picks referrals. The selection has already changed when the callback runs.
void CoinsTabSelector::mouseReleaseEvent(QMouseEvent* e) {
    const CoinsTab hit = e->position().x() < width() / 2.0 ? CoinsTab::transactions : CoinsTab::referrals;
    if (hit == _selected) return;
    setSelected(hit);
    if (_onChanged) _onChanged(hit);
}

// The header is a child of the viewport, so scrolling does not carry it away. The slot stays in
// the scrolled content, reserves the same height there and tells place() where the header would
// naturally sit.
CoinsPinnedHeader::CoinsPinnedHeader(QScrollArea* area, QWidget* slot, CoinsTabSelector* selector)
    : QWidget(area->viewport()), _area(area), _slot(slot), _selector(selector) {
    setObjectName(QStringLiteral("coins-pinned-header"));
    setFixedHeight(kHeight);
    ui::hbox(this, 0, QMargins(16, 8, 16, 8))->addWidget(selector);
    slot->setFixedHeight(kHeight);
    slot->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    // The content widget is looked up only here, so the area needs its widget set before the
    // header is built for that widget's moves to be followed.
    if (QWidget* content = area->widget()) content->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    place();
    show();
}

// Slot, content and viewport can each shift the slot's position, so a move, resize, relayout or
// show of any of them places the header again. The event is passed on, never swallowed.
bool CoinsPinnedHeader::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::Show:
            if (watched != this) place();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CoinsPinnedHeader::place() {
    if (!_slot) return;
    QWidget* viewport = _area->viewport();
    // This is the slot's top in viewport coordinates. A slot at 200 in the content gives 50 after
    // scrolling by 150, and the header follows it; after 260 it gives -60, and the header stays at
    // 0, pinned. Exactly 0 does not count as pinned.
    const int natural = _slot->mapTo(viewport, QPoint(0, 0)).y();
    const bool pinned = natural < 0;
    setGeometry(0, qMax(0, natural), viewport->width(), kHeight);
    raise();
    // Only the bottom line depends on _pinned, so a repaint is asked for just when it flips.
    if (pinned != _pinned) {
        _pinned = pinned;
        update();
    }
}

void CoinsPinnedHeader::paintEvent(QPaintEvent*) {
    const auto& theme = ui::themeOf(this);
    QPainter p(this);
    // The fill covers the content that scrolls beneath the pinned header.
    p.fillRect(rect(), theme.pageBackground.isValid() ? theme.pageBackground : theme.scheme.surface);
    if (!_pinned) return;
    QColor line = theme.scheme.outlineVariant;
    line.setAlphaF(line.alphaF() * 0.6);
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

}  // namespace tovik::coins
