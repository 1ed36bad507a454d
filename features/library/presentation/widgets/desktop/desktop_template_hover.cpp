/*
 * Wraps a template card in a widget 3 px taller and moves the card within that room. Enter and
 * leave events drive the hover progress, whose changed() runs place(): it moves the card at each
 * step but restyles the frame and the title only when the value crosses one half.
 */
#include "features/library/presentation/widgets/desktop/desktop_template_hover.h"

#include "core/theme/theme_scope.h"

#include <QLabel>

namespace tovik::library {

DesktopTemplateHover::DesktopTemplateHover(QWidget* card, QWidget* frame, QLabel* title, bool hoverable,
                                           QWidget* parent)
    : QWidget(parent),
      _card(card),
      _frame(frame),
      _title(title),
      _hover(new HoverProgress(this)),
      _hoverable(hoverable) {
    card->setParent(this);
    setAttribute(Qt::WA_Hover);
    if (!hoverable) card->setCursor(Qt::ArrowCursor);
    const QSize inner = card->sizeHint();
    setFixedSize(inner.width(), inner.height() + 3);
    connect(_hover, &HoverProgress::changed, this, [this] { place(); });
    place();
}

void DesktopTemplateHover::place() {
    // At rest y is 3 and fully hovered 0; halfway, 1.5 rounds to 2.
    _card->setGeometry(0, qRound(3 - lift()), width(), height() - 3);
    const bool on = _hover->value() > 0.5;
    // The constructor's call returns here too, so the look at rest is whatever the card was built
    // with.
    if (on == _shownHovered) return;
    _shownHovered = on;
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QColor primary = scheme.primary;
    primary.setAlphaF(0.6);
    // The rule reaches the frame only while its object name is library-template-frame.
    _frame->setStyleSheet(QStringLiteral("#library-template-frame{border:%1px solid %2;border-radius:14px;}")
                              .arg(on ? 2 : 1)
                              .arg(on ? primary.name(QColor::HexArgb) : scheme.outlineVariant.name()));
    QPalette tp = _title->palette();
    tp.setColor(QPalette::WindowText, on ? scheme.primary : scheme.onSurface);
    _title->setPalette(tp);
}

void DesktopTemplateHover::enterEvent(QEnterEvent*) {
    if (_hoverable) _hover->setHovered(true);
}

void DesktopTemplateHover::leaveEvent(QEvent*) {
    // Needs no check of _hoverable: easing to 0 from 0 does nothing.
    _hover->setHovered(false);
}

}  // namespace tovik::library
