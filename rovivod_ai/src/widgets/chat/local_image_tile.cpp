/*
 * Decodes one image file on a worker thread and paints it on the widget's thread, cropped to a
 * rounded tile. The constructor starts a single decode; its result reaches done() through a future
 * watcher, which stores the image, settles the phase, swaps the child views and emits finished().
 * Painting reads just the stored image, so until then the tile shows the placeholder child and the
 * border. The decode works on copies of its arguments and touches no member, so it may still be
 * running when the tile is destroyed.
 */
#include "rovivod_ai/src/widgets/chat/local_image_tile.h"

#include "ui_kit/components/images/tovik_images.h"

#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtConcurrentRun>

namespace tovik::rovivod_ai::chat {

namespace {

// At most this many pixels on the longer side: a thumbnail, not the photo.
constexpr int kDecodeSide = 720;
// An attachment image larger than this is not decoded for its thumbnail.
constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;

// A null image stands for failure, and done() relies on that to tell failed from loaded.
QImage decode(const QString& path, bool svg, QSize box) {
    QFile f(path);
    if (!f.exists() || f.size() > kMaxFileBytes) return {};
    if (svg) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) return {};
        QSizeF size = renderer.defaultSize();
        if (size.isEmpty()) size = QSizeF(box);
        // Covers twice the box on both sides: a 24 x 24 drawing for a 100 x 60 tile is rendered at
        // 200 x 200.
        size.scale(QSizeF(box) * 2, Qt::KeepAspectRatioByExpanding);
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
        return image;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the stored size, before any rotation. The bound is a square, so it holds after a
    // quarter turn too: 4000 x 3000 is read as 720 x 540.
    const QSize full = reader.size();
    if (full.isValid() && std::max(full.width(), full.height()) > kDecodeSide)
        reader.setScaledSize(full.scaled(kDecodeSide, kDecodeSide, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

LocalImageTile::LocalImageTile(Options options, QWidget* placeholder, QWidget* failure, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _placeholder(placeholder), _failure(failure) {
    setFixedSize(_options.size);
    if (_placeholder) _placeholder->setParent(this);
    if (_failure) {
        _failure->setParent(this);
        _failure->hide();
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    // The watcher is a child of the tile and the tile is the receiver, so a decode that ends after
    // the tile's destruction calls nothing.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(decode, _options.path, _options.svg, _options.size));
}

LocalImageTile::~LocalImageTile() = default;

void LocalImageTile::done(const QImage& image) {
    _image = image;
    if (image.isNull()) {
        // An SVG that never becomes ready keeps its placeholder.
        _phase = Phase::failed;
        if (_failure && !_options.svg) {
            if (_placeholder) _placeholder->hide();
            _failure->setGeometry(rect());
            _failure->show();
        }
    } else {
        _phase = Phase::loaded;
        if (_placeholder) _placeholder->hide();
    }
    update();
    // Sent after a failure as well; phase() tells the two apart.
    emit finished();
}

void LocalImageTile::resizeEvent(QResizeEvent*) {
    if (_placeholder) _placeholder->setGeometry(rect());
    if (_failure) _failure->setGeometry(rect());
}

void LocalImageTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _options.radius, _options.radius);
    if (!_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        p.drawImage(ui::fittedRect(QSizeF(_image.size()), QRectF(rect()), ui::BoxFit::cover, Qt::AlignCenter),
                    _image);
        p.restore();
    }
    if (_options.border.isValid()) {
        // The pen is centred on its path, so the path moves in by half the width to keep the
        // stroke inside the widget.
        const double h = _options.borderWidth / 2;
        p.setPen(QPen(_options.border, _options.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), _options.radius, _options.radius);
    }
}

}  // namespace tovik::rovivod_ai::chat
