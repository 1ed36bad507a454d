#include "features/gpt_doctor/presentation/result/doctor_copy_button.h"

#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace tovik::gpt_doctor {

DoctorCopyButton::DoctorCopyButton(QString text, QWidget* ctx)
    : RoundPanel(QColor(Qt::transparent), paint::withAlpha(scheme(ctx).outline, 0.35), 18),
      _text(std::move(text)) {
    setObjectName(QStringLiteral("doctor-copy"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    auto* r = ui::hbox(this, 6, QMargins(12, 0, 14, 0));
    _glyph = new ui::GlyphView(glyph::copy, 16, scheme(ctx).onSurfaceVariant);
    r->addWidget(_glyph);
    _label = new QLabel(QStringLiteral("Copy"));
    r->addWidget(_label);
    _timer.setSingleShot(true);
    _timer.setInterval(2000);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { show(false); });
    _fade.setDuration(200);
    QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setFill(v.value<QColor>()); });
    installEventFilter(new ui::TapFilter(this, [this] {
        QApplication::clipboard()->setText(_text);
        show(true);
        _timer.start();  // a running timer starts again
    }));
}

void DoctorCopyButton::hideEvent(QHideEvent*) {
    if (_fade.state() != QAbstractAnimation::Running) return;
    _fade.stop();
    setFill(_fade.endValue().value<QColor>());
}

void DoctorCopyButton::show(bool copied) {
    _copied = copied;
    const auto& cs = scheme(this);
    _glyph->setLook(copied ? glyph::check : glyph::copy, copied ? cs.primary : cs.onSurfaceVariant);
    _label->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    _label->setStyleSheet(copied ? QStringLiteral("color: %1").arg(cs.primary.name()) : QString());
    const QColor target = copied ? paint::withAlpha(cs.primary, 0.10) : QColor(Qt::transparent);
    _fade.stop();
    if (!animates(this)) {
        setFill(target);
        return;
    }
    _fade.setStartValue(fill());
    _fade.setEndValue(target);
    _fade.start();
}

}  // namespace tovik::gpt_doctor
