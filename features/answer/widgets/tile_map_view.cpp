/*
 * Draws a Web Mercator tile map with child widgets pinned to positions on it. Jumps, drags and
 * animation steps all go through setCamera, which places the markers again and repaints. Painting
 * is also what requests tiles: each stored tile triggers another paint, and until then an enlarged
 * piece of a coarser tile fills the gap. Positions are compared in world pixels, a square that
 * doubles in size with each zoom level.
 */
#include "features/answer/widgets/tile_map_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>
#include <utility>

namespace tovik::answer {
namespace {

constexpr double kTileMapViewTile = 256;
constexpr qint64 kMaxTileBytes = 2 * 1024 * 1024;
// The latitude at which the Mercator world becomes square; without this limit the poles would
// project to infinity.
constexpr double kMaxLatitude = 85.05112878;

}  // namespace

QPointF mercatorProject(const LatLng& p, double zoom) {
    // The world is 256 px wide at zoom 0 and 2048 at zoom 3. Latitude and longitude 0 fall in its
    // middle, (128, 128) at zoom 0.
    const double scale = kTileMapViewTile * std::pow(2.0, zoom);
    const double lat = std::clamp(p.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (p.longitude + 180) / 360 * scale;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * scale;
    return {x, y};
}

LatLng mercatorUnproject(const QPointF& w, double zoom) {
    const double scale = kTileMapViewTile * std::pow(2.0, zoom);
    const double lon = w.x() / scale * 360 - 180;
    const double n = std::numbers::pi - 2 * std::numbers::pi * w.y() / scale;
    const double lat = 180 / std::numbers::pi * std::atan(std::sinh(n));
    return {lat, lon};
}

QNetworkAccessManager* TileMapView::network() {
    // Process-wide, but closed with the application object: left to the exit handlers, its HTTP
    // thread and keep-alive connections would outlive Qt's own network state.
    static QNetworkAccessManager* nam = nullptr;
    // Stops a late call from creating a new manager after the cleanup, so callers must expect null
    // from then on.
    static bool ended = false;
    if (!nam && !ended) {
        nam = new QNetworkAccessManager;
        auto* cache = new QNetworkDiskCache(nam);
        const QString dir =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/map-tiles"_qs;
        QDir().mkpath(dir);
        cache->setCacheDirectory(dir);
        cache->setMaximumCacheSize(64 * 1024 * 1024);
        nam->setCache(cache);
        qAddPostRoutine([] {
            ended = true;
            // The pointer is cleared before the deletion starts, so a call made during it gets
            // null and not a dying object. The cache goes with its parent.
            delete std::exchange(nam, nullptr);
        });
    }
    return nam;
}

TileMapView::TileMapView(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _center(_options.center), _zoom(_options.zoom) {
    // Not marked opaque: while a card fades in, the map is drawn half-transparent, and an opaque
    // widget leaves what stood below it last (the placeholders before the thread scrolled) unpainted.
}

TileMapView::~TileMapView() {
    _lifetime.end();
}

QPointF TileMapView::project(const LatLng& position) const {
    const QPointF c = mercatorProject(_center, _zoom);
    const QPointF p = mercatorProject(position, _zoom);
    // The camera's centre lands in the middle of the widget, and other positions keep their world
    // pixel distance from it.
    return p - c + QPointF(width() / 2.0, height() / 2.0);
}

void TileMapView::setCamera(const LatLng& center, double zoom) {
    _center = center;
    _zoom = std::clamp(zoom, _options.minZoom, _options.maxZoom);
    placeMarkers();
    update();
    emit cameraChanged();
}

void TileMapView::moveTo(const LatLng& position, double zoom, QPointF offset, int animateMs) {
    zoom = std::clamp(zoom, _options.minZoom, _options.maxZoom);
    // The centre that puts `position` at middle + offset.
    const QPointF world = mercatorProject(position, zoom) - offset;
    const LatLng target = mercatorUnproject(world, zoom);
    // A running move would otherwise keep overwriting the camera set below.
    if (_animation) _animation->stop();
    if (animateMs <= 0) {
        setCamera(target, zoom);
        return;
    }
    if (!_animation) {
        _animation = new QVariantAnimation(this);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    // The animation object is reused, and the earlier handler still holds its old start and
    // target; both would set the camera on each step.
    _animation->disconnect(this);
    // Read after the stop, so a move that interrupts another continues from where the map stands.
    const LatLng from = _center;
    const double fromZoom = _zoom;
    connect(_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& v) {
        const double t = v.toDouble();
        setCamera({from.latitude + (target.latitude - from.latitude) * t,
                   from.longitude + (target.longitude - from.longitude) * t},
                  fromZoom + (zoom - fromZoom) * t);
    });
    _animation->setDuration(animateMs);
    _animation->start();
}

bool TileMapView::isAnimating() const {
    return _animation && _animation->state() == QAbstractAnimation::Running;
}

void TileMapView::moveBy(const QPointF& delta) {
    // A positive x moves the centre east, so the picture shifts left.
    const QPointF c = mercatorProject(_center, _zoom) + delta;
    setCamera(mercatorUnproject(c, _zoom), _zoom);
}

// Takes over the widgets, which must not be null. Those of the previous set are already queued for
// deletion, so none of them may be passed in again.
void TileMapView::setMarkers(QList<std::pair<LatLng, QWidget*>> markers) {
    for (auto& [pos, w] : _markers)
        if (w) w->deleteLater();
    _markers.clear();
    for (auto& [pos, w] : markers) {
        w->setParent(this);
        w->show();
        _markers.append({pos, w});
    }
    placeMarkers();
}

void TileMapView::placeMarkers() {
    for (auto& [pos, w] : _markers) {
        if (!w) continue;
        const QPointF p = project(pos);
        w->move(int(std::lround(p.x() - w->width() / 2.0)), int(std::lround(p.y() - w->height() / 2.0)));
        w->raise();
    }
}

void TileMapView::resizeEvent(QResizeEvent*) {
    placeMarkers();
    if (!_ready && width() > 0 && height() > 0) {
        _ready = true;
        // Sent once, after the first non-empty size, and from the event loop so that listeners do
        // not run inside the resize.
        QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
            if (alive) emit ready();
        });
    }
}

void TileMapView::request(const TileKey& key) {
    // Paint asks for the same tiles again and again, so loaded and pending ones are skipped. A
    // failed tile leaves the pending list and is requested again at a later paint.
    if (_tiles.contains(key) || _pending.contains(key) || _options.urlTemplate.isEmpty()) return;
    const int n = 1 << key.z;
    if (key.y < 0 || key.y >= n) return;
    QString url = _options.urlTemplate;
    url.replace(u"{z}"_qs, QString::number(key.z));
    // Columns wrap around the world: at zoom 2, with 4 columns, -1 becomes 3 and 5 becomes 1. Rows
    // do not wrap.
    url.replace(u"{x}"_qs, QString::number(((key.x % n) + n) % n));
    url.replace(u"{y}"_qs, QString::number(key.y));
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::UserAgentHeader, _options.userAgent);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setTransferTimeout(15000);
    _pending.insert(key, true);
    ++_requested;
    QNetworkAccessManager* manager = network();
    if (!manager) return;  // the application is ending
    QNetworkReply* reply = manager->get(req);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting also emits finished with an error, so the handler below still releases the
        // reply and the pending entry.
        if (received > kMaxTileBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
        reply->deleteLater();
        _pending.remove(key);
        if (reply->error() != QNetworkReply::NoError) return;
        // Reading one byte past the limit tells a tile of exactly the limit from a larger one.
        const QByteArray bytes = reply->read(kMaxTileBytes + 1);
        if (bytes.size() > kMaxTileBytes) return;
        QImage image;
        if (!image.loadFromData(bytes) || image.width() > 1024 || image.height() > 1024) return;
        // The whole memory cache is dropped past 600 tiles; those in view are requested again at
        // the next paint, preferably from the disk cache.
        if (_tiles.size() > 600) _tiles.clear();
        _tiles.insert(key, image);
        update();
    });
}

