/*
 * Animates an opacity that the badge's owner can read while painting, and asks the owner to
 * repaint at each step. The owner's show and hide events and the desktop's animation setting all
 * lead to sync, which alone decides whether the pulse runs.
 */
#include "sidebar/presentation/widgets/sidebar_badge_pulse.h"

#include "core/theme/platform_appearance.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik::sidebar {

SidebarBadgePulse::SidebarBadgePulse(QWidget* badgeOwner)
    : QObject(badgeOwner), _owner(badgeOwner), _anim(new QVariantAnimation(this)) {
    _anim->setStartValue(1.0);
    _anim->setEndValue(0.5);
    _anim->setDuration(350);
    _anim->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _opacity = v.toDouble();
        _owner->update();
    });
    // Each leg ends here, turns round and starts again, which makes the pulse endless.
    connect(_anim, &QVariantAnimation::finished, this, [this] {
        _anim->setDirection(_anim->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                               : QAbstractAnimation::Forward);
        _anim->start();
    });
    connect(&core::PlatformAppearance::instance(), &core::PlatformAppearance::animationsDisabledChanged, this,
            [this] { sync(); });
    _owner->installEventFilter(this);
    // Starts the pulse if the owner is already visible; otherwise its show event does.
    sync();
}

bool SidebarBadgePulse::running() const {
    return _anim->state() == QAbstractAnimation::Running;
}

bool SidebarBadgePulse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _owner && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) sync();
    return QObject::eventFilter(watched, event);
}

void SidebarBadgePulse::sync() {
    const bool still = core::PlatformAppearance::instance().animationsDisabled();
    if (still || !_owner->isVisible()) {
        // Reduced motion: stopped at its start, fully opaque. Hidden: no frames.
        _anim->stop();
        // Only reduced motion resets direction and opacity; a badge that is merely hidden keeps
        // both.
        if (still) {
            _anim->setDirection(QAbstractAnimation::Forward);
            _opacity = 1;
            _owner->update();
        }
        return;
    }
    // A running pulse is left alone, so sync may be called repeatedly.
    if (!running()) _anim->start();
}

}  // namespace tovik::sidebar
