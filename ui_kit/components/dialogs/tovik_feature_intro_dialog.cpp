/*
 * Builds and animates a modal card that introduces a feature. rebuild() makes a scrolling column
 * (artwork, badge, texts, rows) above a fixed button, sized by the IntroLayout for the space at
 * hand; resizeEvent() calls it again when that layout changes, and a theme change does so too. One
 * motion value, _t, runs from 0 to 1 once the dialog is shown; the artwork and the rows read it
 * through motionValue() as they paint, and settle() pins it at 1. show() pushes the dialog as a
 * route and waits until that route completes.
 */
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/artwork/intro_artwork.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/dialog_parts.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

using namespace dialog_parts;

// ---- feature introduction

namespace {

// The standard ease-out-back: cubic (0.175, 0.885, 0.32, 1.275), a slight overshoot that settles.
const QEasingCurve& easeOutBack() {
    // Built once, on the first call. The second control point lies above 1, so the curve passes 1
    // on its way, up to about 1.09, before it ends at 1; whatever is scaled by it must bear a
    // value slightly over 1.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// Draws a feature row at opacity v, shifted down by (1 - v) x 10 px, while the introduction's
// motion runs; the dialog removes it once the motion is over.
class RowReveal : public QGraphicsEffect {
  public:
    explicit RowReveal(std::function<double()> value) : _value(std::move(value)) {}
    // The row is drawn up to 10 px lower than it stands, so the effect claims that much more
    // below; without it the bottom of the shifted row would be cut off.
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, 10); }

  protected:
    void draw(QPainter* painter) override {
        const double v = _value();
        // At 0 nothing is drawn, though the row keeps its place in the layout; at 1 the row is
        // drawn directly, without the detour through a pixmap.
        if (v <= 0) return;
        if (v >= 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        painter->save();
        // Multiplied into the painter's opacity, so that one already in force stays in effect.
        painter->setOpacity(painter->opacity() * v);
        painter->drawPixmap(QPointF(offset) + QPointF(0, (1 - v) * 10), pixmap);
        painter->restore();
    }

  private:
    std::function<double()> _value;
};

// Paints up to three overlapping picture cards over a soft glow. Positions are worked out from the
// centre of the box and the owner's motion value at every paint, so the motion needs no more than
// a repaint.
class Artwork : public QWidget {
  public:
    // A name of the drawn scenes is painted; any other is read as a picture.
    Artwork(QStringList images, const TovikFeatureIntroDialog* owner)
        : _owner(owner), _paths(std::move(images)) {
        // A drawn scene gets a null image. This keeps _images and _paths in step, so that one
        // index serves both, and paintEvent() tells the two kinds apart by the null.
        for (const QString& path : std::as_const(_paths))
            _images.append(hasIntroArtwork(path) ? QImage() : QImage(resolveAsset(path)));
    }
    // Set by rebuild() from the layout, between 0.72 and 1. It shrinks the cards, their offsets
    // and the glow, while the frame's width and the shadows' blur keep their size.
    double scale = 1;

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto& t = core::ThemeScope::of(this);
        const double tt = easeOutBack().valueForProgress(_owner->motionValue());
        const QPointF c = QRectF(rect()).center();
        // The glow: the gradient's radius is half the box's shorter side, transparent beyond it.
        QRadialGradient glow(c, 85 * scale);
        glow.setColorAt(0, paint::scaleAlpha(t.scheme.onSurface, 0.08));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(c.x() - 150 * scale, c.y() - 85 * scale, 300 * scale, 170 * scale), glow);
        const auto idx = TovikFeatureIntroDialog::artworkIndexes(_images.size());
        // The frame takes the dialog's own background, with the same fallback as look(), so that
        // overlapping cards seem to be separated by a gap.
        const QColor frame =
            t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh;
        // Draws one card around the origin; the caller moves and turns the painter first. An index
        // outside the list leaves a blank card with its frame, which is what an empty image list
        // shows.
        auto card = [&](int i, bool primary) {
            const QRectF r(-59 * scale, -72 * scale, 118 * scale, 144 * scale);
            const CornerRadii radii = CornerRadii::all(28 * scale);
            BoxShadow shadow{paint::scaleAlpha(t.scheme.shadow, primary ? 0.22 : 0.12), primary ? 20.0 : 12.0,
                             0, QPointF(0, primary ? 8 : 4)};
            QPointF origin;
            const QImage sh = blurredShadow(r.size(), radii, shadow, devicePixelRatioF(), &origin);
            p.drawImage(r.topLeft() + origin, sh);
            const QPainterPath path = roundedPath(r, radii);
            p.fillPath(path, t.scheme.surfaceContainerHighest);
            if (i >= 0 && i < _images.size()) {
                p.save();
                p.setClipPath(path);
                if (const QImage& img = _images[i]; !img.isNull()) {
                    // Scaled to cover the card and centred, with the surplus clipped: at scale 1 a
                    // 400 x 300 picture becomes 192 x 144 on the 118 x 144 card and loses 37 px on
                    // the left and on the right.
                    const QSizeF fitted = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
                    p.drawImage(QRectF(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                                img);
                } else {
                    paintIntroArtwork(p, r, _paths[i], t);
                }
                p.restore();
            }
            p.setPen(QPen(frame, 3));
            p.setBrush(Qt::NoBrush);
            // Moved in by half the pen's 3 px, so that the stroke stays inside the card's edge.
            p.drawPath(roundedPath(r.adjusted(1.5, 1.5, -1.5, -1.5), radii));
        };
        // The sides go first so that the centre card lies over them. They start behind it and fan
        // out with tt: at scale 1 they overshoot to roughly 96 px and settle at 88 px, turned by
        // about 6.3 degrees.
        for (int side = 0; side < 2; ++side) {
            const int i = side == 0 ? idx[1] : idx[2];
            if (i < 0) continue;
            const double dir = side == 0 ? -1 : 1;
            p.save();
            p.translate(c + QPointF(dir * 88 * scale * tt, 8 * scale));
            p.rotate(qRadiansToDegrees(dir * 0.11 * tt));
            card(i, false);
            p.restore();
        }
        p.save();
        p.translate(c);
        p.scale(0.92 + 0.08 * tt, 0.92 + 0.08 * tt);
        card(idx[0], true);
        p.restore();
    }

