/*
 * Paints the page's floating controls, turn separators and fading top bar, reading the theme's
 * colours at each paint so that a repaint is enough to pick up new ones. Only the jump button
 * moves: reveal records the wanted state and starts an animation, and each frame updates the
 * opacity and pointer handling before telling the page through onFrame. Sizes are set here, while
 * positions are left to the page.
 */
#include "features/answer/views/answer_page_chrome.h"

#include "features/answer/widgets/answer_style.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace tovik::answer::page_chrome {

JumpButton::JumpButton(char32_t glyph, QString tip, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _glyph(glyph) {
    setFixedSize(40, 40);
    if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
    setToolTip(tip);
    setAccessibleName(tip);
    setCursor(Qt::PointingHandCursor);
    _reveal = new QVariantAnimation(this);
    _reveal->setDuration(220);
    _reveal->setEasingCurve(QEasingCurve::OutCubic);
    connect(_reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _v = v.toDouble();
        setAttribute(Qt::WA_TransparentForMouseEvents, _v < 0.05);
        // The first frame of a fade-in is also 0, so without the _shown check the button would
        // hide again just after being shown.
        if (_v <= 0 && !_shown) hide();
        update();
        // Comes last, so a handler that reads revealed() gets this frame's value.
        if (onFrame) onFrame();
    });
}

void JumpButton::reveal(bool shown) {
    // Repeated calls with the same wish don't restart a running fade.
    if (shown == _shown) return;
    _shown = shown;
    if (shown) show();
    _reveal->stop();
    // Starts from the current value, so a reversal doesn't jump: turned back at 0.6, the button
    // fades from 0.6 to 0.
    _reveal->setStartValue(_v);
    _reveal->setEndValue(shown ? 1.0 : 0.0);
    _reveal->start();
}

void JumpButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_v);
    const auto& s = ui::schemeOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(core::tokens::shade(30));
    // The shadow lies 1.5 px lower than the circle drawn over it, so only its lower edge shows.
    p.drawEllipse(QRectF(1, 2, 38, 38));
    p.setBrush(s.surface);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.6), 1));
    p.drawEllipse(QRectF(1, 0.5, 38, 38));
    ui::TovikIcon::material(_glyph).paint(p, QRectF(0, 0, 40, 39), 20, s.onSurface);
}

PromptsPill::PromptsPill(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
    setAccessibleName(QStringLiteral("Prompts"));
}

void PromptsPill::setCount(int n) {
    _count = n;
    setFixedSize(130, 40);
    update();
}

void PromptsPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    paintOutlinedGround(p, this, s, core::tokens::radius::xxl);
    ui::TovikIcon::material(glyph::lightbulb).paint(p, QRectF(12, 11, 18, 18), 18, s.primary);
    auto st = textStylesOf(this).text14;
    st.fontWeight = 600;
    ui::paintSingleLine(p, QRectF(36, 0, 60, height()), QStringLiteral("Prompts"), st, s.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
    // In the 130 px pill the badge runs from x 94 to 118, leaving the same 12 px margin as the
    // icon on the left.
    const QRectF badge(width() - 36, 10, 24, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::scaleAlpha(s.primary, 0.12));
    p.drawRoundedRect(badge, 10, 10);
    ui::paintSingleLine(p, badge, QString::number(_count), textStylesOf(this).text12, s.primary);
}

Separator::Separator(bool shopping, QWidget* parent) : QWidget(parent), _shopping(shopping) {
    setFixedHeight(shopping ? 8 : 25);
}

void Separator::paintEvent(QPaintEvent*) {
    if (_shopping) return;
    QPainter p(this);
    p.fillRect(QRect(16, 8, width() - 32, 1), paint::scaleAlpha(outlineVariantOf(ui::schemeOf(this)), 0.45));
}

void AppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& s = ui::schemeOf(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, highestOf(s));
    // A theme may leave the container colour unset, and the plain surface colour then takes its
    // place.
    g.setColorAt(0.5, paint::scaleAlpha(s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface, 0.75));
    g.setColorAt(1, Qt::transparent);
    p.fillRect(rect(), g);
}

}  // namespace tovik::answer::page_chrome
