/*
 * Paints and animates the decorative parts of the home page: a drifting orb, sections that open
 * and close, and the suggestion cards. Each animation is a QVariantAnimation owned by the widget
 * it changes, so it dies with that widget. Opening works on the live section and must measure its
 * height at each step, while closing plays on a pixmap of fixed size. Cards paint themselves
 * entirely from their item's texts, a picture read on the first paint and two bits of state, hover
 * and focus.
 */
#include "features/home/views/home_visuals.h"

#include "core/theme/theme_scope.h"
#include "features/home/presentation/home_quick_actions.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/thinking_orb/thinking_orb.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

namespace tovik::home {

// Maps the bob's 0..1 to an inset from the parent's right edge and a distance from its top. At 0
// it gives (-11, 56), at 0.5 (-8, 64) and at 1 (-5, 72); the negative x pushes the orb past the
// right edge.
QPointF backdropOffset(double v) {
    return {(v - 0.5) * 6 - 8, (v - 0.5) * 16 + 64};
}

HomeBackdrop::HomeBackdrop(QWidget* page) : QWidget(page) {
    setObjectName(QStringLiteral("home-backdrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _orb = new ui::ThinkingOrb({ui::orb::OrbState::searching, 164, ui::orb::OrbTheme::automatic}, this);
    _orb->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(_orb->sizeHint());
    _orb->setGeometry(rect());
    // Only set up here; showEvent starts it, so a backdrop that is never shown costs no ticks.
    _bob = new QVariantAnimation(this);
    _bob->setStartValue(0.0);
    _bob->setEndValue(1.0);
    _bob->setDuration(4000);
    _bob->setEasingCurve(QEasingCurve::InOutSine);
    connect(_bob, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _v = v.toDouble();
        place();
    });
    // Forward and back for ever.
    connect(_bob, &QVariantAnimation::finished, this, [this] {
        // The direction must flip before start(): a stopped animation that runs backward begins at
        // its end, so the value goes on from 1 toward 0 without a jump.
        _bob->setDirection(_bob->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                            : QAbstractAnimation::Forward);
        _bob->start();
    });
}

// The parent's width is read at each call, so while the bob runs a resized parent is followed at
// the next tick. With a parent 1000 wide, a backdrop 164 wide and _v at 0, x is 1000 + 11 - 164 =
// 847.
void HomeBackdrop::place() {
    if (!parentWidget()) return;
    const QPointF o = backdropOffset(_v);
    move(int(std::lround(parentWidget()->width() - o.x() - width())), int(std::lround(o.y())));
}

// A paused bob counts as not animating, which is what lets showEvent start it again after a hide.
bool HomeBackdrop::animating() const {
    return _bob->state() == QAbstractAnimation::Running;
}

// After a pause, start() goes on from the time where the bob stood, so the orb doesn't jump when
// the page comes back.
void HomeBackdrop::showEvent(QShowEvent*) {
    if (!animating()) _bob->start();
}

void HomeBackdrop::hideEvent(QHideEvent*) {
    _bob->pause();
}

// The section starts at no height and fully transparent, then its maximum height and opacity grow
// together. Only the maximum is changed, so the section's own layout and size hint stay usable for
// measuring.
void revealOpen(QWidget* section) {
    auto* fade = new QGraphicsOpacityEffect(section);
    fade->setOpacity(0);
    section->setGraphicsEffect(fade);
    section->setMaximumHeight(0);
    auto* open = new QVariantAnimation(section);
    open->setStartValue(0.0);
    open->setEndValue(1.0);
    open->setDuration(kRevealMs);
    open->setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(open, &QVariantAnimation::valueChanged, section, [section, fade](const QVariant& v) {
        const double t = v.toDouble();
        fade->setOpacity(t);
        // Measured at each step because the width, and with it the height of wrapped text, can
        // change during the opening. A width of 0 can't give a useful wrapped height, so the size
        // hint serves until then.
        const int full = section->hasHeightForWidth() && section->width() > 0
                             ? section->heightForWidth(section->width())
                             : section->sizeHint().height();
        // Rounded up so that a fraction of a pixel is not cut off: a height of 101 at t = 0.5
        // gives 51.
        section->setMaximumHeight(int(std::ceil(full * t)));
    });
    // Without lifting the limit the section would stay capped at the height it had at the last
    // step. Clearing the effect also deletes it, so `fade` must not be used after this point.
    QObject::connect(open, &QAbstractAnimation::finished, section, [section] {
        section->setMaximumHeight(QWIDGETSIZE_MAX);
        section->setGraphicsEffect(nullptr);  // standing content draws directly
    });
    open->start(QAbstractAnimation::DeleteWhenStopped);
}

// Stands in for a section with a picture of it, shrinking and fading over the same time and curve
// as revealOpen, so that sections closing and opening together keep step.
ClosingSection::ClosingSection(QPixmap picture, QWidget* parent)
    : QWidget(parent), _picture(std::move(picture)) {
    setObjectName(QStringLiteral("home-closing-section"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The pixmap counts device pixels, the layout logical ones: 400 pixels at a ratio of 2 make a
    // section 200 high.
    const int full = int(std::lround(_picture.height() / _picture.devicePixelRatio()));
    setFixedHeight(full);
    auto* close = new QVariantAnimation(this);
    close->setStartValue(0.0);
    close->setEndValue(1.0);
    close->setDuration(kRevealMs);
    close->setEasingCurve(QEasingCurve::InOutCubic);
    connect(close, &QVariantAnimation::valueChanged, this, [this, full](const QVariant& v) {
        _progress = v.toDouble();
        setFixedHeight(int(std::lround(full * (1 - _progress))));
        // Needed besides the new height: two steps can round to the same height while the opacity
        // still changes.
        update();
    });
    // The widget is only hidden, not deleted; it remains a child of its parent.
    connect(close, &QAbstractAnimation::finished, this, [this] { hide(); });
    close->start(QAbstractAnimation::DeleteWhenStopped);
}

// The height follows the current fixed height, so the hint shrinks along with the section.
QSize ClosingSection::sizeHint() const {
    return {int(_picture.width() / _picture.devicePixelRatio()), height()};
}

void ClosingSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(1 - _progress);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled from the top, as the section shrinks.
    const QSizeF full = QSizeF(_picture.size()) / _picture.devicePixelRatio();
    // The whole picture is squeezed into the height that is left, not cut. The source rectangle is
    // in device pixels, the target in logical ones.
    p.drawPixmap(QRectF(0, 0, full.width(), full.height() * (1 - _progress)), _picture,
                 QRectF(_picture.rect()));
}

namespace {

// The gradient runs from `from` at the header's top left to `to` at its bottom right, with the
// glyph in translucent white over it.
struct CategoryLook {
    char32_t glyph;
    QColor from, to;
};

// Our own drawing of a category's picture, used when the build carries none.
CategoryLook lookOf(const QString& category) {
    // Built once, at the first call. Keys are matched exactly, case included; any other category
    // gets the grey default below.
    static const QHash<QString, CategoryLook> looks = {
        {QStringLiteral("Travel"), {0xe539, QColor(0x4f, 0x9d, 0xe8), QColor(0x1d, 0x5f, 0xa8)}},
        {QStringLiteral("Tech"), {0xe322, QColor(0x7b, 0x6c, 0xf0), QColor(0x3d, 0x2e, 0xa6)}},
        {QStringLiteral("Finance"), {0xe2eb, QColor(0x3c, 0xb3, 0x7a), QColor(0x1b, 0x6e, 0x4a)}},
        {QStringLiteral("Food"), {0xe56c, QColor(0xf0, 0x9a, 0x4a), QColor(0xb8, 0x55, 0x1f)}},
        {QStringLiteral("Wellness"), {0xeb4c, QColor(0x5c, 0xc6, 0xb8), QColor(0x22, 0x7f, 0x74)}},
        {QStringLiteral("Career"), {0xe8f9, QColor(0x8a, 0x95, 0xa8), QColor(0x45, 0x50, 0x66)}},
        {QStringLiteral("Home"), {0xe88a, QColor(0xe8, 0x7a, 0x8a), QColor(0xa8, 0x3a, 0x52)}},
        {QStringLiteral("Learn"), {0xe80c, QColor(0xe0, 0xb8, 0x3c), QColor(0x9c, 0x74, 0x12)}},
    };
    return looks.value(category, {ui::MaterialIcons::autoAwesomeRounded, QColor(0x88, 0x88, 0x99),
                                  QColor(0x44, 0x44, 0x55)});
}

// The header leaves 170 - 108 = 62 for the texts: the title takes 118 to 138 and the subtitle 140
// to 158.
constexpr int kHeader = 108;
constexpr int kCardHeight = 170;
constexpr double kRadius = 14;

}  // namespace

// The size is fixed, so whoever lays out the cards must decide the width beforehand. `onTap` may
// be empty; the card then ignores activation.
HomeSuggestedCard::HomeSuggestedCard(const HomeSuggestedItem& item, int width, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent),
      _category(item.category),
      _title(item.title),
      _subtitle(item.subtitle),
      _picture(item.imageAsset),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("suggested-card"));
    setAccessibleName(item.title);
    setAccessibleDescription(item.subtitle);
    setFixedSize(width, kCardHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Read once, not at every paint; a picture that does not ship is not read at all (a failed read
// asks every image-format plug-in and loads them all).
const QImage& HomeSuggestedCard::picture() {
    if (!_pictureRead) {
        // Set before the attempt, so a missing or unreadable picture is remembered as a null
        // image, and paintEvent draws the category's gradient from then on.
        _pictureRead = true;
        const QString path = ui::resolveAsset(_picture);
        if (!path.isEmpty() && QFileInfo(path).isFile()) _pictureImage = QImage(path);
    }
    return _pictureImage;
}

void HomeSuggestedCard::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // Inset by half a pixel so that the one-pixel border, centred on this outline, fills whole
    // pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(clip, scheme.brightness == core::Brightness::dark ? scheme.surfaceContainer
                                                                 : scheme.surfaceContainerLowest);
    // The clip keeps the header inside the card's rounded corners; restore() drops it before the
    // pill, the texts and the border are drawn.
    p.save();
    p.setClipPath(clip);
    const QRectF header(0, 0, width(), kHeader);
    if (const QImage& picture = this->picture(); !picture.isNull()) {
        // Cropped to fill the header.
        const QSizeF scaled = QSizeF(picture.size()).scaled(header.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(header.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                    picture);
    } else {
        const CategoryLook look = lookOf(_category);
        QLinearGradient g(header.topLeft(), header.bottomRight());
        g.setColorAt(0, look.from);
        g.setColorAt(1, look.to);
        p.fillRect(header, g);
        ui::TovikIcon::material(look.glyph)
            .paint(p, QRectF(header.right() - 92, header.top() + 8, 84, 84), 64, QColor(255, 255, 255, 90));
    }
    // Darkens the picture or gradient toward the bottom, from nothing to 56 of 255.
    QLinearGradient dark(header.topLeft(), header.bottomLeft());
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, 56));
    p.fillRect(header, dark);
    p.restore();

    // The category in a pill at the header's lower left.
    const QFont pillFont = ui::AppTypography::textStyle(600, 11, 1, 0).font();
    p.setFont(pillFont);
    const QFontMetricsF pm(pillFont);
    // Sits 10 above the header's lower edge, from 76 to 98, with 10 of padding on either side of
    // the text. The radius of 11 is half its height, which makes the ends round.
    const QRectF pill(10, kHeader - 10 - 22, pm.horizontalAdvance(_category) + 20, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRoundedRect(pill, 11, 11);
    p.setPen(QColor(0x1f, 0x1f, 0x24));
    p.drawText(pill, Qt::AlignCenter, _category);

    const int side = 12;
    const QFont titleFont = ui::AppTypography::textStyle(600, 14, 1.2, 0).font();
    const QFont subtitleFont = ui::AppTypography::textStyle(400, 12, 1.2, 0).font();
    const int badge = 24;
    // What remains beside the badge and a gap of 8: a card 200 wide leaves 200 - 24 - 24 - 8 =
    // 144. Longer texts are elided to this, so they don't run under the badge.
    const double textWidth = width() - 2 * side - badge - 8;
    p.setFont(titleFont);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(side, kHeader + 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(_title, Qt::ElideRight, int(textWidth)));
    p.setFont(subtitleFont);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRectF(side, kHeader + 32, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(subtitleFont).elidedText(_subtitle, Qt::ElideRight, int(textWidth)));
    // Centred at 138, the middle of the two text rows together.
    const QRectF badgeBox(width() - side - badge, kHeader + 18, badge, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(_hover ? scheme.primary : scheme.surfaceContainerHighest);
    p.drawEllipse(badgeBox);
    ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded)
        .paint(p, badgeBox, 14, _hover ? scheme.onPrimary : scheme.onSurfaceVariant);

    // Drawn last so that nothing covers it. QWidget repaints on focus changes by default, so the
    // focus ring needs no handler here.
    QColor border = hasFocus() ? scheme.primary : scheme.outlineVariant;
    p.setPen(QPen(border, hasFocus() ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, kRadius, kRadius);
}

void HomeSuggestedCard::mouseReleaseEvent(QMouseEvent*) {
    if (_onTap) _onTap();
}

// Gives the keyboard the same action as a click. Other keys go to the base class, which leaves
// them for the parent to handle.
void HomeSuggestedCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        if (_onTap) _onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// paintEvent reads the flag for the badge's colours, so each change must ask for a repaint.
void HomeSuggestedCard::enterEvent(QEnterEvent*) {
    _hover = true;
    update();
}

void HomeSuggestedCard::leaveEvent(QEvent*) {
    _hover = false;
    update();
}

}  // namespace tovik::home