  private:
    const TovikFeatureIntroDialog* _owner;
    QStringList _paths;
    QList<QImage> _images;
};

// One line of the list: an icon tile beside a title and a description. The tile widget is an empty
// 36 px placeholder through which the layout fixes the spot; paintEvent() draws the tile and its
// icon at that geometry.
class FeatureRow : public QWidget {
  public:
    FeatureRow(const TovikFeatureIntroItem& item, int index, const TovikFeatureIntroDialog* owner,
               const AppTextStyles& s, const core::ThemeData& theme)
        : _item(item), _index(index), _owner(owner) {
        auto* row = ui::hbox(this, 14);
        auto* tile = new QWidget;
        tile->setFixedSize(36, 36);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        _tile = tile;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new TovikText(
            item.title, asPublicSans(s.text14, {.color = theme.scheme.onSurface, .fontWeight = 600})));
        texts->addWidget(new TovikText(
            item.description,
            asPublicSans(s.text12,
                         {.color = theme.scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.35})));
        row->addLayout(texts, 1);
        // A row made after the motion has ended, as on a theme change, needs no effect. The
        // callback holds this row's pointer, which stays valid because the row owns the effect and
        // deletes it with itself.
        if (_owner->motionValue() < 1) setGraphicsEffect(new RowReveal([this] { return value(); }));
    }
    double value() const {
        // Rows come in one after another, 0.12 apart, and each has the rest of the motion for
        // itself. The row with index 2 starts at 0.44; at motion 0.72 it is halfway, which the
        // ease-out turns into 0.875. The cap of 0.9 keeps the divisor above zero in long lists.
        const double start = std::clamp(0.2 + 0.12 * _index, 0.0, 0.9);
        const double t = std::clamp((_owner->motionValue() - start) / (1.0 - start), 0.0, 1.0);
        return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& t = core::ThemeScope::of(this);
        const QRectF tile = QRectF(_tile->geometry());
        const QColor bg = t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh;
        p.setPen(QPen(paint::scaleAlpha(t.scheme.onSurface, 0.08), 1));
        p.setBrush(bg);
        p.drawPath(roundedPath(tile.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadii::all(12)));
        const TovikIcon icon =
            !_item.svg.isEmpty() ? TovikIcon::svg(_item.svg) : _item.icon.value_or(TovikIcon{});
        icon.paint(p, tile, 18, t.scheme.onSurface);
    }

  private:
    TovikFeatureIntroItem _item;
    int _index;
    const TovikFeatureIntroDialog* _owner;
    QWidget* _tile;
};

