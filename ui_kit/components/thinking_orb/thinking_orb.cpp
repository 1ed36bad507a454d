/*
 * Shows the animated orb as a widget. A timer copies the shared clock into _time and asks for a
 * repaint; paintEvent then builds a fresh OrbPainter from the options, theme and time, and this
 * calls the draw function of the preset's mode. Whether the timer runs is decided only in
 * syncTicker, which must be called whenever visibility, options or the reduced motion setting
 * change.
 */
#include "ui_kit/components/thinking_orb/thinking_orb.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/thinking_orb/orb_core.h"
#include "ui_kit/components/thinking_orb/orb_cube.h"
#include "ui_kit/components/thinking_orb/orb_modes.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tovik::ui {

using namespace orb;

double OrbClock::seconds() {
    // The static starts on the first call from anywhere, and later orbs join the same running
    // time.
    static QElapsedTimer sw = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return sw.nsecsElapsed() / 1e9;
}

DrawFn OrbPainter::drawFunction(ModeKey mode) {
    // Must stay in the order of ModeKey, whose value is the index.
    static constexpr DrawFn table[] = {drawOrbits, drawGlobe, drawRubik, drawWave, drawRibbon, drawMorph};
    return table[int(mode)];
}

void OrbPainter::paint(QPainter& p, const QSizeF& area, QBrush& paintObject) const {
    const double s = std::min(area.width(), area.height());
    // Written as a negation so that a NaN size is turned away as well as zero and negative ones.
    if (!(s > 0) || !preset) return;
    p.save();
    // An area of 200 by 164 shifts the drawing 18 to the right and leaves the height alone.
    if (area.width() != area.height()) p.translate((area.width() - s) / 2, (area.height() - s) / 2);
    drawFunction(preset->mode)(p, s, animationTime(), dark, preset->params, paintObject);
    p.restore();
}

// Time and speed are left out, so painters that differ only in those count as equal; moving frames
// come from the ticker's own update calls.
bool OrbPainter::shouldRepaint(const OrbPainter& previous) const {
    return !(previous.preset == preset && previous.dark == dark && previous.fixedTime == fixedTime);
}

namespace {

QString labelOf(OrbState state) {
    // There is no default branch, so a compiler that checks enum switches can report a mood
    // without a label.
    switch (state) {
        case OrbState::working:
            return QStringLiteral("Working\u2026");
        case OrbState::searching:
            return QStringLiteral("Searching\u2026");
        case OrbState::solving:
            return QStringLiteral("Solving\u2026");
        case OrbState::listening:
            return QStringLiteral("Listening\u2026");
        case OrbState::composing:
            return QStringLiteral("Composing\u2026");
        case OrbState::shaping:
            return QStringLiteral("Shaping\u2026");
    }
    return {};
}

}  // namespace

// The ticker is only prepared here; it first starts from showEvent through syncTicker.
ThinkingOrb::ThinkingOrb(Options options, QWidget* parent)
    : QWidget(parent), _options(options), _time(OrbClock::seconds()), _ticker(new QTimer(this)) {
    _ticker->setTimerType(Qt::PreciseTimer);
    connect(_ticker, &QTimer::timeout, this, &ThinkingOrb::onTick);
    // Mouse events go to whatever lies beneath the orb.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(labelOf(_options.state));
    setFixedSize(sizeHint());
    _reduceMotion = core::PlatformAppearance::instance().animationsDisabled();
    // Passing this as the context ends the connection when the orb is destroyed.
    connect(&core::PlatformAppearance::instance(), &core::PlatformAppearance::animationsDisabledChanged, this,
            [this](bool off) {
                _reduceMotion = off;
                syncTicker();
                update();
            });
}

void ThinkingOrb::setOptions(Options options) {
    _options = options;
    setAccessibleName(labelOf(_options.state));
    setFixedSize(sizeHint());
    syncTicker();
    update();
}

QSize ThinkingOrb::sizeHint() const {
    // Rounds up, so a size of 20.5 gets a widget of 21 and is not cut off.
    const int side = qCeil(_options.size);
    return QSize(side, side);
}

bool ThinkingOrb::isDark() const {
    switch (_options.theme) {
        case OrbTheme::dark:
            return true;
        case OrbTheme::light:
            return false;
        case OrbTheme::automatic:
            return core::ThemeScope::of(this).isDark();
    }
    return false;
}

bool ThinkingOrb::isTicking() const {
    return _ticker->isActive();
}

OrbPainter ThinkingOrb::painter() const {
    OrbPainter p;
    // The pointer may be kept because resolved presets live as long as the process.
    p.preset = &resolvePreset(_options.state, sizeKey());
    p.dark = isDark();
    p.speed = _options.speed;
    p.time = _time;
    // A fixed time takes the place of the clock in animationTime, giving a still figure.
    if (_reduceMotion) p.fixedTime = 0.6;
    return p;
}

// Starts or stops only on a real change, so it may be called at any time without restarting a
// running timer.
void ThinkingOrb::syncTicker() {
    const bool run = !_reduceMotion && isVisible();
    if (run && !_ticker->isActive()) {
        const double rate = screen() ? screen()->refreshRate() : 60.0;
        // A rate of 60 gives 17 ms and 144 gives 7 ms. Rates of 1 or less are taken as unknown and
        // become 60, and the floor of 4 ms caps the ticks at 250 a second.
        _ticker->start(std::max(4, int(std::lround(1000.0 / (rate > 1 ? rate : 60.0)))));
        _time = OrbClock::seconds();  // jump to the shared clock's present
    } else if (!run && _ticker->isActive()) {
        _ticker->stop();
    }
}

void ThinkingOrb::onTick() {
    // The timer keeps running, so drawing resumes with the first tick after the orb is uncovered.
    if (visibleRegion().isEmpty()) return;  // scrolled away or covered: no frame
    _time = OrbClock::seconds();
    update();
}

void ThinkingOrb::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    painter().paint(p, size(), _paint);
    ++_frames;
}

void ThinkingOrb::showEvent(QShowEvent*) {
    syncTicker();
}
void ThinkingOrb::hideEvent(QHideEvent*) {
    syncTicker();
}

bool ThinkingOrb::event(QEvent* e) {
    if (e->type() == core::ThemeScope::themeChangedEvent()) update();  // auto follows the theme's brightness
    return QWidget::event(e);
}

}  // namespace tovik::ui
