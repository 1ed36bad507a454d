/*
 * Paints a deck card in two layers driven by one number, _look. The tile draws the glow around the
 * card image, and a child above the image draws the veil, check and border. ease() moves _look
 * towards _target, and setLook() stores a step and repaints both layers.
 */
#include "features/gpt_astrology/presentation/forms/tarot_deck_tile.h"

#include "core/theme/platform_appearance.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/tarot_cards.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QPainter>

namespace tovik::gpt_astrology {

// Veil, check and border, on top of the card's image.
class TarotDeckTile::Face : public QWidget {
  public:
    explicit Face(TarotDeckTile* tile) : QWidget(tile), _tile(tile) {
        // Lets clicks fall through to the tile, whose event filter handles the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const double t = _tile->_look;
        paint::SmoothPainter p(this);
        if (t > 0) {
            p.setPen(Qt::NoPen);
            // The veil's alpha grows with the look: 57 of 255 halfway and 115 when fully picked.
            p.setBrush(QColor(0, 0, 0, qRound(255 * 0.45 * t)));
            p.drawRoundedRect(QRectF(rect()), 10, 10);
            p.setOpacity(t);
            // Centres the 26 px check on the 76 by 110 card: (76 - 26) / 2 = 25 and (110 - 26) / 2
            // = 42.
            ui::TovikIcon::material(glyph::checkCircle).paint(p, QRectF(25, 42, 26, 26), 26, Qt::white);
            p.setOpacity(1);
        }
        const double w = 1 + 1.5 * t;
        const QColor a = _tile->_faint, b = _tile->_primary;
        const auto mix = [t](double x, double y) { return x + (y - x) * t; };
        const QColor c =
            QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                             float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
        p.setPen(QPen(c, w));
        p.setBrush(Qt::NoBrush);
        // Insets by half the pen so that the stroke stays inside the widget: 0.5 px when plain,
        // 1.25 px at the picked width of 2.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 10, 10);
    }

  private:
    TarotDeckTile* _tile;
};

TarotDeckTile::TarotDeckTile(const QString& url, bool picked, std::optional<double> from,
                             std::function<void()> onTap, QWidget* ctx)
    : _url(url), _target(picked ? 1 : 0) {
    setObjectName(QStringLiteral("astro-deck-card"));
    setAccessibleName(url);
    setProperty("picked", picked);
    setFixedSize(76 + 2 * kGlow, 110 + 2 * kGlow);
    setCursor(Qt::PointingHandCursor);
    // The image becomes a child before the Face is made, because later siblings are stacked on
    // top.
    auto* img = cardImage(cardBackUrl(), 76, 110, 10);
    img->setParent(this);
    img->move(kGlow, kGlow);
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    _face = new Face(this);
    _face->setGeometry(kGlow, kGlow, 76, 110);
    // Colours come from ctx because the tile has no parent of its own yet.
    _primary = ui::schemeOf(ctx).primary;
    _faint = paint::withAlpha(ui::schemeOf(ctx).outline, 0.3);
    installEventFilter(new ui::TapFilter(this, std::move(onTap)));
    _ease.setDuration(180);
    QObject::connect(&_ease, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setLook(v.toDouble()); });
    _look = from.value_or(_target);
    ease();
}

void TarotDeckTile::showEvent(QShowEvent*) {
    ease();
}

void TarotDeckTile::hideEvent(QHideEvent*) {
    // Hiding jumps to the final look, so showing the tile again does not replay an unfinished
    // change.
    _ease.stop();
    _look = _target;
}

void TarotDeckTile::paintEvent(QPaintEvent*) {
    if (_look <= 0) return;
    // The glow: primary rings fading outwards around the card.
    paint::SmoothPainter p(this);
    p.setBrush(Qt::NoBrush);
    const QRectF card = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
    for (int i = 1; i <= kGlow; ++i) {
        // At full look the three rings have alpha 0.22, 0.147 and 0.073 from the inside out. The
        // product is already floating point when it is divided, so nothing is truncated.
        p.setPen(QPen(paint::withAlpha(_primary, 0.22 * _look * (kGlow + 1 - i) / kGlow), 1));
        // Ring i is centred i - 0.5 px outside the card, so its 1 px line fills the band from i -
        // 1 to i and the last ring ends at the widget's edge.
        p.drawRoundedRect(card.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5), 10 + i, 10 + i);
    }
}

void TarotDeckTile::ease() {
    // A running animation is left alone, so a call from showEvent() does not restart it.
    if (_ease.state() == QAbstractAnimation::Running) return;
    if (_look != _target && ui::animates(this)) {
        _ease.setStartValue(_look);
        _ease.setEndValue(_target);
        _ease.start();
        return;
    }
    // Not yet shown: it eases from showEvent.
    if (_look != _target && !isVisible() && !core::PlatformAppearance::instance().animationsDisabled())
        return;
    // Reached when the look is already right or when it may not be animated; the target is then
    // drawn at once.
    setLook(_target);
}

void TarotDeckTile::setLook(double t) {
    _look = t;
    update();
    _face->update();
}

}  // namespace tovik::gpt_astrology