// A pill with an icon and a label. Its width is the sum of what paintEvent() places: 10 px edge,
// 12 px icon, 5 px gap, the text, 10 px edge. The text therefore starts at 27 and gets the width
// less 37; the numbers in both methods must change together.
class Badge : public QWidget {
  public:
    Badge(QString label, AppTextStyle style) : _label(std::move(label)), _style(std::move(style)) {
        setFixedSize(qCeil(10 + 12 + 5 + textWidth(_label, _style) + 10), qCeil(4 + _style.lineHeight() + 4));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const QColor on = core::ThemeScope::of(this).scheme.onSurface;
        p.fillPath(roundedPath(rect(), CornerRadii::all(height() / 2.0)), paint::scaleAlpha(on, 0.08));
        TovikIcon::material(MaterialIcons::autoAwesomeRounded).paint(p, QRectF(10, 0, 12, height()), 12, on);
        paintSingleLine(p, QRectF(27, 0, width() - 37, height()), _label, _style, on, Qt::AlignLeft);
    }

  private:
    QString _label;
    AppTextStyle _style;
};

}  // namespace

// The tighter of width and height sets the scale, held between 0.72 and 1. For 320 x 600 the width
// gives 276 / 310 = 0.89 and the height 600 / 700 = 0.857, so the scale is 0.857 and the layout
// compact. Compactness depends on the height alone.
TovikFeatureIntroDialog::IntroLayout TovikFeatureIntroDialog::IntroLayout::of(const QSize& c) {
    const double scale = std::clamp(std::min((c.width() - 44) / 310.0, c.height() / 700.0), 0.72, 1.0);
    return {scale, c.height() < 700};
}

// The middle image goes to the centre and the first and last to the sides: 5 images give 2, 0, 4;
// 2 give 1, 0 and no right one; a single image stands alone; none gives -1 throughout.
std::array<int, 3> TovikFeatureIntroDialog::artworkIndexes(int n) {
    return {n > 0 ? n / 2 : -1, n >= 2 ? 0 : -1, n >= 3 ? n - 1 : -1};
}

TovikFeatureIntroDialog::TovikFeatureIntroDialog(Options options, QWidget* parent)
    : TovikDialogSurface(420, parent), _options(std::move(options)) {
    setAccessibleName(_options.title);
    _motion = new QVariantAnimation(this);
    _motion->setStartValue(0.0);
    _motion->setEndValue(1.0);
    // Only the artwork and the rows move; nothing else is repainted while the motion runs.
    connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _t = v.toDouble();
        if (_artwork) _artwork->update();
        for (QWidget* row : std::as_const(_rows))
            if (QGraphicsEffect* reveal = row->graphicsEffect()) reveal->update();
    });
    connect(_motion, &QAbstractAnimation::finished, this, &TovikFeatureIntroDialog::settle);
    // Built at once, for an assumed 420 x 800, so that heightForWidth() has layouts to measure
    // before the first resize.
    rebuild();
    // Its texts and button take their colours when made: a theme change makes them anew, laid out
    // at the size the dialog has.
    rebuildOnThemeChange(this, [this] {
        rebuild();
        if (_motion->state() != QAbstractAnimation::Running) settle();
        // The dialog's size has not changed, so no resize event would come by itself to place the
        // new parts.
        QResizeEvent laid(size(), size());
        resizeEvent(&laid);
    });
}

