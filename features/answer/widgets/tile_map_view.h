#pragma once
// A slippy map of our own: Web Mercator (EPSG:3857) tiles of 256 px from a URL template,
// fetched over QNetworkAccessManager with a disk cache, a User-Agent and a byte cap, drawn from
// the nearest loaded zoom level while better tiles arrive; marker widgets centred on positions;
// a camera that moves at once or animates (centre and zoom together, with a pixel offset).
#include "platform/async/lifetime_guard.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QVariantAnimation;

namespace tovik::answer {

struct LatLng {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LatLng&) const = default;
};

// World pixel coordinates of a position at a zoom (256 px tiles).
QPointF mercatorProject(const LatLng& position, double zoom);
LatLng mercatorUnproject(const QPointF& world, double zoom);

class TileMapView : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        LatLng center;
        double zoom = 15.5;
        double minZoom = 3;
        double maxZoom = 19;
        QString urlTemplate;  // "https://host/{z}/{x}/{y}.png"
        QString userAgent;
        QColor background;
    };
    explicit TileMapView(Options options, QWidget* parent = nullptr);
    ~TileMapView() override;

    LatLng center() const { return _center; }
    double zoom() const { return _zoom; }
    bool isReady() const { return _ready; }
    QColor background() const { return _options.background; }
    void setBackground(const QColor& color) {
        if (color == _options.background) return;
        _options.background = color;
        update();
    }
    // The point of the view where a position lies.
    QPointF project(const LatLng& position) const;
    // Moves the camera so that `position` lands `offset` px from the middle of the view.
    void moveTo(const LatLng& position, double zoom, QPointF offset = {}, int animateMs = 0);
    void moveBy(const QPointF& screenDelta);
    bool isAnimating() const;

    // Markers: widgets centred on positions (the view owns them).
    void setMarkers(QList<std::pair<LatLng, QWidget*>> markers);
    int loadedTileCount() const { return int(_tiles.size()); }
    int requestedTileCount() const { return _requested; }

    // Null once the application object has ended.
    static QNetworkAccessManager* network();

  signals:
    void ready();
    void cameraChanged();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    struct TileKey {
        int z, x, y;
        bool operator==(const TileKey&) const = default;
    };
    friend size_t qHash(const TileKey& k, size_t seed) { return qHashMulti(seed, k.z, k.x, k.y); }
    void setCamera(const LatLng& center, double zoom);
    void request(const TileKey& key);
    const QImage* tileOrParent(TileKey key, QRectF* source) const;
    void placeMarkers();

    Options _options;
    LatLng _center;
    double _zoom;
    bool _ready = false;
    QHash<TileKey, QImage> _tiles;
    QHash<TileKey, bool> _pending;
    int _requested = 0;
    QList<std::pair<LatLng, QPointer<QWidget>>> _markers;
    QVariantAnimation* _animation = nullptr;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::answer
