#include "features/gpt_astrology/presentation/result/astrology_copy_button.h"

#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>

namespace tovik::gpt_astrology {

// Draws its widget faded and scaled about its centre: at 0 it is gone and at 0.85 of its size, at 1
// it is drawn as laid out.
class AstrologyCopyButton::PopEffect : public QGraphicsEffect {
  public:
    using QGraphicsEffect::QGraphicsEffect;
    double progress() const { return _t; }
    void setProgress(double t) {
        _t = t;
        update();
    }

  protected:
    void draw(QPainter* p) override {
        if (_t >= 1) {
            drawSource(p);
            return;
        }
        QPoint offset;
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = QRectF(offset, px.deviceIndependentSize()).center();
        const double scale = 0.85 + 0.15 * _t;
        p->save();
        p->setOpacity(p->opacity() * _t);
        p->translate(centre);
        p->scale(scale, scale);
        p->translate(-centre);
        p->drawPixmap(offset, px);
        p->restore();
    }

  private:
    double _t = 1;
};

// "Copy", then "Copied!" for two seconds after the latest tap. A change of look fades the new
AstrologyCopyButton::AstrologyCopyButton(std::function<QString()> copyText, QWidget* ctx)
    : RoundPanel(paint::withAlpha(scheme(ctx).onSurfaceVariant, 0.06), QColor(Qt::transparent), 18),
      _copyText(std::move(copyText)) {
    setObjectName(QStringLiteral("astro-copy"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    auto* content = new QWidget;
    auto* r = ui::hbox(content, 6);
    _glyph = new ui::GlyphView(glyph::copy, 16, scheme(ctx).primary);
    r->addWidget(_glyph);
    _label = new QLabel(QStringLiteral("Copy"));
    r->addWidget(_label);
    _pop = new PopEffect(content);
    content->setGraphicsEffect(_pop);
    ui::hbox(this, 0, QMargins(12, 0, 14, 0))->addWidget(content);
    show(false);
    _timer.setSingleShot(true);
    _timer.setInterval(2000);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { show(false); });
    _fade.setDuration(200);
    QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setFill(v.value<QColor>()); });
    _grow.setDuration(200);
    _grow.setStartValue(0.0);
    _grow.setEndValue(1.0);
    QObject::connect(&_grow, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { _pop->setProgress(v.toDouble()); });
    installEventFilter(new ui::TapFilter(this, [this] {
        QApplication::clipboard()->setText(_copyText());
        ui::TovikSnackBar::showSuccess(this, QStringLiteral("Reading copied to clipboard!"));
        show(true);
        _timer.start();  // a running timer starts again
    }));
}

void AstrologyCopyButton::hideEvent(QHideEvent*) {
    if (_fade.state() == QAbstractAnimation::Running) {
        _fade.stop();
        setFill(_fade.endValue().value<QColor>());
    }
    _grow.stop();
    _pop->setProgress(1);
}

void AstrologyCopyButton::show(bool copied) {
    if (_copied == copied) return;  // a tap while "Copied!" shows only extends it
    _copied = copied;
    const QColor green(0x19, 0x87, 0x54);
    const QColor ink = copied ? green : scheme(this).primary;
    _glyph->setLook(copied ? glyph::check : glyph::copy, ink);
    _label->setText(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy"));
    _label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(ink.name()));
    const QColor target =
        copied ? paint::withAlpha(green, 0.12) : paint::withAlpha(scheme(this).onSurfaceVariant, 0.06);
    _fade.stop();
    _grow.stop();
    if (!animates(this)) {
        setFill(target);
        _pop->setProgress(1);
        return;
    }
    _fade.setStartValue(fill());
    _fade.setEndValue(target);
    _fade.start();
    _pop->setProgress(0);
    _grow.start();
}

}  // namespace tovik::gpt_astrology