// Brings the content to its final state, after the motion or instead of it. Setting a null effect
// deletes the row's RowReveal, so later paints no longer go through it.
void TovikFeatureIntroDialog::settle() {
    _t = 1;
    if (_artwork) _artwork->update();
    for (QWidget* row : std::as_const(_rows)) row->setGraphicsEffect(nullptr);
}

// Deleting the scroll area takes the column with it, and so the artwork and the rows. _rows and
// _artwork are plain pointers into that column and are renewed here before anything reads them. _t
// is left alone, so a rebuild midway continues the motion from where it was.
void TovikFeatureIntroDialog::rebuild() {
    delete _scrollPart;
    delete _button;
    _rows.clear();
    const IntroLayout lay = IntroLayout::of(_laidFor.isValid() ? _laidFor : QSize(420, 800));
    // Compact spacings are cut to 65 %: the top margin goes from 26 to 17 px, a gap of 20 to 13.
    const double k = lay.compact ? 0.65 : 1.0;
    const auto& theme = core::ThemeScope::of(parentWidget() ? parentWidget() : this);
    const AppTextStyles& s = stylesFor(parentWidget() ? parentWidget() : this);
    auto* column = new QWidget;
    auto* v = ui::vbox(column, 0, QMargins(22, qRound(26 * k), 22, 0));
    auto* art = new Artwork(_options.images, this);
    art->setObjectName(QStringLiteral("feature-intro-artwork"));
    art->scale = lay.scale;
    art->setFixedHeight(qRound(172 * lay.scale));
    v->addWidget(art);
    _artwork = art;
    v->addSpacing(qRound(20 * k));
    v->addWidget(new Badge(_options.badgeLabel, asPublicSans(s.text10, {.color = theme.scheme.onSurface,
                                                                        .fontWeight = 600,
                                                                        .letterSpacing = 0.6})),
                 0, Qt::AlignHCenter);
    v->addSpacing(qRound(10 * k));
    v->addWidget(new TovikText(
        _options.title,
        asPublicSans(
            s.text20,
            {.color = theme.scheme.onSurface, .fontWeight = 600, .height = 1.2, .letterSpacing = -0.3}),
        TovikText::Options{.alignment = Qt::AlignHCenter}));
    v->addSpacing(6);
    v->addWidget(new TovikText(
        _options.subtitle,
        asPublicSans(s.text13, {.color = theme.scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.4}),
        TovikText::Options{.alignment = Qt::AlignHCenter}));
    v->addSpacing(qRound(20 * k));
    auto* list = new Box([this] {
        return BoxDecoration{paint::scaleAlpha(core::ThemeScope::of(this).scheme.onSurface, 0.04),
                             CornerRadii::all(20)};
    });
    auto* rows =
        ui::vbox(list, lay.compact ? 12 : 16, QMargins(14, lay.compact ? 12 : 16, 14, lay.compact ? 12 : 16));
    for (int i = 0; i < _options.items.size(); ++i) {
        auto* row = new FeatureRow(_options.items[i], i, this, s, theme);
        rows->addWidget(row);
        _rows.append(row);
    }
    v->addWidget(list);
    _scrollPart = makeScroll(column, this);

    const QColor bg =
        theme.dialog.background.isValid() ? theme.dialog.background : theme.scheme.surfaceContainerHigh;
    auto* holder = new QWidget(this);
    auto* hb = new QVBoxLayout(holder);
    hb->setContentsMargins(22, qRound(20 * k), 22, qRound(22 * k));
    hb->addWidget(TovikAppButton::elevated(
        _options.buttonLabel, [this] { popRoute(this); },
        {.backgroundColor = theme.scheme.onSurface,
         .borderRadius = CornerRadii::all(23),
         .height = 46,
         .labelColor = bg,
         .labelStyle = asPublicSans(s.text14, {.color = bg, .fontWeight = 600}),
         .size = TovikAppButtonSize::large,
         .suffix = TovikIcon::material(MaterialIcons::arrowForwardRounded).withSize(16)}));
    _button = holder;
    // Children added to a dialog that is already on screen stay hidden until they are shown.
    _scrollPart->show();
    _button->show();
}