const QImage* TileMapView::tileOrParent(TileKey key, QRectF* source) const {
    double x = 0, y = 0, size = kTileMapViewTile;
    // Tries the tile, then up to four ancestors, halving the source area each time. Tile 3/5/2 has
    // the parent 2/2/1, where it covers the 128 px square at (128, 0). The key must already be
    // wrapped, since remainders of negative numbers would give wrong quarters. The returned
    // pointer refers into _tiles, so use it before the map changes.
    for (int up = 0; up <= 4 && key.z >= 0; ++up) {
        auto it = _tiles.find(key);
        if (it != _tiles.end()) {
            // The area is counted in 256 px units, so a 512 px image needs it doubled.
            const double scale = it->width() / kTileMapViewTile;
            *source = QRectF(x * scale, y * scale, size * scale, size * scale);
            return &*it;
        }
        // The same area inside the parent tile.
        size /= 2;
        x = x / 2 + (key.x % 2) * kTileMapViewTile / 2;
        y = y / 2 + (key.y % 2) * kTileMapViewTile / 2;
        key = {key.z - 1, key.x / 2, key.y / 2};
    }
    return nullptr;
}

void TileMapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _options.background.isValid() ? _options.background : QColor(0xEE, 0xEE, 0xEE));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int z = int(std::floor(_zoom));
    // Zoom 3.5 draws the tiles of level 3 enlarged by 1.41, about 362 px each.
    const double scale = std::pow(2.0, _zoom - z);
    const double tile = kTileMapViewTile * scale;
    const QPointF c = mercatorProject(_center, z) * scale;
    const QPointF origin = c - QPointF(width() / 2.0, height() / 2.0);
    // Rounding down matters left of the world's edge: an origin of -100 must start at column -1,
    // while truncation would give 0 and leave a gap.
    const int x0 = int(std::floor(origin.x() / tile)), y0 = int(std::floor(origin.y() / tile));
    const int x1 = int(std::floor((origin.x() + width()) / tile)),
              y1 = int(std::floor((origin.y() + height()) / tile));
    const int n = 1 << z;
    for (int ty = y0; ty <= y1; ++ty) {
        if (ty < 0 || ty >= n) continue;
        for (int tx = x0; tx <= x1; ++tx) {
            // Only the key is wrapped; the target below uses the unwrapped column, so the world
            // repeats sideways.
            const TileKey key{z, ((tx % n) + n) % n, ty};
            const_cast<TileMapView*>(this)->request(key);
            QRectF source;
            if (const QImage* img = tileOrParent(key, &source)) {
                // The extra half pixel makes neighbours overlap, which hides seams at fractional
                // tile sizes.
                const QRectF target(tx * tile - origin.x(), ty * tile - origin.y(), tile + 0.5, tile + 0.5);
                p.drawImage(target, *img, source);
            }
        }
    }
}

}  // namespace tovik::answer
