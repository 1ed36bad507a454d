/*
 * Shows one picture obtained from AnswerImageStore and sizes the widget to fit it. load() asks the
 * store and turns its answer into a phase, and the store's finished signal runs it again for the
 * same source. frameFor() makes a box from the phase, the declared size and the available width;
 * layout and painting both use it, so they agree.
 */
#include "features/answer/widgets/answer_picture.h"

#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QPainter>
#include <QPainterPath>

namespace tovik::answer {

AnswerPicture::AnswerPicture(QString src, std::optional<double> width, std::optional<double> height,
                             QWidget* parent)
    : QWidget(parent), _src(std::move(src)), _width(width), _height(height) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setAccessibleName(QStringLiteral("Generated image"));
    connect(&AnswerImageStore::instance(), &AnswerImageStore::finished, this, [this](const QString& s) {
        if (s == _src) load();
    });
    load();
}

void AnswerPicture::load() {
    const auto status = AnswerImageStore::instance().request(_src, &_image, 0);
    const Phase before = _phase;
    _phase = status == AnswerImageStore::Status::ready    ? Phase::shown
             : status == AnswerImageStore::Status::failed ? Phase::failed
                                                          : Phase::loading;
    // A new phase can change frameFor(), so the layout has to ask for the height again as well as
    // repaint.
    if (_phase != before) {
        updateGeometry();
        update();
    }
}

QSizeF AnswerPicture::frameFor(double available) const {
    const double w = (available > 0 && std::isfinite(available)) ? available : 360;
    if (_width && _height) {
        // Declared 600 x 300 with 300 available gives scale 0.5 and a 300 x 150 box; with 800
        // available the scale stays 1.
        const double scale = w < *_width ? w / *_width : 1;
        return {*_width * scale, *_height * scale};
    }
    if (_phase == Phase::failed) {
        const double b = std::min(w, 240.0);
        return {b, b * 0.66};
    }
    // An 800 x 400 image in a width of 400 gives 400 x 200. The width check prevents a division by
    // zero; until the image is there, the box is a square.
    if (_phase == Phase::shown && _image.width() > 0) return {w, w * _image.height() / _image.width()};
    return {w, w};
}

int AnswerPicture::heightForWidth(int width) const {
    // Rounded up so that no fraction of a pixel is cut off, plus 12 px that stay empty under the
    // box, which is painted from the top.
    return int(std::ceil(frameFor(width).height())) + 12;
}

QSize AnswerPicture::sizeHint() const {
    const int w = width() > 0 ? width() : 360;
    return {w, heightForWidth(w)};
}

void AnswerPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = frameFor(width());
    const QRectF box((width() - size.width()) / 2, 0, size.width(), size.height());
    const auto& scheme = ui::schemeOf(this);
    const QColor ground =
        scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.setClipPath(clip);
    if (_phase == Phase::shown) {
        p.fillRect(box, ground);
        p.drawImage(ui::fittedRect(_image.size(), box, ui::BoxFit::contain, Qt::AlignCenter), _image);
    } else if (_phase == Phase::failed) {
        p.fillRect(box, ground);
        const QColor icon = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
        ui::TovikIcon::material(glyph::imageNotSupported).paint(p, box, 28, icon);
    } else {
        p.fillRect(box, paint::scaleAlpha(ground, 0.7));
    }
}

}  // namespace tovik::answer