namespace {
// A layout's height at `width`; a layout without height-for-width items answers -1 there.
int layoutHeight(const QLayout* layout, int width) {
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}
}  // namespace

// Column and button are measured apart, as they are laid out apart; the sum is the height at which
// nothing has to scroll.
int TovikFeatureIntroDialog::heightForWidth(int width) const {
    auto* scroll = static_cast<QScrollArea*>(_scrollPart);
    return layoutHeight(scroll->widget()->layout(), width) + layoutHeight(_button->layout(), width);
}

// The layout is chosen by the parent's height less 48, not by the dialog's own, which itself
// follows from the chosen spacings. A parent less than 748 px high gives the compact form. While
// _laidFor is unset the content is rebuilt in any case.
void TovikFeatureIntroDialog::resizeEvent(QResizeEvent*) {
    const QSize constraints(width(), parentWidget() ? parentWidget()->height() - 48 : height());
    const IntroLayout now = IntroLayout::of(constraints);
    const IntroLayout before = IntroLayout::of(_laidFor.isValid() ? _laidFor : QSize(420, 800));
    if (!_laidFor.isValid() || now.compact != before.compact || now.scale != before.scale) {
        _laidFor = constraints;
        rebuild();
        updateGeometry();  // the new spacings change the height the route gives the dialog
    }
    // Read after the possible rebuild, which replaces _button.
    const int buttonH = layoutHeight(_button->layout(), width());
    // A scroll bar only when the whole column does not fit: once shown, it narrows the column, a
    // description wraps onto one more line and the bar would stay for the line it made itself.
    auto* scroll = static_cast<QScrollArea*>(_scrollPart);
    const bool fits = layoutHeight(scroll->widget()->layout(), width()) <= height() - buttonH;
    scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    _scrollPart->setGeometry(0, 0, width(), height() - buttonH);
    _button->setGeometry(0, height() - buttonH, width(), buttonH);
}

void TovikFeatureIntroDialog::showEvent(QShowEvent*) {
    // Showing the dialog again neither restarts a running motion nor replays one that has already
    // moved.
    if (_motion->state() == QAbstractAnimation::Running || _t > 0) return;
    const int ms = ui::animates(nullptr) ? 750 : 0;
    if (ms == 0) {
        settle();
        return;
    }
    _motion->setDuration(ms);
    _motion->start();
}

TovikDialogSurface::Look TovikFeatureIntroDialog::look(const core::ThemeData& t) const {
    return {t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh, 28, false};
}

// The host is the parent only during construction, so that the first rebuild() finds its theme and
// text styles there; the dialog is detached before the route takes it. Badge and button labels
// keep their defaults. Without a route the task ends at once.
QCoro::Task<void> TovikFeatureIntroDialog::show(QWidget* context, QList<TovikFeatureIntroItem> items,
                                                QStringList images, QString subtitle, QString title) {
    QWidget* host = AppTheme::overlayHostOf(context);
    auto* dialog = new TovikFeatureIntroDialog(Options{.images = std::move(images),
                                                       .title = std::move(title),
                                                       .subtitle = std::move(subtitle),
                                                       .items = std::move(items)},
                                               host);
    dialog->setParent(nullptr);
    ModalRoute* route = ModalRoute::push(
        context, dialog, ModalRoute::Options{.barrierColor = QColor(0, 0, 0, 128), .sideInset = 20});
    if (!route) co_return;
    auto completion = route->completion();
    co_await *completion;
}

}  // namespace tovik::ui
