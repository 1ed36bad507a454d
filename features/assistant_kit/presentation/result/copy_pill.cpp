/*
 * A tap copies the text, switches the pill to its copied look and starts a timer that switches it
 * back. Both switches go through showCopied, which sets glyph and label at once and leaves the
 * fill to _fade and the content's growth to _grow. Hiding the pill ends both animations in their
 * final look, while the timer runs on and restores the resting look later.
 */
#include "features/assistant_kit/presentation/result/copy_pill.h"

#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>

namespace tovik::assistant_kit {
namespace {

constexpr char32_t copyGlyph = 0xe14d;
constexpr char32_t checkGlyph = 0xe5ca;

}  // namespace

void copyAction(QWidget* where, const QString& text, const QString& message) {
    QApplication::clipboard()->setText(text);
    if (!message.isEmpty()) ui::TovikSnackBar::showSuccess(where, message);
}

// Draws its widget faded and scaled about its centre: at 0 it is gone and at 0.85 of its size, at 1
// it is drawn as laid out.
class CopyPill::PopEffect : public QGraphicsEffect {
  public:
    using QGraphicsEffect::QGraphicsEffect;
    void setProgress(double t) {
        _t = t;
        update();
    }

  protected:
    void draw(QPainter* p) override {
        // At full progress the source is drawn directly, without going through a pixmap.
        if (_t >= 1) {
            drawSource(p);
            return;
        }
        QPoint offset;
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = QRectF(offset, px.deviceIndependentSize()).center();
        // Halfway, at 0.5, the content is drawn at 0.925 of its size and half its opacity.
        const double scale = 0.85 + 0.15 * _t;
        p->save();
        p->setOpacity(p->opacity() * _t);
        // Moving the centre to the origin before scaling and back afterwards keeps the content
        // centred while it grows.
        p->translate(centre);
        p->scale(scale, scale);
        p->translate(-centre);
        p->drawPixmap(offset, px);
        p->restore();
    }

  private:
    double _t = 1;
};

// The base and _copyText are set up before `look` is moved into _look, so the base still reads
// valid colours.
CopyPill::CopyPill(std::function<QString()> copyText, Look look)
    : RoundPanel(look.restFill, look.border, 18), _copyText(std::move(copyText)), _look(std::move(look)) {
    setObjectName(_look.objectName);
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    auto* content = new QWidget;
    auto* r = ui::hbox(content, 6);
    _glyph = new ui::GlyphView(copyGlyph, 16, _look.restInk);
    r->addWidget(_glyph);
    _label = new QLabel(QStringLiteral("Copy"));
    r->addWidget(_label);
    _pop = new PopEffect(content);
    content->setGraphicsEffect(_pop);
    ui::hbox(this, 0, QMargins(12, 0, 14, 0))->addWidget(content);
    // _copied is still empty, so this call gets past the early return and sets the first look
    // without animation; it needs the glyph, label and effect made above.
    showCopied(false);
    _timer.setSingleShot(true);
    _timer.setInterval(2000);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { showCopied(false); });
    _fade.setDuration(200);
    QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setFill(v.value<QColor>()); });
    _grow.setDuration(200);
    _grow.setStartValue(0.0);
    _grow.setEndValue(1.0);
    QObject::connect(&_grow, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { _pop->setProgress(v.toDouble()); });
    installEventFilter(new ui::TapFilter(this, [this] {
        // The text is asked for at each tap, so the pill copies what the result holds at that
        // moment.
        copyAction(this, _copyText(), _look.snackMessage);
        showCopied(true);
        _timer.start();  // a running timer starts again
    }));
}

void CopyPill::hideEvent(QHideEvent*) {
    if (_fade.state() == QAbstractAnimation::Running) {
        // Stopping leaves the fill at a colour in between, so the end colour is set by hand.
        _fade.stop();
        setFill(_fade.endValue().value<QColor>());
    }
    _grow.stop();
    _pop->setProgress(1);
}

void CopyPill::showCopied(bool copied) {
    if (_copied == copied) return;  // a tap while copied shows only extends it
    const bool first = !_copied.has_value();
    _copied = copied;
    const QColor ink = copied ? _look.copiedInk : _look.restInk;
    _glyph->setLook(copied ? checkGlyph : copyGlyph, ink);
    _label->setText(copied ? _look.copiedLabel : QStringLiteral("Copy"));
    QString style;
    if (copied || _look.inkRestLabel) style = QStringLiteral("color: %1;").arg(ink.name());
    if (_look.labelWeight > 0) style += QStringLiteral(" font-weight: %1;").arg(_look.labelWeight);
    _label->setStyleSheet(style.trimmed());
    const QColor target = copied ? _look.copiedFill : _look.restFill;
    // Both stop before fill() is read, so a switch during a fade starts from the colour now on
    // screen instead of jumping.
    _fade.stop();
    _grow.stop();
    const bool animates = !first && ui::animates(this);
    if (!animates) {
        setFill(target);
        _pop->setProgress(1);
        return;
    }
    _fade.setStartValue(fill());
    _fade.setEndValue(target);
    _fade.start();
    if (!_look.pop) return;
    // Set before the animation starts, so the new content is not drawn at full size first.
    _pop->setProgress(0);
    _grow.start();
}

}  // namespace tovik::assistant_kit
