/*
 * Shows pictures from disk or the web and builds labels, glyph marks and round buttons. A
 * PictureView settles through finish(), within its constructor for a file or no source and later
 * for a web address, and painting uses just what finish() stored. Web loads run as detached
 * coroutines whose result is dropped once the caller's token has ended. Round buttons get their
 * colours from callbacks that look at the button's state when asked.
 */
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace tovik::assistant_kit {
namespace {

// A free coroutine: its frame keeps the parameters, where a lambda's captures would go with the
// closure once the caller returns.
QCoro::Task<void> fetchInto(QUrl url, int width, LifetimeGuard::Token alive,
                            std::function<void(QImage)> done) {
    QImage got;
    // A load that throws leaves `got` null, so `done` still hears of the failure.
    try {
        QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, width);
        got = co_await loading;
    } catch (...) {
    }
    // Checked after the wait, since the receiver may have gone meanwhile. The token has to end no
    // later than whatever `done` touches.
    if (alive) done(std::move(got));
}

}  // namespace

// Dropping the returned task does not cancel it: the coroutine runs on to its end, and the token
// is what silences it.
void fetchWebPicture(QUrl url, int width, LifetimeGuard::Token alive, std::function<void(QImage)> done) {
    (void)fetchInto(std::move(url), width, std::move(alive), std::move(done));
}

QLabel* plainLabel(const QString& text, double scale, int weight) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    return l;
}

void paintGlyph(QPainter& p, char32_t g, const QRectF& box, double size, const QColor& c) {
    ui::TovikIcon::material(g).paint(p, box, size, c);
}

QPixmap glyphOnTint(char32_t glyph, int side, double glyphSize, const QColor& color, qreal dpr, double tint,
                    std::optional<double> radius) {
    // A side of 40 at dpr 1.5 makes 60 by 60 device pixels. With the ratio set on the pixmap, the
    // drawing below keeps counting in units of 40.
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, so the corners outside the shape have to be cleared.
    pm.fill(Qt::transparent);
    paint::SmoothPainter p(&pm);
    QColor ground = color;
    // The tint replaces the colour's own alpha rather than multiplying it. The glyph keeps the
    // colour as given.
    ground.setAlphaF(tint);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    const QRectF box(0, 0, side, side);
    if (radius)
        p.drawRoundedRect(box, *radius, *radius);
    else
        p.drawEllipse(box);
    paintGlyph(p, glyph, box, glyphSize, color);
    return pm;
}

// An existing file wins over the address, and a path that is no file falls back to it. Except for
// an address, the outcome is settled before a caller can set onLoaded(), so loaded() and failed()
// are what to ask after construction.
PictureView::PictureView(std::optional<QString> file, std::optional<QString> url, Fit fit, int decodeWidth,
                         double radius)
    : _fit(fit), _radius(radius) {
    // Clicks go through to the widget beneath, such as a card holding the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (file && QFileInfo(*file).isFile()) {
        finish(readPhotoAtWidth(*file, decodeWidth > 0 ? decodeWidth : 1600));
    } else if (url && !url->isEmpty()) {
        fetchWebPicture(QUrl(*url), decodeWidth > 0 ? decodeWidth : 1600, _lifetime.token(),
                        [this](QImage got) { finish(std::move(got)); });
    } else {
        finish(QImage());
    }
}

void PictureView::finish(QImage image) {
    _image = std::move(image);
    _failed = _image.isNull();
    setProperty("broken", _failed);
    update();
    if (_onLoaded) _onLoaded();
}

void PictureView::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), _radius, _radius);
        p.setClipPath(clip);
    }
    if (_image.isNull()) {
        // No image and no failure means the load is still under way, and then nothing is drawn.
        if (_failed) paintGlyph(p, 0xe3ad, rect(), 28, ui::themeOf(this).scheme.onSurfaceVariant);
        return;
    }
    QSizeF s = _image.size();
    // A 400 by 200 picture in a 100 by 100 view becomes 100 by 50 at (0, 25) with contain. With
    // cover it becomes 200 by 100 at (-50, 0), and the view's edges cut off the sides.
    s.scale(size(), _fit == Fit::contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawImage(target, _image);
}

namespace {

// The colours a round button shows: its own where set, else by its "highlighted" property.
void paintRoundButtonColors(ui::TovikRoundIconButton* b, std::optional<QColor> fill,
                            std::optional<QColor> ink) {
    b->setFillColor([fill](const QAbstractButton* self) {
        if (fill) return *fill;
        const auto& s = ui::themeOf(self).scheme;
        // Highlighted is tested before enabled, so a highlighted button keeps the primary disc and
        // white glyph even when disabled.
        return self->property("highlighted").toBool()
                   ? s.primary
                   : (self->isEnabled() ? s.surface : s.surfaceContainerLow);
    });
    b->setIconColor([ink](const QAbstractButton* self) {
        if (ink) return *ink;
        const auto& s = ui::themeOf(self).scheme;
        return self->property("highlighted").toBool() ? QColor(Qt::white)
                                                      : (self->isEnabled() ? s.onSurface : s.outline);
    });
}

}  // namespace

ui::TovikRoundIconButton* roundButton(char32_t glyph, const QString& tip, std::function<void()> press,
                                      bool highlighted, int size) {
    ui::TovikRoundIconButton::Look look;
    look.disc = ui::TovikRoundIconButton::Disc::lifted;
    look.box = QSize(size, size);
    look.iconSize = 18;
    look.hoverInk = 0;
    look.pressInk = 0;
    look.focusRing = false;
    auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph), look, std::move(press), tip);
    b->setProperty("highlighted", highlighted);
    paintRoundButtonColors(b, std::nullopt, std::nullopt);
    return b;
}

void setRoundButtonColors(ui::TovikRoundIconButton* button, std::optional<QColor> fill,
                          std::optional<QColor> ink) {
    // Both callbacks are replaced on each call, so passing none for one colour also drops a colour
    // set for it earlier.
    paintRoundButtonColors(button, fill, ink);
}

}  // namespace tovik::assistant_kit
