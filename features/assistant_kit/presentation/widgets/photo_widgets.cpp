#include "features/assistant_kit/presentation/widgets/photo_widgets.h"

#include "core/theme/theme_tokens.h"
#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace tovik::assistant_kit {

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

PictureView::PictureView(std::optional<QString> file, std::optional<QString> url, Fit fit, int decodeWidth,
                         double radius)
    : _fit(fit), _radius(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (file && QFileInfo(*file).isFile()) {
        finish(readPhotoAtWidth(*file, decodeWidth > 0 ? decodeWidth : 1600));
    } else if (url && !url->isEmpty()) {
        (void)load(*url, decodeWidth > 0 ? decodeWidth : 1600);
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

QCoro::Task<void> PictureView::load(QString url, int width) {
    const auto alive = _lifetime.token();
    QImage got;
    try {
        QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(QUrl(url), width);
        got = co_await loading;
    } catch (...) {
    }
    if (!alive) co_return;
    finish(got);
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), _radius, _radius);
        p.setClipPath(clip);
    }
    if (_image.isNull()) {
        if (_failed) paintGlyph(p, 0xe3ad, rect(), 28, ui::themeOf(this).scheme.onSurfaceVariant);
        return;
    }
    QSizeF s = _image.size();
    s.scale(size(), _fit == Fit::contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawImage(target, _image);
}

RoundButton::RoundButton(char32_t g, const QString& tip, std::function<void()> press, bool highlighted,
                         int size)
    : _g(g), _highlighted(highlighted) {
    setToolTip(tip);
    setAccessibleName(tip);
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [press = std::move(press)] {
        if (press) press();
    });
}

void RoundButton::setHighlighted(bool on) {
    _highlighted = on;
    update();
}

void RoundButton::setColors(std::optional<QColor> fill, std::optional<QColor> ink) {
    _fill = fill;
    _ink = ink;
    update();
}

void RoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::themeOf(this).scheme;
    p.setPen(Qt::NoPen);
    p.setBrush(core::tokens::shade(30));
    p.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
    p.setBrush(_fill ? *_fill
                     : (_highlighted ? s.primary : (isEnabled() ? s.surface : s.surfaceContainerLow)));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    const QColor ink =
        _ink ? *_ink : (_highlighted ? QColor(Qt::white) : (isEnabled() ? s.onSurface : s.outline));
    paintGlyph(p, _g, rect(), 18, ink);
}

}  // namespace tovik::assistant_kit
